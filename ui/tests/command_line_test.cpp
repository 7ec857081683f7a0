#include "CommandLine.h"
#include "Computer.h"
#include "FormLayout.h"
#include "GameRules.h"
#include "Unit1.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QtTest/QTest>

#include <optional>
#include <utility>

// What a command line asks for, written as the table below writes it:
// "O normal" for the computer as O at normal strength, "" for two players.
namespace {

QString Written(const std::optional<ComputerPlayer>& computer)
{
    if (!computer) {
        return {};
    }
    QString mark = computer->mark == game::MarkX ? QStringLiteral("X") : QStringLiteral("O");
    switch (computer->level) {
    case game::Level::Easy:
        return mark + QStringLiteral(" easy");
    case game::Level::Normal:
        return mark + QStringLiteral(" normal");
    case game::Level::Perfect:
        return mark + QStringLiteral(" perfect");
    }
    return mark;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void outcome_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QStringList>("qt");
        QTest::addColumn<int>("status"); // -1: the game starts
        QTest::addColumn<QString>("error");

        const QStringList none;
        const QString options = QStringLiteral(
            "the options are --computer=X|O, --level=easy|normal|perfect, --platform=NAME, --display=NAME, "
            "--help and --version");
        QTest::newRow("no options: two players") << none << "" << none << -1 << "";
        QTest::newRow("the computer as O") << QStringList{"--computer=O"} << "O normal" << none << -1 << "";
        QTest::newRow("the computer as X, lower case") << QStringList{"--computer=x"} << "X normal" << none << -1
                                                       << "";
        QTest::newRow("value as the next argument") << QStringList{"--computer", "X"} << "X normal" << none << -1
                                                    << "";
        QTest::newRow("a level alone: the computer is O")
            << QStringList{"--level=perfect"} << "O perfect" << none << -1 << "";
        QTest::newRow("both, level first") << QStringList{"--level=easy", "--computer=X"} << "X easy" << none << -1
                                           << "";
        QTest::newRow("level in capitals") << QStringList{"--level=Perfect"} << "O perfect" << none << -1 << "";
        QTest::newRow("the last of a repeated option")
            << QStringList{"--level=easy", "--level=normal"} << "O normal" << none << -1 << "";
        QTest::newRow("Qt's platform, its own spelling")
            << QStringList{"-platform", "xcb"} << "" << QStringList{"-platform", "xcb"} << -1 << "";
        QTest::newRow("Qt's platform and display, GNU spelling")
            << QStringList{"--platform=wayland", "--display=:1", "--computer=O"} << "O normal"
            << QStringList{"-platform", "wayland", "-display", ":1"} << -1 << "";

        QTest::newRow("help") << QStringList{"--help"} << "" << none << 0 << "";
        QTest::newRow("version") << QStringList{"--version"} << "" << none << 0 << "";
        QTest::newRow("help before the game's options") << QStringList{"--computer=X", "--help"} << "" << none << 0
                                                        << "";

        QTest::newRow("unknown level") << QStringList{"--level=hard"} << "" << none << 2
                                       << "tictactoe: --level accepts easy, normal or perfect, not 'hard'";
        QTest::newRow("unknown mark") << QStringList{"--computer=Z"} << "" << none << 2
                                      << "tictactoe: --computer accepts X or O, not 'Z'";
        QTest::newRow("an empty mark") << QStringList{"--computer="} << "" << none << 2
                                       << "tictactoe: --computer accepts X or O, not ''";
        QTest::newRow("a level without its value") << QStringList{"--level"} << "" << none << 2
                                                   << "tictactoe: --level needs a value: easy, normal or perfect";
        QTest::newRow("a mark without its value") << QStringList{"--level=easy", "--computer"} << "" << none << 2
                                                  << "tictactoe: --computer needs a value: X or O";
        QTest::newRow("a switch given a value") << QStringList{"--version=2"} << "" << none << 2
                                                << "tictactoe: --version takes no value";
        QTest::newRow("unknown option") << QStringList{"--no-such-option"} << "" << none << 2
                                        << "tictactoe: unknown option '--no-such-option'; " + options;
        QTest::newRow("unknown option with a value") << QStringList{"--colour=red"} << "" << none << 2
                                                     << "tictactoe: unknown option '--colour'; " + options;
        // The rest of Qt's own options would change the designed window.
        QTest::newRow("Qt's geometry") << QStringList{"-geometry", "300x200+10+10"} << "" << none << 2
                                       << "tictactoe: unknown option '-geometry'; " + options;
        QTest::newRow("Qt's style sheet") << QStringList{"-stylesheet=red.qss"} << "" << none << 2
                                          << "tictactoe: unknown option '-stylesheet'; " + options;
        QTest::newRow("a short option") << QStringList{"-h"} << "" << none << 2
                                        << "tictactoe: unknown option '-h'; " + options;
        QTest::newRow("an argument") << QStringList{"a-file"} << "" << none << 2
                                     << "tictactoe: unexpected argument 'a-file'; " + options;
        QTest::newRow("an argument after the end of options")
            << QStringList{"--", "--help"} << "" << none << 2
            << "tictactoe: unexpected argument '--help'; " + options;
        // Help is what was asked for, whatever value came with it.
        QTest::newRow("a bad value beside help") << QStringList{"--level=hard", "--help"} << "" << none << 0 << "";
    }

    void outcome()
    {
        QFETCH(const QStringList, arguments);
        QFETCH(const QString, computer);
        QFETCH(const QStringList, qt);
        QFETCH(const int, status);
        QFETCH(const QString, error);

        const CommandLine line = ReadCommandLine(QStringList{"tictactoe"} + arguments);
        QCOMPARE(line.exitStatus.value_or(-1), status);
        QCOMPARE(line.error, error);
        QVERIFY2(!line.error.contains(u'\n'), "the error is one line");
        if (status == -1) {
            QCOMPARE(Written(line.computer), computer);
            QCOMPARE(line.qtArguments, qt);
            QVERIFY(line.output.isEmpty());
        }
        if (status == 0) {
            QVERIFY2(!line.output.isEmpty(), "help and version print something");
        }
        if (status == 2) {
            QVERIFY2(line.output.isEmpty(), "an error prints nothing on standard output");
        }
    }

    // The options are the tests' table's (FormLayout.h, Options), both ways:
    // --help lists each of them and no other, each value the table gives an
    // option is taken, and a value it does not give is refused by a line
    // that names the table's values, as they stand.
    void optionsAreTheTables()
    {
        const QString help = ReadCommandLine(QStringList{"tictactoe", "--help"}).output;
        QStringList listed;
        static const QRegularExpression optionLine(QStringLiteral("^      (--[a-z-]+(?:=[A-Z]+)?)  "));
        for (const QString& line : help.split(u'\n')) {
            if (const QRegularExpressionMatch m = optionLine.match(line); m.hasMatch()) {
                listed << m.captured(1);
            }
        }
        QStringList table;
        for (const FormLayout::Option& option : FormLayout::Options) {
            table << FormLayout::Spelled(option);
        }
        QStringList unlisted;
        QStringList missing;
        for (const QString& option : std::as_const(listed)) {
            if (!table.contains(option)) {
                unlisted << option;
            }
        }
        for (const QString& option : std::as_const(table)) {
            if (!listed.contains(option)) {
                missing << option;
            }
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable("--help lists options the tests' table (FormLayout.h, Options) "
                                                "does not: " + unlisted.join(", ")));
        QVERIFY2(missing.isEmpty(), qPrintable("--help does not list the table's options (FormLayout.h, Options): "
                                               + missing.join(", ")));

        for (const FormLayout::Option& option : FormLayout::Options) {
            const QString name = QStringLiteral("--") + QLatin1StringView(option.name);
            for (const QString& value : option.values) {
                const CommandLine line = ReadCommandLine(QStringList{"tictactoe", name + u'=' + value});
                QVERIFY2(!line.exitStatus, qPrintable(name + '=' + value + " is refused: " + line.error));
            }
            if (option.values.empty()) {
                continue;
            }
            const QString refusal = ReadCommandLine(QStringList{"tictactoe", name + QStringLiteral("=qaa")}).error;
            QStringList values(option.values.begin(), option.values.end());
            const QString last = values.takeLast();
            const QString named = values.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
            QVERIFY2(refusal.contains(QStringLiteral(" accepts ") + named + QStringLiteral(", not ")),
                     qPrintable(name + "=qaa is refused with \"" + refusal + "\", where the table's values are "
                                + named));
        }
    }

    // What a GNU program prints: --help a usage line and every option the
    // parser takes, --version the program's name and version first.
    void helpAndVersion()
    {
        const QString help = ReadCommandLine(QStringList{"tictactoe", "--help"}).output;
        QVERIFY(help.startsWith(QStringLiteral("Usage: tictactoe [OPTION]...\n")));
        for (const QString& line : help.split(u'\n')) {
            QVERIFY2(line.size() <= 79, qPrintable("longer than a terminal's line: " + line));
        }
        const QString version = ReadCommandLine(QStringList{"tictactoe", "--version"}).output;
        QCOMPARE(version.section(u'\n', 0, 0), QStringLiteral("tictactoe ") + QStringLiteral(TICTACTOE_VERSION));
        QVERIFY(version.section(u'\n', 1, 1).startsWith(QStringLiteral("Copyright ")));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
