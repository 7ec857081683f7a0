#pragma once

#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>

class QMouseEvent;

// A static text that also raises a click, once per completed left click
// (press and release on the label), and that can size itself to its text.
// The second press of a double click is the double click itself, not a
// second click: a player who double-clicks a cell by habit makes one move.
// A label placed on a board cell says so through cellRow and cellColumn
// (counted from 1; 0 for any other label): assistive technology then sees
// a button named after its place and mark.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(int cellRow READ cellRow WRITE setCellRow)
    Q_PROPERTY(int cellColumn READ cellColumn WRITE setCellColumn)
    Q_PROPERTY(QKeySequence keyBinding READ keyBinding WRITE setKeyBinding)

public:
    explicit TLabel(QWidget* parent = nullptr);

    [[nodiscard]] bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    [[nodiscard]] int cellRow() const { return cellRow_; }
    void setCellRow(int row);
    [[nodiscard]] int cellColumn() const { return cellColumn_; }
    void setCellColumn(int column);
    [[nodiscard]] bool isCell() const { return cellRow_ > 0 && cellColumn_ > 0; }

    // How urgently a screen reader should speak a status line's new text.
    // No base type: cppcheck fails to parse one on this enum inside the class.
    enum class Urgency { Polite, Assertive }; // NOLINT(performance-enum-size)

    // Sets the text; an auto-sized label then takes the size of the new text.
    // On a status line, the urgency is how the new text is to be spoken.
    void setCaption(const QString& text, Urgency urgency = Urgency::Polite);

    // Makes the label a status line: assistive technology sees a status
    // bar, and, where the toolkit can announce (Qt 6.8 and later), each
    // handler that sets captions has the last one announced once, with its
    // urgency, after the handler returns. A handler may write a text and then
    // replace it; only what it leaves is spoken.
    void setStatusLine(bool on);
    [[nodiscard]] bool isStatusLine() const { return statusLine_; }

    // Words the status line's next announcement speaks before its caption:
    // what the handler did, ahead of the state it left. Spoken once.
    void announceFirst(const QString& words);

    // The key that clicks the label, for assistive technology to tell; the
    // form that gives it one listens for it.
    [[nodiscard]] QKeySequence keyBinding() const { return keyBinding_; }
    void setKeyBinding(const QKeySequence& key);

public slots:
    // Clicks the label as a completed left click would: nothing when disabled.
    void click();
    // Clicks it for an assistive tool's press action. A mouse click on the
    // label within the double-click time before or after is the same press:
    // a screen reader that clicks with the pointer and then, unsure the
    // click landed, falls back to the action (Orca 43 does) makes one click.
    void pressForTool();

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void announceNameChange();
    void scheduleAnnouncement();
    void announceCaption();

    bool autoSize_ = false;
    bool leftPressed_ = false;
    QElapsedTimer lastMouseClick_;
    QElapsedTimer lastToolPress_;
    int cellRow_ = 0;
    int cellColumn_ = 0;
    QKeySequence keyBinding_;
    bool statusLine_ = false;
    Urgency urgency_ = Urgency::Polite;
    QString leadWords_;
    bool announcementDue_ = false;
};
