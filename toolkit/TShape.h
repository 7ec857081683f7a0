#pragma once

#include <QWidget>

// A plain rectangle: one-pixel black outline, white fill. It takes no input.
class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
