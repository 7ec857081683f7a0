#include "Computer.h"
#include "FormLayout.h"
#include "GameRules.h"
#include "ModalCloser.h"
#include "RulesModel.h"
#include "TLabel.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest/QTest>

#include <cstddef>
#include <optional>

// The computer as the other player, in the window: its move arrives after the
// pause and goes the way of a player's click; during the pause the board
// takes no press.
class ComputerTest : public QObject, private WindowFixture {
    Q_OBJECT

    // Long enough that a reply due would have come.
    static constexpr int NoReplyWait = 2 * FormLayout::ReplyDelayMs;

    void openAgainst(const std::optional<ComputerPlayer>& computer)
    {
        QVERIFY(open());
        PlayAgainst(computer);
    }

    [[nodiscard]] qsizetype marks() const { return board().count(u'X') + board().count(u'O'); }

    // Waits for the board to hold this many marks, saying what it holds instead.
    [[nodiscard]] bool waitForMarks(qsizetype count) const
    {
        return WaitFor(QStringLiteral("%1 marks").arg(count), [this, count] { return marks() == count; },
                       [this] { return board() + " | " + status(); });
    }

    // The cell names of the free cells, row by row.
    [[nodiscard]] QStringList freeCells() const
    {
        QStringList names;
        for (std::size_t i = 0; i < 9; ++i) {
            if (cell(i)->text() == FormLayout::FreeCellText) {
                names << CellNames.at(static_cast<qsizetype>(i));
            }
        }
        return names;
    }

    // The cell clicks that led to this board, for the tests' model: every
    // mark counts as one accepted click.
    [[nodiscard]] QStringList clicksOnBoard() const
    {
        QStringList xs;
        QStringList os;
        for (std::size_t i = 0; i < 9; ++i) {
            const QString& name = CellNames.at(static_cast<qsizetype>(i));
            if (cell(i)->text() == "X") {
                xs << name;
            } else if (cell(i)->text() == "O") {
                os << name;
            }
        }
        QStringList clicks;
        for (qsizetype i = 0; i < xs.size(); ++i) {
            clicks << xs.at(i);
            if (i < os.size()) {
                clicks << os.at(i);
            }
        }
        return clicks;
    }

    // The game on the board, in the tests' model.
    [[nodiscard]] model::Game shown() const
    {
        model::Game game;
        game.reset();
        for (const QString& c : clicksOnBoard()) {
            game.place(c.at(1).digitValue(), c.at(3).digitValue());
        }
        return game;
    }

    // The first free cell whose move leaves the other side this outcome,
    // by the tests' own search; else the first free cell.
    [[nodiscard]] QString moveLeaving(int outcome) const
    {
        for (const QString& c : freeCells()) {
            model::Game next = shown();
            next.place(c.at(1).digitValue(), c.at(3).digitValue());
            if (model::Outcome(next) == outcome) {
                return c;
            }
        }
        return freeCells().first();
    }

private slots:
    void cleanup()
    {
        PlayAgainst(std::nullopt);
        close();
    }

    void withoutOptionsNobodyReplies()
    {
        openAgainst(std::nullopt);
        newGame();
        click("r2c2");
        QTest::qWait(NoReplyWait);
        QCOMPARE(board(), "    X    ");
        QCOMPARE(status(), FormLayout::OTurnText);
        click("r1c1");
        QCOMPARE(board(), "O   X    ");
    }

    // Each strength, as O: the reply is one O on a free cell, through the
    // play routines (status, sums), after which the player is to move.
    void replyIsAMoveLikeAClick_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("easy") << static_cast<int>(game::Level::Easy);
        QTest::newRow("normal") << static_cast<int>(game::Level::Normal);
        QTest::newRow("perfect") << static_cast<int>(game::Level::Perfect);
    }

    void replyIsAMoveLikeAClick()
    {
        QFETCH(const int, level);
        openAgainst(ComputerPlayer{game::MarkO, static_cast<game::Level>(level)});
        newGame();
        click("r1c1");
        QCOMPARE(status(), FormLayout::OTurnText);
        QVERIFY(waitForMarks(2));
        QCOMPARE(board().count(u'O'), 1);
        QCOMPARE(board().at(0), u'X');
        QCOMPARE(status(), FormLayout::XTurnText);
        QCOMPARE(sums(), ModelSums(clicksOnBoard()));
        QCOMPARE(enabledCells(), 9);
    }

    // While the reply is due, a press on a free cell by mouse, key or screen
    // reader makes no mark and brings no refusal; then the reply comes.
    void pressesDuringThePauseDoNothing()
    {
        openAgainst(ComputerPlayer{game::MarkO, game::Level::Easy});
        newGame();
        const ModalCloser messages;
        click("r2c2");
        QCOMPARE(board(), "    X    ");
        click("r1c1");
        key(Qt::Key_9);
        QAccessible::queryAccessibleInterface(label("r3c1"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        click("r2c2"); // taken: not even refused
        QCOMPARE(board(), "    X    ");
        QCOMPARE(status(), FormLayout::OTurnText);
        QCOMPARE(messages.count(), 0);
        QVERIFY(waitForMarks(2));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(status(), FormLayout::XTurnText);
    }

    // A new game during the pause: the reply is cancelled, the board
    // empty, X to move; with the computer as X it opens the new game.
    void newGameCancelsThePendingReply()
    {
        openAgainst(ComputerPlayer{game::MarkO, game::Level::Normal});
        newGame();
        click("r1c3");
        newGame();
        QTest::qWait(NoReplyWait);
        QCOMPARE(board(), QString(9, u' '));
        QCOMPARE(status(), FormLayout::XTurnText);

        openAgainst(ComputerPlayer{game::MarkX, game::Level::Normal});
        newGame();
        QVERIFY(waitForMarks(1));
        click(freeCells().first());
        newGame();
        QCOMPARE(board(), QString(9, u' '));
        QVERIFY(waitForMarks(1));
        QCOMPARE(board().count(u'X'), 1);
        QCOMPARE(status(), FormLayout::OTurnText);
    }

    void computerAsXOpensEveryGameAndNothingBefore()
    {
        openAgainst(ComputerPlayer{game::MarkX, game::Level::Easy});
        QTest::qWait(NoReplyWait);
        QCOMPARE(board(), QString(9, FormLayout::CellDesignText.at(0)));
        QCOMPARE(status(), FormLayout::StatusDesignText);
        for (int game = 0; game < 2; ++game) {
            newGame();
            QCOMPARE(board(), QString(9, u' '));
            QVERIFY(waitForMarks(1));
            QCOMPARE(board().count(u'X'), 1);
            QCOMPARE(status(), FormLayout::OTurnText);
        }
    }

    void refusalBringsNoReply()
    {
        openAgainst(ComputerPlayer{game::MarkO, game::Level::Perfect});
        newGame();
        click("r2c2");
        QVERIFY(waitForMarks(2));
        const QString before = snapshot();
        const ModalCloser messages;
        click("r2c2");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.seen().first().text, FormLayout::RefusalText);
        QTest::qWait(NoReplyWait);
        QCOMPARE(snapshot(), before);
    }

    // A win by the computer locks the board as a player's does, with the
    // design's status text, and leaves no reply due.
    void computerWinLocksTheBoard()
    {
        openAgainst(ComputerPlayer{game::MarkX, game::Level::Perfect});
        newGame();
        // The player gives the computer a won game at once, and it keeps it.
        QVERIFY(waitForMarks(1));
        click(moveLeaving(1));
        for (int move = 1; move < 4 && status() != FormLayout::XWonText; ++move) {
            QVERIFY(waitForMarks((2 * move) + 1));
            if (status() != FormLayout::XWonText) {
                click(freeCells().first());
            }
        }
        QVERIFY(WaitFor("the computer's win", [this] { return status() == FormLayout::XWonText; },
                        [this] { return board() + " | " + status(); }));
        QCOMPARE(enabledCells(), 0);
        const QString won = snapshot();
        QTest::qWait(NoReplyWait);
        QCOMPARE(snapshot(), won);
    }

    // Against a player who never loses, the perfect computer draws: after
    // the ninth mark nothing is due, and every press is refused as designed.
    void fullBoardLeavesNothingPending()
    {
        openAgainst(ComputerPlayer{game::MarkX, game::Level::Perfect});
        newGame();
        for (int move = 0; move < 4; ++move) {
            QVERIFY(waitForMarks((2 * move) + 1));
            click(moveLeaving(0));
        }
        QVERIFY(waitForMarks(9));
        QCOMPARE(status(), FormLayout::OTurnText);
        QCOMPARE(enabledCells(), 9);
        QCOMPARE(sums(), ModelSums(clicksOnBoard()));
        const ModalCloser messages;
        click("r1c1");
        QCOMPARE(messages.count(), 1);
        QTest::qWait(NoReplyWait);
        QCOMPARE(marks(), 9);
    }
};

QTEST_MAIN(ComputerTest)
#include "computer_window_test.moc"
