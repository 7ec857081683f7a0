#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QEvent;
class QKeyEvent;

// A form: a top-level window kept as it was designed through what today's
// desktops do to it. It opens at its designed place, fitted to the screen,
// and keeps its designed outer size whatever frame the window manager puts
// around it; it wears the button-face colour, its labels' text stays in the
// window-text colour, and greyed labels stay readable under any palette.
class TForm : public QWidget {
    Q_OBJECT
    // The outer frame as designed: left, top, width and height, frame and
    // title bar included.
    Q_PROPERTY(QRect outerFrame READ outerFrame WRITE setOuterFrame)
    // Whether the form sees every key pressed in it before the control with
    // the focus does.
    Q_PROPERTY(bool keyPreview READ keyPreview WRITE setKeyPreview)

public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    TForm(TForm&&) = delete;
    TForm& operator=(TForm&&) = delete;

    [[nodiscard]] QRect outerFrame() const { return outerFrame_; }
    void setOuterFrame(const QRect& frame);

    [[nodiscard]] bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);

    // The application's main window: the first form made while no other
    // exists. Messages belong to it.
    [[nodiscard]] static TForm* mainForm();

signals:
    // With keyPreview on, a key pressed in the form, before the control with
    // the focus sees it: a handler that accepts the event keeps it from the
    // control. Keys meant for another window (a modal message over the form)
    // never come here.
    void keyPress(QKeyEvent* key);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* received) override;

private:
    void fitOuterSize();
    void useFormColours();
    void greyLabelsReadably();
    bool preview(QKeyEvent* key);

    QRect outerFrame_;
    bool outerSizeSet_ = false;
    bool keyPreview_ = false;
    struct KeyRelease {
        int key = 0;
        quint64 time = 0;
    } lastRelease_;
};

// Where a window designed at the frame opens on a screen whose free area is
// the given one: at its designed place where it fits there; else moved just
// enough to fit, or, where it cannot fit at all, with its top left corner
// (and so its title bar) on the screen.
[[nodiscard]] QPoint PlaceOnScreen(const QRect& designed, const QRect& area);

// The face that stands in for the form's designed fonts, at their pixel
// height.
[[nodiscard]] QFont DesignFont(int pixelSize, bool bold);
