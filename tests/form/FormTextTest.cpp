#include "field/ZPRRule.h"
#include "form/FormDefinitionText.h"
#include "form/FormFonts.h"
#include "form/FormHooks.h"
#include "form/FormattedText.h"
#include "form/ZPRForm.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace {

// A TXT record of 28 columns: 10-point Helvetica "Text", left-justified, in the box 100-112 by
// 50-150, every other column 0, with the given columns changed.
QStringList txtRecord(std::initializer_list<std::pair<int, QString>> columns = {})
{
    QStringList record(28, QStringLiteral("0"));
    record[0] = QStringLiteral("TXT");
    const std::pair<int, const char*> defaults[] = {{2, "10"}, {11, "1"}, {12, "100"}, {13, "112"}, {14, "50"},
                                                    {15, "150"}, {22, "Helvetica"}, {26, "Text"}};
    for (const auto& [column, value] : defaults)
        record[column] = QString::fromLatin1(value);
    for (const auto& [column, value] : columns)
        record[column] = value;
    return record;
}

std::unique_ptr<ZPRFormText> loaded(const QStringList& record)
{
    auto text = std::make_unique<ZPRFormText>();
    text->load(record, 792);
    return text;
}

QStringList savedColumns(const ZPRFormText& text)
{
    ZPRFileObject file;
    text.save(file, {});
    return QString::fromUtf8(file.contents()).chopped(1).split(QLatin1Char('\t'));
}

// The columns (x) and rows (y) of an image that hold ink.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The text as its view shows it: an image of its box.
QImage onScreen(const ZPRFormText& text)
{
    QImage image(text.rectWidth, text.rectHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    text.draw(painter);
    return image;
}

QImage printed(const ZPRFormText& text)
{
    QImage image(612, 792, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    text.print(painter);
    return image;
}

bool fitsAt(const ZPRFormText& text, int size)
{
    const auto font = FormFonts::fontNamed(text.fontName, size);
    return font && text.right - text.left >= int(QFontMetricsF(*font).horizontalAdvance(text.text));
}

// A page read from the records, as a set reads each of its pages.
std::unique_ptr<ZPRForm> pageReadFrom(const FormRecords& records)
{
    auto page = std::make_unique<ZPRForm>();
    page->initFormVariables(nullptr);
    EXPECT_TRUE(FormDefinitionText::readRecords(*page, records));
    return page;
}

} // namespace

TEST(FormFonts, FormNamesResolveToTheBundledFonts)
{
    struct Case {
        const char* name;
        const char* family;
        bool bold, italic;
    };
    const Case cases[] = {
        {"Helvetica", "Liberation Sans", false, false},   {"arial bold", "Liberation Sans", true, false},
        {"Times New Roman italic", "Liberation Serif", false, true}, {"Courier New bold italic", "Liberation Mono", true, true},
        {"Times", "Liberation Serif", false, false},
    };
    for (const Case& c : cases) {
        const auto font = FormFonts::fontNamed(QString::fromLatin1(c.name), 10);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(QFontInfo(*font).family(), c.family) << c.name;
        EXPECT_EQ(font->bold(), c.bold) << c.name;
        EXPECT_EQ(font->italic(), c.italic) << c.name;
        EXPECT_EQ(font->pixelSize(), 10);
    }
    EXPECT_FALSE(FormFonts::fontNamed(QStringLiteral("No Such Font"), 10));
}

TEST(FormText, RecordBoxAndFontNames)
{
    struct Case {
        const char* what;
        QStringList record;
        qint16 top, bottom, bottomOffset, left, right, rectHeight, rectWidth;
        const char* fontName;
    };
    const Case cases[] = {
        {"left-justified, made 20 high", txtRecord(), 99, 119, -8, 53, 157, 20, 104, "Helvetica"},
        {"right-aligned", txtRecord({{11, "3"}, {22, "courier"}}), 99, 119, -8, 43, 147, 20, 104, "Courier New"},
        {"tall enough already", txtRecord({{13, "130"}, {22, "Helveltica"}}), 99, 129, 0, 53, 157, 30, 104, "Arial"},
        {"Times", txtRecord({{22, "TIMES"}}), 99, 119, -8, 53, 157, 20, 104, "Times New Roman"},
        {"unknown font with Bold", txtRecord({{22, "NoSuchFont Bold"}}), 99, 119, -8, 53, 157, 20, 104, "Arial Bold"},
        {"unknown Helvetica", txtRecord({{22, "Helvetica Fancy"}}), 99, 119, -8, 53, 157, 20, 104, "Helvetica"},
    };
    for (const Case& c : cases) {
        const auto text = loaded(c.record);
        EXPECT_EQ(text->top, c.top) << c.what;
        EXPECT_EQ(text->bottom, c.bottom) << c.what;
        EXPECT_EQ(text->bottomOffset, c.bottomOffset) << c.what;
        EXPECT_EQ(text->left, c.left) << c.what;
        EXPECT_EQ(text->right, c.right) << c.what;
        EXPECT_EQ(text->rectHeight, c.rectHeight) << c.what;
        EXPECT_EQ(text->rectWidth, c.rectWidth) << c.what;
        EXPECT_EQ(text->fontName, c.fontName) << c.what;
        EXPECT_EQ(text->viewFrame(), QRectF(c.left, c.top, c.rectWidth, c.rectHeight)) << c.what;
        // A save writes the columns as they were read, so the page reads back the same.
        EXPECT_EQ(savedColumns(*text), c.record) << c.what;
    }
    const auto styled = loaded(txtRecord({{4, "1"}, {5, "Y"}}));
    EXPECT_EQ(styled->extendedFontName, "Helvetica bold italic");
    const auto plain = loaded(txtRecord({{3, "1"}, {4, "1"}, {6, "1"}}));
    EXPECT_FALSE(plain->bold || plain->underline);
}

TEST(FormText, FontSizeFitsTheBoxWidth)
{
    const QString longText = QStringLiteral("A caption much wider than its box");
    // Shrinks to the largest size that fits.
    const auto shrunk = loaded(txtRecord({{2, "14"}, {26, longText}}));
    EXPECT_LT(shrunk->fontSize, 14);
    EXPECT_GE(shrunk->fontSize, 1);
    EXPECT_TRUE(fitsAt(*shrunk, shrunk->fontSize));
    EXPECT_FALSE(fitsAt(*shrunk, shrunk->fontSize + 1));
    EXPECT_EQ(savedColumns(*shrunk)[2], "14");   // the record's size is what a save writes

    // Fits already, fits at no size (the box has no width), a size of 0: the size stays.
    EXPECT_EQ(loaded(txtRecord({{2, "12"}, {26, "Short"}}))->fontSize, 12);
    EXPECT_EQ(loaded(txtRecord({{2, "12"}, {15, "40"}, {26, longText}}))->fontSize, 12);
    EXPECT_EQ(loaded(txtRecord({{2, "0"}, {26, longText}}))->fontSize, 0);
}

TEST(FormText, StyleCodes)
{
    using FormattedText::Run;
    using FormattedText::Style;
    const Style plain{}, bold{true}, italic{false, true}, boldUnderline{true, false, true};
    struct Case {
        const char* text;
        Style start;
        QList<Run> runs;
    };
    const Case cases[] = {
        {"Amount &&Bdue&&/B now", plain, {{"Amount ", plain}, {"due", bold}, {" now", plain}}},
        {"&&ba&&i&&/bb", plain, {{"a", bold}, {"b", italic}}},
        {"x&&Uy&&Pz", bold, {{"x", bold}, {"y", boldUnderline}, {"z", plain}}},
        {"A &&Zcode", plain, {{"A ", plain}, {"code", plain}}},
        {"Tom &&", plain, {{"Tom &&", plain}}},
        {"Tom&&/", italic, {{"Tom", italic}}},
        {"a&&/Zb&&/P", bold, {{"a", bold}, {"b", bold}}},
        {"&&", plain, {{"&&", plain}}},
        {"", plain, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormattedText::runs(QString::fromLatin1(c.text), c.start), c.runs) << c.text;
}

TEST(FormText, ScreenAndPaperPlaceTheTextAlikeByItsJustification)
{
    // Right-aligned: ends at the box's right edge; centred: in the middle; otherwise at its left.
    // The line's top is the box's top, and the screen's drawing (in the box's own view) is the
    // paper's (in the page), a style code or not.
    for (const char* words : {"Wages paid", "Wages &&Bpaid"}) {
        for (const char* justification : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(words) + " justified " + justification);
            const auto text = loaded(txtRecord({{11, justification}, {15, "250"}, {26, words}}));
            const QFont font = text->attributes().font;
            QFont bold = font;
            bold.setBold(QString::fromLatin1(words).contains(QLatin1String("&&B")));
            const double width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Wages ")) +
                                 QFontMetricsF(bold).horizontalAdvance(QStringLiteral("paid"));
            const QRect screen = inkBounds(onScreen(*text));
            const QRect paper = inkBounds(printed(*text)).translated(-text->left, -text->top);
            ASSERT_FALSE(screen.isEmpty());
            EXPECT_NEAR(screen.left(), paper.left(), 1);
            EXPECT_NEAR(screen.right(), paper.right(), 1);
            EXPECT_NEAR(screen.top(), paper.top(), 1);
            EXPECT_NEAR(screen.bottom(), paper.bottom(), 1);
            const double expectedLeft = justification[0] == '3'   ? text->rectWidth - width
                                        : justification[0] == '2' ? text->rectWidth / 2.0 - width / 2
                                                                  : 0;
            EXPECT_NEAR(paper.left(), expectedLeft, 2);
            // Capitals reach about the font's cap height below the box's top.
            EXPECT_NEAR(paper.top(), QFontMetricsF(font).ascent() - QFontMetricsF(font).capHeight(), 1.5);
        }
    }
}

TEST(FormText, RotatedTextLandsInsideItsBox)
{
    for (const char* justification : {"10", "11", "12"}) {
        const auto text = loaded(txtRecord({{11, justification}, {12, "300"}, {13, "420"}, {14, "50"}, {15, "100"},
                                            {26, "Sideways"}}));
        const QRect printInk = inkBounds(printed(*text));
        ASSERT_FALSE(printInk.isEmpty()) << justification;
        EXPECT_TRUE(text->viewFrame().contains(printInk)) << justification;
        const bool upright = justification[1] != '2';
        EXPECT_EQ(printInk.height() > printInk.width(), upright) << justification;
        // On screen the same drawing inside the view.
        const QRect screenInk = inkBounds(onScreen(*text));
        EXPECT_NEAR(screenInk.width(), printInk.width(), 2) << justification;
        EXPECT_NEAR(screenInk.height(), printInk.height(), 2) << justification;
        EXPECT_NEAR(screenInk.center().x(), text->rectWidth / 2, 2) << justification;
        EXPECT_NEAR(screenInk.center().y(), text->rectHeight / 2, 2) << justification;
    }
}

TEST(FormText, ColoursVisibilityAndTheMissingFont)
{
    const auto red = loaded(txtRecord({{2, "24"}, {15, "300"}, {23, "1"}, {26, "Red"}}));
    const QImage redImage = printed(*red);
    const QRect ink = inkBounds(redImage);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(redImage.pixelColor(ink.center()).blue(), redImage.pixelColor(ink.center()).green());
    bool reddish = false;
    for (int x = ink.left(); x <= ink.right(); ++x)
        reddish |= redImage.pixelColor(x, ink.center().y()) == QColor(Qt::red);
    EXPECT_TRUE(reddish);

    // Inverted: white letters on black.
    const auto inverted = loaded(txtRecord({{17, "1"}, {26, "Inverted"}}));
    const QImage invertedImage = printed(*inverted);
    EXPECT_EQ(invertedImage.pixelColor(inkBounds(invertedImage).topLeft() + QPoint(1, 1)), QColor(Qt::black));

    // Hidden on screen in the file, then hidden and shown by rules.
    const auto text = loaded(txtRecord({{19, "1"}}));
    EXPECT_TRUE(inkBounds(onScreen(*text)).isEmpty());
    int changes = 0;
    text->visibilityChanged = [&] { ++changes; };
    text->hideText();
    EXPECT_TRUE(inkBounds(printed(*text)).isEmpty());
    text->showText();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(inkBounds(onScreen(*text)).isEmpty());
    const QStringList saved = savedColumns(*text);
    EXPECT_EQ(saved[19], "1");
    EXPECT_EQ(saved[21], "0");
    EXPECT_TRUE(inkBounds(printed(*loaded(txtRecord({{18, "1"}})))).isEmpty());

    // A font that exists nowhere draws in the sans font; the shell is asked once to install fonts.
    int offers = 0;
    FormHooks::setInstallFontsHandler([&] { ++offers; });
    const auto lost = loaded(txtRecord());
    lost->fontName = lost->extendedFontName = QStringLiteral("Lost Font");
    EXPECT_FALSE(inkBounds(printed(*lost)).isEmpty());
    EXPECT_FALSE(inkBounds(onScreen(*lost)).isEmpty());
    EXPECT_EQ(offers, 1);
    FormHooks::setInstallFontsHandler({});
}

TEST(FormText, RuleLinesFollowTheirText)
{
    ZPRForm page;
    page.initFormVariables(nullptr);
    FormDefinitionText::read(page, txtRecord().join(QLatin1Char('\t')) + QStringLiteral("\nRLO\tBox1\t1\tYes\t4\t\t5\t"));
    ZPRFileObject file;
    page.formTexts[0]->save(file, page.formRules);
    const QList<QByteArray> lines = file.contents().split('\r');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "RLO\tBox1\t1\tYes\t4\t\t5\t");
}

TEST(FormText, PrintedPageHoldsItsWordsWithoutCodes)
{
    ZPRForm page;
    page.initFormVariables(nullptr);
    QFile fixture(QStringLiteral(TALLISK_FIXTURES "/texts_page.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    ASSERT_TRUE(FormDefinitionText::read(page, QString::fromUtf8(fixture.readAll())));

    const QString pdf = testing_support::makeTempFolder(QStringLiteral("pdf")) + QStringLiteral("/page.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(page.pageWidthInPoints(), page.pageHeightInPoints()), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        page.setPrintMode(true, 0);
        page.draw(painter);
    }
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString words = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const char* shown : {"Quarterly wages paid", "Amount due now", "Right aligned", "Red caption", "Sideways",
                              "Printout only"})
        EXPECT_TRUE(words.contains(QLatin1String(shown))) << shown << " in: " << words.toStdString();
    // Hidden texts are left out; the codes are not drawn; the watermark is outlines, not text.
    for (const char* absent : {"Never printed", "Screen only", "&&", "RECORDS"})
        EXPECT_FALSE(words.contains(QLatin1String(absent))) << absent << " in: " << words.toStdString();
}

// Pages read again from the same records (the pages of a set) take each caption and box as its
// first read made it: the same fitted font, box, text and written lines as a fresh read. Each page
// holds captions of its own, so an edit, a rule or the W-2 shift on one page changes no other page
// and no later read.
TEST(FormText, CaptionsReadAgainFromTheSameRecordsAreTheFreshPagesAndOwnTheirChanges)
{
    // A caption that fits, one that must shrink, a bold centred one, one of an old font name with
    // its rule, and one of a short record (its text moved to column 26).
    const QString text = QStringList{
        QStringLiteral("VER\t10"), QStringLiteral("PGP\t8.5\t11\t72\t72\t1"),
        txtRecord().join(QLatin1Char('\t')),
        txtRecord({{2, "30"}, {15, "90"}, {26, "A caption far too wide for its box"}}).join(QLatin1Char('\t')),
        txtRecord({{4, "1"}, {11, "2"}, {22, "Times"}, {26, "Bold centred"}}).join(QLatin1Char('\t')),
        txtRecord({{22, "Helveltica"}, {26, "Ruled"}}).join(QLatin1Char('\t')),
        QStringLiteral("RLO\tBox1\t1\tYes\t4\t\t5\t"),
        QStringLiteral("TXT\t0\t9\t0\tShort record"),
        QStringLiteral("BXS\t1\t2\t3\t100\t200\t50\t300\t0\t1\t0\t0\t2\t77"),
        QStringLiteral("BXS\t2\t1"),
    }.join(QLatin1Char('\n'));
    const auto written = [](const ZPRForm& page) {
        ZPRFileObject file;
        for (const auto& caption : page.formTexts)
            caption->save(file, page.formRules);
        for (const auto& box : page.formRects)
            box->save(file);
        return file.contents();
    };
    const auto state = [](const ZPRForm& page) {
        QStringList states;
        for (const auto& c : page.formTexts)
            states << QStringLiteral("%1|%2|%3|%4|%5,%6,%7,%8|%9|%10")
                          .arg(c->text, c->fontName, c->extendedFontName, QString::number(c->fontSize))
                          .arg(c->top).arg(c->bottom).arg(c->left).arg(c->right)
                          .arg(c->hideOnEntryScreen).arg(c->attributes().font.toString());
        return states;
    };
    const FormRecords fresh(text, FormRecords::LineEnds::Any);
    const auto first = pageReadFrom(fresh);
    ASSERT_EQ(first->formTexts.size(), 5u);
    ASSERT_EQ(first->formRects.size(), 2u);
    EXPECT_LT(first->formTexts[1]->fontSize, 30);   // shrunk to fit
    const QStringList expected = state(*first);
    const QByteArray expectedBytes = written(*first);

    const FormRecords kept(text, FormRecords::LineEnds::Any);
    std::vector<std::unique_ptr<ZPRForm>> pages;
    for (int n = 0; n < 4; ++n) {
        pages.push_back(pageReadFrom(kept));
        EXPECT_EQ(state(*pages.back()), expected) << n;
        EXPECT_EQ(written(*pages.back()), expectedBytes) << n;
    }

    // Changes to the third page's captions: a design-mode edit, a rule's hiding, the W-2 shift.
    ZPRForm& changed = *pages[2];
    changed.formTexts[0]->text = QStringLiteral("Edited");
    changed.formTexts[3]->hideText();
    changed.formTexts[4]->shiftLeftForW2();
    changed.formRects[0]->left = 10;
    EXPECT_NE(state(changed), expected);
    EXPECT_NE(written(changed), expectedBytes);
    for (const int n : {0, 1, 3}) {
        EXPECT_EQ(state(*pages[size_t(n)]), expected) << n;
        EXPECT_EQ(written(*pages[size_t(n)]), expectedBytes) << n;
    }
    EXPECT_EQ(state(*pageReadFrom(kept)), expected);
    EXPECT_EQ(written(*pageReadFrom(kept)), expectedBytes);
}

// The W-2 shift of the pages of a set: every page's captions move as a fresh page's do, the pages
// hold one shifted caption between them, and a page changed or shifted again afterwards changes
// no other page, nor a page read later.
TEST(FormText, TheW2ShiftOfPagesReadFromTheSameRecordsIsSharedAndStaysOnItsPages)
{
    const QString text = QStringList{
        QStringLiteral("VER\t10"), QStringLiteral("PGP\t8.5\t11\t72\t72\t1"),
        txtRecord().join(QLatin1Char('\t')),
        txtRecord({{2, "30"}, {15, "90"}, {26, "A caption far too wide for its box"}}).join(QLatin1Char('\t')),
        txtRecord({{22, "Helveltica"}, {26, "Ruled"}}).join(QLatin1Char('\t')),
        QStringLiteral("RLO\tBox1\t1\tYes\t4\t\t5\t"),
    }.join(QLatin1Char('\n'));
    const auto boxes = [](const ZPRForm& page) {
        QStringList states;
        for (const auto& c : page.formTexts)
            states << QStringLiteral("%1|%2|%3|%4").arg(c->text).arg(c->left).arg(c->right).arg(c->fontSize);
        return states;
    };
    const FormRecords fresh(text, FormRecords::LineEnds::Any);
    const auto alone = pageReadFrom(fresh);
    const QStringList unshifted = boxes(*alone);
    alone->shiftLeftForW2();
    const QStringList shifted = boxes(*alone);
    ASSERT_NE(shifted, unshifted);
    alone->shiftLeftForW2();
    const QStringList shiftedTwice = boxes(*alone);

    const FormRecords kept(text, FormRecords::LineEnds::Any);
    std::vector<std::unique_ptr<ZPRForm>> pages;
    for (int n = 0; n < 4; ++n)
        pages.push_back(pageReadFrom(kept));
    for (const auto& page : pages)
        page->shiftLeftForW2();
    for (size_t n = 0; n < pages.size(); ++n)
        EXPECT_EQ(boxes(*pages[n]), shifted) << n;
    // The records keep what pages read from the second read on.
    const ZPRForm& second = *pages[1];
    const ZPRForm& third = *pages[2];
    EXPECT_EQ(second.formTexts[0].get(), third.formTexts[0].get());   // one shifted caption
    EXPECT_NE(second.formTexts[2].get(), third.formTexts[2].get());   // a ruled caption is its page's own

    pages[1]->formTexts[1]->text = QStringLiteral("Edited");
    pages[2]->shiftLeftForW2();
    EXPECT_EQ(boxes(*pages[0]), shifted);
    EXPECT_EQ(boxes(*pages[3]), shifted);
    EXPECT_EQ(boxes(*pages[2]), shiftedTwice);
    EXPECT_NE(boxes(*pages[1]), shifted);
    EXPECT_EQ(boxes(*pageReadFrom(kept)), unshifted);

    // A page that changed a caption before its shift shifts its own caption.
    const auto edited = pageReadFrom(kept);
    edited->formTexts[0]->text = QStringLiteral("Edited");
    edited->shiftLeftForW2();
    QStringList expected = shifted;
    expected[0].replace(QStringLiteral("Text|"), QStringLiteral("Edited|"));
    EXPECT_EQ(boxes(*edited), expected);
    EXPECT_EQ(boxes(*pages[3]), shifted);
}

// A page that shifted first and changes its captions afterwards (a rule hides one, design mode
// edits one) keeps the change to itself: the pages shifted after it come out as shifted only.
TEST(FormText, AChangeAfterTheW2ShiftStaysOnThePageThatShiftedFirst)
{
    const QString text = QStringList{
        QStringLiteral("VER\t10"), QStringLiteral("PGP\t8.5\t11\t72\t72\t1"),
        txtRecord().join(QLatin1Char('\t')),
        txtRecord({{2, "30"}, {15, "90"}, {26, "Second"}}).join(QLatin1Char('\t')),
    }.join(QLatin1Char('\n'));
    const auto shown = [](const ZPRForm& page) {
        QStringList states;
        for (const auto& c : page.formTexts)
            states << QStringLiteral("%1|%2|%3|%4%5%6")
                          .arg(c->text).arg(c->left).arg(c->right)
                          .arg(c->hideOnEntryScreen).arg(c->hideOnClientPrintout).arg(c->hideOnServerPrintout);
        return states;
    };
    const FormRecords fresh(text, FormRecords::LineEnds::Any);
    const auto alone = pageReadFrom(fresh);
    alone->shiftLeftForW2();
    const QStringList shifted = shown(*alone);

    const std::pair<const char*, std::function<void(ZPRFormText&)>> changes[] = {
        {"hidden by a rule", [](ZPRFormText& c) { c.hideText(); }},
        {"edited", [](ZPRFormText& c) { c.text = QStringLiteral("Edited"); }},
    };
    for (const auto& [name, change] : changes) {
        const FormRecords kept(text, FormRecords::LineEnds::Any);
        std::vector<std::unique_ptr<ZPRForm>> pages;
        for (int n = 0; n < 7; ++n)
            pages.push_back(pageReadFrom(kept));
        pages[4]->shiftLeftForW2();
        change(*pages[4]->formTexts[0]);
        pages[5]->shiftLeftForW2();
        pages[6]->shiftLeftForW2();
        EXPECT_NE(shown(*pages[4]), shifted) << name;
        EXPECT_EQ(shown(*pages[5]), shifted) << name;
        EXPECT_EQ(shown(*pages[6]), shifted) << name;
        EXPECT_EQ(shown(*pageReadFrom(kept)), shown(*pageReadFrom(fresh))) << name;
    }
}
