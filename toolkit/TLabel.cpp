#include "TLabel.h"

#include <QAccessible>
#include <QMouseEvent>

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

void TLabel::setCaption(const QString& text)
{
    setText(text);
    if (autoSize_) {
        adjustSize();
    }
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

void TLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default takes this for another press; its release must raise no
    // click, so the press is not remembered.
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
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
    if (completed) {
        click();
    }
}
