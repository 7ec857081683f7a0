#include "TLabel.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QStyleHints>
#include <QtGlobal>

#include <utility>

namespace {

bool WithinDoubleClickTime(const QElapsedTimer& since)
{
    return since.isValid() && since.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
}

void TLabel::setAutoSize(bool on)
{
    autoSize_ = on;
    if (autoSize_) {
        adjustSize();
    }
}

void TLabel::setCellRow(int row)
{
    if (row != cellRow_) {
        cellRow_ = row;
        announceNameChange();
    }
}

void TLabel::setCellColumn(int column)
{
    if (column != cellColumn_) {
        cellColumn_ = column;
        announceNameChange();
    }
}

void TLabel::announceNameChange()
{
    // As QLabel::setText does: an explicit accessible name hides the place.
    if (accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TLabel::setCaption(const QString& text, Urgency urgency)
{
    setText(text);
    if (autoSize_) {
        adjustSize();
    }
    urgency_ = urgency;
    scheduleAnnouncement();
}

void TLabel::setStatusLine(bool on) { statusLine_ = on; }

void TLabel::announceFirst(const QString& words)
{
    leadWords_ = words;
    scheduleAnnouncement();
}

void TLabel::setKeyBinding(const QKeySequence& key) { keyBinding_ = key; }

void TLabel::scheduleAnnouncement()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Once per handler: a screen reader drops a second announcement that
    // follows the first too closely, and would speak a text already replaced.
    if (statusLine_ && !announcementDue_) {
        announcementDue_ = true;
        QMetaObject::invokeMethod(this, &TLabel::announceCaption, Qt::QueuedConnection);
    }
#endif
}

void TLabel::announceCaption()
{
    announcementDue_ = false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    const QString first = std::exchange(leadWords_, QString());
    if (statusLine_) {
        QAccessibleAnnouncementEvent event(this, first.isEmpty() ? text() : first + u' ' + text());
        event.setPoliteness(urgency_ == Urgency::Assertive ? QAccessible::AnnouncementPoliteness::Assertive
                                                           : QAccessible::AnnouncementPoliteness::Polite);
        QAccessible::updateAccessibility(&event);
    }
#endif
}

void TLabel::click()
{
    if (isEnabled()) {
        emit clicked();
    }
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new font (the window's, inherited) changes the size of the text.
    if (autoSize_ && event->type() == QEvent::FontChange) {
        adjustSize();
    }
}

void TLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
    }
    QLabel::mousePressEvent(event);
}

void TLabel::pressForTool()
{
    if (WithinDoubleClickTime(lastMouseClick_)) {
        return;
    }
    lastToolPress_.start();
    click();
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default takes this for another press; its release must raise no
    // click, so the press is not remembered.
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
        lastMouseClick_.start();
    }
    event->ignore();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release away from the label, or of another button, is no click.
    const bool completed = leftPressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
    }
    QLabel::mouseReleaseEvent(event);
    if (!completed) {
        return;
    }
    lastMouseClick_.start();
    if (WithinDoubleClickTime(lastToolPress_)) {
        lastToolPress_.invalidate();
        return;
    }
    click();
}
