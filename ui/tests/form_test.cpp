#include "FormLayout.h"
#include "ModalCloser.h"
#include "TForm.h"
#include "TLabel.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QFontInfo>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QScreen>
#include <QtTest/QTest>

#include <QHash>
#include <QMap>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QShowEvent>
#include <QKeySequence>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using FormLayout::OuterFrame;

class FormTest : public QObject, private WindowFixture {
    Q_OBJECT

    // A key as the tables write it, to the game window as the window system
    // delivers it: "5", "KP+7" (numeric keypad), "Ctrl+5", "Tab", and
    // "5 held", which repeats as a key held down does before its release.
    void pressKey(const QString& written) const
    {
        // The part before the space is the key with its modifiers, the part after it only the
        // "held" mark. "Ctrl+KP+4" splits into Ctrl, KP and 4; "5 held" gives just 5.
        QStringList parts = written.split(' ').first().split('+');
        const bool held = written.endsWith(" held");
        // takeLast also removes the key from parts, so that the loop below sees nothing but
        // modifiers.
        const QString name = parts.takeLast();
        const QHash<QString, Qt::KeyboardModifier> names{{"KP", Qt::KeypadModifier},
                                                         {"Ctrl", Qt::ControlModifier},
                                                         {"Alt", Qt::AltModifier},
                                                         {"Meta", Qt::MetaModifier},
                                                         {"Shift", Qt::ShiftModifier}};
        Qt::KeyboardModifiers modifiers;
        for (const QString& m : parts) {
            // A name missing from the hash adds no modifier at all, so a new modifier in the
            // tables needs an entry above as well.
            modifiers |= names.value(m);
        }
        // QKeySequence reads the key's written name, "5" as Qt::Key_5 and "Tab" as Qt::Key_Tab,
        // which spares the tables a list of key codes.
        const auto k = static_cast<Qt::Key>(QKeySequence(name)[0].key());
        // The event goes to the window and not to a chosen widget, so Qt itself picks the receiver
        // by focus, as it does for a real key.
        QWindow* window = form()->windowHandle();
        if (!held) {
            QTest::keyClick(window, k, modifiers);
            return;
        }
        QTest::keyPress(window, k, modifiers);
        // One press, three repeats, one release. QTest::keyPress cannot mark an event as a repeat,
        // so these are built by hand, with the last argument setting the auto-repeat flag that
        // tells them from new presses.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, k, modifiers, name, true);
            QApplication::sendEvent(window, &repeat);
        }
        QTest::keyRelease(window, k, modifiers);
    }

    // A key as the window system delivers it: its code, its modifiers and
    // the text it types.
    void sendKey(QWindow* window, QKeyCombination key) const
    {
        QString text;
        if (key.key() >= Qt::Key_Space && key.key() <= Qt::Key_AsciiTilde) {
            const QChar c(static_cast<char16_t>(key.key()));
            text = key.keyboardModifiers().testFlag(Qt::ShiftModifier) ? c : c.toLower();
        }
        QTest::sendKeyEvent(QTest::Click, window, key.key(), text, key.keyboardModifiers());
    }

    // What a key does to a game with X in the middle, with the focus on the
    // new-game button or the close button, in the words of expected() below;
    // empty for nothing. A window the key closed is opened again.
    QString keyEffect(QKeyCombination key, bool focusOnClose)
    {
        if (form() == nullptr || !form()->isVisible()) {
            [&] { QVERIFY(open()); }();
        }
        form()->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(form())); }();
        newGame();
        click("r2c2");
        QWidget* focus = focusOnClose ? static_cast<QWidget*>(form()->Button2) : form()->Button1;
        focus->setFocus();
        const QString before = board();
        const ModalCloser messages;
        sendKey(form()->windowHandle(), key);
        if (!form()->isVisible()) {
            return QStringLiteral("closes the window");
        }
        QStringList did;
        for (const ModalCloser::Seen& m : messages.seen()) {
            did << (m.text == FormLayout::RefusalText ? QStringLiteral("refuses the move")
                                                      : "opens a message '" + m.text + "'");
        }
        const QString after = board();
        if (after == FormLayout::FreeCellText.repeated(9) && status() == FormLayout::XTurnText) {
            did << QStringLiteral("starts a new game");
        } else {
            for (qsizetype i = 0; i < after.size(); ++i) {
                if (after.at(i) != before.at(i)) {
                    did << "plays " + CellNames.at(i) + " (shows " + after.at(i) + ")";
                }
            }
        }
        // The focus goes back where it was once a message closes.
        if (messages.count() == 0 && QApplication::focusWidget() != focus) {
            did << "moves the focus to "
                    + (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : "nothing");
        }
        return did.join(" and ");
    }

    // What the table says a key does, as keyEffect() words it.
    static QString expected(FormLayout::KeyDoes does, bool focusOnClose)
    {
        switch (does) {
        case FormLayout::KeyDoes::MovesFocus: return focusOnClose ? "moves the focus to Button1" : "moves the focus to Button2";
        case FormLayout::KeyDoes::PressesButton: return focusOnClose ? "closes the window" : "starts a new game";
        case FormLayout::KeyDoes::NewGame: return QStringLiteral("starts a new game");
        case FormLayout::KeyDoes::Close: return QStringLiteral("closes the window");
        case FormLayout::KeyDoes::DismissesMessage: return QStringLiteral("dismisses the message");
        }
        return {};
    }

    // What a cell's key does in keyEffect()'s game, X in the middle.
    static QString expectedOfCell(const QString& cell)
    {
        return cell == "r2c2" ? QStringLiteral("refuses the move") : "plays " + cell + " (shows O)";
    }

    // Every key of the table with what it does there, as keyEffect() words
    // it: the cells' digits (CellKeys) and the window's other keys.
    struct ListedKey {
        QString name;
        QKeyCombination key;
        QString byNewGame; // with the focus on the new-game button
        QString byClose;   // on the close button
    };
    static QList<ListedKey> ListedKeys()
    {
        QList<ListedKey> keys;
        for (const auto& k : FormLayout::CellKeys) {
            const QString does = expectedOfCell(k.cell);
            keys.append({QString::number(k.mainRow), Qt::Key(Qt::Key_0 + k.mainRow), does, does});
            keys.append({"keypad " + QString::number(k.keypad), Qt::KeypadModifier | Qt::Key(Qt::Key_0 + k.keypad),
                         does, does});
        }
        for (const FormLayout::NamedKey& k : FormLayout::WindowKeys) {
            for (const QKeyCombination c : k.keys) {
                keys.append({k.name, c, expected(k.does, false), expected(k.does, true)});
            }
        }
        return keys;
    }

    // The keys tried: every key code Qt names but the media and other
    // special keys, each alone and with each modifier.
    static QList<QKeyCombination> ProbedKeys()
    {
        QList<int> codes;
        for (int k = Qt::Key_Space; k <= Qt::Key_AsciiTilde; ++k) {
            if (k < Qt::Key_A + 32 || k > Qt::Key_Z + 32) { // Qt names letters by their capitals
                codes << k;
            }
        }
        for (int k = Qt::Key_Escape; k <= Qt::Key_Direction_R; ++k) {
            codes << k;
        }
        QList<QKeyCombination> keys;
        for (const int k : codes) {
            for (const Qt::KeyboardModifier m : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                 Qt::AltModifier, Qt::MetaModifier, Qt::KeypadModifier}) {
                keys << QKeyCombination(m, static_cast<Qt::Key>(k));
            }
        }
        return keys;
    }

private slots:
    // Runs once per data row, not once per table. If it fails, Qt Test does not go on to the test
    // function, so form() is not used without a window.
    void init() { QVERIFY(open()); }

    // Runs after a failed row too. It also follows tests that have closed the window themselves,
    // so close() is called here with the window already gone.
    void cleanup() { close(); }

    // Each row gives a screen's usable area and the top left corner the window must get in it. The
    // rows cover the designed place, a shift just large enough to fit, and areas the window cannot
    // fit in.
    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("place");
        const QPoint designed = OuterFrame.topLeft();
        // The least area from 0,0 that holds the window at its designed place.
        const QSize fits(OuterFrame.right() + 1, OuterFrame.bottom() + 1);
        QTest::newRow("roomy screen") << QRect(0, 0, 1024, 768) << designed;
        QTest::newRow("exactly fits") << QRect({0, 0}, fits) << designed;
        // One pixel missing moves the window by one pixel and no more, and only along the axis
        // that lacks it. The next row is the same for the height.
        QTest::newRow("one pixel too narrow") << QRect({0, 0}, fits - QSize(1, 0)) << designed - QPoint(1, 0);
        QTest::newRow("one pixel too low") << QRect({0, 0}, fits - QSize(0, 1)) << designed - QPoint(0, 1);
        // A scale of 2 halves 1280x1024 to 640x512 in Qt's coordinates. The expected corner puts
        // the window's right and bottom edges exactly on those of the area.
        QTest::newRow("1280x1024 at scale 2")
            << QRect(0, 0, 640, 512) << QPoint(640 - OuterFrame.width(), 512 - OuterFrame.height());
        // The area starts 40 down, yet the place is unchanged: the designed position counts from
        // the screen's origin and not from the area's corner.
        QTest::newRow("panel above, still fits") << QRect(0, 40, 1024, 728) << designed;
        // The area begins at x 200, past the designed x, so the window moves right to 200 and
        // keeps its y. The next row does the same downwards, with 150 and x kept.
        QTest::newRow("wide panel at the left") << QRect(200, 0, 824, 768) << QPoint(200, designed.y());
        QTest::newRow("tall panel at the top") << QRect(0, 150, 1024, 618) << QPoint(designed.x(), 150);
        QTest::newRow("screen right of the primary") << QRect(1024, 0, 1024, 768) << QPoint(1024, designed.y());
        // When the window is larger than the area, both edges cannot be kept; the top left corner
        // wins and the rest hangs out at the right and bottom. The next row shows that this is the
        // area's corner, 50,30, and not 0,0.
        QTest::newRow("too small either way") << QRect(0, 0, 400, 300) << QPoint(0, 0);
        QTest::newRow("too small, area inset") << QRect(50, 30, 500, 400) << QPoint(50, 30);
        // The axes are settled separately: x falls back to the area's edge while y keeps its
        // designed value.
        QTest::newRow("too narrow only") << QRect(0, 0, 500, 768) << QPoint(0, designed.y());
    }

    void placeOnScreen()
    {
        QFETCH(const QRect, area);
        QFETCH(const QPoint, place);
        QCOMPARE(PlaceOnScreen(OuterFrame, area), place);
    }

    // Form1 has to point at the open window and go back to null with it, or code using the global
    // would reach a deleted window.
    void globalInstanceFollowsTheWindow()
    {
        QCOMPARE(Form1, form());
        close();
        QCOMPARE(Form1, nullptr);
    }

    void windowProperties()
    {
        QCOMPARE(form()->windowTitle(), FormLayout::WindowTitle);
        // For a top-level window pos() is the corner of the frame, not of the client area, so it
        // compares directly with OuterFrame.
        QCOMPARE(form()->pos(), OuterFrame.topLeft());
        // Offscreen adds a thin frame; the client area is fitted inside the
        // designed outer size.
        QCOMPARE(form()->frameGeometry().size(), OuterFrame.size());
        // QFontInfo describes the font really in use, where QFont only repeats what was asked for,
        // so a substitute of another size shows here.
        QCOMPARE(QFontInfo(form()->font()).pixelSize(), FormLayout::WindowFont.pixelSize);
        QCOMPARE(QFontInfo(form()->font()).bold(), FormLayout::WindowFont.bold);
        QCOMPARE(form()->Button1->text(), FormLayout::NewGameText);
        QCOMPARE(form()->Button2->text(), FormLayout::CloseText);
        QVERIFY(form()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes would mean a window the user cannot resize.
        QVERIFY(form()->minimumSize() != form()->maximumSize());
        // All 24 controls, as direct children in creation (and so painting) order.
        QStringList created;
        for (const QWidget* w : form()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            created << w->objectName();
        }
        QStringList expected;
        for (const auto& c : FormLayout::FixedControls) {
            expected << c.name;
        }
        // FixedControls does not list the sum labels, so they are put in where they are created,
        // just ahead of Button1. Each insertion pushes Button1 one further along, so labels a, b,
        // c end up as a, b, c, Button1 and keep their table order.
        for (const auto& s : FormLayout::SumLabels) {
            expected.insert(expected.indexOf("Button1"), s.name);
        }
        QCOMPARE(created, expected);
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        for (const auto& c : FormLayout::FixedControls) {
            QTest::newRow(c.name) << QString(c.name) << c.rect;
        }
    }

    void controlGeometry()
    {
        QFETCH(const QString, name);
        QFETCH(const QRect, rect);
        auto* w = form()->findChild<QWidget*>(name);
        QVERIFY(w != nullptr);
        QCOMPARE(w->geometry(), rect);
        // The bound starts at 0,0, so a control with a negative position fails as well as one that
        // is too far right or down.
        const QRect bound({0, 0}, FormLayout::ControlBound);
        QVERIFY2(bound.contains(w->geometry()),
                 qPrintable(QString("%1 reaches past the %2x%3 every control must lie within in the client area")
                                .arg(name).arg(bound.width()).arg(bound.height())));
        // Resizing the window moves nothing.
        form()->resize(300, 200);
        QCOMPARE(w->geometry(), rect);
        form()->resize(900, 700);
        QCOMPARE(w->geometry(), rect);
    }

    // These labels have a table of their own because their size is not designed: it follows from
    // the text, and only position and text are fixed.
    void sumLabelsDesignState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QString>("text");
        for (const auto& s : FormLayout::SumLabels) {
            QTest::newRow(s.name) << QString(s.name) << s.pos << QString(s.text);
        }
    }

    void sumLabelsDesignState()
    {
        QFETCH(const QString, name);
        QFETCH(const QPoint, pos);
        QFETCH(const QString, text);
        const TLabel* l = label(name);
        QCOMPARE(l->text(), text);
        QCOMPARE(l->pos(), pos);
        QVERIFY(l->autoSize());
        // With auto-size on, the label must be exactly as large as its present text asks for, from
        // the moment the window opens.
        QCOMPARE(l->size(), l->sizeHint());
        QVERIFY(l->alignment().testFlag(Qt::AlignLeft));
        QCOMPARE(QFontInfo(l->font()).pixelSize(), FormLayout::WindowFont.pixelSize);
        // Only the right edge is let out by the overhang, since a label that grows with its text
        // grows to the right from a fixed corner. Top, left and bottom are as strict as for the
        // other controls.
        const QRect bound = QRect({0, 0}, FormLayout::ControlBound).adjusted(0, 0, FormLayout::SumLabelOverhang, 0);
        QVERIFY2(bound.contains(l->geometry()),
                 qPrintable(QString("%1, sized to %2x%3 for its text, reaches past the %4x%5 a sum label may take")
                                .arg(name).arg(l->width()).arg(l->height()).arg(bound.width()).arg(bound.height())));
        QVERIFY(l->isEnabled());
    }

    void cellsAndStatusDesignState()
    {
        QCOMPARE(status(), FormLayout::StatusDesignText);
        // The mask drops the vertical part of the alignment, so only the centring across is pinned
        // down. The cells below are compared with both parts.
        QCOMPARE(label("whosturn")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(QFontInfo(label("whosturn")->font()).pixelSize(), FormLayout::StatusFont.pixelSize);
        QCOMPARE(QFontInfo(label("whosturn")->font()).bold(), FormLayout::StatusFont.bold);
        // board() joins the texts of the nine cells row by row, so the expected string is one
        // cell's text nine times over.
        QCOMPARE(board(), FormLayout::CellDesignText.repeated(9));
        QCOMPARE(enabledCells(), 0);
        for (const QString& c : CellNames) {
            const TLabel* l = label(c);
            QCOMPARE(l->alignment(), Qt::AlignHCenter | Qt::AlignTop);
            QVERIFY(l->autoFillBackground());
            // Unlike the sum labels, a cell must keep its designed size whatever mark it holds.
            QVERIFY(!l->autoSize());
            const QFontInfo info(l->font());
            QCOMPARE(info.pixelSize(), FormLayout::CellFont.pixelSize);
            QCOMPARE(info.bold(), FormLayout::CellFont.bold);
            QCOMPARE(l->focusPolicy(), Qt::NoFocus);
        }
    }

    void onlyButtonsTakeFocusAndNewGameHoldsIt()
    {
        // The window gets its focus only once it has been activated, which can come after it is
        // shown; keys sent earlier might find no focused button.
        QVERIFY(waitForNewGameFocus());
        // Searches all descendants, not just direct children, so a focusable widget nested inside
        // another control would be caught too.
        for (const QWidget* w : form()->findChildren<QWidget*>()) {
            const bool button = w == form()->Button1 || w == form()->Button2;
            QCOMPARE(w->focusPolicy() != Qt::NoFocus, button);
        }
        // Two Tabs lead from Button1 to Button2 and back, which shows that the tab chain has no
        // third stop.
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form()->Button2);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form()->Button1);
    }

    void cellClicksBeforeFirstGameDoNothing()
    {
        const ModalCloser messages;
        clickAll(CellNames);
        QCOMPARE(board(), FormLayout::CellDesignText.repeated(9));
        QCOMPARE(status(), FormLayout::StatusDesignText);
        QCOMPARE(sums(), DesignSums());
        // The count tells ignored clicks from refused ones: a refusal leaves the board alone as
        // well but opens a message.
        QCOMPARE(messages.count(), 0);
    }

    // Each key of the table does what the table says, with the focus on
    // either button.
    void listedKeysDoWhatTheTableSays_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("focusOnClose");
        QTest::addColumn<QString>("does");
        for (const ListedKey& k : ListedKeys()) {
            const QString name = QKeySequence(k.key).toString() + " (" + k.name + ")";
            QTest::newRow(qPrintable(name + ", focus on " + FormLayout::NewGameText)) << k.key << false << k.byNewGame;
            QTest::newRow(qPrintable(name + ", focus on " + FormLayout::CloseText)) << k.key << true << k.byClose;
        }
    }

    void listedKeysDoWhatTheTableSays()
    {
        QFETCH(const QKeyCombination, key);
        QFETCH(const bool, focusOnClose);
        QFETCH(const QString, does);
        const QString did = keyEffect(key, focusOnClose);
        QVERIFY2(did == does, qPrintable(QString("%1 %2, where the tests' table (FormLayout.h) says it %3")
                                             .arg(QKeySequence(key).toString(), did.isEmpty() ? "does nothing" : did, does)));
    }

    // And the window answers no key the table does not list: every key
    // code, alone and with each modifier, with the focus on either button.
    // A modifier the window ignores leaves the key what it is (Shift types
    // the digits on some layouts; Qt's buttons take Ctrl+Space as Space).
    void everyKeyTheWindowAnswersIsListed()
    {
        const QList<ListedKey> listed = ListedKeys();
        // By key: what it does that the table does not say, with the focus
        // on either button, and the modifiers it does it with.
        QMap<QString, QMap<QString, QString>> unlisted;
        QMap<QString, QStringList> modifiers;
        for (const QKeyCombination key : ProbedKeys()) {
            for (const bool focusOnClose : {false, true}) {
                const QString did = keyEffect(key, focusOnClose);
                const bool known = did.isEmpty() || std::ranges::any_of(listed, [&](const ListedKey& k) {
                    return k.key.key() == key.key() && did == (focusOnClose ? k.byClose : k.byNewGame);
                });
                if (known) {
                    continue;
                }
                const QString name = QKeySequence(key.key()).toString();
                const QString on = focusOnClose ? FormLayout::CloseText : FormLayout::NewGameText;
                if (!unlisted[name].contains(on)) {
                    unlisted[name][on] = did;
                }
                const QString with = QKeySequence(key).toString().chopped(name.size());
                if (!with.isEmpty() && !modifiers[name].contains(with.chopped(1))) {
                    modifiers[name] << with.chopped(1);
                }
            }
        }
        QStringList found;
        for (auto k = unlisted.cbegin(); k != unlisted.cend(); ++k) {
            QStringList does;
            for (auto d = k.value().cbegin(); d != k.value().cend(); ++d) {
                does << "on " + d.key() + " it " + d.value();
            }
            found << k.key() + ": " + does.join(", ")
                    + (modifiers[k.key()].isEmpty() ? QString() : " (with " + modifiers[k.key()].join(", ") + " too)");
        }
        QVERIFY2(found.isEmpty(),
                 qPrintable("the window answers keys the tests' table does not list (FormLayout.h: CellKeys, "
                            "WindowKeys): " + found.join("; ")));
    }

    // The message's keys: each of the table's dismisses it, and no other
    // key does.
    void messageKeysAreTheTables()
    {
        newGame();
        click("r1c1");
        QList<QKeyCombination> left = ProbedKeys();
        QList<QKeyCombination> dismissing;
        while (!left.isEmpty()) {
            ModalCloser messages;
            messages.whileOpen([&] {
                const QWidget* box = QApplication::activeModalWidget();
                // Space presses the button with the focus, which a busy
                // machine gives the OK button a moment after the box shows:
                // a player's key comes after that too.
                QVERIFY(QTest::qWaitFor([box] {
                    const QWidget* focus = QApplication::focusWidget();
                    return focus != nullptr && box->isAncestorOf(focus);
                }));
                while (!left.isEmpty() && box->isVisible()) {
                    const QKeyCombination key = left.takeFirst();
                    sendKey(box->windowHandle(), key);
                    if (!box->isVisible()) {
                        dismissing << key;
                    }
                }
            });
            click("r1c1");
            QCOMPARE(messages.count(), 1);
        }
        QStringList missing;
        for (const FormLayout::NamedKey& k : FormLayout::MessageKeys) {
            for (const QKeyCombination c : k.keys) {
                if (!dismissing.contains(c)) {
                    missing << QKeySequence(c).toString() + " (" + k.name + ")";
                }
            }
        }
        QStringList unlisted;
        for (const QKeyCombination key : std::as_const(dismissing)) {
            // A modifier the message ignores leaves the key what it is.
            const bool known = std::ranges::any_of(FormLayout::MessageKeys, [key](const FormLayout::NamedKey& k) {
                return std::ranges::any_of(k.keys, [key](QKeyCombination c) { return c.key() == key.key(); });
            });
            if (!known) {
                unlisted << QKeySequence(key).toString();
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable("the tests' table (FormLayout.h, MessageKeys) says these dismiss the "
                                               "message, and they do not: " + missing.join(", ")));
        QVERIFY2(unlisted.isEmpty(), qPrintable("these dismiss the message, and the tests' table (FormLayout.h, "
                                                "MessageKeys) does not list them: " + unlisted.join(", ")));
    }

    // Every digit plays its cell, wherever the focus is, exactly as a click
    // on that cell would: each row is played once by keys and once by the
    // clicks it stands for, in new windows, and the two must leave the same
    // window and the same messages.
    void keysPlayAsClicksOnTheirCells_data()
    {
        QTest::addColumn<bool>("game");          // a new game first
        QTest::addColumn<QStringList>("before"); // clicks before the keys
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("clicks"); // what the keys stand for
        // A row named after a cell takes the cell's key from the table, so
        // that a changed key cannot leave it testing another cell.
        const auto mainRow = [](const QString& cell) { return QString::number(FormLayout::MainRowDigit(cell)); };
        const auto keypad = [](const QString& cell) { return "KP+" + QString::number(FormLayout::KeypadDigit(cell)); };
        for (const auto& k : FormLayout::CellKeys) {
            QTest::newRow(qPrintable(QString("main row %1: %2").arg(k.mainRow).arg(k.cell)))
                << true << QStringList{} << QStringList{mainRow(k.cell)} << QStringList{k.cell};
            QTest::newRow(qPrintable(QString("keypad %1: %2").arg(k.keypad).arg(k.cell)))
                << true << QStringList{} << QStringList{keypad(k.cell)} << QStringList{k.cell};
        }
        QTest::newRow("a whole game by keys")
            << true << QStringList{}
            << QStringList{mainRow("r1c1"), mainRow("r2c1"), mainRow("r1c2"), keypad("r2c2"), keypad("r1c3")}
            << QStringList{"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"};
        QTest::newRow("taken cell: refused once")
            << true << QStringList{"r2c2"} << QStringList{mainRow("r2c2")} << QStringList{"r2c2"};
        QTest::newRow("O's mark by keypad: refused")
            << true << QStringList{"r1c1", "r3c1"} << QStringList{keypad("r3c1")} << QStringList{"r3c1"};
        QTest::newRow("before the first game: nothing")
            << false << QStringList{} << QStringList{mainRow("r2c2"), keypad("r1c1")} << QStringList{"r2c2", "r1c1"};
        QTest::newRow("after a win: nothing")
            << true << QStringList{"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"}
            << QStringList{mainRow("r3c3"), keypad("r3c3")} << QStringList{"r3c3", "r3c3"};
        QTest::newRow("held down: one move")
            << true << QStringList{} << QStringList{mainRow("r2c2") + " held"} << QStringList{"r2c2"};
        QTest::newRow("held on a taken cell: one message")
            << true << QStringList{"r1c1"} << QStringList{mainRow("r1c1") + " held"} << QStringList{"r1c1"};
        QTest::newRow("shifted digit, as some layouts type it")
            << true << QStringList{} << QStringList{"Shift+" + mainRow("r1c3")} << QStringList{"r1c3"};
        QTest::newRow("with Ctrl, Alt or Meta: someone else's")
            << true << QStringList{} << QStringList{"Ctrl+1", "Alt+2", "Meta+3", "Ctrl+KP+4"} << QStringList{};
        QTest::newRow("0: no cell") << true << QStringList{} << QStringList{"0", "KP+0"} << QStringList{};
        QTest::newRow("focus on Close: still the board's")
            << true << QStringList{} << QStringList{"Tab", mainRow("r3c1"), "Tab", keypad("r3c3")}
            << QStringList{"r3c1", "r3c3"};
    }

    void keysPlayAsClicksOnTheirCells()
    {
        QFETCH(const bool, game);
        QFETCH(const QStringList, before);
        QFETCH(const QStringList, keys);
        QFETCH(const QStringList, clicks);
        // Plays one side of the comparison: opens a new window, starts a game if the row wants
        // one, makes the preparing clicks, then runs act. It returns what the window looks like
        // afterwards and the number of messages, those of the preparing clicks included, which are
        // the same on both sides.
        const auto play = [&](const std::function<void()>& act) {
            // QVERIFY leaves its function with a bare return, which does not compile in a lambda
            // that returns a pair, so it gets a void lambda of its own.
            [&] { QVERIFY(open()); }();
            const ModalCloser messages;
            if (game) {
                newGame();
            }
            clickAll(before);
            const QString start = snapshot();
            act();
            // A play that changed nothing is reported by one word instead of a whole snapshot,
            // which keeps the failure text readable.
            return std::pair{start == snapshot() ? QString("unchanged") : snapshot(), messages.count()};
        };
        const auto byClicks = play([&] { clickAll(clicks); });
        const auto byKeys = play([&] {
            for (const QString& k : keys) {
                pressKey(k);
            }
        });
        // Each arg call fills the lowest place markers still left: the two strings take %1 and %2,
        // the count %3, and the second pair and count %4 to %6. The order of the calls therefore
        // has to follow the numbers.
        const QString report = QString("the keys %1 left \"%2\" with %3 messages open, the clicks on %4 "
                                       "(their cells in FormLayout::CellKeys) \"%5\" with %6")
                                   .arg(keys.join(' '), byKeys.first)
                                   .arg(byKeys.second)
                                   .arg(clicks.join(' '), byClicks.first)
                                   .arg(byClicks.second);
        QVERIFY2(byKeys == byClicks, qPrintable(report));
    }

    void keysNeverReachTheBoardBehindTheMessage()
    {
        newGame();
        click("r1c1");
        ModalCloser messages;
        // Has to be set before the second click on r1c1, the one that is refused and opens the
        // message during which these keys are sent.
        messages.whileOpen([this] {
            for (const QString& k : QStringList{"5", "KP+9", "2 held"}) {
                pressKey(k);
            }
            // The message has the focus; its keys stay its own.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_5);
        });
        click("r1c1");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(board(), QString("X        "));
        QCOMPARE(status(), FormLayout::OTurnText);
    }

    void newGameClearsAndUnlocksButKeepsSums()
    {
        newGame();
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        QCOMPARE(label("r1c1")->text(), FormLayout::FreeCellText);
        QCOMPARE(enabledCells(), 9);
        QCOMPARE(status(), FormLayout::XTurnText);
        // Starting a game empties the cells but leaves the sums as they were; they change with the
        // next move.
        QCOMPARE(sums(), DesignSums());
    }

    void firstMoveInTheCentre()
    {
        newGame();
        click("r2c2");
        // The cells run row by row, so r2c2 stands at index (2 - 1) * 3 + (2 - 1) = 4, with four
        // free cells on either side.
        QCOMPARE(board(), QString("    X    "));
        QCOMPARE(status(), FormLayout::OTurnText);
        QCOMPARE(sums(), ModelSums({"r2c2"}));
        // Auto-sized labels follow their new text.
        for (const QString& n : SumNames) {
            // The text has changed since the window was built, so this checks resizing on a new
            // text and not just the initial size.
            QCOMPARE(label(n)->size(), label(n)->sizeHint());
        }
    }

    void wholeGames_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("finalBoard");
        QTest::addColumn<QString>("finalStatus");
        QTest::addColumn<int>("enabledAtEnd");

        QTest::newRow("X wins row 1") << QStringList{"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"} << "XXXOO    "
                                      << FormLayout::XWonText << 0;
        // O holds r1c3, r2c2 and r3c1. Read by rows the board is "XXO", " O " and "O X", which
        // joined give the string below.
        QTest::newRow("O wins rising diagonal")
            << QStringList{"r1c1", "r3c1", "r1c2", "r2c2", "r3c3", "r1c3"} << "XXO O O X" << FormLayout::OWonText
            << 0;
        // The last mark both fills the board and completes column 3 (r1c3, r2c3, r3c3). The win
        // has to take precedence: X is announced and the cells are locked, unlike in the next row.
        QTest::newRow("X wins with the ninth mark")
            << QStringList{"r1c1", "r1c2", "r1c3", "r2c2", "r2c3", "r2c1", "r3c2", "r3c1", "r3c3"}
            << "XOXOOXOXX" << FormLayout::XWonText << 0;
        // A full board without a line is not announced as an end: after X's ninth mark the status
        // names O as next and all nine cells stay enabled, so further clicks are refused and not
        // ignored.
        QTest::newRow("full board without a line")
            << QStringList{"r1c1", "r1c2", "r1c3", "r2c2", "r2c1", "r2c3", "r3c2", "r3c1", "r3c3"}
            << "XOXXOOOXX" << FormLayout::OTurnText << 9;
    }

    void wholeGames()
    {
        QFETCH(const QStringList, moves);
        QFETCH(const QString, finalBoard);
        QFETCH(const QString, finalStatus);
        QFETCH(const int, enabledAtEnd);
        const QStringList finalSums = ModelSums(moves);

        const ModalCloser messages;
        newGame();
        for (qsizetype i = 0; i < moves.size(); ++i) {
            click(moves.at(i));
            const bool xMoved = i % 2 == 0;
            QCOMPARE(label(moves.at(i))->text(), QString(xMoved ? "X" : "O"));
            // The last move is left out because it may end the game; its status and enabled cells
            // are compared with the row's own values after the loop.
            if (i + 1 < moves.size()) {
                QCOMPARE(status(), xMoved ? FormLayout::OTurnText : FormLayout::XTurnText);
                QCOMPARE(enabledCells(), 9);
            }
        }
        QCOMPARE(board(), finalBoard);
        QCOMPARE(status(), finalStatus);
        QCOMPARE(sums(), finalSums);
        QCOMPARE(enabledCells(), enabledAtEnd);
        QCOMPARE(messages.count(), 0);

        // Every cell click after the end: refused on a full board, ignored
        // on a locked one. Nothing on the screen changes either way.
        clickAll(CellNames);
        // The number of enabled cells is also the number of messages: nine clicks on enabled,
        // taken cells give nine refusals, and nine clicks on locked cells give none.
        QCOMPARE(messages.count(), enabledAtEnd);
        QCOMPARE(board(), finalBoard);
        QCOMPARE(status(), finalStatus);
        QCOMPARE(sums(), finalSums);
    }

    void refusedMoveShowsMessageAndChangesNothing_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("retry");
        // The number of marks in before decides who tries next: after two it is X's turn, after
        // one or three it is O's.
        QTest::newRow("X on own mark") << QStringList{"r1c1", "r2c2"} << "r1c1";
        QTest::newRow("X on O's mark") << QStringList{"r1c1", "r2c2"} << "r2c2";
        QTest::newRow("O on own mark") << QStringList{"r1c1", "r2c2", "r3c3"} << "r2c2";
        QTest::newRow("O on X's mark") << QStringList{"r1c1"} << "r1c1";
    }

    void refusedMoveShowsMessageAndChangesNothing()
    {
        QFETCH(const QStringList, before);
        QFETCH(const QString, retry);
        newGame();
        clickAll(before);
        const QString boardBefore = board();
        const QString statusBefore = status();
        const QStringList sumsBefore = sums();

        const ModalCloser messages;
        click(retry);
        QCOMPARE(messages.count(), 1);
        const ModalCloser::Seen& m = messages.seen().first();
        QCOMPARE(m.text, FormLayout::RefusalText);
        QCOMPARE(m.icon, QMessageBox::NoIcon);
        QCOMPARE(m.buttons, 1);
        QVERIFY(m.okButton);
        QVERIFY(!m.okButtonIcon);
        QVERIFY(m.applicationModal);
        // Kept with the game window by the window manager.
        QCOMPARE(m.transientParent, form()->windowHandle());
        QCOMPARE(m.depth, 0);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred on the screen, give or take the frame around it.
        const QPoint offCentre = m.geometry.center() - screen.center();
        QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
                 qPrintable(QString("message at %1,%2").arg(m.geometry.x()).arg(m.geometry.y())));

        QCOMPARE(board(), boardBefore);
        QCOMPARE(status(), statusBefore);
        QCOMPARE(sums(), sumsBefore);
        // The same player is still to move.
        const QString next = statusBefore == FormLayout::XTurnText ? "X" : "O";
        // r3c2 is free in all the rows above, so this move must succeed. Its mark shows that the
        // refusal did not pass the turn on.
        click("r3c2");
        QCOMPARE(label("r3c2")->text(), next);
    }

    void movedMessageStaysWhereThePlayerLeftIt()
    {
        newGame();
        click("r1c1");
        ModalCloser messages;
        // Starts at a value that fails the final comparison, so the test cannot pass if the
        // callback never runs.
        QPoint drift(-1, -1);
        messages.whileOpen([&drift] {
            QWidget* box = QApplication::activeModalWidget();
            box->move(box->pos() + QPoint(-40, 30));
            // Read back and not computed, so that an adjustment made by the window system to the
            // move itself is not taken for drift.
            const QPoint moved = box->pos();
            // Shown again, as restoring it from a minimised game shows it.
            QShowEvent shown;
            // A message that centred itself on every show event would jump back here, and drift
            // would then be the distance it jumped.
            QApplication::sendEvent(box, &shown);
            drift = box->pos() - moved;
        });
        click("r1c1");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(drift, QPoint(0, 0));
    }

    void messageHasNoIconUnderAnyStyle()
    {
        // A style that puts icons on dialog buttons, as some desktop themes do.
        class IconButtonsStyle : public QProxyStyle {
        public:
            using QProxyStyle::QProxyStyle;
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const override
            {
                if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
                    return 1;
                }
                return QProxyStyle::styleHint(hint, option, widget, data);
            }
            // Returns a plain red square for whatever icon is asked for, so that a button cannot
            // stay without one merely because the base style has none to offer.
            [[nodiscard]] QIcon standardIcon(StandardPixmap /*icon*/, const QStyleOption* /*option*/,
                                             const QWidget* /*widget*/) const override
            {
                QPixmap pixmap(16, 16);
                pixmap.fill(Qt::red);
                return {pixmap};
            }
        };
        // Setting a new application style deletes the old one, so its name is kept, not a pointer
        // to it, and the style is created again from that name.
        const QString before = QApplication::style()->name();
        // The application takes the style over.
        QApplication::setStyle(std::make_unique<IconButtonsStyle>(QStyleFactory::create(before)).release());
        // The guard also runs when a failed check returns early; otherwise the tests that follow
        // would be run under the icon style.
        const auto restore = qScopeGuard([&before] { QApplication::setStyle(QStyleFactory::create(before)); });

        // The style does give a plain message box's OK button an icon.
        const QMessageBox plain(QMessageBox::NoIcon, QString(), "plain", QMessageBox::Ok);
        // Without this check the test could pass merely because the style had no effect, leaving
        // no icon to be suppressed.
        QVERIFY(!plain.button(QMessageBox::Ok)->icon().isNull());

        newGame();
        click("r1c1");
        const ModalCloser messages;
        click("r1c1");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.seen().first().icon, QMessageBox::NoIcon);
        QVERIFY(!messages.seen().first().okButtonIcon);
    }

    void mainWindowTakesNoInputWhileMessageIsOpen()
    {
        newGame();
        click("r1c1");
        ModalCloser messages;
        // Had any of these got through, the result would show it: the click would put an O in
        // r3c3, and a new game would wipe the X from r1c1.
        messages.whileOpen([this] {
            click("r3c3");
            newGame();
            key(Qt::Key_Space);
        });
        click("r1c1");
        QCOMPARE(messages.count(), 1);
        QCOMPARE(board(), QString("X        "));
        QCOMPARE(status(), FormLayout::OTurnText);
    }

    void newGameMidGameAndAfterWin()
    {
        newGame();
        clickAll({"r1c1", "r2c2"});
        newGame();
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        QCOMPARE(status(), FormLayout::XTurnText);
        QCOMPARE(sums(), ModelSums({"r1c1", "r2c2"}));
        click("r3c3");
        QCOMPARE(label("r3c3")->text(), QString("X"));
        // The sums now reflect r3c3 alone: the old ones stay on display through the start of a
        // game, but the first move replaces them and does not add to them.
        QCOMPARE(sums(), ModelSums({"r3c3"}));

        newGame();
        clickAll({"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"});
        QCOMPARE(status(), FormLayout::XWonText);
        QCOMPARE(enabledCells(), 0);
        newGame();
        QCOMPARE(enabledCells(), 9);
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        QCOMPARE(status(), FormLayout::XTurnText);
        QCOMPARE(sums(), ModelSums({"r1c1", "r2c1", "r1c2", "r2c2", "r1c3"}));
    }

    void cellClickNeedsPressAndReleaseOnIt()
    {
        newGame();
        TLabel* c = label("r1c1");
        QWindow* win = form()->windowHandle();
        // The events below are sent to the window, so points inside a cell must be translated into
        // the window's coordinates.
        const QPoint inside = c->mapTo(form(), QPoint(10, 10));
        const QPoint outside = label("r1c2")->mapTo(form(), QPoint(10, 10));
        // Pressed here, released elsewhere: no click on either cell.
        QTest::mousePress(win, Qt::LeftButton, {}, inside);
        // Qt sends the release to the widget that took the press, here r1c1, although the pointer
        // is over r1c2. The cell therefore has to look at the position and not just at the arrival
        // of a release.
        QTest::mouseRelease(win, Qt::LeftButton, {}, outside);
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        // Pressed elsewhere, released here: no click.
        QTest::mousePress(win, Qt::LeftButton, {}, outside);
        QTest::mouseRelease(win, Qt::LeftButton, {}, inside);
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        clickAt(c, Qt::RightButton);
        clickAt(c, Qt::MiddleButton);
        QCOMPARE(board(), FormLayout::FreeCellText.repeated(9));
        // The same cell does answer a full left click, so the refusals above are not those of a
        // dead cell.
        clickAt(c);
        QCOMPARE(c->text(), QString("X"));
        QCOMPARE(status(), FormLayout::OTurnText);
    }

    // A player who double-clicks by habit: the second press of a double
    // click is no second click on a cell; buttons keep Qt's own behaviour.
    void doubleClickIsOneClick_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("doubleClicks");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("turn");
        QTest::addColumn<int>("messages");
        QTest::newRow("free cell: one mark, no message")
            << QStringList{} << QStringList{"r2c2"} << "    X    " << FormLayout::OTurnText << 0;
        QTest::newRow("taken cell: one message")
            << QStringList{"r2c2"} << QStringList{"r2c2"} << "    X    " << FormLayout::OTurnText << 1;
        QTest::newRow("two cells in turn: a mark each")
            << QStringList{} << QStringList{"r1c1", "r1c2"} << "XO       " << FormLayout::XTurnText << 0;
        QTest::newRow("the new-game button: a new game")
            << QStringList{"r1c1"} << QStringList{"Button1"} << FormLayout::FreeCellText.repeated(9)
            << FormLayout::XTurnText << 0;
    }

    void doubleClickIsOneClick()
    {
        QFETCH(const QStringList, clicks);
        QFETCH(const QStringList, doubleClicks);
        newGame();
        clickAll(clicks);
        // On a real screen the message of a taken cell opens at the first
        // release and takes the second press; here it is dismissed at once,
        // so it must be by key for the second press to still make a double
        // click.
        ModalCloser messages;
        messages.dismissBy(ModalCloser::Dismiss::PressReturn);
        for (const QString& name : doubleClicks) {
            auto* control = form()->findChild<QWidget*>(name);
            QTest::mouseDClick(form()->windowHandle(), Qt::LeftButton, {},
                               control->mapTo(form(), control->rect().center()));
        }
        // QTEST takes the expected value straight from the named column. Fetching it with QFETCH
        // would declare a local variable called board, which would hide the helper board() needed
        // here.
        QTEST(board(), "board");
        QTEST(status(), "turn");
        // The column was added as int and QTEST wants the same type on both sides, hence the cast.
        QTEST(static_cast<int>(messages.count()), "messages");
    }

    void sumLabelsMatchTheRulesLineOrder()
    {
        // PlayMove writes sums by position in the rules' line table; the
        // labels must carry the same names in the same order. The moves are
        // chosen so that every two lines differ at one step at least, so any
        // two labels swapped show.
        const QStringList moves{"r1c1", "r1c2", "r1c3", "r2c2"};
        std::vector<QStringList> steps;
        for (qsizetype i = 1; i <= moves.size(); ++i) {
            // Entry 0 holds the sums after one move, entry 1 after two, and so on, which is why
            // the loop starts at 1 and runs up to the full length.
            steps.push_back(ModelSums(moves.first(i)));
        }
        for (qsizetype a = 0; a < SumNames.size(); ++a) {
            for (qsizetype b = a + 1; b < SumNames.size(); ++b) {
                // Checks the choice of moves before the window is tried. After all four moves both
                // diagonals hold one X and one O, for instance, but after the first only the one
                // through r1c1 holds a mark, so that step tells them apart.
                const bool told = std::ranges::any_of(steps, [a, b](const QStringList& s) { return s.at(a) != s.at(b); });
                QVERIFY2(told, qPrintable(QString("no step tells %1 from %2; choose other moves")
                                              .arg(SumNames.at(a), SumNames.at(b))));
            }
        }
        newGame();
        for (qsizetype i = 0; i < moves.size(); ++i) {
            click(moves.at(i));
            // Compared after each move, since the final sums alone would not reveal two swapped
            // labels that happen to end up equal.
            QCOMPARE(sums(), steps.at(static_cast<std::size_t>(i)));
        }
    }

    void closeButtonClosesTheWindow()
    {
        newGame();
        click("r1c1");
        // A game is under way with one mark set, so this also shows that closing does not wait for
        // a confirmation.
        clickAt(form()->Button2);
        QVERIFY(!form()->isVisible());
    }
};

// Supplies main(), which creates the application object and runs the private slots. Since the
// class is declared in a .cpp file, moc's output for it is included right after.
QTEST_MAIN(FormTest)
#include "form_test.moc"
