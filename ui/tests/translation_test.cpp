#include "FormLayout.h"
#include "ModalCloser.h"
#include "TApplication.h"
#include "TLabel.h"
#include "Translator.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTextLayout>
#include <QTranslator>
#include <QtGlobal>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// The languages po/LINGUAS lists, as the build read them.
QStringList Listed()
{
    // Sorted because the result is compared as a list with CatalogLanguages(), so the order in
    // which the build lists the languages does not matter.
    QStringList languages = QStringLiteral(TICTACTOE_LANGUAGES).split(u' ');
    languages.sort();
    return languages;
}

// A language code that no language has (ISO 639 keeps qaa to qtz for local
// use), so no catalog can ever be added for it.
const QString NoLanguage = QStringLiteral("qaa");

const std::array<const char*, 4> LocaleVariables{"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// The locale variables as written ("LC_ALL=C LANGUAGE=fr"), the others unset.
void SetLocale(const QString& written)
{
    // All four are cleared first, so that nothing from an earlier row or the starting environment
    // outranks what the row sets.
    for (const char* name : LocaleVariables) {
        qunsetenv(name);
    }
    // Skipping empty parts lets an empty string or one with a trailing space through, and
    // startLocale_ is one or the other. Each part must hold an equals sign, and a value cannot
    // contain a space. "LANGUAGE=fr" splits at index 8 into the name and "fr".
    for (const QString& pair : written.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        qputenv(pair.left(eq).toLatin1().constData(), pair.mid(eq + 1).toLatin1());
    }
}

// The translation expected from the pseudo language: the source text with the mark in front,
// placeholders such as %1 left in for a later arg().
QString Pseudo(const QString& text) { return FormLayout::PseudoMark + text; }

// A game as the tests play it: a new game, a refused click, and X's win
// along the top row.
const QStringList WinningGame{"r1c1", "r2c1", "r1c1", "r1c2", "r2c2", "r1c3"};

QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The face that draws the Han characters of each catalog written with them,
// in each set of fonts the rows draw with (TICTACTOE_FONT_SET): those the
// package recommends, and the Noto CJK fonts it takes in their place.
// WenQuanYi Micro Hei has one design, the mainland's, for both Chinese
// catalogs; Noto has Taiwan's forms too.
const QHash<QString, QHash<QString, QString>> CatalogFaces{
    {"recommended", {{"ja", "VL Gothic"}, {"zh_CN", "WenQuanYi Micro Hei"}, {"zh_TW", "WenQuanYi Micro Hei"}}},
    {"noto", {{"ja", "Noto Sans CJK JP"}, {"zh_CN", "Noto Sans CJK SC"}, {"zh_TW", "Noto Sans CJK TC"}}}};

// The faces that draw the Han characters of a text in a font.
QList<QRawFont> HanFaces(const QString& text, const QFont& font)
{
    QString han;
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han) {
            han += c;
        }
    }
    QTextLayout layout(han, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<QRawFont> faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        faces << run.rawFont();
    }
    return faces;
}

// A face's naming table tells it from the other faces of its file (Noto's JP,
// SC and TC share their glyphs), whichever language Qt names its family in
// ("VL ゴシック" when fontconfig was told Japanese).
bool IsFace(const QRawFont& drawn, const QRawFont& face)
{
    return drawn.fontTable("name") == face.fontTable("name");
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QStringList Spoken;

void RecordAnnouncement(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Announcement) {
        // The event's type names its class, as Qt's own handlers rely on.
        Spoken << static_cast<QAccessibleAnnouncementEvent*>( // NOLINT(cppcoreguidelines-pro-type-static-cast-downcast)
                      event)
                      ->message();
    }
}
#endif

} // namespace

class TranslationTest : public QObject, private WindowFixture {
    Q_OBJECT

    // The locale the suite was started in, put back after each test.
    QString startLocale_;
    // Owns the pseudo language while it is installed. It has no QObject parent, so this pointer
    // alone decides its lifetime.
    std::unique_ptr<QTranslator> pseudo_;

    // What the window shows after a new game and one move, and its texts.
    struct Looks {
        // Stays false when the window did not open. Tests check it first, since two empty results
        // would otherwise compare equal.
        bool shown = false;
        QImage image;
        QStringList texts;
    };

    // Opens the window and plays one move in the centre, so that the picture holds a mark and a
    // running game's status. The window is left open for the caller or cleanup to close.
    Looks looks()
    {
        if (!open()) {
            return {};
        }
        newGame();
        click("r2c2");
        QStringList texts{form()->windowTitle()};
        // Each widget with an interface adds two entries, name and description, even when they are
        // empty, so positions in the list stay comparable between two runs.
        for (QObject* o : form()->findChildren<QWidget*>()) {
            if (const QAccessibleInterface* a = Accessible(o)) {
                texts << a->text(QAccessible::Name) << a->text(QAccessible::Description);
            }
        }
        return Looks{true, form()->grab().toImage(), texts};
    }

    Looks designed_;

    // Where a text of the widget's font has no glyph in any font.
    static QString missingGlyphs(const QString& text, const QFont& font)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList missing;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (run.glyphIndexes().contains(0)) {
                missing << run.rawFont().familyName();
            }
        }
        return missing.isEmpty() ? QString()
                                 : "no glyph for some of '" + text + "' in " + missing.join(", ")
                + " nor in a fallback font (fonts-vlgothic and fonts-wqy-microhei have the Japanese and Chinese ones)";
    }

    // Whether the control's text fits it as its style sizes it, with a glyph
    // for every character; else what does not.
    static QString fits(const QWidget* control, const QString& text)
    {
        // The hint is computed from the text the control shows now, so the text passed in must be
        // that same text; it serves only the glyph check and the message.
        const QSize needed = control->sizeHint();
        QString problem = missingGlyphs(text, control->font());
        // An exact match fits: a hint of 80x25 passes in a control of 80x25, while 81x25 is
        // reported.
        if (needed.width() > control->width() || needed.height() > control->height()) {
            problem += QStringLiteral("%1 needs %2x%3 for '%4', has %5x%6")
                           .arg(control->objectName())
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(text)
                           .arg(control->width())
                           .arg(control->height());
        }
        return problem;
    }

    // Whether a cell's mark is whole as the cell paints it: the ink it
    // leaves is as large as the glyph's outline, within hinting, so none of
    // it is cut off at the cell's edge. The mark's line, ascent and descent
    // with it, may well be taller than the cell while its ink fits.
    static QString markFits(QWidget* cell, const QString& mark)
    {
        if (mark.trimmed().isEmpty()) {
            return {};
        }
        const QImage image = cell->grab().toImage();
        const QColor background = image.pixelColor(0, 0);
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
        };
        // Ink is what stands off the background by a quarter of the mark's
        // own colour or more: a greyed mark's edges are paler than an
        // enabled one's.
        int darkest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                darkest = std::max(darkest, distance(image.pixelColor(x, y), background));
            }
        }
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (4 * distance(image.pixelColor(x, y), background) > darkest) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        const qreal scale = image.devicePixelRatio();
        const QSize painted(qRound(ink.width() / scale), qRound(ink.height() / scale));
        const QRect outline = QFontMetrics(cell->font()).tightBoundingRect(mark);
        // Hinting moves an edge by a pixel or so.
        constexpr int Hinting = 2;
        if (painted.width() + Hinting < outline.width() || painted.height() + Hinting < outline.height()) {
            return QStringLiteral("%1 paints %2x%3 of its mark '%4', whose outline is %5x%6: the %7x%8 cell cuts it")
                .arg(cell->objectName())
                .arg(painted.width())
                .arg(painted.height())
                .arg(mark)
                .arg(outline.width())
                .arg(outline.height())
                .arg(cell->width())
                .arg(cell->height());
        }
        return {};
    }

    [[nodiscard]] bool installPseudo()
    {
        pseudo_ = std::make_unique<QTranslator>();
        return pseudo_->load(":/pseudo/qps.qm") && QCoreApplication::installTranslator(pseudo_.get());
    }

private slots:
    void initTestCase()
    {
        for (const char* name : LocaleVariables) {
            if (qEnvironmentVariableIsSet(name)) {
                // Only variables that are set are written down, each followed by a space, as in
                // "LANG=C ". SetLocale reads this form back and leaves the others unset.
                startLocale_ += QString("%1=%2 ").arg(name, qEnvironmentVariable(name));
            }
        }
        // A fixed style keeps the recorded picture independent of the desktop the suite runs on.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // The window as designed: no catalog, as in every other widget test.
        designed_ = looks();
        QVERIFY(designed_.shown);
        close();
    }

    void cleanup()
    {
        // The window goes first, so the language is taken away with no window open. This slot runs
        // after each row, also after a failed or skipped one, which is why tests need no tidying
        // of their own.
        close();
        InstallCatalog(QString());
        // Destroying a QTranslator also removes it from the application.
        pseudo_.reset();
        SetLocale(startLocale_);
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    }

    void shipsTheListedLanguages()
    {
        QCOMPARE(CatalogLanguages(), Listed());
        for (const QString& language : Listed()) {
            QVERIFY2(InstallCatalog(language), qPrintable(language));
            QVERIFY2(QCoreApplication::translate("TForm1", qPrintable(FormLayout::NewGameText)) != FormLayout::NewGameText,
                     qPrintable(language + " leaves the button in English"));
        }
        QVERIFY(InstallCatalog(QString()));
        QCOMPARE(QCoreApplication::translate("TForm1", qPrintable(FormLayout::NewGameText)), FormLayout::NewGameText);
        QVERIFY(!InstallCatalog(NoLanguage));
    }

    void theLocaleChoosesTheCatalog_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "LANG=de_DE.UTF-8" << "de";
        QTest::newRow("LC_ALL before LANG") << "LC_ALL=ja_JP.UTF-8 LANG=de_DE.UTF-8" << "ja";
        QTest::newRow("LANGUAGE's first with a catalog")
            << "LANG=fr_FR.UTF-8 LANGUAGE=" + NoLanguage + ":pt_BR:de" << "pt_BR";
        QTest::newRow("Brazil") << "LANG=pt_BR.UTF-8" << "pt_BR";
        QTest::newRow("Portugal") << "LANG=pt_PT.UTF-8" << "pt";
        QTest::newRow("Taiwan") << "LANG=zh_TW.UTF-8" << "zh_TW";
        QTest::newRow("Hong Kong") << "LANG=zh_HK.UTF-8" << "zh_TW";
    }

    // The program's own start: the environment read, the form made after.
    void theLocaleChoosesTheCatalog()
    {
        QFETCH(const QString, locale);
        QFETCH(const QString, language);
        SetLocale(locale);
        // The environment must be set before this call and the window opened after it. The return
        // value is the language chosen, empty for none.
        QCOMPARE(InstallTranslator(), language);
        QVERIFY(open());
        QCOMPARE(form()->windowTitle(), QCoreApplication::translate("TForm1", qPrintable(FormLayout::WindowTitle)));
        // Without this the comparison above would also pass if both sides had stayed in English.
        QVERIFY(form()->windowTitle() != FormLayout::WindowTitle);
    }

    void englishIsTheDesign_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en_US.UTF-8") << "LANG=en_US.UTF-8";
        QTest::newRow("C") << "LC_ALL=C";
        // The C locale switches LANGUAGE off, so French must not be chosen here.
        QTest::newRow("C with LANGUAGE=fr") << "LC_ALL=C LANGUAGE=fr";
    }

    // Pixel for pixel and name for name the window of the other tests, with
    // no catalog loaded.
    void englishIsTheDesign()
    {
        QFETCH(const QString, locale);
        SetLocale(locale);
        QCOMPARE(InstallTranslator(), QString());
        QVERIFY2(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty(), "a catalog was loaded");
        const Looks seen = looks();
        QVERIFY(seen.shown);
        // Texts come before the picture, because a failure here names the entry that differs.
        QCOMPARE(seen.texts, designed_.texts);
        QCOMPARE(seen.image, designed_.image);
    }

    void everyTextFitsItsControl_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("language");
        for (const char* style : {"Fusion", "Breeze"}) {
            QTest::newRow(qPrintable(QString(style) + " en")) << style << QString();
            for (const QString& language : Listed()) {
                // The inner parentheses matter: they make a QString first. A plain char pointer
                // plus ' ' would move the pointer by 32 instead of adding a space.
                QTest::newRow(qPrintable(style + (' ' + language))) << style << language;
            }
        }
    }

    // The buttons and the status line with each status, as the control's
    // style sizes it in its font, with the fallback fonts for what that font
    // lacks; the cells with each mark, as they paint it.
    void everyTextFitsItsControl()
    {
        QFETCH(const QString, style);
        QFETCH(const QString, language);
        if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
            QSKIP(qPrintable(style + " is not installed: Breeze comes with kde-style-breeze, which the "
                                     "desktops pass installs on Debian 13 and later"));
        }
        QApplication::setStyle(QStyleFactory::create(style));
        QVERIFY(InstallCatalog(language));
        QVERIFY(open());
        const ModalCloser messages;
        QStringList problems;
        const auto check = [&problems](const QWidget* control, const QString& text) {
            if (const QString p = fits(control, text); !p.isEmpty()) {
                problems << p;
            }
        };
        check(form()->Button1, form()->Button1->text());
        check(form()->Button2, form()->Button2->text());
        for (const QStringList& game : {WinningGame, QStringList{"r1c1", "r2c1", "r1c2", "r2c2", "r3c3", "r2c3"}}) {
            newGame();
            check(form()->whosturn, status());
            for (const QString& cell : game) {
                click(cell);
                check(form()->whosturn, status());
                if (const QString p = markFits(label(cell), label(cell)->text()); !p.isEmpty()) {
                    problems << p;
                }
            }
        }
        QCOMPARE(status(), QCoreApplication::translate("TForm1", qPrintable(FormLayout::OWonText)));
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }

    // Every text the window shows or tells of itself, and the message's,
    // through a whole game, in a language that marks each text it
    // translates: one that escaped the translator is named with where it
    // showed.
    void pseudoLanguageMarksEveryText()
    {
        QVERIFY(installPseudo());
        QVERIFY(open());
        const ModalCloser messages;
        QStringList escaped;
        const auto expect = [&escaped](const QString& where, const QString& seen, const QString& wanted) {
            if (seen != wanted) {
                escaped << where + ": '" + seen + "', not '" + wanted + "'";
            }
        };
        const auto marked = [&escaped](const QString& where, const QString& seen) {
            if (!seen.startsWith(FormLayout::PseudoMark)) {
                escaped << where + ": '" + seen + "'";
            }
        };
        const auto look = [&](const QString& when) {
            marked(when + ", window title", form()->windowTitle());
            marked(when + ", window's accessible name", Accessible(form())->text(QAccessible::Name));
            for (QAbstractButton* b : form()->findChildren<QAbstractButton*>()) {
                marked(when + ", " + b->objectName(), b->text());
                marked(when + ", " + b->objectName() + "'s accessible name", Accessible(b)->text(QAccessible::Name));
            }
            // Until the first game the label still holds its design text, which is not expected to
            // carry the mark.
            if (status() != FormLayout::StatusDesignText) {
                marked(when + ", status", status());
                marked(when + ", status's accessible name", Accessible(label("whosturn"))->text(QAccessible::Name));
            }
            for (int i = 0; i < 9; ++i) {
                const TLabel* c = cell(static_cast<std::size_t>(i));
                // Cells count row by row from 0, places from 1: i = 5 gives row 2, column 3.
                const QString place = Pseudo(FormLayout::CellPlace((i / 3) + 1, (i % 3) + 1));
                // A blank cell is described by a translated word, while X and O are expected as
                // they stand, without a mark.
                const QString shows = c->text().trimmed().isEmpty() ? Pseudo(FormLayout::EmptyCellText) : c->text();
                // The pattern is marked and so is the place put into it, so the expected name
                // carries the mark more than once.
                expect(when + ", " + c->objectName() + "'s accessible name", Accessible(label(c->objectName()))->text(QAccessible::Name),
                       Pseudo(FormLayout::DescribedText).arg(place, shows));
                expect(when + ", " + c->objectName() + "'s accessible description", c->accessibleDescription(), place);
                // The names screen readers look the actions up by.
                if (c->isEnabled()) {
                    // Expected without the mark, since these names must stay the same in all
                    // languages. Joining the lists makes their order count too.
                    expect(when + ", " + c->objectName() + "'s actions",
                           Accessible(label(c->objectName()))->actionInterface()->actionNames().join(", "),
                           QStringList{QAccessibleActionInterface::pressAction(), "Click"}.join(", "));
                }
            }
            for (const TLabel* s : sumLabels()) {
                const QString line = Pseudo(FormLayout::LineName(s->objectName()));
                expect(when + ", " + s->objectName() + "'s accessible name", Accessible(label(s->objectName()))->text(QAccessible::Name),
                       Pseudo(FormLayout::DescribedText).arg(line, s->text()));
            }
        };
        look("before the first game");
        newGame();
        look("after a new game");
        for (const QString& c : WinningGame) {
            click(c);
            look("after a click on " + c);
        }
        // The second click on r1c1 changed nothing and cost no turn: X holds the top row, O has
        // r2c1 and r2c2, and four cells are blank.
        QCOMPARE(board(), QString("XXXOO    "));
        QCOMPARE(messages.count(), 1);
        for (const ModalCloser::Seen& m : messages.seen()) {
            marked("message", m.text);
            marked("message's accessible name", m.accessibleName);
            marked("message's button", m.okText);
        }
        QVERIFY2(escaped.isEmpty(), qPrintable("not through the translator: " + escaped.join("; ")));
    }

    // Needs a locale whose messages are Chinese or Japanese while the rest of
    // it is English, and a set of fonts (ui.translation.glyphs.SET.LANG): the
    // program's start chose the fonts for the catalog's language, so the
    // window's Han characters come from the face the set has for that
    // language, not the one LANG's English would give.
    void hanTakesTheCatalogsFace()
    {
        const QString language = LocaleCatalogLanguage();
        const QString set = qEnvironmentVariable("TICTACTOE_FONT_SET");
        if (!CatalogFaces.contains(set) || !CatalogFaces.value(set).contains(language)) {
            QSKIP("needs a catalog written with Han characters and a font set: ui.translation.glyphs.SET.LANG runs it");
        }
        const QString face = CatalogFaces.value(set).value(language);
        QVERIFY2(QFontDatabase::hasFamily(face), qPrintable("the " + set + " fonts lack " + face));
        QVERIFY2(QCoreApplication::translate("TForm1", qPrintable(FormLayout::WindowTitle)) != FormLayout::WindowTitle,
                 qPrintable("the program started without its " + language + " catalog"));
        QVERIFY(open());
        newGame();
        const QRawFont want = QRawFont::fromFont(QFont(face));
        QStringList wrong;
        const auto check = [&wrong, &want](const QString& what, const QString& text, const QFont& font) {
            const QList<QRawFont> faces = HanFaces(text, font);
            if (faces.isEmpty() || !std::ranges::all_of(faces, [&want](const QRawFont& f) { return IsFace(f, want); })) {
                QStringList families;
                std::ranges::transform(faces, std::back_inserter(families), &QRawFont::familyName);
                wrong << QStringLiteral("%1 '%2' in %3").arg(what, text, families.join(", "));
            }
        };
        check("the status line", status(), form()->whosturn->font());
        check(form()->Button1->objectName(), form()->Button1->text(), form()->Button1->font());
        check(form()->Button2->objectName(), form()->Button2->text(), form()->Button2->font());
        QVERIFY2(wrong.isEmpty(), qPrintable("not in " + face + ": " + wrong.join("; ")));
    }

    // Needs the accessibility bridge (ui.translation.atspi). What the status
    // line has announced, where the toolkit announces: the move and then the
    // new status, each through the translator.
    void announcementsAreTranslated()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QSKIP("the offscreen platform has no accessibility bridge");
        }
        QVERIFY(installPseudo());
        QVERIFY(open());
        const ModalCloser messages;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Qt passes accessibility events on only while accessibility is active, so a handler
        // installed earlier could miss the first ones.
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000),
                 "waited 10 s for Qt's accessibility bridge to come on");
        QAccessible::installUpdateHandler(&RecordAnnouncement);
        // QCOMPARE leaves the function on failure, so the guard is what makes sure the handler is
        // removed on each way out.
        const auto restore = qScopeGuard([] { QAccessible::installUpdateHandler(nullptr); });
        const auto heard = [](const std::function<void()>& action) {
            Spoken.clear();
            action();
            // Runs the event loop for 50 ms, so announcements made shortly after the action are
            // caught as well.
            QTest::qWait(50);
            return Spoken;
        };
        const auto moved = [](const QString& mark, int row, int col, const QString& status) {
            // One list entry: move and status must arrive as a single announcement, each part with
            // its own mark. Two separate announcements would fail the comparison.
            return QStringList{Pseudo(FormLayout::MoveText).arg(mark).arg(row).arg(col) + ' ' + Pseudo(status)};
        };
        // The calls from here on form one game, and each depends on the moves before it. The last
        // completes X's top row, so a win is announced in place of the next turn.
        QCOMPARE(heard([this] { newGame(); }), QStringList{Pseudo(FormLayout::XTurnText)});
        QCOMPARE(heard([this] { click("r1c1"); }), moved("X", 1, 1, FormLayout::OTurnText));
        QCOMPARE(heard([this] { click("r2c1"); }), moved("O", 2, 1, FormLayout::XTurnText));
        QCOMPARE(heard([this] { click("r1c2"); }), moved("X", 1, 2, FormLayout::OTurnText));
        QCOMPARE(heard([this] { click("r2c2"); }), moved("O", 2, 2, FormLayout::XTurnText));
        QCOMPARE(heard([this] { click("r1c3"); }), moved("X", 1, 3, FormLayout::XWonText));
#else
        // No announcements before Qt 6.8: a screen reader's command reads
        // the status bar.
        newGame();
        QCOMPARE(Accessible(label("whosturn"))->text(QAccessible::Name), Pseudo(FormLayout::XTurnText));
#endif
    }
};

// The program's own application object, not Qt Test's, so that the fonts
// are chosen for the locale's language as the program chooses them.
int main(int argc, char* argv[])
{
    const TApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TranslationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "translation_test.moc"
