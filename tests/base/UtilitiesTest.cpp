// Record padding, identification numbers, XML text, digits, base64, bits, folders and the
// other text helpers.
#include "base/DecimalValidations.h"
#include "base/DirectoryLocations.h"
#include "base/NumberExtensions.h"
#include "base/StringUtilities.h"
#include "base/ZPRUtilities.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

using namespace StringUtilities;

namespace {

// Each cell carries its own index, so a cell found elsewhere shows where it came from.
QStringList numbered(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("c%1").arg(i);
    return list;
}

} // namespace

TEST(Records, ValidateArrayPadsOnlyShortRecords)
{
    // The list is changed in place, and an empty record grows to the full five columns.
    QStringList empty;
    ZPRUtilities::validateArray(empty, 5);
    EXPECT_EQ(empty, QStringList({"", "", "", "", ""}));

    // The count is a minimum: a record with more columns is not cut.
    QStringList longer = numbered(6);
    ZPRUtilities::validateArray(longer, 4);
    EXPECT_EQ(longer, numbered(6));

    // A negative count is below any size and so leaves the record as it is.
    QStringList untouched = numbered(2);
    ZPRUtilities::validateArray(untouched, -3);
    EXPECT_EQ(untouched, numbered(2));
}

TEST(Records, ValidateTXTArrayMovesTheTextToTheLastButOneColumn)
{
    // Four cells are padded to ten, then the last original cell goes from index 3 to index 8, that
    // is 10 - 2, and its old place is left empty.
    QStringList text = {"TXT", "10", "20", "Hello"};
    ZPRUtilities::validateTXTArray(text, 10);
    EXPECT_EQ(text, QStringList({"TXT", "10", "20", "", "", "", "", "", "Hello", ""}));

    // With one column the first cell is also the last, so the type mark itself moves to index 3,
    // that is 5 - 2, and index 0 becomes empty.
    QStringList single = {"T"};
    ZPRUtilities::validateTXTArray(single, 5);
    EXPECT_EQ(single, QStringList({"", "", "", "T", ""}));

    // Two short and 26 long still move the text; one short or 27 long only pad.
    QStringList twoShort = numbered(8);
    ZPRUtilities::validateTXTArray(twoShort, 10);
    EXPECT_EQ(twoShort.size(), 10);
    EXPECT_EQ(twoShort.at(7), "");
    EXPECT_EQ(twoShort.at(8), "c7");

    // With nine of ten cells the last one, c8, already stands at index 8, so padding alone puts
    // the text in the right column.
    QStringList oneShort = numbered(9);
    ZPRUtilities::validateTXTArray(oneShort, 10);
    EXPECT_EQ(oneShort, numbered(9) << "");

    // 26 cells is the longest record whose text moves: c25 goes to index 38, that is 40 - 2.
    QStringList atLimit = numbered(26);
    ZPRUtilities::validateTXTArray(atLimit, 40);
    EXPECT_EQ(atLimit.at(38), "c25");
    EXPECT_EQ(atLimit.at(25), "");

    QStringList beyondLimit = numbered(27);
    ZPRUtilities::validateTXTArray(beyondLimit, 40);
    EXPECT_EQ(beyondLimit.mid(0, 27), numbered(27));
    EXPECT_EQ(beyondLimit.size(), 40);

    // A complete record keeps its last cell in the last column; nothing moves without padding.
    QStringList full = numbered(10);
    ZPRUtilities::validateTXTArray(full, 10);
    EXPECT_EQ(full, numbered(10));
}

TEST(Records, ValidateTXTArrayOnARecordWithoutColumnsOnlyPads)
{
    QStringList empty;
    ZPRUtilities::validateTXTArray(empty, 10);
    // There is no last cell to move here. The comparison holds for null and for empty strings
    // alike, because QString treats them as equal.
    EXPECT_EQ(empty, QStringList(10, QString()));
}

TEST(Text, IdentificationNumbersAndPhoneNumbers)
{
    // The helpers share one signature, so a plain function pointer lets one table cover them all.
    struct Case { QString (*op)(const QString&); QString in, out; };
    // Hyphens are put in only when the length fits: nine digits become 123-45-6789, while eight or
    // ten come back as given. Phone numbers are cut into three, three and the rest, so eleven
    // digits give "(155) 512-34567", and a text that already starts with "(" is left alone.
    // removeNonNumbers keeps minus and point, but removeNonNumbersWhole drops both, which turns
    // -1,234.50 into 123450.
    const Case cases[] = {
        {ZPRUtilities::validateEIN, "123456789", "12-3456789"},
        {ZPRUtilities::validateEIN, "12-3456789", "12-3456789"},
        {ZPRUtilities::validateEIN, "1", "1"},
        {ZPRUtilities::validateEIN, "", ""},
        {ZPRUtilities::validateSSN, "123 45 6789", "123-45-6789"},
        {ZPRUtilities::validateSSN, "123-45-6789", "123-45-6789"},
        {ZPRUtilities::validateSSN, "12345678", "12345678"},
        {ZPRUtilities::validateSSN, "1234567890", "1234567890"},
        {formatSSN, "123456789", "123-45-6789"},
        {formatSSN, "12/456789", "12/456789"},
        {formatSSN, "12345678", "12345678"},
        {formatSSN, "abcdefghi", "abc-de-fghi"},
        {validatePhoneNumber, "5551234567", "(555) 123-4567"},
        {validatePhoneNumber, "555.123.4567", "(555) 123-4567"},
        {validatePhoneNumber, "15551234567", "(155) 512-34567"},
        {validatePhoneNumber, "(555) 123-4567", "(555) 123-4567"},
        {validatePhoneNumber, "(555)1234567", "(555)1234567"},
        {validatePhoneNumber, "555-1234", "555-1234"},
        {validatePhoneNumber, "(55", "(55"},
        {validatePhoneNumber, "", ""},
        {removeNonNumbers, "$-1,234.50 USD", "-1234.50"},
        {removeNonNumbersWhole, "$-1,234.50", "123450"},
        {removeNonNumbersIncludingDashes, "12-34-5", "12345"},
        {spacesToUnderscores, " a b  c", "_a_b__c"},
        {replaceLastComponentSpaces, "/my forms/W 2 Form", "/my forms/W_2_Form"},
        {replaceLastComponentSpaces, "no slash here", "no_slash_here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.op(c.in), c.out) << c.in.toStdString();
}

TEST(Text, Predicates)
{
    EXPECT_TRUE(missingDecimal("1234"));
    EXPECT_FALSE(missingDecimal("12.34"));
    EXPECT_EQ(occurrenceCountOfCharacter("a/b/c/", '/'), 3);
    // The low byte of U+0100 is zero. A comparison cut down to eight bits would miss it here and
    // find a NUL in the next check.
    EXPECT_EQ(occurrenceCountOfCharacter(QStringLiteral("\u0100A"), QChar(u'\u0100')), 1);
    EXPECT_EQ(occurrenceCountOfCharacter(QStringLiteral("\u0100A"), QChar(u'\u0000')), 0);

    // The part before the @ may contain a space; the last label after it needs at least two
    // letters and no digits.
    for (const char* good : {"a@b.co", "first.last@mail.example.org", "x y@sub-1.dom.info"})
        EXPECT_TRUE(validateEMail(good)) << good;
    for (const char* bad : {"a@b.c", "@b.com", "a@b", "a@b.com ", "a@b.c0m", ""})
        EXPECT_FALSE(validateEMail(bad)) << bad;

    // The first character decides: X, x or 1 is true whatever follows, so "Xylophone" and "10"
    // count.
    for (const char* yes : {"X", "x", "1", "Xylophone", "10"})
        EXPECT_TRUE(ZPRUtilities::stringToBoolean(yes)) << yes;
    // A leading space hides the 1, and words such as "true" are not understood.
    for (const char* no : {"", "0", "Y", "true", " 1"})
        EXPECT_FALSE(ZPRUtilities::stringToBoolean(no)) << no;
    // The written form "1" is one that stringToBoolean() reads as true, and "0" one it reads as
    // false, so values survive a round trip.
    EXPECT_EQ(ZPRUtilities::booleanToString(true), "1");
    EXPECT_EQ(ZPRUtilities::booleanToString(false), "0");
    EXPECT_TRUE(ZPRUtilities::debugModeActive());
}

TEST(Text, XmlEscapingGoesAmpersandFirst)
{
    // The NUL is added as a QChar, because a character literal would end at it. A NUL at the end
    // is dropped but one in the middle stays, and U+0100 must survive although its low byte is
    // zero. Existing entities are not recognised, so text may pass through only once: "&amp;"
    // turns into "&amp;amp;".
    const QChar nul(u'\0');
    const struct { QString in, out; } cases[] = {
        {"a&b<c'd", "a&amp;b&lt;c&apos;d"},
        {"&amp;", "&amp;amp;"},
        {"\"x\" > y", "&quot;x&quot; &gt; y"},
        {QString("abc") + nul, "abc"},
        {QString(nul), ""},
        {QString("a") + nul + "b", QString("a") + nul + "b"},
        {QStringLiteral("ab\u0100"), QStringLiteral("ab\u0100")},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPRUtilities::validateXML(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(ZPRUtilities::validateXML(QString()), "");
    // EXPECT_EQ above cannot tell null from empty, so this is checked on its own.
    EXPECT_FALSE(ZPRUtilities::validateXML(QString()).isNull());
}

TEST(Text, FormNameToFileNameLeavesExistingPathsAlone)
{
    const QString folder = testing_support::makeTempFolder("form names");
    const QString existing = folder + "/My Form.YDL";
    QFile file(existing);
    // Opening for writing creates the file; the test needs it on disk, since existence is what
    // protects the name from being changed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ZPRUtilities::formNameToFileName(existing), existing);
    // No such file exists, so the spaces after the last slash become underscores while the folder
    // part stays as it is.
    EXPECT_EQ(ZPRUtilities::formNameToFileName(folder + "/Missing Form 2.YDL"),
              folder + "/Missing_Form_2.YDL");
}

TEST(Text, CsvRowsKeepQuotedCommasBreaksAndQuotes)
{
    const QList<QStringList> rows =
        csvRows("a,b\n\"c,d\",\"e\"\"f\"\r\n\"multi\nline\",\n\nlast");
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringList({"a", "b"}));
    // Inside quotes a comma is text and a doubled quote is one quote; the \r\n after them ends the
    // row without leaving a \r in the cell.
    EXPECT_EQ(rows[1], QStringList({"c,d", "e\"f"}));
    // The comma at the end of the line opens one more cell, which is empty.
    EXPECT_EQ(rows[2], QStringList({"multi\nline", ""}));
    // A blank line is not skipped; it is a row with one empty cell.
    EXPECT_EQ(rows[3], QStringList({""}));
    EXPECT_EQ(rows[4], QStringList({"last"}));
    // A line break at the very end closes the last row and does not start another.
    EXPECT_EQ(csvRows("x,y\n").size(), 1);
    EXPECT_TRUE(csvRows("").isEmpty());
}

TEST(Base64, DecoderFollowsItsOwnPaddingRules)
{
    // Four characters make three bytes. Characters outside the alphabet, line breaks included, are
    // skipped before the groups are formed. A partial group counts only when "=" closes it: "SG=="
    // holds 18 and 6, and 18 * 4 + 6 / 16 = 72 is "H". A single character before "=" has just six
    // bits, too few for a byte.
    const struct { QString in; QByteArray out; } cases[] = {
        {"SGVsbG8=", "Hello"},
        {"SGVsbG8h", "Hello!"},
        {"SGVsbG8", "Hel"},          // five bytes without "=": the incomplete group is lost
        {"SGVs\r\nbG8h\n", "Hello!"},
        {"*SG Vs!bG8h", "Hello!"},
        {"SG==", "H"},
        {"SGU=", "He"},
        {"SG=VsbG8h", "H"},          // nothing is read after the first "="
        {"S=", ""},
        {"=", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64DataFromString(c.in), c.out) << c.in.toStdString();
    // The decoded byte is 0xE9, which is é in Latin-1; as UTF-8 it would be an incomplete
    // sequence.
    EXPECT_EQ(fromBase64String("6Q=="), QStringLiteral("\u00e9"));
}

TEST(Base64, EncoderBreaksLinesAndRoundTrips)
{
    EXPECT_EQ(base64StringFromData({}, 0), "");
    EXPECT_EQ(base64StringFromData("Hello", 0), "SGVsbG8=");
    // The second argument is the line length in characters. A break follows each full line, the
    // last one included, so the text ends with a line break.
    EXPECT_EQ(base64StringFromData("Hello!", 4), "SGVs\nbG8h\n");
    EXPECT_EQ(base64StringFromData("Hello!", 8), "SGVsbG8h\n");
    // The é is encoded as the single byte 0xE9, which gives six bytes and no padding.
    EXPECT_EQ(toBase64String(QStringLiteral("Hello\u00e9")), "SGVsbG/p\n");

    QByteArray bytes;
    // One byte is added at the end of each round, so length is also the size of the data. The run
    // covers the three padding cases and the places where lines break.
    for (int length = 0; length <= 200; ++length) {
        const QString text = base64StringFromData(bytes, 0);
        QString unbroken = text;
        unbroken.remove('\n');
        // Qt's encoder writes no line breaks, so they are taken out before the comparison.
        EXPECT_EQ(unbroken.toLatin1(), bytes.toBase64()) << length;
        // A length of 0 still breaks lines, after 120 characters, which hold 90 bytes. The byte
        // count is first rounded up to a full group: 88 bytes make 30 groups, a full line and one
        // break, while 87 make 29 and none.
        EXPECT_EQ(text.count('\n'), (length + 2) / 3 * 3 / 90) << length;
        EXPECT_EQ(base64DataFromString(text), bytes) << length;
        // The cast keeps the low eight bits. Because 37 is odd, the values do not repeat within
        // these 201 steps, and bytes above 127 occur too.
        bytes.append(char(length * 37 + 11));
    }
}

TEST(Numbers, BitsCountFromTheTopOfEachLittleEndianByte)
{
    using namespace NumberExtensions;
    // Bit 0 is the top bit of the lowest byte. In general the mask is 0x80 >> (bit % 8), shifted
    // left by 8 * (bit / 8): bit 15 gives 0x01 in the second byte, that is 0x0100, and bit 8 gives
    // 0x8000.
    EXPECT_TRUE(bitTest(0x80, 0));
    EXPECT_FALSE(bitTest(0x80, 7));
    EXPECT_TRUE(bitTest(0x01, 7));
    EXPECT_TRUE(bitTest(0x0100, 15));
    EXPECT_EQ(bitSet(0, 8), 0x8000);
    // Bit 56 is the top bit of the highest byte and thus the sign bit, so setting it alone gives
    // the smallest qint64.
    EXPECT_EQ(bitSet(0, 56), std::numeric_limits<qint64>::min());
    EXPECT_EQ(bitSet(0, 63), qint64(0x0100000000000000));
    EXPECT_EQ(bitClear(-1, 63), ~qint64(0x0100000000000000));
    EXPECT_EQ(bitClear(0x8000, 8), 0);
    // Bit numbers outside 0 to 63 read as not set and leave the value unchanged. -1 has each bit
    // set, so false can only come from the range check.
    for (int outside : {-1, 64, 1000}) {
        EXPECT_FALSE(bitTest(-1, outside));
        EXPECT_EQ(bitSet(5, outside), 5);
        EXPECT_EQ(bitClear(5, outside), 5);
    }
    for (int bit = 0; bit < 64; ++bit) {
        EXPECT_TRUE(bitTest(bitSet(0, bit), bit));
        EXPECT_EQ(bitClear(bitSet(0, bit), bit), 0);
    }
}

TEST(Numbers, NotANumberDecimalBecomesZero)
{
    // A sum that is not a number would spoil further arithmetic, so it is replaced by zero; other
    // amounts pass through unchanged.
    EXPECT_TRUE(DecimalValidations::validate(platform::Decimal::notANumber()).isZero());
    const platform::Decimal amount = platform::Decimal::fromString(u"12.50");
    EXPECT_EQ(DecimalValidations::validate(amount).toFixed(2), "12.50");
    EXPECT_EQ(DecimalValidations::validate(amount), amount);
}

TEST(Folders, SupportFoldersAreCreatedWhenMissing)
{
    const QString root = platform::applicationSupportRoot();
    // The folder may be left from an earlier run, and then the test would not show that it gets
    // created.
    QDir(root + "/Tallisk").removeRecursively();
    const std::optional<QString> own = DirectoryLocations::applicationSupportDirectory();
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, root + "/Tallisk");
    EXPECT_TRUE(QFileInfo(*own).isDir());
    EXPECT_EQ(DirectoryLocations::applicationSupportDirectory(), own);   // already there

    const std::optional<QString> efiling = DirectoryLocations::efilingApplicationSupportDirectory();
    ASSERT_TRUE(efiling);
    EXPECT_EQ(*efiling, root + "/Sendwick");
    EXPECT_TRUE(QFileInfo(*efiling).isDir());
    // The result is the path of a file; the folder around it must exist after the call.
    EXPECT_EQ(DirectoryLocations::efileClientConfigurationPath(), root + "/Kestrin/prtowlbn.CFG");
    EXPECT_TRUE(QFileInfo(root + "/Kestrin").isDir());

    // The old text shows that a successful call clears the error, so callers can test it for being
    // empty.
    QString error = "stale";
    // Both levels are made in one call, the missing parent included.
    EXPECT_EQ(DirectoryLocations::findOrCreateDirectory("Deep/Er", &error), root + "/Deep/Er");
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(root + "/Deep/Er").isDir());
}

TEST(Folders, AFolderThatCannotBeMadeIsLoggedAndAnswersNothing)
{
    const QString root = platform::applicationSupportRoot();
    QDir(root + "/Sendwick").removeRecursively();
    // A plain file with the folder's name is in the way, so the folder cannot be created. An
    // existing folder has to be removed first, or the file could not be opened.
    QFile blocker(root + "/Sendwick");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString error;
    EXPECT_FALSE(DirectoryLocations::findOrCreateDirectory("Sendwick", &error));
    EXPECT_FALSE(error.isEmpty());
    // The caller gets no path, and the reason is found only in the system log, which is read next.
    EXPECT_FALSE(DirectoryLocations::efilingApplicationSupportDirectory());
    QFile log(platform::systemLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Unable to find or create application support directory:"));
    // The folder of this name is needed by other tests, which would fail while the file is there.
    blocker.remove();
}

TEST(Alerts, DebugAlertIsShownLaterOnTheMainThread)
{
    // The presenter has to exist before the alert is raised, since it collects what would
    // otherwise be shown.
    platform::ScriptedPresenter presenter;
    ZPRUtilities::debugAlert("Something broke");
    // The alert is only queued at this point, so the caller goes on without waiting for an answer.
    EXPECT_TRUE(presenter.alerts().empty());
    // Running the event loop once delivers the queued alert.
    QCoreApplication::processEvents();
    const auto alerts = presenter.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error!");
    EXPECT_EQ(alerts[0].text, "Something broke");
    EXPECT_EQ(alerts[0].buttons, QStringList({"OK"}));
}

// The ink of the drawn text, as a rectangle of the image.
static QRect inkBounds(const QImage& image)
{
    // Starts as a null rectangle, which the union with the first dark pixel simply replaces;
    // without ink it stays null. Pale pixels at smoothed edges lie above the limit of 128 and are
    // left out.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(Drawing, TextIsCentredOnThePointAndTurnsCounterClockwise)
{
    QFont font("DejaVu Sans");
    // A size in pixels does not depend on the screen resolution, so the limits below hold on
    // different machines.
    font.setPixelSize(20);
    auto draw = [&](const QString& text, double angle) {
        QImage image(240, 240, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The function turns the painter for its text and must put the transform back, or whatever
        // is drawn next would be turned too.
        const QTransform before = painter.transform();
        drawWithBasePoint(painter, text, QPointF(120, 120), angle, font, Qt::black);
        EXPECT_EQ(painter.transform(), before);
        // Painting has to end before the pixels of the image are read.
        painter.end();
        return inkBounds(image);
    };

    const QRect level = draw("HHHHHHHH", 0);
    // Eight letters in a row are much wider than high, which tells a level line from an upright
    // one.
    EXPECT_GT(level.width(), 2 * level.height());
    EXPECT_NEAR(level.center().x(), 120, 3);
    // The limit across the line is wider than along it, because capitals without descenders fill
    // only part of the line height.
    EXPECT_NEAR(level.center().y(), 120, 6);

    // At 90 degrees the two axes change places, and so do the limits of 3 and 6.
    const QRect upright = draw("HHHHHHHH", 90);
    EXPECT_GT(upright.height(), 2 * upright.width());
    EXPECT_NEAR(upright.center().y(), 120, 3);
    EXPECT_NEAR(upright.center().x(), 120, 6);

    // Turned counter-clockwise the text reads upwards, so its start lies below the point.
    const QRect start = draw("HHHH" + QString(24, ' '), 90);
    // The spaces widen the text without leaving ink, so the four letters sit at its start, away
    // from the point. y grows downwards in the image, so more than 125 means below 120.
    EXPECT_GT(start.top(), 125);
}
