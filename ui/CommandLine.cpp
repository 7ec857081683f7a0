#include "CommandLine.h"

#include "Computer.h"
#include "GameRules.h"
#include "Unit1.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <string_view>

namespace {

// The command line's words stay English in every language, like the
// start-up line: they are what scripts, desktop entries and manual pages
// write.
struct OptionLine {
    const char* name;
    const char* valueName; // empty for a switch
    const char* help;
};

// cppcheck reads no member through a template: Words() and Named() read
// both names.
struct MarkName {
    // cppcheck-suppress unusedStructMember
    const char* name;
    game::Mark mark;
};

struct LevelName {
    // cppcheck-suppress unusedStructMember
    const char* name;
    game::Level level;
};

constexpr std::array Marks{
    MarkName{"X", game::MarkX},
    MarkName{"O", game::MarkO},
};

constexpr std::array Levels{
    LevelName{"easy", game::Level::Easy},
    LevelName{"normal", game::Level::Normal},
    LevelName{"perfect", game::Level::Perfect},
};

constexpr game::Level DefaultLevel = game::Level::Normal;
// Who the computer is when only its strength is given: X opens, so the
// player does.
constexpr game::Mark DefaultComputerMark = game::MarkO;

constexpr const char* ComputerOption = "computer";
constexpr const char* LevelOption = "level";
constexpr const char* HelpOption = "help";
constexpr const char* VersionOption = "version";

// Every option, in the order --help lists them.
constexpr std::array Options{
    OptionLine{ComputerOption, "MARK", "the computer plays MARK, X or O (X opens every game)"},
    OptionLine{LevelOption, "LEVEL",
               "the computer's strength: easy, normal (the default)\n"
               "or perfect; given alone, the computer plays O"},
    OptionLine{"platform", "NAME", "the Qt platform plugin to open the window with:\nxcb or wayland"},
    OptionLine{"display", "NAME", "the X display to open the window on"},
    OptionLine{HelpOption, "", "display this help and exit"},
    OptionLine{VersionOption, "", "output version information and exit"},
};

// The options Qt itself reads, handed on to it; the rest of Qt's would
// change the window from its design, so they are not taken.
constexpr std::array QtOptions{"platform", "display"};

QString Text(const char* latin1) { return QString::fromLatin1(latin1); }

bool Is(const OptionLine& option, const char* name) { return std::string_view(option.name) == name; }

bool IsSwitch(const OptionLine& option) { return *option.valueName == '\0'; }

QString Spelled(const OptionLine& option)
{
    QString text = QStringLiteral("--") + Text(option.name);
    if (!IsSwitch(option)) {
        text += u'=' + Text(option.valueName);
    }
    return text;
}

template <typename Names>
QStringList Words(const Names& names)
{
    QStringList words;
    for (const auto& n : names) {
        words << Text(n.name);
    }
    return words;
}

// "easy, normal or perfect"
QString Alternatives(QStringList words, const QString& lastJoin = QStringLiteral(" or "))
{
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + lastJoin + last;
}

QString OptionSummary()
{
    QStringList spelled;
    for (const OptionLine& option : Options) {
        if (Is(option, ComputerOption)) {
            spelled << QStringLiteral("--computer=") + Words(Marks).join(u'|');
        } else if (Is(option, LevelOption)) {
            spelled << QStringLiteral("--level=") + Words(Levels).join(u'|');
        } else {
            spelled << Spelled(option);
        }
    }
    return QStringLiteral("the options are ") + Alternatives(spelled, QStringLiteral(" and "));
}

const OptionLine* Find(QStringView name)
{
    const auto* found =
        std::ranges::find_if(Options, [name](const OptionLine& o) { return name == QLatin1StringView(o.name); });
    return found != Options.end() ? found : nullptr;
}

// The option an argument names, without its dashes and value.
QStringView NameIn(QStringView argument)
{
    while (argument.startsWith(u'-')) {
        argument = argument.sliced(1);
    }
    const qsizetype equals = argument.indexOf(u'=');
    return equals < 0 ? argument : argument.first(equals);
}

QString HelpText()
{
    QString text = QStringLiteral(
        "Usage: tictactoe [OPTION]...\n"
        "Tic-tac-toe in a window: two players take turns at one computer, or one\n"
        "player plays against the computer.\n\n");
    const qsizetype width = std::accumulate(Options.begin(), Options.end(), qsizetype{0},
                                            [](qsizetype widest, const OptionLine& option) {
                                                return std::max(widest, Spelled(option).size());
                                            });
    for (const OptionLine& option : Options) {
        const QString indent = QString(6 + width + 2, u' ');
        QString help = Text(option.help);
        help.replace(u'\n', u'\n' + indent);
        text += QStringLiteral("      ") + Spelled(option).leftJustified(width + 2) + help + u'\n';
    }
    text += QStringLiteral("\nWithout options, two players take turns. tictactoe(6) tells how to play.\n");
    return text;
}

QString VersionText()
{
    return QStringLiteral("tictactoe ") + QStringLiteral(TICTACTOE_VERSION) + u'\n'
        + QStringLiteral(TICTACTOE_COPYRIGHT)
        + QStringLiteral("\nLicense MIT: see the LICENSE file that comes with the game.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
}

CommandLine Ended(int status, const QString& output, const QString& error = {})
{
    CommandLine line;
    line.exitStatus = status;
    line.output = output;
    line.error = error;
    return line;
}

CommandLine Refused(const QString& why)
{
    return Ended(UsageError, {}, QStringLiteral("tictactoe: ") + why);
}

// Why the parser stopped, in the command line's own terms.
CommandLine ParseError(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // As the player spelled it, dashes and all.
        const auto given = std::ranges::find_if(arguments, [&unknown](const QString& argument) {
            return argument.startsWith(u'-') && NameIn(argument) == unknown.first();
        });
        const QString spelled =
            given != arguments.end() ? given->section(u'=', 0, 0) : QStringLiteral("--") + unknown.first();
        return Refused(QStringLiteral("unknown option '") + spelled + QStringLiteral("'; ") + OptionSummary());
    }
    // The parser stops on a switch given a value, or on an option whose
    // value is missing, which can only be the last argument.
    for (const QString& argument : arguments.sliced(1)) {
        const OptionLine* option = Find(NameIn(argument));
        if (option != nullptr && IsSwitch(*option) && argument.contains(u'=')) {
            return Refused(Spelled(*option) + QStringLiteral(" takes no value"));
        }
    }
    const OptionLine* last = Find(NameIn(arguments.last()));
    if (last != nullptr && Is(*last, ComputerOption)) {
        return Refused(QStringLiteral("--computer needs a value: ") + Alternatives(Words(Marks)));
    }
    if (last != nullptr && Is(*last, LevelOption)) {
        return Refused(QStringLiteral("--level needs a value: ") + Alternatives(Words(Levels)));
    }
    if (last != nullptr) {
        return Refused(QStringLiteral("--") + Text(last->name) + QStringLiteral(" needs a value"));
    }
    return Refused(parser.errorText());
}

template <typename Names>
const auto* Named(const Names& names, const QString& value)
{
    const auto* found = std::ranges::find_if(
        names, [&value](const auto& n) { return value.compare(Text(n.name), Qt::CaseInsensitive) == 0; });
    return found != names.end() ? found : nullptr;
}

// The entry the option's value names; null where it names none, with the
// line that says what the option accepts.
template <typename Names>
const auto* Chosen(const QCommandLineParser& parser, const char* option, const Names& names, QString& refusal)
{
    const QString value = parser.value(Text(option));
    const auto* chosen = Named(names, value);
    if (chosen == nullptr) {
        refusal = QStringLiteral("--") + Text(option) + QStringLiteral(" accepts ") + Alternatives(Words(names))
            + QStringLiteral(", not '") + value + u'\'';
    }
    return chosen;
}

} // namespace

CommandLine ReadCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are spelled with one dash (-platform): both forms are
    // one option here, as they are to Qt.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionLine& option : Options) {
        parser.addOption(QCommandLineOption(Text(option.name), Text(option.help), Text(option.valueName)));
    }
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("tictactoe")} : arguments)) {
        return ParseError(parser, arguments);
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        return Refused(QStringLiteral("unexpected argument '") + extra.first() + QStringLiteral("'; ")
                       + OptionSummary());
    }
    if (parser.isSet(Text(HelpOption))) {
        return Ended(0, HelpText());
    }
    if (parser.isSet(Text(VersionOption))) {
        return Ended(0, VersionText());
    }

    CommandLine line;
    if (parser.isSet(Text(ComputerOption)) || parser.isSet(Text(LevelOption))) {
        ComputerPlayer computer{DefaultComputerMark, DefaultLevel};
        QString refusal;
        if (parser.isSet(Text(ComputerOption))) {
            const MarkName* mark = Chosen(parser, ComputerOption, Marks, refusal);
            if (mark == nullptr) {
                return Refused(refusal);
            }
            computer.mark = mark->mark;
        }
        if (parser.isSet(Text(LevelOption))) {
            const LevelName* level = Chosen(parser, LevelOption, Levels, refusal);
            if (level == nullptr) {
                return Refused(refusal);
            }
            computer.level = level->level;
        }
        line.computer = computer;
    }
    for (const char* option : QtOptions) {
        if (parser.isSet(Text(option))) {
            line.qtArguments << u'-' + Text(option) << parser.value(Text(option));
        }
    }
    return line;
}

CommandLine ReadCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]); // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    return ReadCommandLine(arguments);
}

int Report(const CommandLine& line)
{
    std::fputs(line.output.toLocal8Bit().constData(), stdout);
    if (!line.error.isEmpty()) {
        std::fputs((line.error + u'\n').toLocal8Bit().constData(), stderr);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return line.exitStatus.value_or(0);
}
