#include "TLabel.h"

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

void TLabel::setCaption(const QString& text)
{
    setText(text);
    if (autoSize_) {
        adjustSize();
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

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release away from the label, or of another button, is no click.
    const bool click = leftPressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
    }
    QLabel::mouseReleaseEvent(event);
    if (click && isEnabled()) {
        emit clicked();
    }
}
