#include "TShape.h"

#include <QPainter>

TShape::TShape(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TShape::paintEvent(QPaintEvent* /*event*/)
{
    // Filled rectangles rather than a stroked outline: they land on whole
    // device pixels at any integer scale, so the bars stay crisp.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
}
