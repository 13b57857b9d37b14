// Framing of payroll-data text: the line-end choice, TAB columns with padding, the tag lookup and
// strict UTF-8.
#include "import/ZPRWQDFraming.h"
#include "import/ZPRWQDSupport.h"
#include "tests/import/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QStringList linesOf(const QByteArray& text)
{
    QStringList lines;
    wqd::forEachLine(text, [&](QByteArrayView line) {
        lines.append(QString::fromUtf8(line));
        return true;
    });
    return lines;
}

} // namespace

TEST(WqdFraming, LineEnds)
{
    const struct {
        QByteArray text;
        QStringList lines;
    } cases[] = {
        // Three lines or more split as read: CR LF first, else LF, else CR.
        {"A\r\nB\r\nC", {"A", "B", "C"}},
        {"A\r\nB\r\n", {"A", "B", ""}},
        {"A\nB\nC", {"A", "B", "C"}},
        {"A\rB\rC\r", {"A", "B", "C", ""}},
        // One CR LF is too few to split at: the text splits at LF and that CR stays in its line.
        {"A\r\nB\nC\n", {"A\r", "B", "C", ""}},
        {"A\r\nB\nC\nD", {"A\r", "B", "C", "D"}},
        // A CR before a CR LF pair belongs to the line; a lone LF does not end a CR LF line.
        {"A\r\r\nB\r\nC", {"A\r", "B", "C"}},
        {"A\nX\r\nB\r\nC", {"A\nX", "B", "C"}},
        // Two lines joined by one line end stay two lines, whatever the line end.
        {"A\r\nB", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\rB", {"A", "B"}},
        {"A\n", {"A", ""}},
        {"A", {"A"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.text), c.lines) << c.text.toStdString();
}

TEST(WqdFraming, ColumnsSplitAtEveryTabAndPadToTheMinimum)
{
    EXPECT_EQ(wqd::columns("EMP\tAna\t\t Lopez \t", 6), QStringList({"EMP", "Ana", "", " Lopez ", "", ""}));
    EXPECT_EQ(wqd::columns("VER\t3.02\tA\tB\tC\tD", 4), QStringList({"VER", "3.02", "A", "B", "C", "D"}));
    EXPECT_EQ(wqd::columns("GEN", 0), QStringList({"GEN"}));
    EXPECT_EQ(wqd::columns("CMP\tSt\xC3\xA9phane", 3), QStringList({"CMP", QString::fromUtf8("St\xC3\xA9phane"), ""}));
    EXPECT_EQ(wqd::column("EMP\tAna\t\tLopez", 3), "Lopez");
    EXPECT_EQ(wqd::column("EMP\tAna\t\tLopez", 2), "");
    EXPECT_EQ(wqd::column("EMP\tAna\t\tLopez", 9), "");
    EXPECT_EQ(wqd::firstColumn("ESI\tOR"), "ESI");
    EXPECT_EQ(wqd::firstColumn("ESI"), "ESI");

    const ZPRWQDRecord record(ZPRWQDTag::RNG, ZPRWQDSupport::minimumColumns(ZPRWQDTag::RNG), "RNG\t12500.00");
    EXPECT_EQ(record.columns(), QStringList({"RNG", "12500.00", "", "", ""}));
}

// Lines of every length up to a few times the eight bytes split at once, TABs anywhere in them,
// and lines longer than the columns are made room for at once: the columns are the line split
// at every TAB, padded with columns of no text at all.
TEST(WqdFraming, ColumnViewsOfAnyLineAreItsTabSplit)
{
    std::mt19937 random(5);
    wqd::LineColumns columns;
    for (int i = 0; i < 3000; ++i) {
        const int length = i < 2990 ? int(random() % 40) : 5000 + int(random() % 5000);
        QByteArray line;
        for (int n = 0; n < length; ++n)
            line += "\tab\x09\xC3\xA9\r"[random() % 7];
        const qsizetype minimum = qsizetype(random() % 30);
        const QList<QByteArray> expected = line.split('\t');
        ASSERT_EQ(columns.split(line, minimum), std::max<qsizetype>(expected.size(), minimum)) << i;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c < expected.size()) {
                EXPECT_EQ(columns[c], expected[c]) << i << " " << c;
                EXPECT_TRUE(line.isEmpty() || !columns[c].isNull()) << i << " " << c;
            } else {
                EXPECT_TRUE(columns[c].isNull()) << i << " " << c;
            }
        }
    }
}

TEST(WqdFraming, TagsMatchWholeInAnyCase)
{
    const struct {
        QByteArray column;
        std::optional<ZPRWQDTag> tag;
    } cases[] = {
        {"VER", ZPRWQDTag::VER}, {"ver", ZPRWQDTag::VER}, {"Emp", ZPRWQDTag::EMP}, {"eMP", ZPRWQDTag::EMP},
        {"rns", ZPRWQDTag::RNS}, {"GTO", ZPRWQDTag::GTO}, {" EMP", {}}, {"EMP ", {}}, {";;EMP", {}},
        {"EM", {}}, {"EMPX", {}}, {"", {}}, {"XYZ", {}}, {"E\x0dP", {}}, {"EMP\r", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPRWQDSupport::tagOf(c.column), c.tag) << c.column.toStdString();
    // The minimum column counts of the format, the tag included.
    EXPECT_EQ(ZPRWQDSupport::minimumColumns(ZPRWQDTag::VER), 4);
    EXPECT_EQ(ZPRWQDSupport::minimumColumns(ZPRWQDTag::CMP), 38);
    EXPECT_EQ(ZPRWQDSupport::minimumColumns(ZPRWQDTag::EMP), 66);
    EXPECT_EQ(ZPRWQDSupport::minimumColumns(ZPRWQDTag::ESI), 18);
    EXPECT_EQ(ZPRWQDSupport::minimumColumns(ZPRWQDTag::RNS), 7);
}

TEST(WqdFraming, StrictUtf8)
{
    const struct {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"VER\t3.02\r\n", true},
        {QByteArray("A\0B", 3), true},
        {"Z\xC3\xBCrich", true},                 // 2 bytes
        {"\xE2\x82\xAC 12", true},               // 3 bytes
        {"\xF0\x9F\x93\x84", true},              // 4 bytes
        {"abcdefgh\xC3\xA9ijklmnop", true},      // past the eight-byte ASCII run
        {"\x80", false},                         // a continuation byte first
        {"\xC0\xAF", false},                     // overlong
        {"\xE0\x80\xAF", false},                 // overlong
        {"\xED\xA0\x80", false},                 // surrogate
        {"\xF4\x90\x80\x80", false},             // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"abc\xE2\x82", false},                  // cut off at the end
        {"\xE2\x28\xA1", false},
        {"\xFF\xFE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wqd::isUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}

// A file read piece by piece, each piece after the bytes the last one left over: at every piece
// size the pieces tell what the whole text is, characters and CR LF pairs cut between pieces too.
TEST(WqdFraming, PiecesTellWhatTheWholeTextIs)
{
    const QByteArray texts[] = {
        "VER\t3.02\r\nEMP\tAna\r\nGEN\t1\r\n",
        "A\r\nB\nC\n",
        "A\r\r\nB\r\nC",
        "A\rB\rC\r",
        "A\nX\r\nB\r\nC",
        "Z\xC3\xBCrich\r\n\xE2\x82\xAC 12\r\n\xF0\x9F\x93\x84\xC3\xA9",
        "\xEF\xBB\xBFVER\nGEN\n",
        "abc\xE2\x82",                       // cut off at the end
        "ab\xE2\x82\r\n\xAC",                // a line end inside a character
        "\xC3\xA9\xC0\xAF",                  // overlong after a good character
        "\xF0\x9F\x93",
        "\xED\xA0\x80",
        "\xC3",
        "",
    };
    for (const QByteArray& text : texts) {
        for (qsizetype size = 1; size <= std::max<qsizetype>(text.size(), 1); ++size) {
            SCOPED_TRACE(testing::Message() << text.toHex().toStdString() << " in pieces of " << size);
            wqd::PieceCheck check;
            QByteArray pending;
            for (qsizetype at = 0;; at += size) {
                const bool last = at >= text.size();
                pending += text.mid(at, size);
                const qsizetype kept = check.add(pending, last);
                pending = pending.right(kept);
                if (last)
                    break;
            }
            EXPECT_EQ(check.isUtf8(), wqd::isUtf8(text));
            if (wqd::isUtf8(text)) {
                EXPECT_EQ(check.lineEnd(), wqd::lineEndOf(text));
            }
        }
    }
}
