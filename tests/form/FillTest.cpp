// Filling a page by field name, matrix row and payroll item, and cloning pages.
#include "base/ZPRDateObject.h"
#include "form/PayrollDataSources.h"
#include "tests/form/PageBuilder.h"

#include <gtest/gtest.h>

#include <QMap>
#include <set>

using namespace page_builder;
using platform::Decimal;

namespace {

// The names of the fields that hold a text.
std::set<QString> filled(const ZPRForm& page)
{
    // A matrix field is listed as its title plus "@" and its row, so row 1 of "ENameL*" reads
    // "ENameL*@1". Fields that share a title and row merge into one entry, so tests that must tell
    // such fields apart read formFields by position instead.
    std::set<QString> names;
    for (const auto& field : page.formFields)
        if (!field->returnContents().isEmpty())
            names.insert(field->originalTitle + (field->isMatrix() ? QStringLiteral("@%1").arg(field->matrixIndex) : QString()));
    return names;
}

const ContentObject kValue = ContentObject::text(QStringLiteral("V"));

// Answers the page's payroll questions from maps the test fills in, and keeps a log of the account
// lookups so that a test can check their arguments as well as the result.
class FakeReader : public ZPRPayrollDataLink {
public:
    bool pimAppearsInNameMatching(qint64 pimID) const override { return namedItems.contains(pimID); }
    // QMap::value gives an empty string for a state that is not in the map and adds no entry. The
    // test of an unknown state relies on that empty answer.
    QString returnWithholdingID(const QString& state) override { return withholding.value(state); }
    QString returnUnemploymentID(const QString& state) override { return unemployment.value(state); }
    QString returnAccountID(qint32 matchKind, const QString& match) override
    {
        // Logs each call as kind, colon, match, for example "2:5056". A surplus or repeated lookup
        // would lengthen the list and fail the comparison.
        calls.append(QStringLiteral("%1:%2").arg(matchKind).arg(match));
        return QStringLiteral("TCD-1");
    }
    QList<qint64> namedItems;
    QMap<QString, QString> withholding, unemployment;
    QStringList calls;
};

using Sums = QMap<qint64, Decimal>;
// Keeps one map for each of the four lookups, so a test can give the same item a different amount
// in each and see from the page which one was used. An item missing from a map gives nullopt,
// which is distinct from a sum of zero.
struct FakeEmployees : ZPREmployeeItemSums {
    std::optional<Decimal> find(const Sums& sums, const ZPRDateObject& period, qint64 pim) const
    {
        // The year is noted before the item is looked up, so lookups that find nothing are
        // recorded too. The set is mutable because the overridden lookups are const.
        years.insert(period.year());
        // The map is const here, so reading it with [] cannot insert an entry for an unknown item.
        return sums.contains(pim) ? std::optional(sums[pim]) : std::nullopt;
    }
    std::optional<Decimal> returnELITotal(const ZPRDateObject& p, qint64 pim) const override { return find(eliTotal, p, pim); }
    std::optional<Decimal> returnELIWages(const ZPRDateObject& p, qint64 pim) const override { return find(eliWages, p, pim); }
    std::optional<Decimal> returnESITotal(const ZPRDateObject& p, qint64 pim) const override { return find(esiTotal, p, pim); }
    std::optional<Decimal> returnESIWages(const ZPRDateObject& p, qint64 pim) const override { return find(esiWages, p, pim); }
    Sums eliTotal, eliWages, esiTotal, esiWages;
    mutable std::set<qint64> years;
};
// Holds its rates apart from FakeCLI below, so one item can carry a different rate in each and the
// expected value shows which source won.
struct FakeCSI : ZPRStateItemRates {
    std::optional<Decimal> returnCSIRate(qint64 pim) const override { return rates.contains(pim) ? std::optional(rates[pim]) : std::nullopt; }
    Sums rates;
};
struct FakeCLI : ZPRLocalItemRates {
    std::optional<Decimal> returnCLIRate(qint64 pim) const override { return rates.contains(pim) ? std::optional(rates[pim]) : std::nullopt; }
    Sums rates;
};

Decimal dec(const char* text) { return Decimal::fromString(QString::fromLatin1(text)); }

// FLD lines of plain fields, one name a line.
QString lines(const QString& names)
{
    // Splitting on the newline keeps empty parts, so an empty argument still gives one record,
    // with an empty name.
    QStringList records;
    for (const QString& name : names.split(QLatin1Char('\n')))
        records.append(fld(name));
    return records.join(QLatin1Char('\n'));
}

} // namespace

// The rules by which a name reaches fields, for the plain fill (plain title) and the clone fill
// (stored name). "Ab[xxxxxxxx]" has the title "Ab": a longer name can begin its stored name
// without ever reaching it through its title.
TEST(PageFill, NameMatchingRules)
{
    // The first three names overlap on purpose: "Mo" begins "Month", which begins "Monthly Total".
    // A case can therefore tell a whole-name match from a prefix match, and show which side has to
    // be the longer one.
    const QString records = QStringList{fld(QStringLiteral("Month")), fld(QStringLiteral("Monthly Total")),
                                        fld(QStringLiteral("Mo")), fld(QStringLiteral("Ab[xxxxxxxx]"))}
                                .join(QLatin1Char('\n'));
    // In the cases below, 0 wants the whole name and -1 wants the field to begin with the given
    // name, both ignoring case. A positive length compares that many leading characters of the
    // field with the complete given name: "Mon" with 3 reaches "Month", but "Mont" with 3 reaches
    // nothing, since "Mon" is not "Mont". With -2 or -3 the fills tested here reach no field.
    struct Case { const char* name; qint64 lengthCheck; bool clone; std::set<QString> expected; };
    const Case cases[] = {
        {"month", 0, false, {"Month"}},
        {"Month", -1, false, {"Month", "Monthly Total"}},
        {"MO", -1, false, {"Month", "Monthly Total", "Mo"}},
        {"Mon", 3, false, {"Month", "Monthly Total"}},
        {"Mont", 3, false, {}},
        {"Ab", -1, false, {"Ab[xxxxxxxx]"}},
        {"Ab[x", -1, false, {}},
        {"Ab[x", 4, false, {}},
        {"Month", -2, false, {}},
        {"Month", -3, false, {}},
        {"ab[xxxxxxxx]", 0, false, {}},
        {"ab[xxxxxxxx]", 0, true, {"Ab[xxxxxxxx]"}},
        {"Ab[x", -1, true, {"Ab[xxxxxxxx]"}},
        {"Ab[x", 4, true, {"Ab[xxxxxxxx]"}},
        {"Mo", 0, true, {"Mo"}},
        {"Month", -2, true, {}},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh page, because a value left by an earlier case would show up in
        // the filled set.
        auto p = page(records);
        if (c.clone)
            p->fillFromWQDClone(QString::fromLatin1(c.name), c.lengthCheck, c_ContentType_String, kValue);
        else
            p->fillFromWQD(QString::fromLatin1(c.name), c.lengthCheck, c_ContentType_String, kValue);
        EXPECT_EQ(filled(*p), c.expected) << c.name << " " << c.lengthCheck << (c.clone ? " clone" : "");
    }
}

// Which fields each fill reaches: the plain fill never writes static text or matrix fields, the
// index fill counts static text too, the clone fill writes static text, the matrix fill one row.
TEST(PageFill, FieldsEachFillReaches)
{
    // The matrix record yields one field for each row, so formFields holds four entries: the
    // static text at 0, the plain field at 1, and rows 0 and 1 of "Name*" at 2 and 3.
    const QString records = QStringList{fld(QStringLiteral("Name"), {{15, QStringLiteral("2")}, {34, QStringLiteral("static")}}),
                                        fld(QStringLiteral("Name")), matrix(QStringLiteral("Name*"), 2)}
                                .join(QLatin1Char('\n'));
    // Reads by position, because the static and the plain field are both titled "Name" and
    // filled() would report them as one.
    auto staticAndPlain = [](ZPRForm& p) {
        return QStringList{p.formFields[0]->returnContents(), p.formFields[1]->returnContents(),
                           p.formFields[2]->returnContents(), p.formFields[3]->returnContents()};
    };

    auto p = page(records);
    p->fillFromWQD(QStringLiteral("name"), 0, c_ContentType_String, kValue);
    EXPECT_EQ(staticAndPlain(*p), (QStringList{"static", "V", "", ""}));
    // A text fill without a value changes nothing; other content types pass it on to the field.
    p->fillFromWQD(QStringLiteral("Name"), 0, c_ContentType_String, ContentObject());
    // The "V" of the first fill is still there after the fill with an empty ContentObject.
    EXPECT_EQ(p->formFields[1]->returnContents(), "V");

    // The index picks one field among those that match: 0 is the static text, 1 the plain field.
    // Index 2 finds nothing, as matrix rows are not counted, so "X" lands nowhere.
    p = page(records);
    p->fillFromWQD(QStringLiteral("Name"), 0, c_ContentType_String, kValue, 0, false);
    EXPECT_EQ(staticAndPlain(*p), (QStringList{"V", "", "", ""}));
    p->fillFromWQD(QStringLiteral("Name"), 0, c_ContentType_String, ContentObject::text(QStringLiteral("W")), 1, false);
    p->fillFromWQD(QStringLiteral("Name"), 0, c_ContentType_String, ContentObject::text(QStringLiteral("X")), 2, false);
    EXPECT_EQ(staticAndPlain(*p), (QStringList{"V", "W", "", ""}));

    p = page(records);
    p->fillFromWQDClone(QStringLiteral("Name"), 0, c_ContentType_String, kValue);
    EXPECT_EQ(staticAndPlain(*p), (QStringList{"V", "V", "", ""}));

    // Row 1 is the last of the two rows, so the value goes to position 3 and the page does not yet
    // report itself full.
    p = page(records);
    EXPECT_FALSE(p->fillMatrixFromWQD(QStringLiteral("Name"), 0, c_ContentType_String, kValue, 1, true));
    EXPECT_EQ(staticAndPlain(*p), (QStringList{"static", "", "", "V"}));

    // The name "Name" with -1 fits several fields, but the item number must match as well. No
    // field carries 2002, so the first call writes nothing; the second finds 2001 on "Name2".
    // "Name" is in the filled set only because of its static text.
    p = page(records + QStringLiteral("\n") + fld(QStringLiteral("Name2"), {{60, QStringLiteral("2001")}}));
    p->fillFromWQDByPIM(QStringLiteral("Name"), -1, QStringLiteral("2002"), c_ContentType_String, kValue);
    p->fillFromWQDByPIM(QStringLiteral("Name"), -1, QStringLiteral("2001"), c_ContentType_String, ContentObject::text(QStringLiteral("P")));
    EXPECT_EQ(filled(*p), (std::set<QString>{"Name", "Name2"}));
    EXPECT_EQ(field(*p, QStringLiteral("Name2")).returnContents(), "P");
}

// The page hands the content type and the length check on unchanged; the field writes the value.
TEST(PageFill, ContentTypesReachTheFieldFill)
{
    // The OPL line adds no field of its own, so these seven lines give the six values compared at
    // the end.
    auto p = page(QStringList{fld(QStringLiteral("Married"), {{15, QStringLiteral("3")}}),
                              fld(QStringLiteral("FirstDay"), {{2, QStringLiteral("5")}}),
                              fld(QStringLiteral("SD+15"), {{2, QStringLiteral("5")}}),
                              fld(QStringLiteral("Wages"), {{2, QStringLiteral("2")}, {36, QStringLiteral("2")}}),
                              fld(QStringLiteral("Filing"), {{15, QStringLiteral("30")}}),
                              QStringLiteral("OPL\t1\tA\tFirst\tA\tSecond\tB"),
                              fld(QStringLiteral("Year"))}
                      .join(QLatin1Char('\n')));
    const QDateTime april(QDate(2024, 4, 1), QTime(0, 0));
    p->fillFromWQD(QStringLiteral("Married"), 0, c_ContentType_Checkbox_Value, ContentObject::number(1));
    p->fillFromWQD(QStringLiteral("FirstDay"), 0, c_ContentType_Date, ContentObject::date(april));
    // The length 3 lets "SD+" reach "SD+15", and the number behind the plus sign is the count of
    // days to add: April 1 plus 15 gives 04/16/24.
    p->fillFromWQD(QStringLiteral("SD+"), 3, c_ContentType_Date_Calculation, ContentObject::date(april));
    p->fillFromWQD(QStringLiteral("Wages"), 0, c_ContentType_Decimal, ContentObject::decimal(dec("1234.5")));
    p->fillFromWQD(QStringLiteral("Filing"), 0, c_ContentType_OptionPicker, ContentObject::text(QStringLiteral("B")));
    // The two-digit year is expected to be stored with its century, as 2024.
    p->fillFromWQD(QStringLiteral("Year"), 0, c_ContentType_Year, ContentObject::text(QStringLiteral("24")));
    EXPECT_EQ(values(*p), (QStringList{"Married[0]=1", "FirstDay[0]=04/01/24", "SD+15[0]=04/16/24", "Wages[0]=1234.50",
                                       "Filing[0]=B", "Year[0]=2024"}));
}

// Employees go into rows until the page is full; the caller then inserts the next matrix page.
TEST(PageFill, MatrixRowsFillUntilThePageIsFull)
{
    // The order of the records fixes the positions checked below: "Total" at 0, the names at 1 to
    // 3, the two SSN columns at 4 to 6 and 7 to 9, and the two wage columns at 10 to 12 and 13 to
    // 15.
    auto p = page(QStringList{fld(QStringLiteral("Total")), matrix(QStringLiteral("ENameL*"), 3), matrix(QStringLiteral("SSN*"), 3),
                              matrix(QStringLiteral("SSN*"), 3), matrix(QStringLiteral("Wages*"), 3), matrix(QStringLiteral("Wages*"), 3)}
                      .join(QLatin1Char('\n')));
    EXPECT_EQ(p->maxMatrixCount(), 3);
    const QStringList employees{"Adams", "Baker", "Clark", "Dunn"};
    // Counts the employees placed and is also the next row to write. It advances only after a row
    // has been written, so it ends at 3 when the fourth employee is turned away.
    qint64 row = 0;
    for (const QString& employee : employees) {
        // The name goes first because its return value tells whether the page is full. "Dunn" asks
        // for row 3 of a page with rows 0 to 2, gets true, and the loop ends before any other
        // column is tried.
        if (p->fillMatrixFromWQD(QStringLiteral("ENameL"), 0, c_ContentType_String, ContentObject::text(employee), row, true))
            break;
        p->fillMatrixFromWQD(QStringLiteral("SSN"), 0, c_ContentType_String, ContentObject::text(employee + QStringLiteral("-ssn")), row, true);
        p->fillMatrixFromWQD(QStringLiteral("Wages"), 0, c_ContentType_String, ContentObject::text(QStringLiteral("1%1").arg(row)), row, true);
        ++row;
    }
    EXPECT_EQ(row, 3);
    EXPECT_TRUE(p->matrixFull);
    // Both SSN columns of a row take the SSN; the second Wages column takes nothing.
    for (qint64 r = 0; r < 3; ++r) {
        // Each column takes three consecutive positions, so the column's first position plus the
        // row finds the cell.
        EXPECT_EQ(p->formFields[size_t(1 + r)]->returnContents(), employees[r]);
        EXPECT_EQ(p->formFields[size_t(4 + r)]->returnContents(), employees[r] + "-ssn");
        EXPECT_EQ(p->formFields[size_t(7 + r)]->returnContents(), employees[r] + "-ssn");
        EXPECT_EQ(p->formFields[size_t(10 + r)]->returnContents(), QStringLiteral("1%1").arg(r));
        EXPECT_EQ(p->formFields[size_t(13 + r)]->returnContents(), "");
    }
    EXPECT_EQ(field(*p, QStringLiteral("Total")).returnContents(), "");

    // -2 asks for the stored name; a row past the page's rows fills nothing.
    auto q = page(matrix(QStringLiteral("ENameL*"), 2));
    // "ENameL" is the title without the star and so misses the stored name; "enamel*" matches it
    // regardless of case and fills row 1.
    EXPECT_FALSE(q->fillMatrixFromWQD(QStringLiteral("ENameL"), -2, c_ContentType_String, kValue, 0, false));
    EXPECT_FALSE(q->fillMatrixFromWQD(QStringLiteral("enamel*"), -2, c_ContentType_String, kValue, 1, false));
    // The rows here are 0 and 1. Row 3 lies beyond row 2, the first one past the end, and the page
    // does not report itself full for it, so a caller that relies on the full signal must step its
    // rows one at a time.
    EXPECT_FALSE(q->fillMatrixFromWQD(QStringLiteral("ENameL"), 0, c_ContentType_String, kValue, 3, false));
    EXPECT_EQ(filled(*q), (std::set<QString>{"ENameL*@1"}));
    EXPECT_FALSE(q->matrixFull);
}

// With no matrix rows the row count is 0, so the very first row asked for already equals it. A
// caller looping over employees stops at once instead of searching for a row that never comes.
TEST(PageFill, PageWithoutMatrixRowsIsFullAtRowZero)
{
    // Three ways to have no rows: no records, a plain field, and a field whose 22 entry is 1,
    // where other tests use 2 to get two rows.
    const QString pages[] = {QString(), fld(QStringLiteral("Total")), fld(QStringLiteral("One row"), {{22, QStringLiteral("1")}})};
    for (const QString& records : pages) {
        auto p = page(records);
        EXPECT_EQ(p->maxMatrixCount(), 0) << records.left(20).toStdString();
        // The name matches the plain field "Total" on the second page, yet that field must stay
        // empty, since the matrix fill does not fall back to plain fields.
        EXPECT_TRUE(p->fillMatrixFromWQD(QStringLiteral("Total"), 0, c_ContentType_String, kValue, 0, false));
        EXPECT_TRUE(p->matrixFull);
        EXPECT_TRUE(filled(*p).empty());
    }
}

// The text length of a row's text-only matrix fields, walked over every field of the page.
qint64 rowTextWalked(const ZPRForm& page, qint64 row)
{
    // Counts without the page's row list, so the tests have an independent figure to hold against
    // returnMatrixRowCharCount.
    qint64 count = 0;
    for (const auto& field : page.formFields)
        if (field->isMatrix() && field->matrixIndex == row && field->isTextField() && field->fieldIsTextOnly())
            count += field->returnContents().size();
    return count;
}

// The row counts come from a row list the page keeps; fields added after a count, on a loaded
// page or on one still loading, count at once.
TEST(PageFill, MatrixRowTextCountsFieldsAddedAfterCounting)
{
    // "CB_Plan*" has rows but is not text-only, and "Total" has no rows. Their values "1" and "99"
    // must not count, which leaves 0 for row 0 and the three characters of "123" for row 1.
    auto p = page(QStringList{matrix(QStringLiteral("SSN*"), 2), fld(QStringLiteral("CB_Plan*"), {{22, QStringLiteral("2")}, {15, QStringLiteral("3")}}),
                              fld(QStringLiteral("Total"))}
                      .join(QLatin1Char('\n')));
    field(*p, QStringLiteral("SSN*"), 1).setContents(QStringLiteral("123"), true);
    field(*p, QStringLiteral("CB_Plan*"), 0).setContents(QStringLiteral("1"), true);
    field(*p, QStringLiteral("Total")).setContents(QStringLiteral("99"), true);
    // Runs from row -1 to one row past the expected counts, and both outer rows must give 0. The
    // walked count is checked first, to show that the expectation itself fits the fields, then the
    // page's own count and matrixRowHasText against the same number.
    const auto expectRows = [&](const std::vector<qint64>& counts, const char* when) {
        for (qint64 row = -1; row <= qint64(counts.size()); ++row) {
            const qint64 expected = row >= 0 && row < qint64(counts.size()) ? counts[size_t(row)] : 0;
            EXPECT_EQ(rowTextWalked(*p, row), expected) << when << " row " << row;
            EXPECT_EQ(p->returnMatrixRowCharCount(row), expected) << when << " row " << row;
            EXPECT_EQ(p->matrixRowHasText(row), expected != 0) << when << " row " << row;
        }
    };
    expectRows({0, 3}, "read");

    // This comes after the counts have been read once, so a row list built by then must take in
    // the new fields. "Bo" adds 2 characters to row 0, and "Ann" gives 3 to row 2, which did not
    // exist before.
    p->handleRecord(matrix(QStringLiteral("ENameF*"), 3).split(QLatin1Char('\t')));
    field(*p, QStringLiteral("ENameF*"), 2).setContents(QStringLiteral("Ann"), true);
    field(*p, QStringLiteral("ENameF*"), 0).setContents(QStringLiteral("Bo"), true);
    expectRows({2, 3, 3}, "added");

    p->setLoading(true);
    expectRows({2, 3, 3}, "loading");
    // Row 3 is new as well and is counted while the page is still loading; "Vega" gives it 4
    // characters.
    p->handleRecord(matrix(QStringLiteral("ENameL*"), 4).split(QLatin1Char('\t')));
    field(*p, QStringLiteral("ENameL*"), 3).setContents(QStringLiteral("Vega"), true);
    expectRows({2, 3, 3, 4}, "added while loading");
    p->setLoading(false);
    expectRows({2, 3, 3, 4}, "loaded");
    // Sorting may change the order of the fields, but not the row a field belongs to, so the
    // counts have to stay the same.
    p->sortFields();
    expectRows({2, 3, 3, 4}, "sorted");
}

// Local-tax fields from the employees' item sums and the company's item rates.
TEST(PageFill, LocalTaxFieldsFromPayrollItems)
{
    // The item number goes into the 60 entry. The two rate fields pass "1" for allow and are
    // expected to show their rate as it is, 0.015 and 0.02, while the amounts show two decimals.
    auto dollar = [](const char* name, const char* pim, const char* allow = "2") {
        return fld(QString::fromLatin1(name), {{2, QString::fromLatin1(allow)}, {36, QStringLiteral("2")}, {60, QString::fromLatin1(pim)}});
    };
    // Several names differ only in case, and case matters here: "City rate" takes the local rate,
    // "City Rate" the state one. "City wages rate" is expected to take wages although its name
    // also contains "rate".
    auto p = page(QStringList{dollar("City wages", "2001"), dollar("City wages rate", "2002"), dollar("City rate", "2003", "1"),
                              dollar("City Rate", "2013", "1"), dollar("City tax", "5004"), dollar("City Wages", "2009"),
                              dollar("City payment", "2005"), dollar("State tax", "1500"), dollar("Named tax", "2006"),
                              dollar("Empty tax", "2007"), dollar("No item", "0"),
                              fld(QStringLiteral("Row tax*"), {{2, QStringLiteral("2")}, {22, QStringLiteral("2")}, {60, QStringLiteral("2008")}})}
                      .join(QLatin1Char('\n')));
    // Item 2007 is in none of the maps, so this value shows that a lookup without a result leaves
    // the field alone instead of clearing it.
    field(*p, QStringLiteral("Empty tax")).setContents(QStringLiteral("7.00"), true);

    FakeReader reader;
    // Item 2006 has sums in all four maps, so the only reason for "Named tax" to stay empty is
    // that the reader reports the item as matched by name.
    reader.namedItems = {2006};
    p->setPayrollDataLink(&reader);
    FakeEmployees employees;
    FakeCSI csi;
    FakeCLI cli;
    // Fills every source with 999 first. If the page reads the wrong map, or fills a field it
    // should skip, 999 appears in the result; the lines below then set the right amounts one by
    // one.
    for (qint64 pim : {2001, 2002, 2003, 2004, 2005, 1500, 2006, 2008, 5004, 2013})
        employees.eliTotal[pim] = employees.eliWages[pim] = employees.esiTotal[pim] = employees.esiWages[pim] = dec("999");
    employees.eliWages[2001] = dec("100");
    employees.eliWages[2002] = dec("200");
    // Without this entry the first total lookup has nothing for item 5004, and the 40 from
    // esiTotal is the amount expected in "City tax".
    employees.eliTotal.remove(5004);
    employees.esiTotal[5004] = dec("40");
    employees.esiWages[2009] = dec("90");
    cli.rates[2003] = dec("0.015");
    // Item 2013 has a rate in both sources, so the expected 0.02 proves that the state rate is
    // used and not the local 0.5.
    csi.rates[2013] = dec("0.02");
    cli.rates[2013] = dec("0.5");

    ZPRDateObject period;
    period.setYear(2024);
    p->fillELIPIMs(employees, csi, cli, period);
    // "City payment" and "State tax" stay empty although their items have sums, and so do the rows
    // of "Row tax*", because this fill does not write matrix fields.
    EXPECT_EQ(values(*p), (QStringList{"City wages[0]=100.00", "City wages rate[0]=200.00", "City rate[0]=0.015", "City Rate[0]=0.02",
                                       "City tax[0]=40.00", "City Wages[0]=90.00", "City payment[0]=", "State tax[0]=",
                                       "Named tax[0]=", "Empty tax[0]=7.00", "No item[0]=", "Row tax*[0]=", "Row tax*[1]="}));
    // The set is equal only if at least one lookup was made and every lookup was for 2024.
    EXPECT_EQ(employees.years, std::set<qint64>{2024});
}

// The state code at the end of a field name chooses the state, and the text before it the kind of
// ID: "1CA" and "StateID1NY" ask for withholding, "StateUID1TX" for unemployment.
TEST(PageFill, AccountIDsAndPageNumbers)
{
    auto p = page(QStringList{fld(QStringLiteral("1CA")), fld(QStringLiteral("StateID1NY")), fld(QStringLiteral("StateUID1TX")),
                              fld(QStringLiteral("TCD Account Number")), fld(QStringLiteral("1ZZ")), fld(QStringLiteral("StateID1")),
                              fld(QStringLiteral("2CA")), fld(QStringLiteral("Page Number")), fld(QStringLiteral("Max Pages of set")),
                              fld(QStringLiteral("Page"))}
                      .join(QLatin1Char('\n')));
    // The old text separates a field that was emptied from one never touched. "1ZZ" names a state
    // and is cleared; "StateID1" has no state code and "2CA" does not begin with 1, so both keep
    // "old".
    for (const char* name : {"1ZZ", "StateID1", "2CA"})
        field(*p, QString::fromLatin1(name)).setContents(QStringLiteral("old"), true);
    FakeReader reader;
    reader.withholding = {{"CA", "CA-W"}, {"NY", "NY-W"}};
    reader.unemployment = {{"TX", "TX-U"}};
    p->fillIDs(&reader);
    p->updatePageNumbers(2, 5);
    // A state the reader does not know empties the field.
    EXPECT_EQ(values(*p), (QStringList{"1CA[0]=CA-W", "StateID1NY[0]=NY-W", "StateUID1TX[0]=TX-U", "TCD Account Number[0]=TCD-1",
                                       "1ZZ[0]=", "StateID1[0]=old", "2CA[0]=old", "Page Number[0]=2", "Max Pages of set[0]=5",
                                       "Page[0]="}));
    // Only the account number field goes through returnAccountID, and it does so once; the state
    // IDs use the two other lookups, which are not logged.
    EXPECT_EQ(reader.calls, QStringList{"2:5056"});

    // Written page numbers calculate the page; a page without such fields is not calculated.
    const QString sum = fld(QStringLiteral("Sum"), {{2, QStringLiteral("2")}, {15, QStringLiteral("5")}, {36, QStringLiteral("2")}})
                        + QStringLiteral("\nAFS\tPage Number\tMax Pages");
    for (const QString& numbers : {QStringLiteral("Page Number\nMax Pages"), QStringLiteral("Page\nPages")}) {
        auto calculated = page(lines(numbers) + QStringLiteral("\n") + sum);
        // Runs once the page is complete, because each call is handed the whole field list.
        for (const auto& f : calculated->formFields)
            f->expandAssociatedFields(calculated->formFields);
        // 1.00 is a total the page numbers cannot produce, so it survives only if no calculation
        // takes place, as with "Page" and "Pages".
        field(*calculated, QStringLiteral("Sum")).setContents(QStringLiteral("1.00"), true);
        calculated->updatePageNumbers(2, 5);
        EXPECT_EQ(field(*calculated, QStringLiteral("Sum")).returnContents(), numbers.startsWith(QLatin1String("Page N")) ? "7.00" : "1.00");
    }
}

// A continuation page takes the values of the page before it, but keeps its own rows and the
// values the source page leaves empty.
TEST(PageClone, FilledFieldsGoToTheTarget)
{
    const QString records = QStringList{fld(QStringLiteral("EIN")), fld(QStringLiteral("CName")), fld(QStringLiteral("Married"), {{15, QStringLiteral("3")}}),
                                        matrix(QStringLiteral("SSN*"), 2)}
                                .join(QLatin1Char('\n'));
    // Both pages are built from the same records, so each source field has a counterpart in the
    // target and any difference comes from the copying rules alone.
    auto source = page(records);
    auto target = page(records);
    field(*source, QStringLiteral("EIN")).setContents(QStringLiteral("12-3456789"), true);
    field(*source, QStringLiteral("SSN*")).setContents(QStringLiteral("111-11-1111"), true);
    // The source leaves "CName" empty, so the target's text survives clone, but the same text is
    // wiped by cloneForW3 further down.
    field(*target, QStringLiteral("CName")).setContents(QStringLiteral("Target Co"), true);
    field(*target, QStringLiteral("SSN*")).setContents(QStringLiteral("999-99-9999"), true);

    source->clone(*target);
    EXPECT_EQ(values(*target), (QStringList{"EIN[0]=12-3456789", "CName[0]=Target Co", "Married[0]=0", "SSN*[0]=999-99-9999", "SSN*[1]="}));

    // The transmittal copy writes empty values too.
    source->cloneForW3(*target);
    EXPECT_EQ(field(*target, QStringLiteral("CName")).returnContents(), "");
}

// Follows a statement from a matrix row into a list of names and values, and from such a list onto
// pages with one or four statements.
TEST(PageClone, W2StatementsOneAndFourToAPage)
{
    auto w2 = page(QStringList{matrix(QStringLiteral("SSN*"), 2), matrix(QStringLiteral("ENameF*"), 2), matrix(QStringLiteral("ENameL*"), 2),
                               matrix(QStringLiteral("EZip*[xxxxx00000]"), 2)}
                       .join(QLatin1Char('\n')));
    field(*w2, QStringLiteral("SSN*"), 1).setContents(QStringLiteral("123-45-6789"), true);
    field(*w2, QStringLiteral("ENameF*"), 1).setContents(QStringLiteral("Ann"), true);
    field(*w2, QStringLiteral("ENameL*"), 1).setContents(QStringLiteral("Lee"), true);
    field(*w2, QStringLiteral("EZip*[xxxxx00000]"), 1).setContents(QStringLiteral("12345"), true);
    const ZPRFieldValues statement = w2->cloneForW2(1);
    // The list has all twelve names even though the page holds only four of them; the others come
    // with empty values.
    ASSERT_EQ(statement.size(), 12);
    const ZPRFieldValues expected{{"SSN*", "123-45-6789"}, {"ENameF*", "Ann"}, {"MI*", ""}, {"ENameL*", "Lee"},
                                  {"Name Suffix*", ""}, {"EAddress1*", ""}, {"EAddress2*", ""}, {"ECity*", ""},
                                  {"EState*", ""}, {"EZip*[xxxxx00000]", "12345"}, {"EZipcode_dash*", ""}, {"EZip*[000000xxxx]", ""}};
    EXPECT_EQ(statement, expected);

    // One to a page: names lose their "*", the company address names are mapped, the SSN masked.
    struct Case { qint32 mask; const char* ssn; const char* shown; };
    // Mask 1 hides the front with stars and mask 2 with X, keeping the last four characters. A
    // number shorter than that is kept whole behind the same front, so "89" becomes "***-**-89".
    const Case cases[] = {{0, "123-45-6789", "123-45-6789"}, {1, "123-45-6789", "***-**-6789"},
                          {2, "123-45-6789", "XXX-XX-6789"}, {1, "89", "***-**-89"}};
    for (const Case& c : cases) {
        auto copy = page(QStringList{fld(QStringLiteral("SSN")), fld(QStringLiteral("CAddress1")), fld(QStringLiteral("CAddress2"))}
                             .join(QLatin1Char('\n')));
        // "CAddress" lands in "CAddress1" and "CAddress21" in "CAddress2", so these two keys
        // cannot be found by dropping a star.
        copy->cloneFromArrayOnePerPage({{"SSN*", c.ssn}, {"CAddress", "1 Main St"}, {"CAddress21", "Suite 2"}}, c.mask);
        EXPECT_EQ(values(*copy), (QStringList{QStringLiteral("SSN[0]=") + c.shown, "CAddress1[0]=1 Main St", "CAddress2[0]=Suite 2"}))
            << c.mask << c.ssn;
    }

    // Four to a page: the statement goes into one place; plain fields take it wherever they are.
    auto four = page(QStringList{fld(QStringLiteral("EIN")), matrix(QStringLiteral("SSN*"), 4)}.join(QLatin1Char('\n')));
    four->cloneFromArrayFourPerPage({{"SSN*", "222-22-2222"}, {"EIN", "12-3456789"}}, 2, false);
    // With the last argument true the statement is not written: place 3 stays empty and the one
    // already in place 2 is kept.
    four->cloneFromArrayFourPerPage({{"SSN*", "333-33-3333"}}, 3, true);
    EXPECT_EQ(values(*four), (QStringList{"EIN[0]=12-3456789", "SSN*[0]=", "SSN*[1]=", "SSN*[2]=222-22-2222", "SSN*[3]="}));
}

// Checks what a page gives out for use elsewhere: its values by row, the states it mentions and
// the payroll items of its matrix fields.
TEST(PageClone, ValuesHandedToOtherPages)
{
    const QString records = QStringList{fld(QStringLiteral("EName1")), fld(QStringLiteral("CAddress1")), matrix(QStringLiteral("Wages1*"), 3),
                                        matrix(QStringLiteral("E1State*"), 3), matrix(QStringLiteral("E2State*"), 3)}
                                .join(QLatin1Char('\n'));
    auto p = page(records);
    field(*p, QStringLiteral("EName1")).setContents(QStringLiteral("Ann"), true);
    field(*p, QStringLiteral("Wages1*"), 0).setContents(QStringLiteral("10"), true);
    field(*p, QStringLiteral("Wages1*"), 1).setContents(QStringLiteral("20"), true);
    field(*p, QStringLiteral("E1State*"), 0).setContents(QStringLiteral("CA"), true);
    field(*p, QStringLiteral("E1State*"), 1).setContents(QStringLiteral("ny"), true);
    field(*p, QStringLiteral("E2State*"), 0).setContents(QStringLiteral("NY"), true);

    // Grouped by row, up to the first row without data (row 2); page order is record order here.
    const QList<ZPRFieldValues> rows = p->returnFormFieldsAsArray();
    // An assertion, since the next lines index both rows and must not run on a shorter list.
    ASSERT_EQ(rows.size(), 2);
    // "EName1" is handed over as "EName", while "CAddress1" and "Wages1*" keep their digit. The
    // plain fields go with row 0 only, and the state columns are left out even though they hold
    // text.
    EXPECT_EQ(rows[0], (ZPRFieldValues{{"EName", "Ann"}, {"CAddress1", ""}, {"Wages1*", "10"}}));
    EXPECT_EQ(rows[1], (ZPRFieldValues{{"Wages1*", "20"}}));
    // Once the wages of row 1 are gone the row counts as empty and ends the list, although its
    // "E1State*" field still holds "ny".
    field(*p, QStringLiteral("Wages1*"), 1).setContents(QString(), true);
    EXPECT_EQ(p->returnFormFieldsAsArray().size(), 1);

    // The list is added to, not replaced, and compared without regard to case: "CA" is already
    // there as "ca", "ny" is new and keeps its spelling, and the later "NY" is dropped.
    QStringList states{"ca"};
    p->returnStateList(states);
    EXPECT_EQ(states, (QStringList{"ca", "ny"}));

    // Only "Tax*" qualifies: "Other*" has item 0, "Plain" has no rows and "Blank*" is given no
    // item. Its two rows give a single entry, the name without the star, a tab and the item
    // number.
    auto items = page(QStringList{fld(QStringLiteral("Tax*"), {{22, QStringLiteral("2")}, {60, QStringLiteral("2001")}}),
                                  fld(QStringLiteral("Other*"), {{22, QStringLiteral("2")}, {60, QStringLiteral("0")}}),
                                  fld(QStringLiteral("Plain"), {{60, QStringLiteral("2002")}}), matrix(QStringLiteral("Blank*"), 2)}
                          .join(QLatin1Char('\n')));
    EXPECT_EQ(items->returnPIMIDsMatrixFields(), QStringList{"Tax\t2001"});
}
