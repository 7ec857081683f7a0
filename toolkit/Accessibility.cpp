#include "Accessibility.h"

#include "TButton.h"
#include "TLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>

#include <array>
#include <chrono>

namespace {

// The names of the roles the window, its controls and the message have,
// which screen readers speak with each ("Neues Spiel Knopf"). Qt's bridge to
// AT-SPI looks them up in its own context when a screen reader first
// connects, after the program's catalog is installed; named here so the
// program's catalogs carry them, as they carry Qt's "OK".
[[maybe_unused]] constexpr std::array RoleNames{
    //: The role of the game's window, spoken after its title.
    QT_TRANSLATE_NOOP("QSpiAccessibleBridge", "frame"),
    //: The role of a cell of the board and of a button, spoken after its name.
    QT_TRANSLATE_NOOP("QSpiAccessibleBridge", "push button"),
    //: The role of the status line above the board.
    QT_TRANSLATE_NOOP("QSpiAccessibleBridge", "status bar"),
    //: The role of a sum label and of the message's text.
    QT_TRANSLATE_NOOP("QSpiAccessibleBridge", "label"),
    //: The role of the message that refuses a move.
    QT_TRANSLATE_NOOP("QSpiAccessibleBridge", "alert message"),
};

QAccessibleInterface* ControlFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TLabel")) {
        if (auto* label = qobject_cast<TLabel*>(object)) {
            // QAccessible takes the interface over; Qt's factory type has no owner<>.
            return new TLabelAccessible(label); // NOLINT(cppcoreguidelines-owning-memory)
        }
    }
    if (className == QLatin1String("TButton")) {
        if (auto* button = qobject_cast<TButton*>(object)) {
            return new TButtonAccessible(button);
        }
    }
    // A form reads as a window (a frame to AT-SPI, whose title a screen
    // reader announces), not as Qt's generic client area.
    if (className == QLatin1String("TForm")) {
        if (auto* form = qobject_cast<QWidget*>(object); form != nullptr && form->isWindow()) {
            return new QAccessibleWidget(form, QAccessible::Window);
        }
    }
    return nullptr;
}

// Another window holds the application's modal focus, so this one takes no
// input, as Qt already decides for mouse and keyboard.
bool BlockedByModal(const QWidget* control)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->window() != control->window();
}

// The text without its mnemonic markers: "&&" is a literal ampersand.
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            ++i;
            if (i == text.size()) {
                break;
            }
        }
        plain.append(text.at(i));
    }
    return plain;
}

bool WithinDoubleClickTime(const QElapsedTimer& since)
{
    return since.isValid() && since.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// A press, release or double click of the left mouse button.
bool IsLeftButton(QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick) {
        return false;
    }
    // A mouse event's type names its class, as Qt's own handlers rely on.
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; // NOLINT(cppcoreguidelines-pro-type-static-cast-downcast)
}

// An assistive tool's presses of one control, carried out from the event
// loop, as Qt's own buttons carry theirs out, and checked again as they run.
//
// A press and a mouse click on the same control within the double-click
// time of each other are one press, in either order: Orca 43's flat-review
// click clicks with the pointer first and, when its check that the pointer
// moved races the accessibility registry and fails, clicks once more beside
// it (a double click) and then presses the control's action as well; the
// registry, busy, can hand the pointer's clicks to the window after the
// action has arrived.
class ToolPresses : public QObject {
    Q_OBJECT

public:
    // The control's own, made with its accessible interface.
    static ToolPresses* of(QWidget* control)
    {
        auto* presses = control->findChild<ToolPresses*>(QString(), Qt::FindDirectChildrenOnly);
        return presses != nullptr ? presses : new ToolPresses(control);
    }

    // Carries the press out after the delay, for which a button is shown
    // pressed; nothing if one is pending already.
    void press(std::chrono::milliseconds shownDown)
    {
        if (timer_.isActive()) {
            return;
        }
        dropped_ = false;
        if (auto* button = qobject_cast<QAbstractButton*>(control_)) {
            button->setDown(shownDown.count() > 0);
        }
        timer_.start(shownDown);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == control_->window() && event->type() == QEvent::WindowBlocked) {
            dropped_ = true;
        } else if (watched == control_ && IsLeftButton(event)) {
            // Mouse input that trails a press is part of it.
            if (WithinDoubleClickTime(lastPress_)) {
                return true;
            }
            // The end of a mouse click, or the second press of a double click.
            if (event->type() != QEvent::MouseButtonPress) {
                lastMouseClick_.start();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit ToolPresses(QWidget* control)
        : QObject(control)
        , control_(control)
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &ToolPresses::deliver);
        control->installEventFilter(this);
        control->window()->installEventFilter(this);
    }

    void deliver()
    {
        auto* button = qobject_cast<QAbstractButton*>(control_);
        if (button != nullptr) {
            button->setDown(false);
        }
        if (dropped_ || BlockedByModal(control_) || !control_->isEnabled() || WithinDoubleClickTime(lastMouseClick_)) {
            return;
        }
        lastPress_.start();
        if (button != nullptr) {
            button->click();
        } else if (auto* label = qobject_cast<TLabel*>(control_)) {
            label->click();
        }
    }

    QWidget* control_;
    QTimer timer_;
    QElapsedTimer lastMouseClick_;
    QElapsedTimer lastPress_;
    bool dropped_ = false;
};

} // namespace

QStringList PressableAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable()) {
        names.prepend(pressAction());
    }
    return names;
}

void PressableAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
    } else if (pressable()) {
        press();
    }
}

bool PressableAccessible::pressable() const { return takesPress() && !BlockedByModal(widget()); }

TLabelAccessible::TLabelAccessible(TLabel* label)
    : PressableAccessible(label, QAccessible::StaticText)
{
    // From the first sight of the label on, so that a tool that finds it and
    // then clicks it with the pointer has that click counted.
    ToolPresses::of(label);
}

TLabel* TLabelAccessible::label() const { return qobject_cast<TLabel*>(widget()); }

bool TLabelAccessible::takesPress() const { return label()->isClickable() && label()->isEnabled(); }

void TLabelAccessible::press() { ToolPresses::of(label())->press(std::chrono::milliseconds(0)); }

QString TLabelAccessible::clickAction() { return QStringLiteral("Click"); }

QStringList TLabelAccessible::actionNames() const
{
    QStringList names = PressableAccessible::actionNames();
    const qsizetype pressAt = names.indexOf(pressAction());
    if (pressAt >= 0) {
        names.insert(pressAt + 1, clickAction());
    }
    return names;
}

void TLabelAccessible::doAction(const QString& actionName)
{
    PressableAccessible::doAction(actionName == clickAction() ? pressAction() : actionName);
}

QStringList TLabelAccessible::keyBindingsForAction(const QString& actionName) const
{
    const QKeySequence key = label()->keyBinding();
    if (key.isEmpty() || (actionName != pressAction() && actionName != clickAction())) {
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
    // Spelt as AT-SPI has a binding, "mnemonic;sequence;shortcut" (Qt joins
    // the parts with ';'): screen readers speak its third part as the key
    // that does the action. A label has no mnemonic.
    return {QString(), QString(), key.toString(QKeySequence::PortableText)};
}

QAccessible::Role TLabelAccessible::role() const
{
    if (label()->isClickable()) {
        return QAccessible::Button;
    }
    return label()->isStatusLine() ? QAccessible::StatusBar : QAccessible::StaticText;
}

QAccessible::State TLabelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = !label()->isClickable();
    return s;
}

QString TLabelAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !label()->accessibleName().isEmpty()) {
        return QAccessibleWidget::text(t);
    }
    const QString what = label()->accessibleDescription();
    if (what.isEmpty()) {
        return label()->text();
    }
    const QString shown = label()->text();
    //: What a screen reader reads of a label with a description: %1 says what
    //: the label is (a cell's place, "Row 1, column 3"), %2 what it shows (X,
    //: O, a line's sum). Mind your language's spacing around the colon.
    const QString named = QCoreApplication::translate("Accessibility", "%1: %2");
    //: Read by screen readers for a free cell of the board.
    return named.arg(what, shown.trimmed().isEmpty() ? QCoreApplication::translate("Accessibility", "empty") : shown);
}

TButtonAccessible::TButtonAccessible(TButton* button)
    : PressableAccessible(button, QAccessible::Button)
{
    ToolPresses::of(button);
}

TButton* TButtonAccessible::button() const { return qobject_cast<TButton*>(widget()); }

bool TButtonAccessible::takesPress() const { return button()->isEnabled(); }

void TButtonAccessible::press()
{
    // Shown pressed for a moment, as Qt's animated click is.
    ToolPresses::of(button())->press(std::chrono::milliseconds(100));
}

QAccessible::State TButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = button()->isDown();
    return s;
}

QString TButtonAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !button()->accessibleName().isEmpty()) {
        return QAccessibleWidget::text(t);
    }
    return WithoutMnemonic(button()->text());
}

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&ControlFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

#include "Accessibility.moc"
