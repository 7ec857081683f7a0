#pragma once

#include <QKeyCombination>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// The designed window as the tests know it, written out by hand so that
// they compare the window against it rather than against itself: where the
// form puts the window and its controls, in logical pixels (the controls' in
// the client area), their texts and fonts, the texts the game writes and
// the keys that play the cells.
// The build exports it for the scripts (layout_export.cpp).
namespace FormLayout {

// The window's outer frame: its place on the screen and its outer size,
// whatever frame and title bar the desktop draws included.
inline constexpr QRect OuterFrame(171, 133, 562, 480);

// Every control lies within this much of the client area, from its top left
// corner: what remains inside the outer size on any desktop.
inline constexpr QSize ControlBound(454, 425);

inline const QString WindowTitle = QStringLiteral("Tic Tac Toe");

struct Font {
    int pixelSize = 0;
    bool bold = false;
};

inline constexpr Font WindowFont{11, false}; // the line sums' too
inline constexpr Font StatusFont{19, false};
inline constexpr Font CellFont{64, true};

// Contrast ratios (WCAG) the window's text keeps on the button face it is
// drawn on: enabled text that of normal text; greyed marks the large-text
// minimum, while still looking plainly greyed beside enabled text.
inline constexpr double TextContrast = 4.5;
inline constexpr double GreyedContrast = 3.0;
inline constexpr double GreyedToTextContrast = 2.0;

// What the controls show before the first game.
inline const QString StatusDesignText = QStringLiteral("whosturn");
inline const QString CellDesignText = QStringLiteral("X");
inline const QString NewGameText = QStringLiteral("Start new Game");
inline const QString CloseText = QStringLiteral("Close");

// What the game writes.
inline const QString XTurnText = QStringLiteral("Player X's Turn");
inline const QString OTurnText = QStringLiteral("Player O's Turn");
inline const QString XWonText = QStringLiteral("Player X won");
inline const QString OWonText = QStringLiteral("Player O won");
inline const QString FreeCellText = QStringLiteral(" ");
inline const QString RefusalText = QStringLiteral("You can't move here");
// Said of a move before the new status, where the toolkit announces: the
// mark, its row and its column.
inline const QString MoveText = QStringLiteral("%1 in row %2, column %3.");

// How long the computer, as the other player, waits before its move.
inline constexpr int ReplyDelayMs = 500;

// A cell's place, its accessible description, and what a screen reader
// reads of a label with one: the description and what the label shows, a
// free cell's nothing as "empty".
inline QString CellPlace(int row, int col) { return QStringLiteral("Row %1, column %2").arg(row).arg(col); }
inline const QString DescribedText = QStringLiteral("%1: %2");
inline const QString EmptyCellText = QStringLiteral("empty");
// Qt's own text on the message's button, as its platform themes say it
// (GNOME's with a mnemonic).
inline const QString OkText = QStringLiteral("OK");
inline const QString GnomeOkText = QStringLiteral("&OK");

// The names of the roles the window's controls and the message have, as Qt's
// accessibility bridge on Linux gives screen readers them (its context
// QSpiAccessibleBridge): the window, a cell or button, the status line, a
// sum, the message.
inline const std::array<QString, 5> RoleNames{
    QStringLiteral("frame"), QStringLiteral("push button"), QStringLiteral("status bar"),
    QStringLiteral("label"), QStringLiteral("alert message")};

struct Fixed {
    const char* name = nullptr;
    QRect rect;
};

// The controls of fixed size, in creation order.
inline const std::array<Fixed, 16> FixedControls{{
    {"whosturn", {144, 16, 249, 33}},
    {"Shape1", {216, 72, 9, 273}},
    {"Shape2", {304, 72, 9, 273}},
    {"Shape3", {136, 160, 265, 9}},
    {"Shape4", {136, 256, 265, 9}},
    {"r1c1", {144, 80, 65, 73}},
    {"r1c2", {232, 80, 65, 73}},
    {"r1c3", {320, 80, 65, 73}},
    {"r2c1", {144, 176, 65, 73}},
    {"r2c2", {232, 176, 65, 73}},
    {"r2c3", {320, 176, 65, 73}},
    {"r3c1", {144, 272, 65, 73}},
    {"r3c2", {232, 272, 65, 73}},
    {"r3c3", {320, 272, 65, 73}},
    {"Button1", {112, 368, 137, 57}},
    {"Button2", {280, 368, 137, 57}},
}};

struct Sum {
    const char* name = nullptr;
    QPoint pos;
    const char* text = nullptr; // shown until the first move of the run
    const char* line = nullptr; // its accessible description, the line it sums
};

// The line-sum labels, which size themselves to their text, in creation order.
// Sized in the stand-in face, which can run a few pixels wider than the face
// the form was laid out in, they may reach this far past ControlBound.
inline constexpr int SumLabelOverhang = 16;

inline const std::array<Sum, 8> SumLabels{{
    {"row1", {400, 104}, "Row1", "Row 1"},
    {"row2", {408, 208}, "row2", "Row 2"},
    {"row3", {408, 288}, "row3", "Row 3"},
    {"tlbrd", {400, 344}, "tlbrdiagonal", "Diagonal from top left"},
    {"col3", {336, 352}, "col3", "Column 3"},
    {"col2", {248, 352}, "col2", "Column 2"},
    {"col1", {160, 352}, "col1", "Column 1"},
    {"bltrd", {104, 344}, "bltrdiagonal", "Diagonal from bottom left"},
}};

// The digit key that plays each cell, in the cells' reading order: on the
// main row, and on the numeric keypad.
struct CellKey {
    const char* cell = nullptr;
    int mainRow = 0;
    int keypad = 0;
};

inline constexpr std::array<CellKey, 9> CellKeys{{
    {"r1c1", 1, 7},
    {"r1c2", 2, 8},
    {"r1c3", 3, 9},
    {"r2c1", 4, 4},
    {"r2c2", 5, 5},
    {"r2c3", 6, 6},
    {"r3c1", 7, 1},
    {"r3c2", 8, 2},
    {"r3c3", 9, 3},
}};

// The digit that plays a cell on the main row, or on the keypad; 0 for any
// other name.
inline int MainRowDigit(const QString& cell)
{
    const auto* k = std::ranges::find_if(CellKeys, [&cell](const CellKey& c) { return cell == c.cell; });
    return k != CellKeys.end() ? k->mainRow : 0;
}

inline int KeypadDigit(const QString& cell)
{
    const auto* k = std::ranges::find_if(CellKeys, [&cell](const CellKey& c) { return cell == c.cell; });
    return k != CellKeys.end() ? k->keypad : 0;
}

// What a key does; each is checked as the window answers it with the
// focus on either button.
enum class KeyDoes : std::uint8_t {
    MovesFocus,     // to the other button
    PressesButton,  // the one with the focus
    NewGame,        // as "Start new Game" does, wherever the focus is
    Close,          // as "Close" does, wherever the focus is
    DismissesMessage,
};

// A key besides the cells' digits, by the name the manual page, the README
// and the metadata give it, with what Qt delivers for it: every key the
// window, or its message, answers is here.
struct NamedKey {
    const char* name = nullptr;
    std::vector<QKeyCombination> keys;
    KeyDoes does = KeyDoes::MovesFocus;
};

inline const std::vector<NamedKey> WindowKeys{
    {"Tab", {Qt::Key_Tab}, KeyDoes::MovesFocus},
    {"Shift+Tab", {Qt::ShiftModifier | Qt::Key_Backtab}, KeyDoes::MovesFocus},
    // Qt's buttons take them as Tab and Shift+Tab.
    {"arrow keys", {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}, KeyDoes::MovesFocus},
    {"Space", {Qt::Key_Space}, KeyDoes::PressesButton},
    {"Enter", {Qt::Key_Return, Qt::KeypadModifier | Qt::Key_Enter}, KeyDoes::PressesButton},
};

// The keys of the refusal message, while it is open.
inline const std::vector<NamedKey> MessageKeys{
    {"Space", {Qt::Key_Space}, KeyDoes::DismissesMessage},
    {"Enter", {Qt::Key_Return, Qt::KeypadModifier | Qt::Key_Enter}, KeyDoes::DismissesMessage},
    {"Escape", {Qt::Key_Escape}, KeyDoes::DismissesMessage},
};

// The program's command-line options, as --help lists them and the manual
// page's OPTIONS section names them: the option, the name of its value
// (none for a switch) and, where it takes only some, those values.
struct Option {
    const char* name = nullptr;
    const char* value = "";
    std::vector<QString> values;
};

inline const std::vector<Option> Options{
    {"computer", "MARK", {"X", "O"}},
    {"level", "LEVEL", {"easy", "normal", "perfect"}},
    {"platform", "NAME", {}},
    {"display", "NAME", {}},
    {"help", "", {}},
    {"version", "", {}},
};

// An option as --help and the manual page spell it: "--level=LEVEL".
inline QString Spelled(const Option& option)
{
    return QStringLiteral("--") + QLatin1StringView(option.name)
        + (*option.value != '\0' ? u'=' + QLatin1StringView(option.value) : QString());
}

struct Translated {
    const char* context = nullptr; // where the program looks the text up
    QString text;
};

// Every text the program's catalogs translate. Every other text it shows
// or tells stays as it is in every language: the marks, the design texts
// the window starts with, the sums, the accessible action names.
inline const std::vector<Translated> TranslatedTexts = [] {
    std::vector<Translated> texts;
    for (const QString& t : {WindowTitle, NewGameText, CloseText, XTurnText, OTurnText, XWonText, OWonText,
                             RefusalText, MoveText}) {
        texts.push_back({"TForm1", t});
    }
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            texts.push_back({"TForm1", CellPlace(row, col)});
        }
    }
    for (const Sum& s : SumLabels) {
        texts.push_back({"TForm1", QString(s.line)});
    }
    texts.push_back({"Accessibility", DescribedText});
    texts.push_back({"Accessibility", EmptyCellText});
    texts.push_back({"QPlatformTheme", OkText});
    texts.push_back({"QGnomeTheme", GnomeOkText});
    for (const QString& role : RoleNames) {
        texts.push_back({"QSpiAccessibleBridge", role});
    }
    return texts;
}();

// The pseudo-language of the tests (never shipped) shows each of these
// texts as it is in English behind this mark.
inline const QString PseudoMark = QStringLiteral(TICTACTOE_PSEUDO_MARK);

// The designed rectangle of a control of fixed size; an empty one for any
// other name.
inline QRect Rect(const QString& name)
{
    const auto* c = std::ranges::find_if(FixedControls, [&name](const Fixed& f) { return name == f.name; });
    return c != FixedControls.end() ? c->rect : QRect();
}

// What a line-sum label shows before the first move of the run.
inline QString DesignText(const QString& name)
{
    const auto* s = std::ranges::find_if(SumLabels, [&name](const Sum& l) { return name == l.name; });
    return s != SumLabels.end() ? QString(s->text) : QString();
}

// The line a line-sum label sums, as its accessible description says it.
inline QString LineName(const QString& name)
{
    const auto* s = std::ranges::find_if(SumLabels, [&name](const Sum& l) { return name == l.name; });
    return s != SumLabels.end() ? QString(s->line) : QString();
}

} // namespace FormLayout
