// What a filled page hands to the filing (counts, the element lines of the contents file) and what
// it takes back from an archived filing; read-only pages and the SSN list.
#include "tests/form/PageBuilder.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using namespace page_builder;

namespace {

QString dcn(const char* formType)
{
    QStringList line(18);
    line[0] = QStringLiteral("DCN");
    line[11] = QString::fromLatin1(formType);
    return line.join(QLatin1Char('\t'));
}

QString lines(const QStringList& records) { return records.join(QLatin1Char('\n')); }

// The fixture page with the values of one filing: a name and a value that need escaping, a
// check box, a value holding a line end, a TAB and a control character, and four matrix rows of
// which the third has no employee name.
std::unique_ptr<ZPRForm> filledFixturePage()
{
    auto p = page(fixture(QStringLiteral("efile_page.txt")));
    const std::pair<const char*, const char*> plain[] = {
        {"EIN", "12-3456789"}, {"Tips & Other", "O'Neil <b> & \"co\""}, {"Married", "1"}, {"Note", "line1\nline2\x01\tend"}};
    for (const auto& [name, value] : plain)
        field(*p, QString::fromLatin1(name)).setContents(QString::fromLatin1(value), true);
    const char* rows[4][3] = {{"Adams", "123456789", "100.00"}, {"O'Neil", "987-65-4321", "200.00"}, {"", "", ""},
                              {"Zeta", "555-55-5555", "300.00"}};
    for (qint64 row = 0; row < 4; ++row) {
        field(*p, QStringLiteral("ENameL*"), row).setContents(QString::fromLatin1(rows[row][0]), true);
        field(*p, QStringLiteral("SSN*"), row).setContents(QString::fromLatin1(rows[row][1]), true);
        field(*p, QStringLiteral("Wages*"), row).setContents(QString::fromLatin1(rows[row][2]), true);
    }
    return p;
}

// The contents file as the e-filer frames the pages' lines: each page one RptPage, its lines
// given the depth 2, the running row offset and the page number.
QString contentsFile(const QList<ZPRForm*>& pages)
{
    QString body = QStringLiteral("<KesnReports>\r\t<KesnReport Version=\"2.00\" >\r\t\t<Form Name=\"f\" >\r\t\t</Form>\r");
    qint64 rowOffset = 0;
    qint64 pageNum = 0;
    for (ZPRForm* p : pages) {
        body += QStringLiteral("\t\t<RptPage PageNum=\"%1\" FrmPage=\"f\" >\r").arg(++pageNum);
        body = p->efileForm(2, body, rowOffset, pageNum);
        rowOffset += p->getHighMatrixIndex();
        body += QStringLiteral("\t\t</RptPage>\r");
    }
    return body + QStringLiteral("\t</KesnReport>\r</KesnReports>\r");
}

// Reads the contents back the way the archive reader does: names, item numbers and values of each
// RptPage, every nonzero item number less the largest one of the pages before, into the pages.
void restore(const QString& contents, const QList<ZPRForm*>& pages)
{
    QXmlStreamReader xml(contents);
    QStringList names, itemNums, values;
    qint64 subtract = 0, largest = 0;
    qsizetype index = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("RptPage")) {
            names.clear();
            itemNums.clear();
            values.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("RptField")) {
            const auto attributes = xml.attributes();
            const qint64 itemNum = attributes.value(QLatin1String("ItemNum")).toLongLong();
            largest = std::max(largest, itemNum);
            names.append(attributes.value(QLatin1String("Name")).toString());
            itemNums.append(itemNum != 0 ? QString::number(itemNum - subtract) : attributes.value(QLatin1String("ItemNum")).toString());
            values.append(attributes.value(QLatin1String("Value")).toString());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("RptPage")) {
            subtract = largest;
            pages.at(index++)->fillFromArchive(names, itemNums, values);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(index, pages.size());
}

} // namespace

TEST(PageEFile, BodyOfAFixturePage)
{
    auto p = filledFixturePage();
    p->indent = 7;
    const QString body = p->efileForm(2, QStringLiteral("\t\t<RptPage PageNum=\"1\" FrmPage=\"efile_page\" >\r"), 3, 1);
    // The expected text is kept with LF line ends; the body ends its lines with CR.
    EXPECT_EQ(body.toStdString(), fixture(QStringLiteral("efile_page_body.txt")).replace(QLatin1Char('\n'), QLatin1Char('\r')).toStdString());
    EXPECT_EQ(p->indent, 2);
    EXPECT_EQ(p->getHighMatrixIndex(), 4);
}

TEST(PageEFile, RowsItemNumbersAndHighestRow)
{
    // Without an empty employee name every row is written.
    auto p = page(lines({fld(QStringLiteral("Total")), matrix(QStringLiteral("RecptName1"), 5), matrix(QStringLiteral("Amount*"), 5)}));
    for (qint64 row = 0; row < 5; ++row)
        field(*p, QStringLiteral("RecptName1"), row).setContents(QStringLiteral("R%1").arg(row), true);
    EXPECT_EQ(p->efileForm(0, QString(), 0, 1).count(QLatin1Char('\r')), 11);
    EXPECT_EQ(p->getHighMatrixIndex(), 5);
    // An empty recipient name cuts off its row and all after it.
    field(*p, QStringLiteral("RecptName1"), 1).setContents(QString(), true);
    EXPECT_EQ(p->efileForm(0, QString(), 0, 1).count(QLatin1Char('\r')), 3);

    // A queueable page numbers its fields outside a matrix by the page, except global variables.
    auto queued = page(lines({QStringLiteral("PGV\tY"), fld(QStringLiteral("Name")), fld(QStringLiteral("Total"), {{13, QStringLiteral("Y")}})}));
    EXPECT_EQ(queued->efileForm(0, QString(), 0, 4),
              "\t<RptField Name=\"Name\" ItemNum=\"4\" Value=\"\" />\r\t<RptField Name=\"Total\" ItemNum=\"0\" Value=\"\" />\r");
    EXPECT_EQ(queued->getHighMatrixIndex(), 0);
}

// A filed page comes back from its archive with the values it was filed with; rows that were not
// filed stay empty, a control character is gone, line ends and TABs survive.
TEST(PageEFile, ArchiveRestoreGivesBackTheFiledValues)
{
    auto filed = filledFixturePage();
    const QString contents = contentsFile({filed.get()});
    auto reopened = page(fixture(QStringLiteral("efile_page.txt")));
    restore(contents, {reopened.get()});
    EXPECT_EQ(values(*reopened),
              (QStringList{"EIN[0]=12-3456789", "Tips & Other[0]=O'Neil <b> & \"co\"", "Married[0]=1", "Note[0]=line1\nline2\tend",
                           "ENameL*[0]=Adams", "ENameL*[1]=O'Neil", "ENameL*[2]=", "ENameL*[3]=", "SSN*[0]=123-45-6789",
                           "SSN*[1]=987-65-4321", "SSN*[2]=", "SSN*[3]=", "Wages*[0]=100.00", "Wages*[1]=200.00", "Wages*[2]=",
                           "Wages*[3]="}));
}

// Pages of a queueable report carry their plain fields under their page number; every page
// gets its own values back, also behind a page with matrix rows.
TEST(PageEFile, ArchiveRestoreOfQueueablePages)
{
    const QString records = lines({QStringLiteral("PGV\tY"), fld(QStringLiteral("Name")), fld(QStringLiteral("Total"), {{13, QStringLiteral("Y")}})});
    auto first = page(records), second = page(records);
    field(*first, QStringLiteral("Name")).setContents(QStringLiteral("First"), true);
    field(*second, QStringLiteral("Name")).setContents(QStringLiteral("Second"), true);
    field(*second, QStringLiteral("Total")).setContents(QStringLiteral("12"), true);
    const QString contents = contentsFile({first.get(), second.get()});

    auto firstAgain = page(records), secondAgain = page(records);
    restore(contents, {firstAgain.get(), secondAgain.get()});
    EXPECT_EQ(values(*firstAgain), (QStringList{"Name[0]=First", "Total[0]="}));
    EXPECT_EQ(values(*secondAgain), (QStringList{"Name[0]=Second", "Total[0]=12"}));
}

TEST(PageEFile, ArchiveRestoreRules)
{
    auto p = page(lines({fld(QStringLiteral("Name")), fld(QStringLiteral("NAME")), matrix(QStringLiteral("Wages*"), 2),
                         matrix(QStringLiteral("Wages*"), 2)}));
    // A plain name shared by two fields restores both; a matrix value only the first of its row;
    // a name without an item number or a value restores nothing.
    p->fillFromArchive({"name", "Wages*", "Wages*", "Name"}, {"0", "2", "0"}, {"Ann", "20.00", "x", "late"});
    EXPECT_EQ(values(*p), (QStringList{"Name[0]=Ann", "NAME[0]=Ann", "Wages*[0]=", "Wages*[1]=20.00", "Wages*[0]=", "Wages*[1]="}));
    // A plain field takes an archived value once.
    p->fillFromArchive({"Name"}, {"0"}, {"Bob"});
    EXPECT_EQ(field(*p, QStringLiteral("Name")).returnContents(), "Ann");
}

// Statement counts of W-2 and 1099 pages, employee counts of every other page.
TEST(PageCounts, StatementsAndEmployees)
{
    auto w2 = page(lines({dcn("W2"), matrix(QStringLiteral("ENameL*"), 2), fld(QStringLiteral("EName")), matrix(QStringLiteral("RecptName1*"), 2)}));
    field(*w2, QStringLiteral("ENameL*"), 0).setContents(QStringLiteral("Lee"), true);
    field(*w2, QStringLiteral("ENameL*"), 1).setContents(QStringLiteral("Ray"), true);
    field(*w2, QStringLiteral("EName")).setContents(QStringLiteral("Other"), true);
    field(*w2, QStringLiteral("RecptName1*"), 1).setContents(QStringLiteral("Acme"), true);
    qint64 employees = 0, statements = 0;
    w2->handleCounts(employees, statements);
    // The first name field met is an ENameL: EName fields are not counted.
    EXPECT_EQ(statements, 3);
    EXPECT_EQ(employees, 0);

    auto other = page(lines({dcn("Federal"), fld(QStringLiteral("NumEmps")), fld(QStringLiteral("ENameL"))}));
    field(*other, QStringLiteral("NumEmps")).setContents(QStringLiteral("12"), true);
    field(*other, QStringLiteral("ENameL")).setContents(QStringLiteral("Lee"), true);
    employees = 5;
    other->handleCounts(employees, statements);
    EXPECT_EQ(employees, 12);   // set, not added
    EXPECT_EQ(statements, 3);

    // The second count skips a name that shows a single space.
    auto swipe = page(matrix(QStringLiteral("EName*"), 3));
    field(*swipe, QStringLiteral("EName*"), 0).setContents(QStringLiteral("Ann"), true);
    field(*swipe, QStringLiteral("EName*"), 1).setContents(QStringLiteral(" "), true);
    employees = 0;
    swipe->handleCountsSecondSwipe(employees);
    EXPECT_EQ(employees, 1);

    auto recipients = page(lines({dcn("1099"), matrix(QStringLiteral("RecptName1*"), 4)}));
    const char* names[] = {"Alice Co", "Bob", "Carol Ltd", "Dave Inc"};
    for (qint64 row = 0; row < 4; ++row)
        field(*recipients, QStringLiteral("RecptName1*"), row).setContents(QString::fromLatin1(names[row]), true);
    employees = 0;
    recipients->handle1099Counts(employees);
    EXPECT_EQ(employees, 2);   // row 1 is too short to be a name, row 3 is not looked at
}

TEST(PageCounts, W2StatementRepeatedOnTheNextPageCountsOnce)
{
    const QString records = lines({dcn("W2"), matrix(QStringLiteral("ENameF*"), 2), matrix(QStringLiteral("ENameL*"), 2), matrix(QStringLiteral("SSN*"), 2)});
    auto statementPage = [&](std::array<const char*, 3> first, std::array<const char*, 3> second) {
        auto p = page(records);
        for (int i = 0; i < 3; ++i) {
            p->formFields[size_t(i * 2)]->setContents(QString::fromLatin1(first[size_t(i)]), true);
            p->formFields[size_t(i * 2 + 1)]->setContents(QString::fromLatin1(second[size_t(i)]), true);
        }
        return p;
    };
    auto one = statementPage({"Ann", "Lee", "111-11-1111"}, {"Bob", "Ray", "222-22-2222"});
    auto two = statementPage({"BOB", "RAY", "222-22-2222"}, {"", "", "123"});
    qint64 employees = 0;
    const QString last = one->handleW2Counts(employees, QString());
    EXPECT_EQ(last, "BobRay222-22-2222");
    EXPECT_EQ(two->handleW2Counts(employees, last), "123");
    EXPECT_EQ(employees, 2);
}

TEST(PageOutput, ReadOnlyPageAndSSNs)
{
    auto p = page(lines({fld(QStringLiteral("SSN")), fld(QStringLiteral("Married"), {{15, QStringLiteral("3")}}),
                         fld(QStringLiteral("Filing"), {{15, QStringLiteral("30")}}), QStringLiteral("OPL\t1\tA\tFirst\tA"),
                         matrix(QStringLiteral("SSN*"), 2), fld(QStringLiteral("ESSN"))}));
    p->markAsReadOnly();
    EXPECT_TRUE(p->readOnly);
    for (const auto& f : p->formFields) {
        EXPECT_TRUE(f->readOnly);
        if (f->textField) {
            EXPECT_FALSE(f->textField->editable) << f->originalTitle.toStdString();
        }
    }
    EXPECT_FALSE(field(*p, QStringLiteral("Married")).fieldControl->enabled);
    EXPECT_TRUE(field(*p, QStringLiteral("Filing")).optionPicker->readOnly);

    field(*p, QStringLiteral("SSN")).setContents(QStringLiteral("111-11-1111"), true);
    field(*p, QStringLiteral("SSN*"), 1).setContents(QStringLiteral("222-22-2222"), true);
    field(*p, QStringLiteral("ESSN")).setContents(QStringLiteral("333-33-3333"), true);
    QStringList ssns{"first"};
    p->downloadSSNs(ssns);
    EXPECT_EQ(ssns, (QStringList{"first", "111-11-1111", "", "222-22-2222"}));
}
