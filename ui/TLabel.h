#pragma once

#include <QLabel>

class QMouseEvent;

// A static text that also raises a click, once per completed left click
// (press and release on the label), and that can size itself to its text.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit TLabel(QWidget* parent = nullptr);

    [[nodiscard]] bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // Sets the text; an auto-sized label then takes the size of the new text.
    void setCaption(const QString& text);

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool autoSize_ = false;
    bool leftPressed_ = false;
};
