#include "TForm.h"

#include "Accessibility.h"
#include "TLabel.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

TForm* MainForm = nullptr;

// Disabled text must stay readable: the large-text minimum contrast, with
// a little room for rounding.
constexpr double GreyedContrast = 3.2;

// v to the power 2.4, for v in [0, 1]: v squared times the fifth root of v
// squared, by Newton's method from above. std::pow would bring libm's
// exponential and logarithm tables into memory, 0.2 MiB at every start for
// this one use.
constexpr double Power24(double v)
{
    const double square = v * v;
    double root = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double fourth = root * root * root * root;
        root = ((4.0 * root) + (square / fourth)) / 5.0;
    }
    return square * root;
}

// WCAG relative luminance and contrast ratio.
double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : Power24((v + 0.055) / 1.055);
    };
    return (0.2126 * channel(c.redF())) + (0.7152 * channel(c.greenF())) + (0.0722 * channel(c.blueF()));
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette's own greyed text where it is readable on the labels' ground,
// the button face; else the first step from it towards the enabled text that
// is, so the text still looks plainly greyed beside an enabled one.
QColor ReadableGrey(const QPalette& palette)
{
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::WindowText);
    const QColor enabled = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor ground = palette.color(QPalette::Active, QPalette::Button);
    constexpr int Steps = 64;
    for (int step = 0; step < Steps; ++step) {
        const double t = static_cast<double>(step) / Steps;
        const QColor c = QColor::fromRgbF(
            static_cast<float>(greyed.redF() + ((enabled.redF() - greyed.redF()) * t)),
            static_cast<float>(greyed.greenF() + ((enabled.greenF() - greyed.greenF()) * t)),
            static_cast<float>(greyed.blueF() + ((enabled.blueF() - greyed.blueF()) * t)));
        if (Contrast(c, ground) >= GreyedContrast) {
            return c;
        }
    }
    return enabled;
}

} // namespace

// Liberation Sans has Arial's metrics and ships with Debian (the package
// depends on it), so it stands in for the designed MS Sans Serif and Arial at
// the same pixel sizes. It is named alone: every extra family in the list,
// present or not, costs font fallback searches at start.
QFont DesignFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QPoint PlaceOnScreen(const QRect& designed, const QRect& area)
{
    const auto fit = [](int place, int size, int first, int length) {
        if (size > length) {
            return first;
        }
        return std::clamp(place, first, first + length - size);
    };
    return {fit(designed.x(), designed.width(), area.x(), area.width()),
            fit(designed.y(), designed.height(), area.y(), area.height())};
}

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
    // Qt 6.8 makes the window's accessible interface while it is still being
    // built, and keeps it: the controls' factory must be in place by then.
    InstallAccessibility();
    if (MainForm == nullptr) {
        MainForm = this;
    }
}

TForm::~TForm()
{
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

TForm* TForm::mainForm() { return MainForm; }

void TForm::setOuterFrame(const QRect& frame)
{
    outerFrame_ = frame;
    outerSizeSet_ = false;
    // Until a window manager frames the window, the client area takes the
    // whole outer size.
    resize(frame.size());
    move(PlaceOnScreen(frame, screen()->availableGeometry()));
}

bool TForm::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Polish:
        useFormColours();
        greyLabelsReadably();
        break;
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Move:
        fitOuterSize();
        break;
    case QEvent::PaletteChange:
        // Follows every palette the desktop sets.
        greyLabelsReadably();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TForm::setKeyPreview(bool on)
{
    if (on == keyPreview_) {
        return;
    }
    keyPreview_ = on;
    // The form's window system window receives each key before Qt hands it
    // to the focused control, and only while no modal window blocks it; it
    // exists only once the form is shown, so it is recognised as it comes.
    if (on) {
        QApplication::instance()->installEventFilter(this);
    } else {
        QApplication::instance()->removeEventFilter(this);
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* received)
{
    if (watched == nullptr || watched != windowHandle()
        || (received->type() != QEvent::KeyPress && received->type() != QEvent::KeyRelease)) {
        return QWidget::eventFilter(watched, received);
    }
    // A KeyPress or KeyRelease event is a QKeyEvent, as Qt's own handlers rely on.
    auto* key = static_cast<QKeyEvent*>(received); // NOLINT(cppcoreguidelines-pro-type-static-cast-downcast)
    if (key->type() == QEvent::KeyRelease) {
        lastRelease_ = {key->key(), key->timestamp()};
        return false;
    }
    // X repeats a held key as a release and a press at the same moment. Qt
    // calls the press a repeat only if it has already arrived when the
    // release is handled, which a busy machine can miss; no hand releases
    // and presses a key within the same millisecond.
    const bool missedRepeat = !key->isAutoRepeat() && key->timestamp() != 0
        && key->key() == lastRelease_.key && key->timestamp() == lastRelease_.time
        && QGuiApplication::platformName() == QLatin1String("xcb");
    if (!missedRepeat) {
        return preview(key);
    }
    QKeyEvent repeat(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                     key->nativeVirtualKey(), key->nativeModifiers(), key->text(), true, static_cast<quint16>(key->count()),
                     key->device());
    repeat.setTimestamp(key->timestamp());
    return preview(&repeat);
}

bool TForm::preview(QKeyEvent* key)
{
    key->ignore();
    emit keyPress(key);
    if (key->isAccepted()) {
        return true;
    }
    // Qt delivers a key accepted; the control decides from there.
    key->accept();
    return false;
}

// The frame is only known once a window manager has framed the window (on
// X11, a move), or once the window is shown where Qt draws it (Qt 6.11 on
// Wayland makes it after the show event), so the client area is fitted then,
// once.
void TForm::fitOuterSize()
{
    if (outerSizeSet_ || outerFrame_.isEmpty() || windowHandle() == nullptr) {
        return;
    }
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) {
        outerSizeSet_ = true;
        resize(outerFrame_.size().shrunkBy(frame));
    }
}

// The form and its opaque labels are drawn in the button-face colour; the
// labels' text stays in the window-text colour, rather than the button-text
// colour Qt would pair with that face.
void TForm::useFormColours()
{
    // A window is filled in its window colour unless it fills itself.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    for (TLabel* label : findChildren<TLabel*>()) {
        label->setForegroundRole(QPalette::WindowText);
        label->setBackgroundRole(QPalette::Button);
    }
}

// A disabled label keeps the button face: some desktops (KDE's colour
// schemes) shade disabled faces, and a label's ground is the face's whether
// it takes clicks or not.
void TForm::greyLabelsReadably()
{
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    const QColor greyed = ReadableGrey(palette());
    for (TLabel* label : findChildren<TLabel*>()) {
        QPalette own = label->palette();
        own.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
        own.setColor(QPalette::Disabled, QPalette::Button, face);
        label->setPalette(own);
    }
}
