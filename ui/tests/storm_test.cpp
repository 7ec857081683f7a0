// A long seeded stream of everything a player can do to the window, checked
// after every step against a model of the game: the tests' own model of the
// rules, and here what the window shows of it. TICTACTOE_STORM_SEED and
// TICTACTOE_STORM_EVENTS replay a run.

#include "FormLayout.h"
#include "GameRules.h"
#include "ModalCloser.h"
#include "RulesModel.h"
#include "TLabel.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>

namespace {

constexpr std::uint64_t DefaultSeed = 20240611;
constexpr int DefaultEvents = 5000;
constexpr std::size_t HistoryLength = 16;

// ---------------------------------------------------------------------------
// The model. It shares nothing with the game library: the rules' model, and
// its own idea of what the window shows.

using model::Mark;

QString Face(Mark m)
{
    switch (m) {
    case Mark::X: return QStringLiteral("X");
    case Mark::O: return QStringLiteral("O");
    case Mark::None: return FormLayout::FreeCellText;
    }
    return {};
}

constexpr int CellCount = 9;

constexpr int NewGameButton = 0;
constexpr int CloseButton = 1;

QString ButtonName(int b) { return b == NewGameButton ? FormLayout::NewGameText : FormLayout::CloseText; }

const QSize OuterSize = FormLayout::OuterFrame.size();

// Everything a player can read off the window, plus where the keyboard goes.
struct Screen {
    std::array<QString, CellCount> cells;
    std::array<bool, CellCount> enabled{};
    QString status;
    std::array<QString, model::LineCount> sums; // in the order of the game's sums
    bool visible = true;
    int focus = NewGameButton; // -1: neither button
    QSize size;
};

// The offscreen platform warns on every fixed-size dialog, that is on every
// refusal; thousands of those would bury anything worth reading.
QtMessageHandler PreviousHandler = nullptr;

void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.contains("does not support propagateSizeHints")) {
        return;
    }
    PreviousHandler(type, context, text);
}

QString Quoted(const QString& s) { return '"' + s + '"'; }

QString Differences(const Screen& want, const Screen& got)
{
    QStringList d;
    const auto yesNo = [](bool b) { return QString(b ? "yes" : "no"); };
    if (want.visible != got.visible) {
        d << QString("window visible: model %1, window %2").arg(yesNo(want.visible), yesNo(got.visible));
    }
    const auto texts = [&d](const QStringList& names, const QString& what, const auto& wanted, const auto& shown) {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (wanted.at(i) != shown.at(i)) {
                d << QString("%1%2: model %3, window %4")
                         .arg(names.at(static_cast<qsizetype>(i)), what, Quoted(wanted.at(i)), Quoted(shown.at(i)));
            }
        }
    };
    texts(CellNames, " text", want.cells, got.cells);
    // Cells are locked and unlocked together, so one line says it when all differ.
    std::array<bool, CellCount> flipped{};
    std::ranges::transform(want.enabled, got.enabled, flipped.begin(), std::not_equal_to<>());
    const bool allFlipped = std::ranges::all_of(flipped, [](bool f) { return f; });
    const bool allSame = std::ranges::all_of(want.enabled, [&](bool e) { return e == want.enabled.front(); });
    if (allFlipped && allSame) {
        d << QString("all nine cells enabled: model %1, window %2")
                 .arg(yesNo(want.enabled.front()), yesNo(got.enabled.front()));
    } else {
        for (std::size_t i = 0; i < want.enabled.size(); ++i) {
            if (flipped.at(i)) {
                d << QString("%1 enabled: model %2, window %3")
                         .arg(CellNames.at(static_cast<qsizetype>(i)), yesNo(want.enabled.at(i)),
                              yesNo(got.enabled.at(i)));
            }
        }
    }
    if (want.status != got.status) {
        d << QString("whosturn: model %1, window %2").arg(Quoted(want.status), Quoted(got.status));
    }
    texts(SumNames, "", want.sums, got.sums);
    const auto focusName = [](int f) { return f < 0 ? QString("neither button") : ButtonName(f); };
    if (want.focus != got.focus) {
        d << QString("focus: model %1, window %2").arg(focusName(want.focus), focusName(got.focus));
    }
    if (want.size != got.size) {
        d << QString("size: model %1x%2, window %3x%4")
                 .arg(want.size.width())
                 .arg(want.size.height())
                 .arg(got.size.width())
                 .arg(got.size.height());
    }
    return d.join("\n  ");
}

// Where the player aims: the cells are targets 0 to 8, then the buttons. The
// places come from the design, not from the controls, so a control that moved
// would be missed as a player would miss it.
constexpr int NewGameTarget = CellCount;
constexpr int CloseTarget = NewGameTarget + 1;
constexpr int Elsewhere = CloseTarget + 1;
constexpr int TargetCount = Elsewhere + 1;

// The control a target is, by name; Elsewhere is none.
QString TargetControl(int t)
{
    if (t < CellCount) {
        return CellNames.at(t);
    }
    if (t == NewGameTarget) {
        return "Button1";
    }
    return t == CloseTarget ? "Button2" : QString();
}

QRect TargetRect(int t) { return FormLayout::Rect(TargetControl(t)); }

QString TargetName(int t)
{
    if (t < CellCount) {
        return CellNames.at(t);
    }
    if (t == Elsewhere) {
        return "elsewhere";
    }
    return ButtonName(t == NewGameTarget ? NewGameButton : CloseButton);
}

class Model {
public:
    model::Game rules;
    Screen screen;

    // A new window starts from the form's design, whatever the rules hold.
    // Its outer size is the design's; the frame is the window system's.
    void openWindow(const QMargins& frame)
    {
        for (std::size_t i = 0; i < CellCount; ++i) {
            screen.cells.at(i) = FormLayout::CellDesignText;
            screen.enabled.at(i) = false;
        }
        screen.status = FormLayout::StatusDesignText;
        const QStringList designSums = DesignSums();
        std::ranges::copy(designSums, screen.sums.begin());
        screen.visible = true;
        screen.focus = NewGameButton;
        screen.size = OuterSize.shrunkBy(frame);
    }

    // What a completed left click on a target does; returns the message it
    // raises, if any, and adds a word on what happened to `note`.
    QStringList click(int target, QString& note)
    {
        if (target < CellCount) {
            return clickCell(target, note);
        }
        if (target == NewGameTarget) {
            newGame();
            note += " new game;";
        } else if (target == CloseTarget) {
            screen.visible = false;
            note += " closed;";
        }
        return {};
    }

    void press(int target)
    {
        // A button takes the focus when pressed, by any mouse button.
        if (target == NewGameTarget) {
            screen.focus = NewGameButton;
        } else if (target == CloseTarget) {
            screen.focus = CloseButton;
        }
    }

    void newGame()
    {
        rules.reset();
        screen.enabled.fill(true);
        showBoard();
    }

    enum class Phase : std::uint8_t { Idle, Playing, Won, Full };

    Phase phase() const
    {
        if (screen.status == FormLayout::StatusDesignText) {
            return Phase::Idle;
        }
        if (screen.status == FormLayout::XWonText || screen.status == FormLayout::OWonText) {
            return Phase::Won;
        }
        return rules.full() ? Phase::Full : Phase::Playing;
    }

private:
    void showBoard()
    {
        std::ranges::transform(rules.board, screen.cells.begin(), Face);
        screen.status = rules.xToMove ? FormLayout::XTurnText : FormLayout::OTurnText;
    }

    QStringList clickCell(int i, QString& note)
    {
        if (!screen.enabled.at(static_cast<std::size_t>(i))) {
            note += " ignored;";
            return {};
        }
        const bool xMoves = rules.xToMove;
        if (!rules.place((i / 3) + 1, (i % 3) + 1)) {
            note += " refused;";
            return {FormLayout::RefusalText};
        }
        note += xMoves ? " X placed;" : " O placed;";
        showBoard();
        std::ranges::transform(rules.sums(), screen.sums.begin(), [](int sum) { return QString::number(sum); });
        // X is looked at first, so O's line would have the last word.
        if (rules.hasLine(Mark::X)) {
            screen.status = FormLayout::XWonText;
            screen.enabled.fill(false);
            note += " X won;";
        }
        if (rules.hasLine(Mark::O)) {
            screen.status = FormLayout::OWonText;
            screen.enabled.fill(false);
            note += " O won;";
        }
        if (rules.full() && screen.enabled.front()) {
            note += " board full;";
        }
        return {};
    }
};

// ---------------------------------------------------------------------------
// The player's actions.

struct Event {
    enum class Kind : std::uint8_t { Click, DoubleClick, Drag, OtherButton, Key, CellKey, Resize };
    Kind kind = Kind::Click;
    int target = Elsewhere;
    int releaseTarget = Elsewhere;
    QPoint at;
    QPoint releaseAt;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    bool keypad = false; // a cell's key on the numeric keypad rather than the main row
    bool held = false;   // held down long enough to repeat
    QSize size;

    // The digit that plays the target cell.
    int digit() const
    {
        const QString& cell = CellNames.at(target);
        return keypad ? FormLayout::KeypadDigit(cell) : FormLayout::MainRowDigit(cell);
    }

    QString describe() const
    {
        const auto where = [](int t, QPoint p) {
            return QString("%1 at %2,%3").arg(TargetName(t)).arg(p.x()).arg(p.y());
        };
        switch (kind) {
        case Kind::Click: return "click " + where(target, at);
        case Kind::DoubleClick: return "double-click " + where(target, at);
        case Kind::Drag:
            return "press " + where(target, at) + ", release " + where(releaseTarget, releaseAt);
        case Kind::OtherButton:
            return QString(button == Qt::RightButton ? "right" : "middle") + " click " + where(target, at);
        case Kind::Key:
            return "key " + QKeySequence(static_cast<int>(key) | static_cast<int>(modifiers)).toString();
        case Kind::CellKey:
            return QString("%1 %2%3 (%4)")
                .arg(keypad ? "keypad key" : "key")
                .arg(digit())
                .arg(held ? " held" : "")
                .arg(TargetName(target));
        case Kind::Resize: return QString("resize to %1x%2").arg(size.width()).arg(size.height());
        }
        return {};
    }
};

} // namespace

class StormTest : public QObject, private WindowFixture {
    Q_OBJECT

private:

    std::uint64_t seed_ = DefaultSeed;
    int events_ = DefaultEvents;
    std::mt19937_64 rng_;
    Model model_;
    ModalCloser* closer_ = nullptr;
    QTimer nestedWatch_;

    int index_ = 0;
    std::deque<QString> history_;
    QString failure_;
    QStringList failureDetail_;
    int failedAt_ = 0;
    bool whileOpen_ = false;
    QWidget* openMessage_ = nullptr;
    QStringList nestedMessages_;
    // The event being sent, and whether the model expects it to open a message.
    QString sending_;
    bool messageExpected_ = false;

    struct Tally {
        std::array<int, 4> cellClicks{}; // by Model::Phase
        int xWins = 0;
        int oWins = 0;
        int fullBoards = 0;
        int messages = 0;
        int blockedInputs = 0;
        int closes = 0;
        int resizes = 0;
        int cellKeys = 0;
    } tally_;

    // Modulo is a little biased, which a storm does not mind; unlike the
    // standard distributions it draws the same stream on every library.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

    QPoint pointIn(const QRect& r) { return {r.x() + pick(r.width()), r.y() + pick(r.height())}; }

    QRect visibleArea() const { return {QPoint(0, 0), model_.screen.size}; }

    // The sum labels lie above the cells, and bltrd, sized to its text, can
    // cover the bottom pixel row of r3c1: a click there is the label's.
    bool underSumLabel(QPoint p) const
    {
        return std::ranges::any_of(sumLabels(), [p](const TLabel* l) { return l->geometry().contains(p); });
    }

    // A point of the target the player can see, if any of it is in the window.
    bool aim(int target, QPoint& p)
    {
        const QRect area = visibleArea();
        if (target != Elsewhere) {
            const QRect r = TargetRect(target).intersected(area);
            for (int attempt = 0; attempt < 16 && !r.isEmpty(); ++attempt) {
                p = pointIn(r);
                if (!underSumLabel(p)) {
                    return true;
                }
            }
            return false;
        }
        for (int attempt = 0; attempt < 64; ++attempt) {
            p = pointIn(area);
            // QTest reads the point 0,0 as "the middle of the window".
            bool onControl = p.isNull();
            for (int t = 0; t < Elsewhere; ++t) {
                onControl = onControl || TargetRect(t).contains(p);
            }
            if (!onControl) {
                return true;
            }
        }
        return false;
    }

    int pickCell()
    {
        // While a game is open, mostly aim at free cells so games get finished.
        if (model_.phase() == Model::Phase::Playing && pick(100) < 80) {
            std::array<int, CellCount> free{};
            int n = 0;
            for (int i = 0; i < CellCount; ++i) {
                if (model_.rules.board.at(static_cast<std::size_t>(i)) == Mark::None) {
                    free.at(static_cast<std::size_t>(n++)) = i;
                }
            }
            return free.at(static_cast<std::size_t>(pick(n)));
        }
        return pick(CellCount);
    }

    Event draw()
    {
        for (;;) {
            Event e;
            // Per mille; Close is rare so that games get played out between closes.
            const int roll = pick(1000);
            if (roll < 500) {
                e.target = pickCell();
            } else if (roll < 580) {
                e.kind = Event::Kind::CellKey;
                e.target = pickCell();
                e.keypad = pick(2) == 0;
                e.held = pick(8) == 0;
            } else if (roll < 610) {
                // Close is left out: its second click would land on no window.
                e.kind = Event::Kind::DoubleClick;
                const int t = pick(CellCount + 2);
                if (t < CellCount) {
                    e.target = t;
                } else {
                    e.target = t == CellCount ? NewGameTarget : Elsewhere;
                }
            } else if (roll < 660) {
                e.target = NewGameTarget;
            } else if (roll < 666) {
                e.target = CloseTarget;
            } else if (roll < 696) {
                e.target = Elsewhere;
            } else if (roll < 776) {
                e.kind = Event::Kind::Drag;
                e.target = pick(TargetCount);
                // Now and then back onto the same control, which is a click.
                e.releaseTarget = pick(4) == 0 ? e.target : (e.target + 1 + pick(TargetCount - 1)) % TargetCount;
            } else if (roll < 816) {
                e.kind = Event::Kind::OtherButton;
                e.target = pick(TargetCount);
                e.button = pick(2) == 0 ? Qt::RightButton : Qt::MiddleButton;
            } else if (roll < 856) {
                e.kind = Event::Kind::Key;
                const std::array<Qt::Key, 3> keys{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};
                e.key = keys.at(static_cast<std::size_t>(pick(3)));
            } else if (roll < 906) {
                e.kind = Event::Kind::Key;
                e.key = Qt::Key_Tab;
                e.modifiers = pick(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            } else if (roll < 936) {
                e.kind = Event::Kind::Key;
                e.key = pick(2) == 0 ? Qt::Key_Escape : Qt::Key_X;
            } else {
                e.kind = Event::Kind::Resize;
                e.size = pick(3) == 0 ? OuterSize : QSize(150 + pick(650), 120 + pick(580));
            }
            if (e.kind == Event::Kind::Key || e.kind == Event::Kind::CellKey || e.kind == Event::Kind::Resize) {
                return e;
            }
            if (!aim(e.target, e.at)) {
                continue;
            }
            if (e.kind == Event::Kind::Drag) {
                if (!aim(e.releaseTarget, e.releaseAt) || e.releaseAt == e.at) {
                    continue;
                }
            }
            return e;
        }
    }

    // The player's input goes to the window system's window, so it is routed,
    // hit-tested and held back by a modal message like real input.
    void send(const Event& e)
    {
        QWindow* win = form()->windowHandle();
        switch (e.kind) {
        case Event::Kind::Click: QTest::mouseClick(win, Qt::LeftButton, {}, e.at); break;
        case Event::Kind::DoubleClick: QTest::mouseDClick(win, Qt::LeftButton, {}, e.at); break;
        case Event::Kind::Drag:
            QTest::mousePress(win, Qt::LeftButton, {}, e.at);
            QTest::mouseMove(win, e.releaseAt);
            QTest::mouseRelease(win, Qt::LeftButton, {}, e.releaseAt);
            break;
        case Event::Kind::OtherButton: QTest::mouseClick(win, e.button, {}, e.at); break;
        case Event::Kind::Key: QTest::keyClick(win, e.key, e.modifiers); break;
        case Event::Kind::CellKey: sendCellKey(e); break;
        case Event::Kind::Resize: form()->resize(e.size); break;
        }
    }

    void sendCellKey(const Event& e)
    {
        QWindow* win = form()->windowHandle();
        const auto key = static_cast<Qt::Key>(Qt::Key_0 + e.digit());
        const Qt::KeyboardModifiers modifiers = e.keypad ? Qt::KeypadModifier : Qt::NoModifier;
        if (!e.held) {
            QTest::keyClick(win, key, modifiers);
            return;
        }
        QTest::keyPress(win, key, modifiers);
        for (int i = 0; i < 2; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString::number(e.digit()), true);
            QApplication::sendEvent(win, &repeat);
        }
        QTest::keyRelease(win, key, modifiers);
    }

    // The model's side of the same event.
    QStringList predict(const Event& e, QString& note)
    {
        Model& m = model_;
        QStringList messages;
        switch (e.kind) {
        case Event::Kind::Click:
            m.press(e.target);
            messages = m.click(e.target, note);
            break;
        case Event::Kind::DoubleClick:
            // On a cell the second press is the double click, no click of
            // its own; a button takes it as a second click, as Qt's do. A
            // message the first click raised is dismissed by a click on its
            // OK before the second press comes, which makes that press a
            // click of its own again.
            m.press(e.target);
            messages = m.click(e.target, note);
            if (e.target >= CellCount || !messages.isEmpty()) {
                m.press(e.target);
                messages += m.click(e.target, note);
            }
            break;
        case Event::Kind::Drag:
            m.press(e.target);
            if (e.releaseTarget == e.target) {
                messages = m.click(e.target, note);
            }
            break;
        case Event::Kind::OtherButton: m.press(e.target); break;
        // A cell's key is a click on it wherever the focus is, and a key held
        // down is one press.
        case Event::Kind::CellKey: messages = m.click(e.target, note); break;
        case Event::Kind::Key:
            if (e.key == Qt::Key_Tab) {
                m.screen.focus = m.screen.focus == NewGameButton ? CloseButton : NewGameButton;
            } else if (e.key != Qt::Key_Escape && e.key != Qt::Key_X) {
                messages = m.click(m.screen.focus == NewGameButton ? NewGameTarget : CloseTarget, note);
            }
            break;
        case Event::Kind::Resize: m.screen.size = e.size; break;
        }
        return messages;
    }

    bool openWindow()
    {
        if (!open()) {
            fail("the window did not open (the warning above says why)");
            return false;
        }
        model_.openWindow(form()->windowHandle()->frameMargins());
        return true;
    }

    Screen observe() const
    {
        Screen s;
        for (std::size_t i = 0; i < CellCount; ++i) {
            s.cells.at(i) = cell(i)->text();
            s.enabled.at(i) = cell(i)->isEnabled();
        }
        s.status = status();
        std::ranges::copy(sums(), s.sums.begin());
        s.visible = form()->isVisible();
        const QWidget* f = form()->focusWidget();
        s.focus = -1;
        if (f == form()->Button1) {
            s.focus = NewGameButton;
        } else if (f == form()->Button2) {
            s.focus = CloseButton;
        }
        s.size = form()->size();
        return s;
    }

    // The rules' state is module-level and outlives every window; it has to
    // agree with the model's even where no window shows it.
    QString rulesDifferences() const
    {
        QStringList d;
        for (int row = 1; row <= 3; ++row) {
            for (int col = 1; col <= 3; ++col) {
                const Mark want = model_.rules.at(row, col);
                const game::Mark got = game::Board(row, col);
                const bool same = (want == Mark::X && got == game::MarkX)
                    || (want == Mark::O && got == game::MarkO) || (want == Mark::None && got == game::MarkEmpty);
                if (!same) {
                    d << QString("game::Board(%1,%2): model %3, rules hold %4")
                             .arg(row)
                             .arg(col)
                             .arg(Quoted(Face(want)))
                             .arg(got);
                }
            }
        }
        if (game::XTurn() != model_.rules.xToMove) {
            d << QString("game::XTurn(): model %1").arg(model_.rules.xToMove ? "true" : "false");
        }
        return d.join("\n  ");
    }

    QString boardPicture() const
    {
        QString s;
        for (std::size_t i = 0; i < CellCount; ++i) {
            const Mark m = model_.rules.board.at(i);
            s += m == Mark::None ? QChar('.') : Face(m).at(0);
            if (i % 3 == 2 && i + 1 < CellCount) {
                s += '/';
            }
        }
        return s;
    }

    void remember(const QString& what)
    {
        history_.push_back(what);
        if (history_.size() > HistoryLength) {
            history_.pop_front();
        }
    }

    // Keeps the first divergence only: everything after it follows from it.
    void fail(const QString& what)
    {
        if (!failure_.isEmpty()) {
            return;
        }
        failedAt_ = index_;
        failure_ = QString("storm seed %1, event %2 of %3: %4").arg(seed_).arg(index_).arg(events_).arg(what);
        failureDetail_ = QStringList{QString("model board %1 (rows top down), %2 to move")
                                         .arg(boardPicture(), model_.rules.xToMove ? "X" : "O"),
                                     "last events, oldest first:"};
        for (const QString& h : history_) {
            failureDetail_ << "  " + h;
        }
    }

    // The test log cuts long messages, so the history goes out line by line
    // and the failure itself stays short enough to keep the replay command.
    QString failureReport() const
    {
        for (const QString& line : failureDetail_) {
            qInfo("%s", qPrintable(line));
        }
        return failure_
            + QString("\nreplay: TICTACTOE_STORM_SEED=%1 TICTACTOE_STORM_EVENTS=%2 %3")
                  .arg(seed_)
                  .arg(std::max(failedAt_, 1))
                  .arg(QCoreApplication::applicationFilePath());
    }

    void check(const QString& when)
    {
        const QString screen = Differences(model_.screen, observe());
        if (!screen.isEmpty()) {
            fail(when + ", the window differs from the model:\n  " + screen);
            return;
        }
        const QString rules = rulesDifferences();
        if (!rules.isEmpty()) {
            fail(when + ", the rules' state differs from the model:\n  " + rules);
        }
    }

    // Runs while a refusal is on screen: nothing aimed at the window behind it
    // may reach it, so the model stays as it is.
    void duringMessage()
    {
        if (!failure_.isEmpty()) {
            return;
        }
        if (!messageExpected_) {
            // Else the checks below would blame the input behind the message.
            const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            fail("after " + sending_ + ": the window opened "
                 + (box != nullptr ? Quoted(box->text()) : QString("a modal window"))
                 + ", where the model expects no message");
            return;
        }
        whileOpen_ = true;
        openMessage_ = QApplication::activeModalWidget();
        const int n = pick(4);
        for (int i = 0; i < n && failure_.isEmpty(); ++i) {
            Event e = draw();
            // A resize could pull the second half of a double-click off the
            // window; it reaches no game logic, so it is left out here.
            while (e.kind == Event::Kind::Resize) {
                e = draw();
            }
            remember(QString("#%1   while the message is open: %2").arg(index_).arg(e.describe()));
            send(e);
            ++tally_.blockedInputs;
            if (!nestedMessages_.isEmpty()) {
                fail("while the message was open, " + e.describe() + " opened another over it: "
                     + Quoted(nestedMessages_.join(", ")));
            }
            check("while the message was open, after " + e.describe());
        }
        whileOpen_ = false;
        openMessage_ = nullptr;
    }

    // A message opened from behind a modal one would sit in a loop the closer
    // is not polling; close it here so the run fails rather than hangs.
    void watchNested()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!whileOpen_ || modal == nullptr || modal == openMessage_ || !modal->isVisible()) {
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        nestedMessages_ << (box != nullptr ? box->text() : QString("(not a message box)"));
        if (box != nullptr) {
            box->reject();
        } else {
            modal->close();
        }
    }

    void step()
    {
        const Event e = draw();
        const Model::Phase phase = model_.phase();
        QString note;
        const QStringList wantMessages = predict(e, note);
        remember(QString("#%1 %2 ->%3").arg(index_).arg(e.describe(), note.isEmpty() ? " nothing;" : note));
        if ((e.kind == Event::Kind::Click || e.kind == Event::Kind::CellKey) && e.target < CellCount) {
            ++tally_.cellClicks.at(static_cast<std::size_t>(phase));
        }
        tally_.cellKeys += e.kind == Event::Kind::CellKey ? 1 : 0;
        tally_.xWins += static_cast<int>(note.count("X won"));
        tally_.oWins += static_cast<int>(note.count("O won"));
        tally_.fullBoards += static_cast<int>(note.count("board full"));
        tally_.resizes += e.kind == Event::Kind::Resize ? 1 : 0;

        const qsizetype before = closer_->count();
        sending_ = e.describe();
        messageExpected_ = !wantMessages.isEmpty();
        send(e);
        if (!failure_.isEmpty()) {
            return;
        }
        QStringList gotMessages;
        for (qsizetype i = before; i < closer_->count(); ++i) {
            gotMessages << closer_->seen().at(i).text;
        }
        tally_.messages += static_cast<int>(gotMessages.size());
        if (gotMessages != wantMessages) {
            fail(QString("after %1: messages expected [%2], shown [%3]")
                     .arg(e.describe(), wantMessages.join(", "), gotMessages.join(", ")));
            return;
        }
        check("after " + e.describe());
        if (failure_.isEmpty() && !model_.screen.visible) {
            ++tally_.closes;
            openWindow();
            check("in the window opened after Close");
        }
    }

private slots:
    void initTestCase()
    {
        const QByteArray seed = qgetenv("TICTACTOE_STORM_SEED");
        if (!seed.isEmpty()) {
            bool ok = false;
            seed_ = seed.toULongLong(&ok, 0);
            QVERIFY2(ok, "TICTACTOE_STORM_SEED must be a whole number");
        }
        const QByteArray events = qgetenv("TICTACTOE_STORM_EVENTS");
        if (!events.isEmpty()) {
            bool ok = false;
            events_ = events.toInt(&ok);
            QVERIFY2(ok && events_ > 0, "TICTACTOE_STORM_EVENTS must be a positive number");
        }
        rng_.seed(seed_);
        PreviousHandler = qInstallMessageHandler(DropOffscreenNoise);
    }

    void stormAgainstModel()
    {
        ModalCloser closer;
        closer_ = &closer;
        closer.whileOpen([this] { duringMessage(); });
        connect(&nestedWatch_, &QTimer::timeout, this, &StormTest::watchNested);
        nestedWatch_.start(5);

        // Nothing has touched the rules yet, so they hold their state from
        // before main, which the model starts from too.
        if (!openWindow()) {
            QFAIL(qPrintable(failureReport()));
        }
        check("in the first window");
        for (index_ = 1; index_ <= events_ && failure_.isEmpty(); ++index_) {
            step();
        }
        nestedWatch_.stop();
        closer_ = nullptr;
        if (!failure_.isEmpty()) {
            QFAIL(qPrintable(failureReport()));
        }

        const auto& c = tally_.cellClicks;
        qInfo("storm seed %llu, %d events: cell clicks idle %d, in play %d, after a win %d, on a full board %d; "
              "%d X wins, %d O wins, %d full boards; %d messages with %d inputs sent behind them; "
              "%d closes, %d resizes, %d of the cell presses by key",
              static_cast<unsigned long long>(seed_), events_, c.at(0), c.at(1), c.at(2), c.at(3),
              tally_.xWins, tally_.oWins, tally_.fullBoards, tally_.messages, tally_.blockedInputs,
              tally_.closes, tally_.resizes, tally_.cellKeys);

        // A full-length run that never got somewhere proves little about it;
        // shorter replays are only after one event.
        if (events_ >= DefaultEvents) {
            const bool everywhere = std::ranges::all_of(c, [](int n) { return n > 0; })
                && tally_.xWins > 0 && tally_.oWins > 0 && tally_.fullBoards > 0 && tally_.blockedInputs > 0
                && tally_.closes > 0 && tally_.resizes > 0 && tally_.cellKeys > 0;
            QVERIFY2(everywhere, "the storm missed a state or an action; the event mix in draw() needs retuning");
        }
    }

    void cleanupTestCase()
    {
        close();
        qInstallMessageHandler(PreviousHandler);
    }
};

QTEST_MAIN(StormTest)
#include "storm_test.moc"
