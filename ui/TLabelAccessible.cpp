#include "TLabelAccessible.h"

#include "TLabel.h"

#include <QMetaObject>

namespace {

QAccessibleInterface* TLabelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TLabel")) {
        if (auto* label = qobject_cast<TLabel*>(object)) {
            // QAccessible takes the interface over; Qt's factory type has no owner<>.
            return new TLabelAccessible(label); // NOLINT(cppcoreguidelines-owning-memory)
        }
    }
    return nullptr;
}

} // namespace

TLabelAccessible::TLabelAccessible(TLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

TLabel* TLabelAccessible::label() const { return qobject_cast<TLabel*>(widget()); }

bool TLabelAccessible::pressable() const { return label()->isCell() && label()->isEnabled(); }

QAccessible::Role TLabelAccessible::role() const
{
    return label()->isCell() ? QAccessible::Button : QAccessible::StaticText;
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
    QString shown = label()->text();
    if (!label()->isCell()) {
        return shown;
    }
    const QString mark = shown.trimmed().isEmpty() ? QStringLiteral("empty") : shown;
    return QStringLiteral("Row %1, column %2: %3")
        .arg(label()->cellRow())
        .arg(label()->cellColumn())
        .arg(mark);
}

QStringList TLabelAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable()) {
        names.prepend(pressAction());
    }
    return names;
}

void TLabelAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (pressable()) {
        // Queued, as Qt's own buttons defer their press: the request from
        // the assistive tool returns before a refused move's modal message
        // starts its own event loop, so the tool is not left waiting on it.
        QMetaObject::invokeMethod(label(), &TLabel::click, Qt::QueuedConnection);
    }
}

void InstallTLabelAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&TLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
