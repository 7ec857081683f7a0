#include "Unit1.h"

#include "Accessibility.h"
#include "GameRules.h"
#include "TLabel.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

TForm1* Form1 = nullptr;

namespace {

// The window was drawn in MS Sans Serif and Arial. Liberation Sans has
// Arial's metrics and ships with Debian (the package depends on it), so it
// stands in for both at the same pixel sizes. It is named alone: every extra
// family in the list, present or not, costs font fallback searches at start.
QFont DesignFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

constexpr int OuterWidth = 562;
constexpr int OuterHeight = 480;
constexpr QPoint DesignedPlace(171, 133);

// Disabled marks must stay readable: the large-text minimum contrast, with
// a little room for rounding.
constexpr double GreyedContrast = 3.2;

std::array<TLabel*, 9> Cells()
{
    return {Form1->r1c1, Form1->r1c2, Form1->r1c3, Form1->r2c1, Form1->r2c2,
            Form1->r2c3, Form1->r3c1, Form1->r3c2, Form1->r3c3};
}

// In the order of the rules' line table.
std::array<TLabel*, game::LineCount> SumLabels()
{
    return {Form1->row1, Form1->row2, Form1->row3, Form1->col1,
            Form1->col2, Form1->col3, Form1->tlbrd, Form1->bltrd};
}

// WCAG relative luminance and contrast ratio.
double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return (0.2126 * channel(c.redF())) + (0.7152 * channel(c.greenF())) + (0.0722 * channel(c.blueF()));
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette's own greyed text where it is readable on the cells' ground,
// the button face; else the first step from it towards the enabled text that
// is, so the mark still looks plainly greyed beside an enabled one.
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

// The window and the cells are drawn in the button-face colour; the labels'
// text stays in the window-text colour, as designed, rather than the
// button-text colour Qt would pair with that face.
void UseDesignColours()
{
    // A window is filled in its window colour unless it fills itself.
    Form1->setBackgroundRole(QPalette::Button);
    Form1->setAutoFillBackground(true);
    for (TLabel* label : Form1->findChildren<TLabel*>()) {
        label->setForegroundRole(QPalette::WindowText);
    }
    for (TLabel* cell : Cells()) {
        cell->setBackgroundRole(QPalette::Button);
    }
}

// Follows every palette the desktop sets, so it runs again on each change.
// A disabled cell keeps the button face: some desktops (KDE's colour
// schemes) shade disabled faces, and the cells' ground is the face's
// whether they take clicks or not.
void GreyCellsReadably()
{
    const QPalette& palette = Form1->palette();
    const QColor greyed = ReadableGrey(palette);
    for (TLabel* cell : Cells()) {
        QPalette own = cell->palette();
        own.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
        own.setColor(QPalette::Disabled, QPalette::Button, palette.color(QPalette::Active, QPalette::Button));
        cell->setPalette(own);
    }
}

// Keeps the window as designed through what the desktop does to it.
class DesignKeeper : public QObject {
public:
    explicit DesignKeeper(TForm1* form)
        : QObject(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
            fitOuterSize();
            break;
        case QEvent::PaletteChange:
            GreyCellsReadably();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The outer size is fixed at 562 by 480; the frame is only known once a
    // window manager has framed the window, so the client area is fitted
    // then, once.
    void fitOuterSize()
    {
        if (outerSizeSet_ || Form1->windowHandle() == nullptr) {
            return;
        }
        const QMargins frame = Form1->windowHandle()->frameMargins();
        if (!frame.isNull()) {
            outerSizeSet_ = true;
            Form1->resize(OuterWidth - frame.left() - frame.right(),
                          OuterHeight - frame.top() - frame.bottom());
        }
    }

    bool outerSizeSet_ = false;
};

// Centred on the screen, as the message of a refused move is designed to be.
// Qt would centre it over its parent, and before it has fitted itself to its
// text; this centres the size actually shown.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        // The box is not framed yet; the main window's frame, from the same
        // window manager, stands in for its own.
        QMargins frame;
        if (Form1 != nullptr && Form1->windowHandle() != nullptr) {
            frame = Form1->windowHandle()->frameMargins();
        }
        const QSize outer = size().grownBy(frame);
        const QRect area = screen()->availableGeometry();
        // The window exists already, so move() places its client area.
        move(area.x() + ((area.width() - outer.width()) / 2) + frame.left(),
             area.y() + ((area.height() - outer.height()) / 2) + frame.top());
    }
};

} // namespace

QPoint PlaceOnScreen(const QRect& area)
{
    const auto fit = [](int designed, int size, int first, int length) {
        if (size > length) {
            return first;
        }
        return std::clamp(designed, first, first + length - size);
    };
    return {fit(DesignedPlace.x(), OuterWidth, area.x(), area.width()),
            fit(DesignedPlace.y(), OuterHeight, area.y(), area.height())};
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    // Qt 6.8 makes the window's accessible interface while it is still being
    // built, and keeps it: the window's own factory must be in place by then.
    InstallAccessibility();
    // The form description cannot give font sizes in pixels. The window font
    // goes first, so the auto-sized labels are measured once, in their face.
    setFont(DesignFont(11, false));
    setupUi(this);
    Form1 = this;

    whosturn->setFont(DesignFont(19, false));
    const QFont cellFont = DesignFont(64, true);
    for (TLabel* cell : Cells()) {
        cell->setFont(cellFont);
    }
    UseDesignColours();
    GreyCellsReadably();
    move(PlaceOnScreen(screen()->availableGeometry()));
    new DesignKeeper(this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(r1c1, &TLabel::clicked, this, &TForm1::r1c1Click);
    connect(r1c2, &TLabel::clicked, this, &TForm1::r1c2Click);
    connect(r1c3, &TLabel::clicked, this, &TForm1::r1c3Click);
    connect(r2c1, &TLabel::clicked, this, &TForm1::r2c1Click);
    connect(r2c2, &TLabel::clicked, this, &TForm1::r2c2Click);
    connect(r2c3, &TLabel::clicked, this, &TForm1::r2c3Click);
    connect(r3c1, &TLabel::clicked, this, &TForm1::r3c1Click);
    connect(r3c2, &TLabel::clicked, this, &TForm1::r3c2Click);
    connect(r3c3, &TLabel::clicked, this, &TForm1::r3c3Click);

    Button1->setFocus();
}

TForm1::~TForm1()
{
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::Button2Click() { Form1->close(); }
void TForm1::Button1Click() { NewGame(); }
void TForm1::r1c1Click() { PlayMove(1, 1); }
void TForm1::r1c2Click() { PlayMove(1, 2); }
void TForm1::r1c3Click() { PlayMove(1, 3); }
void TForm1::r2c1Click() { PlayMove(2, 1); }
void TForm1::r2c2Click() { PlayMove(2, 2); }
void TForm1::r2c3Click() { PlayMove(2, 3); }
void TForm1::r3c1Click() { PlayMove(3, 1); }
void TForm1::r3c2Click() { PlayMove(3, 2); }
void TForm1::r3c3Click() { PlayMove(3, 3); }

QString MarkText(int row, int col)
{
    const game::Mark mark = game::Board(row, col);
    if (mark == game::MarkO) {
        return QStringLiteral("O");
    }
    if (mark == game::MarkX) {
        return QStringLiteral("X");
    }
    return QStringLiteral(" ");
}

void ShowBoard()
{
    const auto cells = Cells();
    for (int row = 1; row <= 3; ++row) {
        for (int col = 1; col <= 3; ++col) {
            cells.at((static_cast<std::size_t>(row - 1) * 3) + static_cast<std::size_t>(col - 1))
                ->setCaption(MarkText(row, col));
        }
    }
    Form1->whosturn->setCaption(game::XTurn() ? QStringLiteral("Player X's Turn")
                                              : QStringLiteral("Player O's Turn"));
}

void EnableCells(bool on)
{
    for (TLabel* cell : Cells()) {
        cell->setEnabled(on);
    }
}

void NewGame()
{
    game::ResetBoard();
    EnableCells(true);
    ShowBoard();
}

void PlayMove(int row, int col)
{
    if (game::PlaceMark(row, col) == game::PlaceResult::Occupied) {
        ShowMessage(QStringLiteral("You can't move here"));
        return;
    }
    ShowBoard();
    CheckLines();
}

void CheckLines()
{
    const game::Sums sums = game::LineSums();
    const auto labels = SumLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels.at(i)->setCaption(QString::number(sums.at(i)));
    }
    // X is acted on first, so O's answer would win the status line if both held.
    const game::WinAnswers wins = game::WinTest(sums);
    if (wins.xHasLine) {
        Form1->whosturn->setCaption(QStringLiteral("Player X won"));
        EnableCells(false);
    }
    if (wins.oHasLine) {
        Form1->whosturn->setCaption(QStringLiteral("Player O won"));
        EnableCells(false);
    }
}

void ShowMessage(const QString& text)
{
    // A child of the main window, so window managers keep the two together
    // and the message cannot be minimised on its own, leaving the game
    // blocked with no way back; exec() makes it application-modal, so the
    // main window takes no input meanwhile.
    CentredMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, Form1);
    // Some styles give standard buttons an icon; the message has none.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}
