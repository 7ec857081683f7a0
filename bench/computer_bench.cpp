// The computer's time to choose its reply where the perfect strength has the
// most to search: X on the empty board, and O after X's first mark. The
// easy reply on the same board, timed just before each perfect one, is the
// baseline: the same reading of the board and the same draw, without the
// search.
#include "Computer.h"
#include "GameRules.h"
#include "Median.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <random>
#include <vector>

class ComputerBench : public QObject {
    Q_OBJECT

private slots:
    void perfectReply_data();
    void perfectReply();
};

void ComputerBench::perfectReply_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("X, empty board") << 0 << 0;
    QTest::newRow("O, after X in a corner") << 1 << 1;
    QTest::newRow("O, after X on an edge") << 1 << 2;
    QTest::newRow("O, after X in the centre") << 2 << 2;
}

void ComputerBench::perfectReply()
{
    QFETCH(int, row);
    QFETCH(int, col);
    game::ResetBoard();
    if (row != 0) {
        QCOMPARE(game::PlaceMark(row, col), game::PlaceResult::Placed);
    }
    constexpr int Replies = 300;
    std::mt19937 random(20270114);
    std::vector<qint64> perfect;
    std::vector<qint64> easy;
    perfect.reserve(Replies);
    easy.reserve(Replies);
    QElapsedTimer timer;
    for (int i = 0; i < Replies; ++i) {
        timer.start();
        const game::Cell baseline = game::ComputerMove(game::Level::Easy, random);
        easy.push_back(timer.nsecsElapsed());
        timer.start();
        const game::Cell reply = game::ComputerMove(game::Level::Perfect, random);
        perfect.push_back(timer.nsecsElapsed());
        QCOMPARE(game::Board(baseline.row, baseline.col), game::MarkEmpty);
        QCOMPARE(game::Board(reply.row, reply.col), game::MarkEmpty);
    }
    const double searched = MedianMicroseconds(perfect);
    const double drawn = MedianMicroseconds(easy);
    qInfo("medians of %d replies: perfect %.1f us; easy %.2f us; perfect / easy %.0fx", Replies, searched,
          drawn, searched / drawn);
}

QTEST_APPLESS_MAIN(ComputerBench)

#include "computer_bench.moc"
