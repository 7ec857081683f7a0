// The cost of play as a person sees it: a left click on a cell, through the
// click handler and the play routines, until the window has been painted
// again. Runs on the offscreen platform, where painting goes to an image.
#include "FormLayout.h"
#include "GameRules.h"
#include "Median.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>

#include <array>
#include <cstddef>
#include <vector>

namespace {

struct Move {
    int row;
    int col;
};

// X takes the top row while O answers in the middle one: five accepted
// moves, the last of them a win.
constexpr std::array<Move, 5> WinningGame{{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}}};

TLabel* CellLabel(Move move)
{
    const std::array<TLabel*, 9> cells{Form1->r1c1, Form1->r1c2, Form1->r1c3,
                                       Form1->r2c1, Form1->r2c2, Form1->r2c3,
                                       Form1->r3c1, Form1->r3c2, Form1->r3c3};
    return cells.at(static_cast<std::size_t>((move.row - 1) * 3 + (move.col - 1)));
}

// Counts the paints of the widgets it watches, to show that a timed move
// really ended in the clicked cell being painted.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

void Click(Move move)
{
    QTest::mouseClick(CellLabel(move), Qt::LeftButton);
}

// Paints the whole window now, as a real screen would show it; the updated
// texts alone would only schedule a paint for the event loop.
void ShowScreen()
{
    Form1->repaint();
}

} // namespace

class MoveBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void repaintOnly();
    void acceptedMoveWithReset();
    void acceptedMoveSampled_data();
    void acceptedMoveSampled();
    void wholeGame();

private:
    TForm1* form_ = nullptr;
};

void MoveBench::initTestCase()
{
    form_ = new TForm1;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void MoveBench::cleanupTestCase()
{
    delete form_;
    form_ = nullptr;
}

// The floor under every figure below: one full paint with nothing changed.
// A Qt Test function is a slot, member or not of any use.
// cppcheck-suppress functionStatic
void MoveBench::repaintOnly()
{
    NewGame();
    QBENCHMARK {
        ShowScreen();
    }
}

// QBENCHMARK cannot leave part of its body out, so the reset that makes the
// next click a legal first move is timed with it.
void MoveBench::acceptedMoveWithReset()
{
    QBENCHMARK {
        NewGame();
        Click({2, 2});
        ShowScreen();
    }
    QCOMPARE(game::Board(2, 2), game::MarkX);
}

// The move alone: every move of the winning game timed on its own, with the
// reset and the first paint of the fresh board left outside the clock. Beside
// the full repaint, the path of a running program: the click only marks the
// changed labels, and the event loop then paints just those. Each move is
// paired with a full repaint of the unchanged window timed just before it,
// a baseline that drifts with the machine as the move does.
void MoveBench::acceptedMoveSampled_data()
{
    QTest::addColumn<bool>("fullRepaint");
    QTest::newRow("full repaint") << true;
    QTest::newRow("event loop") << false;
}

void MoveBench::acceptedMoveSampled()
{
    QFETCH(bool, fullRepaint);
    constexpr int Games = 1000;
    std::vector<qint64> ordinary;
    std::vector<qint64> winning;
    std::vector<qint64> baseline;
    ordinary.reserve(Games * (WinningGame.size() - 1));
    winning.reserve(Games);
    baseline.reserve(Games * WinningGame.size());
    PaintCounter paints;
    QElapsedTimer timer;
    for (int g = 0; g < Games; ++g) {
        NewGame();
        ShowScreen();
        QCoreApplication::processEvents();
        for (std::size_t m = 0; m < WinningGame.size(); ++m) {
            timer.start();
            ShowScreen();
            baseline.push_back(timer.nsecsElapsed());

            TLabel* cell = CellLabel(WinningGame.at(m));
            cell->installEventFilter(&paints);
            paints.count = 0;
            timer.start();
            QTest::mouseClick(cell, Qt::LeftButton);
            if (fullRepaint) {
                ShowScreen();
            } else {
                QCoreApplication::processEvents();
            }
            const qint64 elapsed = timer.nsecsElapsed();
            cell->removeEventFilter(&paints);
            QCOMPARE(paints.count, 1);
            (m + 1 < WinningGame.size() ? ordinary : winning).push_back(elapsed);
        }
        QCOMPARE(Form1->whosturn->text(), FormLayout::XWonText);
    }
    std::vector<qint64> all = ordinary;
    all.insert(all.end(), winning.begin(), winning.end());
    const double move = MedianMicroseconds(all);
    const double repaint = MedianMicroseconds(baseline);
    qInfo("medians of %d games: accepted move %.1f us (ordinary %.1f, winning %.1f);"
          " full repaint alone %.1f us; move / repaint %.2f",
          Games, move, MedianMicroseconds(ordinary), MedianMicroseconds(winning), repaint,
          move / repaint);
}

void MoveBench::wholeGame()
{
    QBENCHMARK {
        NewGame();
        ShowScreen();
        for (const Move move : WinningGame) {
            Click(move);
            ShowScreen();
        }
    }
    QCOMPARE(Form1->whosturn->text(), FormLayout::XWonText);
}

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    MoveBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "move_bench.moc"
