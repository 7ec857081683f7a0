#include "FormLayout.h"
#include "ModalCloser.h"
#include "TButton.h"
#include "TLabel.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QtGlobal>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>
#include <QtTest/QTest>

#include <functional>
#include <utility>

namespace {

// What a screen reader should say for a cell showing a mark, or a space.
QString SpokenCell(int row, int col, QChar shown)
{
    return FormLayout::DescribedText.arg(FormLayout::CellPlace(row, col),
                                         shown == ' ' ? FormLayout::EmptyCellText : QString(shown));
}

// What a screen reader should say for each cell of a board written as nine
// characters, row by row.
QStringList SpokenBoard(const QString& board)
{
    QStringList names;
    for (int i = 0; i < 9; ++i) {
        names << SpokenCell((i / 3) + 1, (i % 3) + 1, board.at(i));
    }
    return names;
}

// Every widget has one: Qt falls back to a generic widget interface.
QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

// An action as an assistive tool sends it, the press unless named, whether
// or not the control offers it at the moment.
void SendPress(QObject* object, const QString& action = QAccessibleActionInterface::pressAction())
{
    if (QAccessibleActionInterface* actions = Accessible(object)->actionInterface()) {
        actions->doAction(action);
    }
}

QStringList Actions(QObject* object)
{
    const QAccessibleActionInterface* actions = Accessible(object)->actionInterface();
    return actions != nullptr ? actions->actionNames() : QStringList{};
}

// What a free or taken cell offers while it can be played: the press action
// other tools use, and the click action screen readers look for by name.
const QStringList CellActions{QAccessibleActionInterface::pressAction(), QString("Click")};

// Name changes as an assistive tool receives them, with the name it reads
// back from the interface at that moment.
struct Announcement {
    QObject* object;
    QString name;
};
QList<Announcement> Announcements;

void RecordNameChange(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::NameChanged) {
        const QAccessibleInterface* iface = event->accessibleInterface();
        Announcements.append({event->object(), iface != nullptr ? iface->text(QAccessible::Name)
                                                                 : QString("<no interface>")});
    }
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Announcements as a screen reader receives them, each as "politeness: text".
QStringList Spoken;

void RecordAnnouncement(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Announcement) {
        // The event's type names its class, as Qt's own handlers rely on.
        const auto* a = static_cast<QAccessibleAnnouncementEvent*>( // NOLINT(cppcoreguidelines-pro-type-static-cast-downcast)
            event);
        const bool assertive = a->politeness() == QAccessible::AnnouncementPoliteness::Assertive;
        Spoken << QString("%1: %2").arg(assertive ? "assertive" : "polite", a->message());
    }
}
#endif

} // namespace

class AccessibilityTest : public QObject, private WindowFixture {
    Q_OBJECT

private:
    // The press action as an assistive tool sends it, then the event loop
    // turn in which the press takes effect.
    void press(const QString& cellName,
               const QString& action = QAccessibleActionInterface::pressAction())
    {
        QAccessibleActionInterface* actions = Accessible(label(cellName))->actionInterface();
        QVERIFY(actions != nullptr);
        actions->doAction(action);
        QCoreApplication::processEvents();
    }

    QStringList spokenCells() const
    {
        QStringList names;
        for (const QString& c : CellNames) {
            names << Name(label(c));
        }
        return names;
    }

private slots:
    void init()
    {
        Announcements.clear();
        QVERIFY(open());
    }

    void cleanup() { close(); }

    void windowReadsAsAWindowTitledAsDesigned()
    {
        const QAccessibleInterface* window = Accessible(form());
        // A window, as screen readers announce one, not a generic client area.
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), FormLayout::WindowTitle);
        QCOMPARE(window->childCount(), 24);
    }

    void cellsAreButtonsNamedByPlaceAndMark()
    {
        QCOMPARE(spokenCells(), SpokenBoard("XXXXXXXXX"));
        for (const QString& c : CellNames) {
            const QAccessibleInterface* iface = Accessible(label(c));
            QCOMPARE(iface->role(), QAccessible::Button);
            QVERIFY(iface->state().disabled);
            QVERIFY(!iface->state().focusable);
        }

        newGame();
        QCOMPARE(spokenCells(), SpokenBoard("         "));
        QVERIFY(!Accessible(label("r1c1"))->state().disabled);

        for (const QString& move : QStringList{"r2c2", "r1c3", "r3c1"}) {
            clickAt(label(move));
        }
        QCOMPARE(spokenCells(), SpokenBoard("  O X X  "));
        QCOMPARE(Name(label("r1c3")), SpokenCell(1, 3, 'O'));

        // The name follows the text however it is set.
        label("r3c3")->setText("O");
        QCOMPARE(Name(label("r3c3")), SpokenCell(3, 3, 'O'));
        label("r3c3")->setText(" ");
        QCOMPARE(Name(label("r3c3")), SpokenCell(3, 3, ' '));

        // An explicit accessible name wins, as it does for any Qt control.
        label("r3c3")->setAccessibleName("Corner");
        QCOMPARE(Name(label("r3c3")), QString("Corner"));
    }

    // A screen reader can tell a cell's key from its press and click
    // actions; AT-SPI reads the third part of a binding as its shortcut.
    void cellActionsCarryTheirKey()
    {
        newGame();
        for (const QString& cell : CellNames) {
            const QAccessibleActionInterface* actions = Accessible(label(cell))->actionInterface();
            const QStringList binding{QString(), QString(), QString::number(FormLayout::MainRowDigit(cell))};
            for (const QString& action : CellActions) {
                const QStringList got = actions->keyBindingsForAction(action);
                QVERIFY2(got == binding, qPrintable(QString("%1's %2 action carries the key binding [%3], "
                                                            "FormLayout::CellKeys gives [%4]")
                                                        .arg(cell, action, got.join(", "), binding.join(", "))));
            }
        }
        for (const QString& other : QStringList{"whosturn", "row1", "bltrd"}) {
            QCOMPARE(Accessible(label(other))->actionInterface()->keyBindingsForAction(
                         QAccessibleActionInterface::pressAction()),
                     QStringList{});
        }
    }

    void sumsReadAsTheirLineAndText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        for (const auto& s : FormLayout::SumLabels) {
            QTest::newRow(s.name) << QString(s.name) << QString(s.line);
        }
    }

    // Flat review reads names alone, so a sum's name says its line; what
    // the label shows stays the bare number.
    void sumsReadAsTheirLineAndText()
    {
        QFETCH(const QString, name);
        QFETCH(const QString, line);
        TLabel* l = label(name);
        const QAccessibleInterface* iface = Accessible(l);

        // Otherwise presented as Qt presents a plain QLabel with the same text.
        QLabel plain(l->text(), form());
        const QAccessibleInterface* reference = Accessible(&plain);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->role(), reference->role());
        QCOMPARE(iface->state().readOnly, reference->state().readOnly);
        QCOMPARE(Actions(l), Actions(&plain));
        QVERIFY(Actions(l).isEmpty());

        const QString design = l->text();
        QCOMPARE(iface->text(QAccessible::Name), FormLayout::DescribedText.arg(line, design));
        QCOMPARE(iface->text(QAccessible::Description), line);
        newGame();
        clickAt(label("r1c1"));
        QVERIFY(l->text() != design);
        QVERIFY(QRegularExpression("^-?[0-9]+$").match(l->text()).hasMatch());
        QCOMPARE(iface->text(QAccessible::Name), FormLayout::DescribedText.arg(line, l->text()));
        QCOMPARE(iface->text(QAccessible::Description), line);
    }

    // What a screen reader's status-bar command reads: the status text.
    void statusLineReadsAsAStatusBar()
    {
        const QAccessibleInterface* iface = Accessible(label("whosturn"));
        QCOMPARE(iface->role(), QAccessible::StatusBar);
        QVERIFY(iface->state().readOnly);
        QVERIFY(Actions(label("whosturn")).isEmpty());
        QCOMPARE(iface->text(QAccessible::Name), FormLayout::StatusDesignText);
        newGame();
        QCOMPARE(iface->text(QAccessible::Name), FormLayout::XTurnText);
        for (const QString& move : QStringList{"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"}) {
            clickAt(label(move));
        }
        QCOMPARE(iface->text(QAccessible::Name), FormLayout::XWonText);
    }

    void pressActionPlaysLikeAClick()
    {
        // One game with a refused move, a win and a press on the locked
        // board, played by mouse and then by press actions: each step must
        // leave the same window behind.
        const QStringList moves{"r1c1", "r2c1", "r1c1", "r1c2", "r2c2", "r1c3", "r3c3"};
        QStringList byClick;
        QStringList clickMessages;
        {
            const ModalCloser messages;
            newGame();
            for (const QString& m : moves) {
                clickAt(label(m));
                byClick << snapshot();
            }
            for (const ModalCloser::Seen& s : messages.seen()) {
                clickMessages << s.text;
            }
        }
        QCOMPARE(board(), QString("XXXOO    "));
        QCOMPARE(status(), FormLayout::XWonText);
        QCOMPARE(clickMessages, QStringList{FormLayout::RefusalText});

        QVERIFY(open());
        const ModalCloser messages;
        newGame();
        for (qsizetype i = 0; i < moves.size(); ++i) {
            const QString& m = moves.at(i);
            const bool locked = i + 1 == moves.size();
            QCOMPARE(Actions(label(m)), locked ? QStringList{} : CellActions);
            if (locked) {
                // Asked anyway, as a tool holding a stale action list might.
                Accessible(label(m))->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
                QCoreApplication::processEvents();
            } else {
                press(m);
            }
            QCOMPARE(snapshot(), byClick.at(i));
        }
        QStringList pressMessages;
        for (const ModalCloser::Seen& s : messages.seen()) {
            pressMessages << s.text;
        }
        QCOMPARE(pressMessages, clickMessages);
        QCOMPARE(spokenCells(), SpokenBoard("XXXOO    "));
    }

    void pressOnTakenCellBringsTheMessage()
    {
        newGame();
        press("r2c2");
        const QString before = snapshot();

        ModalCloser messages;
        QAccessibleActionInterface* actions = Accessible(label("r2c2"))->actionInterface();
        QCOMPARE(actions->actionNames(), CellActions);
        actions->doAction(QAccessibleActionInterface::pressAction());
        // The tool's request returns before the message runs its own loop.
        QCOMPARE(messages.count(), 0);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(WaitFor(
            QString("the refusal message \"%1\"").arg(FormLayout::RefusalText),
            [&messages] { return messages.count() == 1; },
            [&messages] { return QString("%1 messages").arg(messages.count()); }));

        const ModalCloser::Seen& m = messages.seen().first();
        QCOMPARE(m.text, FormLayout::RefusalText);
        QVERIFY(m.okButton);
        QVERIFY(m.applicationModal);
        QCOMPARE(snapshot(), before);
        // Still O to move.
        press("r1c1");
        QCOMPARE(label("r1c1")->text(), QString("O"));
    }

    // The refusal reads as an alert named by its text, which a screen reader
    // speaks of it; it sets no title of its own, so its window shows the
    // application's. On X (ui.accessibility.atspi) Qt 6.11 names such a
    // window by its shown title.
    void refusalIsAnAlertNamedByItsText()
    {
        const ModalCloser messages;
        newGame();
        press("r2c2");
        press("r2c2");
        QVERIFY(QTest::qWaitFor([&messages] { return messages.count() == 1; }));
        const ModalCloser::Seen& m = messages.seen().first();
        QCOMPARE(m.accessibleRole, QAccessible::AlertMessage);
        QCOMPARE(m.accessibleName, FormLayout::RefusalText);
        QCOMPARE(m.title, QString());
    }

    // A screen reader that clicks by name makes one move of one click, and
    // on a taken cell brings one refusal.
    void clickActionPlaysOnce()
    {
        const ModalCloser messages;
        newGame();
        press("r2c2", "Click");
        QCOMPARE(board(), QString("    X    "));
        QCOMPARE(status(), FormLayout::OTurnText);
        press("r2c2", "Click");
        QVERIFY(WaitFor(
            QString("the refusal message \"%1\"").arg(FormLayout::RefusalText),
            [&messages] { return messages.count() == 1; },
            [&messages] { return QString("%1 messages").arg(messages.count()); }));
        // Nothing more comes of either click.
        QTest::qWait(100);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.seen().first().text, FormLayout::RefusalText);
        QCOMPARE(board(), QString("    X    "));
        QCOMPARE(status(), FormLayout::OTurnText);
    }

    // A screen reader that clicks with the pointer and then presses by action
    // as well, unsure its click landed (Orca 43), makes one move, also when
    // a busy registry hands the window the click after the press. Past the
    // double-click time, or by action twice, each press counts.
    void mouseClickThenToolPressIsOnePress_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("messages");
        const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        QTest::newRow("mouse click, then the press at once") << "mouse" << 0 << "press" << 0;
        QTest::newRow("mouse double click, then the press at once") << "double" << 0 << "press" << 0;
        QTest::newRow("mouse click, the press later: refused") << "mouse" << apart << "press" << 1;
        QTest::newRow("press, then a mouse click at once") << "press" << 0 << "mouse" << 0;
        QTest::newRow("press, then a mouse double click at once") << "press" << 0 << "double" << 0;
        QTest::newRow("press, the mouse click later: refused") << "press" << apart << "mouse" << 1;
        QTest::newRow("two presses at once: refused") << "press" << 0 << "press" << 1;
    }

    void mouseClickThenToolPressIsOnePress()
    {
        QFETCH(const QString, first);
        QFETCH(const int, pauseMs);
        QFETCH(const QString, second);
        QFETCH(const int, messages);
        newGame();
        const ModalCloser closer;
        TLabel* c = label("r2c2");
        // A tool has the cell's interface before it clicks the cell.
        QVERIFY(Accessible(c)->actionInterface() != nullptr);
        const auto act = [this, c](const QString& how) {
            if (how == "press") {
                press("r2c2");
            } else if (how == "double") {
                QTest::mouseDClick(form()->windowHandle(), Qt::LeftButton, {}, c->mapTo(form(), c->rect().center()));
            } else {
                clickAt(c);
            }
        };
        act(first);
        QCOMPARE(board(), QString("    X    "));
        QTest::qWait(pauseMs);
        act(second);
        QTest::qWait(50);
        QCOMPARE(closer.count(), messages);
        QCOMPARE(board(), QString("    X    "));
        QCOMPARE(status(), FormLayout::OTurnText);
    }

    // Needs the accessibility bridge, as nameChangesAreAnnounced does. Each
    // action that writes the status has it announced once, as it stands at
    // the end: a winning move writes the turn and then the win.
    void statusIsAnnouncedOncePerAction()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QSKIP("the offscreen platform has no accessibility bridge");
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
                 "waited 10 s for Qt's accessibility bridge to come on");
        QAccessible::installUpdateHandler(&RecordAnnouncement);
        const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
        const ModalCloser messages;
        // One action, then what was announced once the event loop is idle.
        const auto heard = [](const std::function<void()>& action) {
            Spoken.clear();
            action();
            QTest::qWait(50);
            return Spoken;
        };
        // A new game tells the turn; a move tells where the mark went, then
        // the turn or the result, so the other player learns of it too.
        const auto polite = [](const QString& text) { return QStringList{"polite: " + text}; };
        const auto moved = [](QChar mark, int row, int col, const QString& status) {
            return FormLayout::MoveText.arg(mark).arg(row).arg(col) + ' ' + status;
        };
        QCOMPARE(heard([this] { newGame(); }), polite(FormLayout::XTurnText));
        QCOMPARE(heard([this] { press("r1c1"); }), polite(moved('X', 1, 1, FormLayout::OTurnText)));
        QCOMPARE(heard([this] { press("r1c1"); }), QStringList{});
        QCOMPARE(messages.count(), 1);
        for (const auto& [move, said] : {std::pair{"r2c1", moved('O', 2, 1, FormLayout::XTurnText)},
                                         std::pair{"r1c2", moved('X', 1, 2, FormLayout::OTurnText)},
                                         std::pair{"r2c2", moved('O', 2, 2, FormLayout::XTurnText)}}) {
            QCOMPARE(heard([&, m = QString(move)] { press(m); }), polite(said));
        }
        // By its key, as by any other way of playing the cell.
        QCOMPARE(heard([this] { key(Qt::Key_3); }),
                 QStringList{"assertive: " + moved('X', 1, 3, FormLayout::XWonText)});
        QCOMPARE(heard([this] { press("r3c3"); }), QStringList{});
        QCOMPARE(heard([this] { newGame(); }), polite(FormLayout::XTurnText));
        QCOMPARE(status(), FormLayout::XTurnText);
#else
        // No announcements before Qt 6.8: the status bar is what a screen
        // reader's command reads, and it must still follow the game.
        newGame();
        QCOMPARE(Accessible(label("whosturn"))->text(QAccessible::Name), FormLayout::XTurnText);
#endif
    }

    void buttonsReadAndActAsQtButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow(qPrintable(FormLayout::NewGameText)) << "Button1";
        QTest::newRow(qPrintable(FormLayout::CloseText)) << "Button2";
    }

    void buttonsReadAndActAsQtButtons()
    {
        QFETCH(const QString, name);
        auto* button = form()->findChild<TButton*>(name);
        QVERIFY(button != nullptr);
        // Presented as Qt presents a plain push button with the same text.
        QPushButton plain(button->text(), form());
        plain.setFocusPolicy(button->focusPolicy());
        plain.show();
        const QAccessibleInterface* iface = Accessible(button);
        const QAccessibleInterface* reference = Accessible(&plain);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->role(), reference->role());
        QCOMPARE(iface->text(QAccessible::Name), button->text());
        QCOMPARE(iface->text(QAccessible::Name), reference->text(QAccessible::Name));
        QCOMPARE(Actions(button), Actions(&plain));
        QCOMPARE(Actions(button).value(0), QAccessibleActionInterface::pressAction());
        QCOMPARE(iface->state().focusable, reference->state().focusable);
        QCOMPARE(iface->state().disabled, false);
    }

    void buttonPressActionsPlay()
    {
        SendPress(form()->Button1);
        // Shown pressed for a moment first, as Qt's own buttons are.
        QVERIFY(WaitFor(QString("the status \"%1\"").arg(FormLayout::XTurnText),
                        [this] { return status() == FormLayout::XTurnText; }, [this] { return status(); }));
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        press("r2c2");
        SendPress(form()->Button1);
        QVERIFY(WaitFor("an empty board", [this] { return board() == FormLayout::FreeCellText.repeated(9); },
                        [this] { return '"' + board() + '"'; }));
        SendPress(form()->Button2);
        QVERIFY(WaitFor("the window to close", [this] { return !form()->isVisible(); },
                        [] { return QString("still shown"); }));
    }

    // While the message of a refused move is open, an assistive tool reaches
    // the window behind it no more than mouse and keyboard do.
    void nothingGetsPastTheMessage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("free cell") << "r3c3";
        QTest::newRow("taken cell") << "r2c2";
        QTest::newRow(qPrintable(FormLayout::NewGameText)) << "Button1";
        QTest::newRow(qPrintable(FormLayout::CloseText)) << "Button2";
    }

    void nothingGetsPastTheMessage()
    {
        QFETCH(const QString, target);
        newGame();
        press("r1c1");
        press("r2c2");
        const QString before = snapshot();
        auto* control = form()->findChild<QWidget*>(target);
        const QStringList actionsBefore = Actions(control);
        QCOMPARE(actionsBefore.value(0), QAccessibleActionInterface::pressAction());

        ModalCloser messages;
        QStringList actionsWhileOpen{"not asked"};
        messages.whileOpen([&] {
            actionsWhileOpen = Actions(control);
            // Asked anyway, as a tool holding a stale action list might.
            SendPress(control);
            SendPress(control, "Click");
            // Longer than a button's animated click takes to fire.
            QTest::qWait(250);
        });
        SendPress(label("r1c1"));
        // Returns once the message has been dismissed.
        QVERIFY(WaitFor(
            QString("the refusal message \"%1\"").arg(FormLayout::RefusalText),
            [&messages] { return messages.count() == 1; },
            [&messages] { return QString("%1 messages").arg(messages.count()); }));
        QTest::qWait(250);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.seen().first().text, FormLayout::RefusalText);
        QVERIFY2(!actionsWhileOpen.contains(QAccessibleActionInterface::pressAction())
                     && !actionsWhileOpen.contains("Click"),
                 qPrintable(actionsWhileOpen.join(", ")));
        QCOMPARE(snapshot(), before);
        QVERIFY(form()->isVisible());
        // Once the message is gone, the window answers again.
        QCOMPARE(Actions(control), actionsBefore);
        press("r3c3");
        QCOMPARE(label("r3c3")->text(), QString("X"));
    }

    // A tool's press that is still under way when a refused click opens the
    // message is dropped, as a click on the window would be: it acts neither
    // behind the message nor once it is gone, however long it stays open.
    void pressUnderWayWhenTheMessageOpensIsDropped_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("openMs");
        for (const int ms : {250, 0}) {
            for (const char* target : {"r3c3", "Button1", "Button2"}) {
                QTest::newRow(qPrintable(QString("%1, message open %2 ms").arg(target).arg(ms))) << target << ms;
            }
        }
    }

    void pressUnderWayWhenTheMessageOpensIsDropped()
    {
        QFETCH(const QString, target);
        QFETCH(const int, openMs);
        newGame();
        clickAt(label("r1c1"));
        const QString before = snapshot();
        ModalCloser messages;
        messages.whileOpen([openMs] { QTest::qWait(openMs); });
        SendPress(form()->findChild<QWidget*>(target));
        clickAt(label("r1c1"));
        // Longer than a button's animated click takes to fire.
        QTest::qWait(250);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(snapshot(), before);
        QVERIFY(form()->isVisible());
        // The window answers the next press.
        press("r3c3");
        QCOMPARE(label("r3c3")->text(), QString("O"));
    }

    void disabledCellsOfferNoAction_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("finalBoard");
        QTest::newRow("before the first game") << QStringList{} << "XXXXXXXXX";
        QTest::newRow("after X won") << QStringList{"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"}
                                     << "XXXOO    ";
    }

    void disabledCellsOfferNoAction()
    {
        QFETCH(const QStringList, moves);
        QFETCH(const QString, finalBoard);
        if (!moves.isEmpty()) {
            newGame();
            for (const QString& m : moves) {
                press(m);
            }
        }
        QCOMPARE(board(), finalBoard);
        const QString before = snapshot();

        const ModalCloser messages;
        for (const QString& c : CellNames) {
            QAccessibleInterface* iface = Accessible(label(c));
            QVERIFY(iface->state().disabled);
            QVERIFY(iface->actionInterface()->actionNames().isEmpty());
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTest::qWait(20);
        QCOMPARE(snapshot(), before);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(spokenCells(), SpokenBoard(finalBoard));
    }

    // Needs a platform whose accessibility bridge is on; CTest runs it on a
    // private X display with an AT-SPI bus (ui.accessibility.atspi).
    void nameChangesAreAnnounced()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QSKIP("the offscreen platform has no accessibility bridge");
        }
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
                 "waited 10 s for Qt's accessibility bridge to come on");
        QAccessible::installUpdateHandler(&RecordNameChange);
        const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });

        // Built while accessibility is on, so Qt asks for the cells'
        // interfaces before setupUi has given them their places.
        QVERIFY(open());
        QCOMPARE(spokenCells(), SpokenBoard("XXXXXXXXX"));

        const auto namesAnnouncedFor = [](const QObject* object) {
            QStringList names;
            for (const Announcement& a : std::as_const(Announcements)) {
                if (a.object == object) {
                    names << a.name;
                }
            }
            return names;
        };

        Announcements.clear();
        newGame();
        const QStringList empty = SpokenBoard("         ");
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(namesAnnouncedFor(label(CellNames.at(i))), QStringList{empty.at(i)});
        }
        QCOMPARE(namesAnnouncedFor(label("whosturn")), QStringList{FormLayout::XTurnText});

        Announcements.clear();
        press("r2c2");
        for (const QString& c : CellNames) {
            QCOMPARE(namesAnnouncedFor(label(c)),
                     c == "r2c2" ? QStringList{SpokenCell(2, 2, 'X')} : QStringList{});
        }
        QCOMPARE(namesAnnouncedFor(label("whosturn")), QStringList{FormLayout::OTurnText});
        const QStringList sums = ModelSums({"r2c2"});
        // Each sum is named by its line, then the sum shown.
        for (int i = 0; i < SumNames.size(); ++i) {
            const TLabel* sum = label(SumNames.at(i));
            QCOMPARE(namesAnnouncedFor(sum),
                     QStringList{FormLayout::DescribedText.arg(sum->accessibleDescription(), sums.at(i))});
        }

        Announcements.clear();
        press("r1c1");
        QCOMPARE(namesAnnouncedFor(label("r1c1")), QStringList{SpokenCell(1, 1, 'O')});
        // Sums that stay the same are not announced again.
        QCOMPARE(namesAnnouncedFor(label("row3")), QStringList{});

    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
