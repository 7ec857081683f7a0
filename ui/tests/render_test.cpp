#include "FormLayout.h"
#include "TLabel.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>

// What the window looks like on screen, drawn at the device pixel ratio the
// environment asks for (CTest runs this at QT_SCALE_FACTOR 1 and 2) and
// under light and dark desktop palettes.

namespace {

// The scale the run was started with; the grab must come out at it.
int ExpectedScale()
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR", &ok);
    return ok ? scale : 1;
}

// WCAG relative luminance and contrast ratio.
double Luminance(QColor c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return (0.2126 * channel(c.redF())) + (0.7152 * channel(c.greenF())) + (0.0722 * channel(c.blueF()));
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString Hex(QColor c) { return c.name(); }

// What a contrast that falls short of the table's says: the entry's name too.
QString ShortOf(const QString& what, double measured, double least, const char* entry)
{
    return QString("%1 has contrast %2, under the designed %3 (FormLayout::%4)")
        .arg(what)
        .arg(measured)
        .arg(least)
        .arg(entry);
}

int Distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
        + std::abs(a.blue() - b.blue());
}

// A dark desktop theme: light text on dark faces, greyed text when disabled.
// Like KDE's colour schemes, it shades disabled faces too, which the cells
// must not show: they wear the button face enabled or not.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor button(0x3c, 0x3c, 0x3c);
    const QColor text(0xee, 0xee, 0xee);
    const QColor greyed(0x80, 0x80, 0x80);
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, off ? greyed : text);
        p.setColor(g, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, off ? greyed : text);
        p.setColor(g, QPalette::Button, off ? button.darker(110) : button);
        p.setColor(g, QPalette::ButtonText, off ? greyed : text);
        p.setColor(g, QPalette::BrightText, Qt::white);
        p.setColor(g, QPalette::Light, button.lighter(150));
        p.setColor(g, QPalette::Midlight, button.lighter(125));
        p.setColor(g, QPalette::Mid, button.darker(130));
        p.setColor(g, QPalette::Dark, button.darker(160));
        p.setColor(g, QPalette::Shadow, Qt::black);
        p.setColor(g, QPalette::Highlight, off ? QColor(0x50, 0x50, 0x50) : QColor(0x2f, 0x65, 0xca));
        p.setColor(g, QPalette::HighlightedText, off ? greyed : QColor(Qt::white));
        p.setColor(g, QPalette::ToolTipBase, window);
        p.setColor(g, QPalette::ToolTipText, text);
        p.setColor(g, QPalette::PlaceholderText, greyed);
    }
    return p;
}

} // namespace

class RenderTest : public QObject, private WindowFixture {
    Q_OBJECT

private:
    QPalette desktopPalette_;
    int scale_ = 1;

    QImage grab() const
    {
        return form()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The part of a grab that shows a control, in device pixels.
    QRect deviceRect(QWidget* w) const
    {
        const QRect r(w->mapTo(form(), QPoint(0, 0)), w->size());
        return {r.topLeft() * scale_, r.size() * scale_};
    }

    // The pixel of an area that stands out most from its background (by
    // default the colour at its top left corner), i.e. the core of its text.
    static QColor InkIn(const QImage& image, const QRect& area, QColor background = {})
    {
        if (!background.isValid()) {
            background = image.pixelColor(area.topLeft());
        }
        QColor ink = background;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (Distance(c, background) > Distance(ink, background)) {
                    ink = c;
                }
            }
        }
        return ink;
    }

private slots:
    void initTestCase()
    {
        scale_ = ExpectedScale();
        desktopPalette_ = QApplication::palette();
    }

    void init() { QVERIFY(open()); }

    void cleanup()
    {
        close();
        QApplication::setPalette(desktopPalette_);
    }

    void windowScalesAsOne()
    {
        const QPixmap pixmap = form()->grab();
        QCOMPARE(pixmap.devicePixelRatio(), qreal(scale_));
        QCOMPARE(pixmap.size(), form()->size() * scale_);

        // Layout and fonts stay in the design's logical pixels.
        QCOMPARE(form()->frameGeometry(), FormLayout::OuterFrame);
        const auto where = [](const QRect& r) {
            return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        for (const auto& c : FormLayout::FixedControls) {
            const QRect shown = form()->findChild<QWidget*>(c.name)->geometry();
            QVERIFY2(shown == c.rect,
                     qPrintable(QString("%1 lies at %2, designed at %3").arg(c.name, where(shown), where(c.rect))));
        }
        for (const auto& s : FormLayout::SumLabels) {
            const QPoint shown = label(s.name)->pos();
            QVERIFY2(shown == s.pos, qPrintable(QString("%1 lies at %2,%3, designed at %4,%5")
                                                    .arg(s.name)
                                                    .arg(shown.x())
                                                    .arg(shown.y())
                                                    .arg(s.pos.x())
                                                    .arg(s.pos.y())));
        }
        QCOMPARE(QFontInfo(label("r1c1")->font()).pixelSize(), FormLayout::CellFont.pixelSize);
        QCOMPARE(QFontInfo(label("whosturn")->font()).pixelSize(), FormLayout::StatusFont.pixelSize);
        QCOMPARE(QFontInfo(form()->font()).pixelSize(), FormLayout::WindowFont.pixelSize);
    }

    void barsLandOnDevicePixels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        for (const auto& c : FormLayout::FixedControls) {
            if (QString(c.name).startsWith("Shape")) {
                QTest::newRow(c.name) << QString(c.name) << c.rect;
            }
        }
    }

    void barsLandOnDevicePixels()
    {
        QFETCH(const QString, name);
        QFETCH(const QRect, rect);
        const QImage image = grab();
        const QColor window = form()->palette().color(QPalette::Window);
        const int s = scale_;
        const QRect bar(rect.topLeft() * s, rect.size() * s);

        // The bars cross; where another bar lies over or under this one's
        // pixels, those pixels are that bar's business.
        QList<QRect> others;
        for (const QString& shape : QStringList{"Shape1", "Shape2", "Shape3", "Shape4"}) {
            if (shape != name) {
                auto* w = form()->findChild<QWidget*>(shape);
                others << QRect(w->pos() * s, w->size() * s);
            }
        }
        const auto covered = [&](QPoint p) {
            return std::ranges::any_of(others, [p](const QRect& r) { return r.contains(p); });
        };
        const bool isLower = name == "Shape1" || name == "Shape2";

        int checked = 0;
        for (int y = bar.top() - 1; y <= bar.bottom() + 1; ++y) {
            for (int x = bar.left() - 1; x <= bar.right() + 1; ++x) {
                const QPoint p(x, y);
                const bool inside = bar.contains(p);
                // The vertical bars were made first and lie under the others.
                if (covered(p) && (!inside || isLower)) {
                    continue;
                }
                QColor expected = window;
                if (inside) {
                    const bool outline = x < bar.left() + s || x > bar.right() - s
                        || y < bar.top() + s || y > bar.bottom() - s;
                    expected = outline ? QColor(Qt::black) : QColor(Qt::white);
                }
                const QColor actual = image.pixelColor(p);
                QVERIFY2(actual == expected,
                         qPrintable(QString("device pixel %1,%2 is %3, expected %4")
                                        .arg(x).arg(y).arg(Hex(actual), Hex(expected))));
                ++checked;
            }
        }
        QVERIFY2(checked > bar.width() * bar.height() / 2,
                 qPrintable(QString("only %1 of the bar's %2 device pixels were checked; the other bars cover the rest")
                                .arg(checked).arg(bar.width() * bar.height())));
    }

    void cellTextDrawnAtDeviceResolution()
    {
        newGame();
        click("r2c2");
        TLabel* cell = label("r2c2");
        QCOMPARE(cell->text(), QString("X"));
        const QImage image = grab();
        const QRect area = deviceRect(cell);
        const QColor background = image.pixelColor(area.topLeft());

        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (Distance(image.pixelColor(x, y), background) > 60) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        // The glyph is as big, in device pixels, as its logical outline times
        // the scale (within hinting), so text scales with the window.
        const QRect outline = QFontMetrics(cell->font()).tightBoundingRect("X");
        QVERIFY2(std::abs(ink.width() - (outline.width() * scale_)) <= 2 * scale_
                     && std::abs(ink.height() - (outline.height() * scale_)) <= 2 * scale_,
                 qPrintable(QString("ink %1x%2, logical outline %3x%4")
                                .arg(ink.width()).arg(ink.height())
                                .arg(outline.width()).arg(outline.height())));

        // And it is drawn at that resolution, not enlarged from a smaller
        // picture: its edges change within blocks of scale x scale pixels.
        if (scale_ > 1) {
            int splitBlocks = 0;
            for (int y = ink.top() - (ink.top() % scale_); y + scale_ <= ink.bottom(); y += scale_) {
                for (int x = ink.left() - (ink.left() % scale_); x + scale_ <= ink.right(); x += scale_) {
                    const QRgb first = image.pixel(x, y);
                    bool split = false;
                    for (int dy = 0; dy < scale_ && !split; ++dy) {
                        for (int dx = 0; dx < scale_ && !split; ++dx) {
                            split = image.pixel(x + dx, y + dy) != first;
                        }
                    }
                    splitBlocks += split ? 1 : 0;
                }
            }
            QVERIFY2(splitBlocks > 50, qPrintable(QString("%1 split blocks").arg(splitBlocks)));
        }
    }

    void desktopPaletteAndLegibleText_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void desktopPaletteAndLegibleText()
    {
        QFETCH(const bool, dark);
        // Switched while the window is up, as a desktop theme change arrives.
        const QPalette palette = dark ? DarkPalette() : QApplication::style()->standardPalette();
        QApplication::setPalette(palette);
        // The window and the cells wear the button face, which a dark theme
        // sets apart from the window colour.
        const QColor face = palette.color(QPalette::Button);
        const QColor window = palette.color(QPalette::Window);
        QCOMPARE(Distance(face, window) > 30, dark);
        // The change reaches the widgets through posted events.
        QVERIFY(WaitFor(
            "the cells to take the new palette's button face " + Hex(face),
            [this, &face] { return label("r1c1")->palette().color(QPalette::Button) == face; },
            [this] { return Hex(label("r1c1")->palette().color(QPalette::Button)); }));
        QCOMPARE(Luminance(face) < 0.2, dark);
        const QColor text = palette.color(QPalette::Active, QPalette::WindowText);

        // Greyed marks stay readable on the cell and still look plainly
        // greyed beside enabled text.
        const auto checkGreyed = [&](const QImage& image, const QString& cellName, const char* when) {
            const QColor greyed = InkIn(image, deviceRect(label(cellName)));
            const double onCell = Contrast(greyed, face);
            const double toEnabled = Contrast(greyed, text);
            qInfo("%s, %s: greyed %s text %s on %s, contrast %.2f, %.2f to enabled text",
                  dark ? "dark" : "light", when, qPrintable(cellName), qPrintable(Hex(greyed)),
                  qPrintable(Hex(face)), onCell, toEnabled);
            QVERIFY2(onCell >= FormLayout::GreyedContrast,
                     qPrintable(ShortOf("the greyed " + cellName + " on its cell", onCell,
                                        FormLayout::GreyedContrast, "GreyedContrast")));
            QVERIFY2(toEnabled >= FormLayout::GreyedToTextContrast,
                     qPrintable(ShortOf("the greyed " + cellName + " to enabled text", toEnabled,
                                        FormLayout::GreyedToTextContrast, "GreyedToTextContrast")));
        };

        // At start-up: the greyed cells.
        QImage image = grab();
        QCOMPARE(image.pixelColor(5 * scale_, 5 * scale_), face);
        QCOMPARE(image.pixelColor(deviceRect(label("r1c1")).topLeft()), face);
        checkGreyed(image, "r1c1", "at start");

        // The sum label over the bottom left cell's edge is see-through: no
        // band of another colour where the two overlap.
        const QRect overlap = deviceRect(label("bltrd")).intersected(deviceRect(label("r3c1")));
        QVERIFY(!overlap.isEmpty());
        for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
            for (int x = overlap.left(); x <= overlap.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                QVERIFY2(Distance(c, face) <= Distance(c, window) || face == window,
                         qPrintable(QString("%1 at %2,%3").arg(Hex(c)).arg(x).arg(y)));
            }
        }

        // In play: a mark, the status line and a sum.
        newGame();
        click("r2c2");
        image = grab();
        for (const QString& name : QStringList{"r2c2", "whosturn", "row2"}) {
            const QRect area = deviceRect(label(name));
            QCOMPARE(image.pixelColor(area.topLeft()), face);
            const QColor ink = InkIn(image, area);
            const double contrast = Contrast(ink, face);
            qInfo("%s: %s text %s (palette %s), contrast %.2f", dark ? "dark" : "light",
                  qPrintable(name), qPrintable(Hex(ink)), qPrintable(Hex(text)), contrast);
            QVERIFY2(contrast >= FormLayout::TextContrast,
                     qPrintable(ShortOf(name, contrast, FormLayout::TextContrast, "TextContrast")));
        }
        const QColor mark = InkIn(image, deviceRect(label("r2c2")));
        QVERIFY2(Distance(mark, text) <= 6,
                 qPrintable(QString("the enabled mark is drawn in %1, not the palette's text %2")
                                .arg(Hex(mark), Hex(text))));

        // After a win the board is locked and its marks greyed.
        clickAll({"r1c1", "r1c3", "r1c2", "r3c1"});
        QCOMPARE(status(), FormLayout::XWonText);
        image = grab();
        checkGreyed(image, "r2c2", "after a win");
        checkGreyed(image, "r1c1", "after a win");

        // The bars keep their own colours in any theme.
        const QRect bar = deviceRect(form()->Shape1);
        QCOMPARE(image.pixelColor(bar.topLeft() + QPoint(0, 20 * scale_)), QColor(Qt::black));
        QCOMPARE(image.pixelColor(bar.center()), QColor(Qt::white));

        // The buttons' faces take the palette's button colour, as the style
        // shades it, and their labels stay legible on them.
        const int s = scale_;
        const QRect buttonArea = deviceRect(form()->Button2);
        const QColor buttonFace = image.pixelColor(buttonArea.topLeft() + QPoint(8, 28) * s);
        const QColor caption =
            InkIn(image, buttonArea.adjusted(8 * s, 8 * s, -8 * s, -8 * s), buttonFace);
        qInfo("%s: button face %s (palette %s), caption %s, contrast %.2f", dark ? "dark" : "light",
              qPrintable(Hex(buttonFace)), qPrintable(Hex(face)), qPrintable(Hex(caption)),
              Contrast(caption, buttonFace));
        QVERIFY2(Contrast(buttonFace, face) < 1.5,
                 qPrintable(QString("the buttons' face %1 stands out from the button face %2")
                                .arg(Hex(buttonFace), Hex(face))));
        QVERIFY2(Contrast(caption, buttonFace) >= FormLayout::TextContrast,
                 qPrintable(ShortOf("a button's caption on its face", Contrast(caption, buttonFace),
                                    FormLayout::TextContrast, "TextContrast")));
    }
};

QTEST_MAIN(RenderTest)
#include "render_test.moc"
