#include "Accessibility.h"

#include "TButton.h"
#include "TLabel.h"

#include <QApplication>
#include <QMetaObject>

namespace {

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
}

TLabel* TLabelAccessible::label() const { return qobject_cast<TLabel*>(widget()); }

bool TLabelAccessible::takesPress() const { return label()->isCell() && label()->isEnabled(); }

void TLabelAccessible::press()
{
    // Queued, as Qt's own buttons defer their press.
    QMetaObject::invokeMethod(label(), &TLabel::pressForTool, Qt::QueuedConnection);
}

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
    if (label()->isCell()) {
        return QAccessible::Button;
    }
    return label()->isStatusLine() ? QAccessible::StatusBar : QAccessible::StaticText;
}

QAccessible::State TLabelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = !label()->isCell();
    return s;
}

QString TLabelAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !label()->accessibleName().isEmpty()) {
        return QAccessibleWidget::text(t);
    }
    const QString shown = label()->text();
    if (!label()->isCell()) {
        const QString what = label()->accessibleDescription();
        return what.isEmpty() ? shown : QStringLiteral("%1: %2").arg(what, shown);
    }
    const QString mark = shown.trimmed().isEmpty() ? QStringLiteral("empty") : shown;
    return QStringLiteral("Row %1, column %2: %3")
        .arg(label()->cellRow())
        .arg(label()->cellColumn())
        .arg(mark);
}

TButtonAccessible::TButtonAccessible(TButton* button)
    : PressableAccessible(button, QAccessible::Button)
{
}

TButton* TButtonAccessible::button() const { return qobject_cast<TButton*>(widget()); }

bool TButtonAccessible::takesPress() const { return button()->isEnabled(); }

void TButtonAccessible::press()
{
    // Shown pressed for a moment, then clicked from the event loop.
    button()->animateClick();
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
