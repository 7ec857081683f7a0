// Writes the build's facts for the scripts into the build tree: the app id,
// the tests' table of the designed window (and how long the computer, as the
// other player, waits before its move), and the mark values and lines of
// the tests' rules model; form-layout.sh for the shell library,
// form-layout.json for Python. The
// scripts compute where to click, which keys to press and what to expect
// from these, so a moved control, a changed text or a cell's new key needs
// changing in FormLayout.h alone.
// Usage: layout_export DIRECTORY

#include "FormLayout.h"
#include "RulesModel.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QTextStream>

#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

namespace {

// Gathers the tables of FormLayout and the rules model once and renders them twice, as a JSON
// object and as the text of bash arrays, so both outputs carry the same values. Small helpers turn
// each table into JSON or shell form, and main joins the pieces in memory before it opens either
// file. The exit status is 0 when both files were written, 1 when a write failed and 2 on wrong
// usage.
QJsonArray Numbers(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// A rectangle at 8,16 that is 100 wide and 20 high becomes "8 16 100 20": the order matches
// Numbers, with width and height rather than the right and bottom edges.
QString Words(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Single-quoted for the shell, which takes everything literally there but
// the quote itself.
QString ShellQuoted(const QString& s) { return '\'' + QString(s).replace('\'', QStringLiteral("'\\''")) + '\''; }

// The keys serve both outputs, since main walks this object to fill the shell array too. They
// stand unquoted between the brackets there, so keep them to letters, digits and underscores.
QJsonObject Texts()
{
    using namespace FormLayout;
    return {{"window", WindowTitle},     {"new_game", NewGameText}, {"close", CloseText},
            {"status_design", StatusDesignText}, {"cell_design", CellDesignText},
            {"x_turn", XTurnText},       {"o_turn", OTurnText},     {"x_won", XWonText},
            {"o_won", OWonText},         {"refusal", RefusalText},  {"move", MoveText}};
}

// What screen readers read of a cell, as the toolkit puts it together: each
// cell's place ({"r1c1": its place, ...}), how a place and what it
// shows are joined, the word for a free cell, and Qt's OK of the message.
QJsonObject Accessible()
{
    using namespace FormLayout;
    QJsonObject places;
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            places.insert(QStringLiteral("r%1c%2").arg(row).arg(col), CellPlace(row, col));
        }
    }
    return {{"cell_places", places}, {"described", DescribedText}, {"empty", EmptyCellText}, {"ok", OkText}};
}

// The texts the catalogs translate, by context: {"TForm1": [...], ...}.
QJsonObject Translated()
{
    QJsonObject contexts;
    for (const FormLayout::Translated& t : FormLayout::TranslatedTexts) {
        // A context not met before yields an empty array here. The value is a copy, so the grown
        // array must be inserted again to replace the stored one.
        QJsonArray texts = contexts.value(t.context).toArray();
        texts.append(t.text);
        contexts.insert(t.context, texts);
    }
    return contexts;
}

// The keys besides the cells' digits, by the names the documentation gives
// them: {"window": ["Tab", ...], "message": [...]}.
QJsonObject NamedKeys()
{
    const auto names = [](const std::vector<FormLayout::NamedKey>& keys) {
        QJsonArray list;
        for (const FormLayout::NamedKey& k : keys) {
            list.append(QString::fromLatin1(k.name));
        }
        return list;
    };
    return {{"window", names(FormLayout::WindowKeys)}, {"message", names(FormLayout::MessageKeys)}};
}

// The command-line options: [{"name": "level", "value": "LEVEL", "values":
// ["easy", ...]}, ...], the value empty for a switch.
QJsonArray Options()
{
    QJsonArray options;
    for (const FormLayout::Option& o : FormLayout::Options) {
        QJsonArray values;
        for (const QString& v : o.values) {
            values.append(v);
        }
        options.append(QJsonObject{{"name", QString::fromLatin1(o.name)},
                                   {"value", QString::fromLatin1(o.value)},
                                   {"values", values}});
    }
    return options;
}

QJsonArray Lines()
{
    QJsonArray lines;
    for (const model::Line& line : model::Lines) {
        QJsonArray cells;
        // Rows and columns count from 1, and the cells of a line come out row by row.
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 3; ++col) {
                if (model::OnLine(line, row, col)) {
                    cells.append(QJsonArray{row, col});
                }
            }
        }
        lines.append(QJsonObject{
            {"name", QString::fromLatin1(line.name.data(), static_cast<qsizetype>(line.name.size()))},
            {"cells", cells}});
    }
    return lines;
}

bool Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed write returns -1 and a short one fewer bytes than asked, so one comparison catches
    // both.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        std::fputs(qPrintable("layout_export: cannot write " + path + '\n'), stderr);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    if (args.size() != 2) {
        std::fputs("usage: layout_export DIRECTORY\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(args[1]));

    QJsonObject controls;
    QString shellRects;
    for (const auto& c : FormLayout::FixedControls) {
        controls.insert(c.name, Numbers(c.rect));
        shellRects += QStringLiteral("    [%1]=\"%2\"\n").arg(c.name, Words(c.rect));
    }
    const QJsonObject texts = Texts();
    QString shellTexts;
    for (auto t = texts.begin(); t != texts.end(); ++t) {
        shellTexts += QStringLiteral("    [%1]=%2\n").arg(t.key(), ShellQuoted(t.value().toString()));
    }
    QJsonObject keys;
    QString shellMainRowKeys;
    QString shellKeypadKeys;
    for (const auto& k : FormLayout::CellKeys) {
        keys.insert(k.cell, QJsonObject{{"main_row", k.mainRow}, {"keypad", k.keypad}});
        shellMainRowKeys += QStringLiteral("    [%1]=%2\n").arg(k.cell).arg(k.mainRow);
        shellKeypadKeys += QStringLiteral("    [%1]=%2\n").arg(k.cell).arg(k.keypad);
    }
    QJsonObject sums;
    for (const auto& s : FormLayout::SumLabels) {
        sums.insert(s.name,
                    QJsonObject{{"pos", QJsonArray{s.pos.x(), s.pos.y()}}, {"text", s.text}, {"line", s.line}});
    }
    const QJsonObject layout{
        {"outer_frame", Numbers(FormLayout::OuterFrame)},
        {"controls", controls},
        {"sum_labels", sums},
        {"texts", texts},
        {"keys", keys},
        {"named_keys", NamedKeys()},
        {"options", Options()},
        {"accessible", Accessible()},
        {"translated", Translated()},
        {"pseudo_mark", FormLayout::PseudoMark},
        {"reply_delay_ms", FormLayout::ReplyDelayMs},
        {"contrast",
         QJsonObject{{"greyed", FormLayout::GreyedContrast}, {"greyed_to_text", FormLayout::GreyedToTextContrast}}},
        {"marks", QJsonObject{{"X", model::Value(model::Mark::X)}, {"O", model::Value(model::Mark::O)}}},
        {"lines", Lines()},
    };

    QString shell;
    QTextStream out(&shell);
    out << "# The build's facts and the tests' table of the designed window, written\n"
        << "# by layout_export; read by build_facts (shell/lib.sh). Rectangles are\n"
        << "# \"left top width height\", the frame on the screen, the controls in the\n"
        << "# client area; texts by the names form-layout.json gives them; the\n"
        << "# digit that plays each cell, on the main row and on the keypad.\n"
        << "TICTACTOE_APP_ID=" << ShellQuoted(QStringLiteral(TICTACTOE_APP_ID)) << '\n'
        << "TICTACTOE_OUTER_FRAME=" << ShellQuoted(Words(FormLayout::OuterFrame)) << '\n'
        << "declare -gA TICTACTOE_CONTROL_RECTS=(\n"
        << shellRects << ")\n"
        << "declare -gA TICTACTOE_TEXTS=(\n"
        << shellTexts << ")\n"
        << "declare -gA TICTACTOE_MAIN_ROW_KEYS=(\n"
        << shellMainRowKeys << ")\n"
        << "declare -gA TICTACTOE_KEYPAD_KEYS=(\n"
        << shellKeypadKeys << ")\n";
    out.flush();

    const bool written = Write(dir.filePath("form-layout.json"), QJsonDocument(layout).toJson())
        && Write(dir.filePath("form-layout.sh"), shell.toUtf8());
    return written ? 0 : 1;
}
