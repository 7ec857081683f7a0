#include "Unit1.h"

#include "Computer.h"
#include "GameRules.h"
#include "ShowMessage.h"
#include "TForm.h"
#include "TLabel.h"

#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <random>

TForm1* Form1 = nullptr;

namespace {

std::array<TLabel*, 9> Cells()
{
    return {Form1->r1c1, Form1->r1c2, Form1->r1c3, Form1->r2c1, Form1->r2c2,
            Form1->r2c3, Form1->r3c1, Form1->r3c2, Form1->r3c3};
}

TLabel* Cell(int row, int col)
{
    return Cells().at((static_cast<std::size_t>(row - 1) * 3) + static_cast<std::size_t>(col - 1));
}

// The digit that plays a cell: on the main row in reading order, as on a
// phone's keypad (1 2 3 the top row); on the numeric keypad by the key's
// place, so the key sits where its cell does (7 8 9 the top row).
int MainRowDigit(int row, int col) { return ((row - 1) * 3) + col; }
int KeypadDigit(int row, int col) { return ((3 - row) * 3) + col; }

// In the order of the rules' line table.
std::array<TLabel*, game::LineCount> SumLabels()
{
    return {Form1->row1, Form1->row2, Form1->row3, Form1->col1,
            Form1->col2, Form1->col3, Form1->tlbrd, Form1->bltrd};
}

// The other player, when the computer is one. Without it there is no timer
// and the game is the two players' alone.
std::optional<ComputerPlayer> Computer;
// A child of Form1, gone with it. Running while the computer's move is due.
QPointer<QTimer> ReplyTimer;
// Long enough to see the player's mark land, and for a screen reader to
// speak the player's move before the computer's.
constexpr std::chrono::milliseconds ReplyDelay{500};

std::mt19937& Random()
{
    static std::mt19937 random{std::random_device{}()};
    return random;
}

bool ReplyPending() { return ReplyTimer != nullptr && ReplyTimer->isActive(); }

bool GameGoesOn()
{
    const game::WinAnswers wins = game::WinTest(game::LineSums());
    if (wins.xHasLine || wins.oHasLine) {
        return false;
    }
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            if (game::Board(row, col) == game::MarkEmpty) {
                return true;
            }
        }
    }
    return false;
}

// After a new game or a move: the computer replies if the move is its own.
void ScheduleReply()
{
    if (Computer && GameGoesOn() && game::XTurn() == (Computer->mark == game::MarkX)) {
        ReplyTimer->start();
    }
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
    // The form description cannot give font sizes in pixels. The window font
    // goes first, so the auto-sized labels are measured once, in their face.
    setFont(DesignFont(11, false));
    setupUi(this);
    // The play routines reach the window through Form1, and messages belong
    // to the main form: the two must be one window.
    Q_ASSERT_X(Form1 == nullptr && TForm::mainForm() == this, "TForm1",
               "the program has one main window, made before any other form");
    Form1 = this;

    whosturn->setFont(DesignFont(19, false));
    // A screen reader speaks every new status unasked.
    whosturn->setStatusLine(true);
    const QFont cellFont = DesignFont(64, true);
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            Cell(row, col)->setFont(cellFont);
            Cell(row, col)->setKeyBinding(QKeySequence(Qt::Key_0 + MainRowDigit(row, col)));
        }
    }

    // The cells take no focus; their keys work wherever the focus is.
    setKeyPreview(true);
    connect(this, &TForm::keyPress, this, &TForm1::FormKeyPress);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(r1c1, &TLabel::clicked, this, &TForm1::r1c1Click);
    connect(r1c2, &TLabel::clicked, this, &TForm1::r1c2Click);
    connect(r1c3, &TLabel::clicked, this, &TForm1::r1c3Click);
    connect(r2c1, &TLabel::clicked, this, &TForm1::r2c1Click);
    connect(r2c2, &TLabel::clicked, this, &TForm1::r2c2Click);
    connect(r2c3, &TLabel::clicked, this, &TForm1::r2c3Click);
    connect(r3c1, &TLabel::clicked, this, &TForm1::r3c1Click);
    connect(r3c2, &TLabel::clicked, this, &TForm1::r3c2Click);
    connect(r3c3, &TLabel::clicked, this, &TForm1::r3c3Click);

    Button1->setFocus();
}

TForm1::~TForm1()
{
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::Button2Click() { Form1->close(); }
void TForm1::Button1Click() { NewGame(); }
void TForm1::r1c1Click() { PlayMove(1, 1); }
void TForm1::r1c2Click() { PlayMove(1, 2); }
void TForm1::r1c3Click() { PlayMove(1, 3); }
void TForm1::r2c1Click() { PlayMove(2, 1); }
void TForm1::r2c2Click() { PlayMove(2, 2); }
void TForm1::r2c3Click() { PlayMove(2, 3); }
void TForm1::r3c1Click() { PlayMove(3, 1); }
void TForm1::r3c2Click() { PlayMove(3, 2); }
void TForm1::r3c3Click() { PlayMove(3, 3); }
void TForm1::FormKeyPress(QKeyEvent* Key) { PlayKey(Key); }

QString MarkText(int row, int col)
{
    const game::Mark mark = game::Board(row, col);
    if (mark == game::MarkO) {
        return QStringLiteral("O");
    }
    if (mark == game::MarkX) {
        return QStringLiteral("X");
    }
    return QStringLiteral(" ");
}

void ShowBoard()
{
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            Cell(row, col)->setCaption(MarkText(row, col));
        }
    }
    //: The status line above the board: whose move it is now. X and O are
    //: the marks on the board and stay as they are.
    const QString xTurn = TForm1::tr("Player X's Turn");
    //: The status line above the board: whose move it is now.
    const QString oTurn = TForm1::tr("Player O's Turn");
    Form1->whosturn->setCaption(game::XTurn() ? xTurn : oTurn);
}

void EnableCells(bool on)
{
    for (TLabel* cell : Cells()) {
        cell->setEnabled(on);
    }
}

void PlayAgainst(const std::optional<ComputerPlayer>& computer)
{
    Computer = computer;
    if (ReplyTimer != nullptr) {
        ReplyTimer->stop();
    }
    if (Computer && ReplyTimer == nullptr) {
        // Form1 owns it, as it owns its controls.
        ReplyTimer = new QTimer(Form1); // NOLINT(cppcoreguidelines-owning-memory)
        ReplyTimer->setSingleShot(true);
        ReplyTimer->setInterval(ReplyDelay);
        QObject::connect(ReplyTimer, &QTimer::timeout, ReplyTimer, &ComputerReply);
    }
}

void NewGame()
{
    if (ReplyTimer != nullptr) {
        ReplyTimer->stop();
    }
    game::ResetBoard();
    EnableCells(true);
    ShowBoard();
    ScheduleReply();
}

void ComputerReply()
{
    if (!Computer) {
        return;
    }
    const game::Cell cell = game::ComputerMove(Computer->level, Random());
    PlayMove(cell.row, cell.col);
}

void PlayMove(int row, int col)
{
    // While the computer's move is due, a press waits for nothing: no mark,
    // no refusal.
    if (ReplyPending()) {
        return;
    }
    if (game::PlaceMark(row, col) == game::PlaceResult::Occupied) {
        //: A message: the cell clicked is taken, so the move is refused.
        ShowMessage(TForm1::tr("You can't move here"));
        return;
    }
    ShowBoard();
    // A screen reader hears where the mark went before the new status.
    Form1->whosturn->announceFirst(
        //: Spoken by screen readers after a move, before the new status: %1 is
        //: the mark placed (X or O), %2 its row and %3 its column, 1 to 3.
        TForm1::tr("%1 in row %2, column %3.").arg(MarkText(row, col)).arg(row).arg(col));
    CheckLines();
    ScheduleReply();
}

void PlayKey(QKeyEvent* Key)
{
    // Shift is part of the digits on some layouts; any other modifier makes
    // the key someone else's.
    const Qt::KeyboardModifiers others = Key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int digit = Key->key() - Qt::Key_0;
    if (others != Qt::NoModifier || digit < 1 || digit > 9) {
        return;
    }
    const bool keypad = Key->modifiers().testFlag(Qt::KeypadModifier);
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            if ((keypad ? KeypadDigit(row, col) : MainRowDigit(row, col)) != digit) {
                continue;
            }
            Key->accept();
            // A key held down plays once.
            if (!Key->isAutoRepeat()) {
                Cell(row, col)->click();
            }
            return;
        }
    }
}

void CheckLines()
{
    const game::Sums sums = game::LineSums();
    const auto labels = SumLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels.at(i)->setCaption(QString::number(sums.at(i)));
    }
    // X is acted on first, so O's answer would win the status line if both held.
    const game::WinAnswers wins = game::WinTest(sums);
    if (wins.xHasLine) {
        //: The status line once X has three in a line.
        Form1->whosturn->setCaption(TForm1::tr("Player X won"), TLabel::Urgency::Assertive);
        EnableCells(false);
    }
    if (wins.oHasLine) {
        //: The status line once O has three in a line.
        Form1->whosturn->setCaption(TForm1::tr("Player O won"), TLabel::Urgency::Assertive);
        EnableCells(false);
    }
}
