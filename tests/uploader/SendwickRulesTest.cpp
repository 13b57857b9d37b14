// The upload client's pure rules: its configuration, switches, page tests, closing address,
// multipart framing, chunking and the server's short answers.
#include "platform/TextEncoding.h"
#include "uploader/PageRules.h"
#include "uploader/SendwickConfig.h"
#include "uploader/WindowPlacement.h"
#include "uploader/webview/Multipart.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace sendwick;

namespace {

// As the program writes it: CR line ends, TAB indents, Mac Roman, no declaration.
QByteArray configText(const QStringList& dropped = {}, const QString& home = QStringLiteral("/home/jos\u00e9"))
{
    // The structural lines share the empty name, so dropping an element by name removes just its
    // one line and the rest stays well-formed XML.
    const QList<QPair<QString, QString>> lines = {
        {"", "<config>"}, {"", "\t<id>"}, {"ein", "\t\t<ein value=\"12-3456789\" />"},
        {"vendor", "\t\t<vendor value=\"ZEL318\" />"}, {"isTest", "\t\t<isTest value=\"false\" />"},
        {"customerNumber", "\t\t<customerNumber value=\"C-7\" />"}, {"", "\t</id>"}, {"", "\t<files>"},
        {"header", "\t\t<header value=\"" + home + "/header.xml\" />"},
        {"payload", "\t\t<payload value=\"" + home + "/payload.zip\" />"},
        {"enablelogging", "\t\t<enablelogging value=\"true\" />"},
        {"logfilepath", "\t\t<logfilepath value=\"" + home + "/efilelog.txt\" />"},
        {"outputfilepath", "\t\t<outputfilepath value=\"" + home + "/efileResponse.txt\" />"},
        {"", "\t</files>"}, {"", "</config>"}};
    QString text;
    for (const auto& [name, line] : lines) {
        if (!dropped.contains(name))
            text += line + "\r";
    }
    // The é in the default home becomes the single byte 0x8E in Mac Roman, which is not valid
    // UTF-8 on its own. With no declaration in the text, a reader that took it for UTF-8 could not
    // get the paths back.
    return platform::toMacRoman(text);
}

} // namespace

TEST(SendwickConfig, ReadsEveryValueInItsMacRomanText)
{
    const SendwickConfig config = SendwickConfig::read(configText());
    EXPECT_EQ(config.ein, "12-3456789");
    EXPECT_EQ(config.vendor, "ZEL318");
    // The switch stays text here, because the header sent to the server is decided from the exact
    // text; enableLogging below is compared as a truth value.
    EXPECT_EQ(config.isTest, "false");
    EXPECT_EQ(config.customerNumber, "C-7");
    EXPECT_EQ(config.header, QStringLiteral("/home/jos\u00e9/header.xml"));
    EXPECT_EQ(config.payload, QStringLiteral("/home/jos\u00e9/payload.zip"));
    EXPECT_EQ(config.logFilePath, QStringLiteral("/home/jos\u00e9/efilelog.txt"));
    EXPECT_EQ(config.outputFilePath, QStringLiteral("/home/jos\u00e9/efileResponse.txt"));
    EXPECT_EQ(config.enableLogging, true);
    EXPECT_FALSE(config.missingElement);
}

// Reading goes element by element and stops at the first required one that is absent, leaving its
// path in missingElement. Values read before that point are kept and later ones stay unset.
TEST(SendwickConfig, MissingPartsStopTheReadingWhereTheyAre)
{
    // The customer number is the exception among the dropped elements: its absence neither stops
    // the reading nor counts as missing.
    const SendwickConfig noCustomer = SendwickConfig::read(configText({"customerNumber"}));
    EXPECT_EQ(noCustomer.customerNumber, "");   // sent empty, not left out
    EXPECT_FALSE(noCustomer.missingElement);

    const SendwickConfig noOutput = SendwickConfig::read(configText({"outputfilepath"}));
    EXPECT_EQ(noOutput.missingElement, "./files/outputfilepath");
    EXPECT_EQ(noOutput.logFilePath, QStringLiteral("/home/jos\u00e9/efilelog.txt"));
    EXPECT_FALSE(noOutput.outputFilePath);
    // The text still says enablelogging is true, and says so above the place of the dropped line.
    // The switch is off all the same, so it is taken only after the output path, whatever the
    // order in the file.
    EXPECT_FALSE(noOutput.enableLogging);

    const SendwickConfig noEin = SendwickConfig::read(configText({"ein"}));
    EXPECT_EQ(noEin.missingElement, "./id/ein");
    // The vendor line is still in the text; it is unset because the reading ended at ein, the
    // element before it.
    EXPECT_FALSE(noEin.vendor);

    // Not XML at all: nothing set and nothing missing; start-up goes on.
    for (const QByteArray& broken : {QByteArray("<config><id>"), QByteArray(), QByteArray("plain text")}) {
        const SendwickConfig none = SendwickConfig::read(broken);
        // Even the customer number is unset here, unlike the empty string it gets when a readable
        // configuration merely lacks the element.
        EXPECT_FALSE(none.ein || none.customerNumber || none.outputFilePath || none.enableLogging || none.missingElement);
    }
}

TEST(SendwickConfig, LoggingIsOnOnlyForTheExactTexts)
{
    QByteArray text = configText();
    // Only the logging line holds the value "true", since isTest is "false", so the replacement
    // touches nothing else.
    text.replace("value=\"true\"", "value=\"True\"");
    EXPECT_EQ(SendwickConfig::read(text).enableLogging, false);

    // An absent content and an empty one are separate cases, though both mean off. Only the single
    // byte "1" switches logging on: a trailing line end or a leading blank is enough to leave it
    // off.
    struct Case { std::optional<QByteArray> content; bool on; };
    for (const Case& c : {Case{QByteArray("1"), true}, Case{QByteArray("1\n"), false}, Case{QByteArray(" 1"), false},
                          Case{QByteArray("0"), false}, Case{std::nullopt, false}, Case{QByteArray(), false}}) {
        SCOPED_TRACE(c.content.value_or("<missing>").toStdString());
        EXPECT_EQ(loggingSwitchIsOn(c.content), c.on);
    }
}

TEST(SendwickRules, ArgumentOneNamesTheServerOnlyWhenItBeginsWithHttp)
{
    const QString fallback = QStringLiteral("https://efile.example/");
    struct Case { std::optional<QString> argument; QString base; };
    for (const Case& c : {Case{QString("1"), fallback}, Case{QString("0"), fallback}, Case{QString(), fallback},
                          Case{std::nullopt, fallback}, Case{QString("HTTP://x"), fallback}, Case{QString(" http://x"), fallback},
                          Case{QString("https://127.0.0.1:9"), "https://127.0.0.1:9"}}) {
        SCOPED_TRACE(c.argument.value_or("<none>").toStdString());
        EXPECT_EQ(baseAddressFromArgument(c.argument, fallback), c.base);
    }
}

// What counts is the text after the last slash: it must begin with the page's name in this exact
// case, followed by a question mark. An empty query is enough. In "uploadhistory.aspx?s=1/x" the
// last slash lies inside the query, leaving "x" to be tested, so neither test holds.
TEST(SendwickRules, PageTestsNeedTheNameAndAQuery)
{
    struct Case { const char* url; bool header; bool payload; };
    for (const Case& c : {Case{"https://h//public/server/uploadheader.aspx?s=1", true, false},
                          Case{"https://h/uploadheader.aspx", false, false},
                          Case{"https://h/UploadHeader.aspx?x", false, false},
                          Case{"https://h/a/uploadhistory.aspx?", false, true},
                          Case{"https://h/uploadhistory.aspx?s=1/x", false, false},
                          Case{"uploadheader.aspx?a?b", true, false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(isHeaderUploadUrl(QString::fromLatin1(c.url)), c.header);
        EXPECT_EQ(isPayloadUploadUrl(QString::fromLatin1(c.url)), c.payload);
    }
}

TEST(SendwickRules, TheClosingAddressGivesTheStatusInEveryLocale)
{
    // A locale that writes "45,50" must not reach the status.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null for a locale that is not installed, and the French one is tried only
    // if the German one fails.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // An address counts as completed when a kfid field, in any case, is followed by a further
    // field. "kfid=9&total" therefore completes with 0.00, while "KFID=123" alone shows its key
    // but does not. With "id=9&inv=3" the wrong first name discards the invoice too. The amount is
    // read up to the first character that is no part of a number: "12.345abc" gives 12.345, shown
    // as 12.35.
    struct Case { const char* last; const char* status; bool completed; };
    for (const Case& c : {Case{"closeme&kfid=123&inv=45.5", "KFID = 123, Invoice = 45.50", true},
                          Case{"closeme&KFID=123", "KFID = 123, Invoice = 0.00", false},
                          Case{"closeme", "KFID = , Invoice = 0.00", false},
                          Case{"closeme?x=1", "KFID = , Invoice = 0.00", false},
                          Case{"closeme&kfid=9&total", "KFID = 9, Invoice = 0.00", true},
                          Case{"closeme&kfid=9&inv=12.345abc", "KFID = 9, Invoice = 12.35", true},
                          Case{"closeme&id=9&inv=3", "KFID = , Invoice = 0.00", false},
                          Case{"closeme&kfid=K123&inv=45.5", "KFID = K123, Invoice = 45.50", true}}) {
        SCOPED_TRACE(c.last);
        const auto closing = closingAddress(QStringLiteral("https://h//public/server/") + QString::fromLatin1(c.last));
        // An assertion rather than an expectation, because the lines below dereference the result.
        ASSERT_TRUE(closing);
        EXPECT_EQ(closingStatus(*closing), QString::fromLatin1(c.status));
        EXPECT_EQ(closing->completed, c.completed);
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, previous.c_str());
    // The name must open the last path component: "xcloseme" has a letter before it, and in the
    // second address the last component is "next".
    EXPECT_FALSE(closingAddress("https://h/xcloseme&kfid=1&inv=2"));
    EXPECT_FALSE(closingAddress("https://h/closeme/next"));
    if (!comma)
        GTEST_LOG_(INFO) << "no comma-decimal locale installed; the table ran in the C locale";
}

TEST(SendwickRules, MultipartFramingIsExact)
{
    // The last argument is written ahead of the first boundary; the call with two parts further
    // down omits it and its body starts directly with the boundary.
    const auto framed = [](const QByteArray& data) {
        return webview::multipartBody("0xKhTmLbOuNdArY", {{"form-data; filename=\"@\"", "application/octet-stream", data}},
                                      "\r\n\r\n");
    };
    EXPECT_EQ(framed("AB"), QByteArray("\r\n\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; filename=\"@\"\r\n"
                                       "Content-Type: application/octet-stream\r\n\r\nAB\r\n--0xKhTmLbOuNdArY--\r\n"));
    // Empty data keeps its whole frame: the blank line after the headers is followed at once by
    // the line end that belongs to the closing boundary.
    EXPECT_EQ(framed({}), QByteArray("\r\n\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; filename=\"@\"\r\n"
                                     "Content-Type: application/octet-stream\r\n\r\n\r\n--0xKhTmLbOuNdArY--\r\n"));
    // A part without a content type gets no Content-Type line at all, and the closing boundary
    // with its two extra dashes comes once, after the last part.
    EXPECT_EQ(webview::multipartBody("B", {{"form-data; name=\"a\"", {}, "1"}, {"form-data; name=\"b\"", "text/plain", "2"}}),
              QByteArray("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
                         "--B\r\nContent-Disposition: form-data; name=\"b\"\r\nContent-Type: text/plain\r\n\r\n2\r\n--B--\r\n"));
}

// The count is the length divided by 102400, rounded down, plus one, so it is not the number of
// chunks planned. 102400 bytes make one chunk but count as 2, and an empty file has no chunk but
// counts as 1. 250000 bytes give two full chunks and 45200 left over, and there both come to 3.
TEST(SendwickRules, ChunkPlanAndCount)
{
    struct Case { qint64 length; std::vector<qint64> sizes; qint32 count; };
    for (const Case& c : {Case{0, {}, 1}, Case{102400, {102400}, 2}, Case{102401, {102400, 1}, 2},
                          Case{250000, {102400, 102400, 45200}, 3}, Case{5, {5}, 1}}) {
        SCOPED_TRACE(c.length);
        std::vector<qint64> sizes;
        qint64 next = 0;
        for (const Chunk& chunk : chunkPlan(c.length)) {
            // Each chunk must start where the one before ended, so the plan has neither gaps nor
            // overlaps.
            EXPECT_EQ(chunk.offset, next);
            next += chunk.size;
            sizes.push_back(chunk.size);
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(chunkCount(c.length), c.count);
    }
}

TEST(SendwickRules, ServerReplies)
{
    // The reply is judged by its leading integer, which must not be zero: "3abc" reads as 3, a
    // negative number counts, and so does one too large for any integer type.
    for (const char* yes : {"1", "12", "3abc", " 7", "-2", "0001", "99999999999999999999"})
        EXPECT_TRUE(einIsEnrolled(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"0", "", "abc", "-0", "+0", "x1", "000"})
        EXPECT_FALSE(einIsEnrolled(QString::fromLatin1(no))) << no;

    // A reply needs exactly one bar to be split into key and address. An empty side is unset
    // rather than an empty string, and with no bar or two of them both sides are unset.
    struct Case { const char* reply; std::optional<QString> key; std::optional<QString> base; };
    for (const Case& c : {Case{"K|https://h/u", "K", "https://h/u"}, Case{"K", {}, {}}, Case{"|https://h/u", {}, "https://h/u"},
                          Case{"K|", "K", {}}, Case{"a|b|c", {}, {}}, Case{"", {}, {}}}) {
        SCOPED_TRACE(c.reply);
        const SessionReply session = parseSessionReply(QString::fromLatin1(c.reply));
        EXPECT_EQ(session.sessionKey, c.key);
        EXPECT_EQ(session.baseUploadUrl, c.base);
    }

    // Only the exact lower-case text gives "1"; an unset value gives "0" like any other text.
    EXPECT_EQ(isTestHeader(QString("true")), "1");
    for (const std::optional<QString>& other : {std::optional<QString>("True"), std::optional<QString>(""),
                                                std::optional<QString>("false"), std::optional<QString>()})
        EXPECT_EQ(isTestHeader(other), "0");
}

TEST(SendwickRules, LoggedKeysAndQueriesAreRedacted)
{
    // A long key keeps its first four characters, enough to tell log entries apart; a key as short
    // as "abc" shows none of its own.
    EXPECT_EQ(redactedKey("SESSIONKEY-0042"), QStringLiteral("SESS…"));
    EXPECT_EQ(redactedKey("abc"), QStringLiteral("…"));
    // Everything after the question mark is replaced, and an address without one comes back
    // unchanged.
    EXPECT_EQ(redactedUrl("https://h//public/server/login.aspx?SESSIONKEY-0042"), QStringLiteral("https://h//public/server/login.aspx?…"));
    EXPECT_EQ(redactedUrl("https://h/closeme&kfid=1"), "https://h/closeme&kfid=1");
}

// The client's window, frame and all, lies inside the free area of the screen it goes on, in its
// middle, wherever that screen stands among the others: at its own size where that fits, else as
// large as fits.
TEST(SendwickRules, TheWindowLiesWholeInTheMiddleOfItsScreen)
{
    // Left, top, right and bottom: the frame adds 8 to the width and 34 to the height. On the
    // 1024x744 area this leaves 1016x710 for the window, and on 800x600 it leaves 792x566.
    const QMargins frame(4, 30, 4, 4);
    const struct { QRect available; QSize size; } cases[] = {
        {{0, 0, 1600, 1160}, {1024, 768}},        // a 1600x1200 screen less its panel
        {{1600, 0, 1920, 1080}, {1024, 768}},     // the screen right of it
        {{-1280, 200, 1280, 1024}, {1024, 768}},  // one left of the primary, lower
        {{0, 24, 1024, 744}, {1016, 710}},        // too small for the window and its frame
        {{0, 0, 800, 600}, {792, 566}},
    };
    for (const auto& c : cases) {
        // The result is the window without its frame, so the margins are added back before testing
        // that the whole lies on the screen.
        const QRect placed = sendwick::windowPlacement(c.available, QSize(1024, 768), frame);
        const QRect outer = placed.marginsAdded(frame);
        EXPECT_EQ(placed.size(), c.size) << c.available.x() << "," << c.available.y();
        EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                                 << outer.height();
        // One pixel of tolerance covers the integer halving in the placement and in
        // QRect::center().
        EXPECT_LE(std::abs(outer.center().x() - c.available.center().x()), 1);
        EXPECT_LE(std::abs(outer.center().y() - c.available.center().y()), 1);
    }
}
