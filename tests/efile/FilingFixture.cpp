/*
 * Builds the form pages and the company record that the filing tests work on, and reads files as
 * bytes. A set starts from page kinds, each a file name with newline-joined field records:
 * PageSet::add turns a kind into a form, and values are then written into its fields by name and
 * row. The set holds each form twice, as owner in `owned` and as a plain pointer in `pages`, and
 * `pages` is the one that carries the set order.
 */
#include "tests/efile/FilingFixture.h"

#include "company/ZPRCompanyData.h"
#include "platform/Files.h"

using namespace page_builder;

namespace filing_fixture {

namespace {

QString lines(const QStringList& records) { return records.join(QLatin1Char('\n')); }

// A local PageSet named `set` hides this helper, so functions that have one call it as
// filing_fixture::set.
void set(ZPRForm& page, const QString& name, const QString& value, qint64 row = 0)
{
    field(page, name, row).setContents(value, true);
}

} // namespace

ZPRForm& PageSet::add(const PageKind& kind)
{
    // The form lives on the heap, so the returned reference and the pointer in `pages` stay valid
    // when `owned` grows or the whole set is moved.
    owned.push_back(page(kind.records));
    ZPRForm& added = *owned.back();
    added.setFileName(kind.fileName);
    added.setIncludeInXMLHeader(true);
    pages.append(&added);
    return added;
}

ZPRForm* insertCopy(PageSet& set, const ZPRForm& source, qsizetype index)
{
    // The file name must match exactly, case included. The new page is built from the kind's
    // records, so values filled into `source` are not carried over.
    for (const PageKind* kind : {&kWageDetail, &kEmployeePage, &kStateForm, &kTransmittal})
        if (kind->fileName == source.fileName) {
            ZPRForm& page = set.add(*kind);
            // add() has already put the page last, so it is taken out before it goes in at
            // `index`; otherwise it would be listed twice. `index` may run from 0 to the number of
            // pages before the call. In `owned` the page stays last, so the two lists no longer
            // run in parallel.
            set.pages.removeLast();
            set.pages.insert(index, &page);
            return &page;
        }
    return nullptr;
}

PageSet quarterlySet()
{
    const QString form = lines({fld("EIN"), fld("Check_Amount"), fld("DueDate[MM/DD/YYYY]", {{2, QStringLiteral("5")}})});
    const QString schedule = lines({fld("EIN"), fld("AccountNumber")});
    PageSet set;
    for (const auto& [fileName, records] : {std::pair{"Form 941.ydl", form}, {"form 941.YDL", form}, {"Schedule.B.ydl", schedule}}) {
        ZPRForm& page = set.add({QString::fromLatin1(fileName), records});
        page.internalTitle = QStringLiteral("941 & Schedule B");
        page.secondaryTitle = QStringLiteral("Form 941");
        page.stateName = QStringLiteral("FE");
    }
    ZPRForm& first = *set.pages[0];
    first.setReportStart(QDate(2024, 4, 1));
    first.setReportEnd(QDate(2024, 6, 30));
    first.pgvData.dueDateIsReceivedDate = true;
    filing_fixture::set(first, "Check_Amount", "100.00");
    filing_fixture::set(*set.pages[1], "Check_Amount", "1,234.50");
    // The record's name carries a date format in brackets, while the search goes by the bare
    // title.
    for (const auto& field : set.pages[1]->formFields)
        if (field->title == QLatin1String("DueDate"))
            field->setContents(QStringLiteral("07/31/2024"), true);
    filing_fixture::set(*set.pages[2], "AccountNumber", "A&B-77");
    return set;
}

PageSet w2Set()
{
    PageSet set;
    ZPRForm& page = set.add({QStringLiteral("W-2 Copy A.ydl"), lines({fld("Check_Amount"), fld("DueDate")})});
    page.internalTitle = QStringLiteral("W-2 Federal");
    page.secondaryTitle = QStringLiteral("W-2");
    page.dcnData.formType = c_FormType_W2;
    filing_fixture::set(page, "DueDate", "01/31/2025");
    return set;
}

// The kinds are initialised at program start, so static initialisers of other source files cannot
// rely on them.
const PageKind kWageDetail{QStringLiteral("Wage Detail.ydl"),
                           lines({fld("Tips & Other"), fld("EAddress"), matrix("ENameL*", 4), matrix("SSN*", 4),
                                  matrix("Wages*", 4)})};
const PageKind kEmployeePage{QStringLiteral("Emp Page.ydl"),
                             lines({QStringLiteral("PGV\tY"), fld("Name"), fld("Total", {{13, QStringLiteral("Y")}})})};
const PageKind kStateForm{QStringLiteral("State.Form.ydl"), lines({fld("Rate"), matrix("ENameL*", 2), matrix("Wages*", 2)})};
const PageKind kTransmittal{QStringLiteral("W-3.ydl"), lines({fld("Total Wages"), fld("Kind")})};

PageSet contentsSet(bool filled)
{
    PageSet pages;
    ZPRForm& wages = pages.add(kWageDetail);
    ZPRForm& employee = pages.add(kEmployeePage);
    ZPRForm& continuation = pages.add(kEmployeePage);
    ZPRForm& state = pages.add(kStateForm);
    // Set before the early return, so the unfilled set also has the new-document mark and the
    // state.
    state.setEfileInNewDocument(true);
    state.setStateName(QStringLiteral("NY"));
    if (!filled)
        return pages;
    set(wages, "Tips & Other", "O'Neil & Co <\"net\">");
    set(wages, "EAddress", "12 Main St\nApt 4");
    // The third row is blank between filled ones. The wages add up to 100 + 200 + 300 = 600.00,
    // the total transmittalPage() writes, so change both together.
    const char* rows[4][3] = {{"Adams", "123-45-6789", "100.00"}, {"Ünal & Sons", "987-65-4321", "200.00"}, {"", "", ""},
                              {"Zeta", "555-55-5555", "300.00"}};
    for (qint64 row = 0; row < 4; ++row) {
        set(wages, "ENameL*", QString::fromUtf8(rows[row][0]), row);
        set(wages, "SSN*", QString::fromLatin1(rows[row][1]), row);
        set(wages, "Wages*", QString::fromLatin1(rows[row][2]), row);
    }
    set(employee, "Name", "Lee");
    set(employee, "Total", "7");
    set(continuation, "Name", "Ray");
    set(state, "Rate", "3.4");
    set(state, "ENameL*", "Adams", 0);
    set(state, "Wages*", "100.00", 0);
    set(state, "ENameL*", "Zeta", 1);
    set(state, "Wages*", "300.00", 1);
    return pages;
}

// The page belongs to the caller and is in no PageSet; unlike add(), this does not set the XML
// header flag.
std::unique_ptr<ZPRForm> transmittalPage(bool filled)
{
    auto transmittal = page(kTransmittal.records);
    transmittal->setFileName(kTransmittal.fileName);
    if (filled) {
        set(*transmittal, "Total Wages", "600.00");
        set(*transmittal, "Kind", "941");
    }
    return transmittal;
}

void storeFilingCompany()
{
    // The reset must come first, so that the company is added to the instance fetched after it.
    ZPRCompanyData::resetSharedInstance();
    CompanyRecord company = ZPRCompanyData::newCompany(QStringLiteral("12-3456789"));
    const std::pair<const char*, const char*> values[] = {
        {"name", "Smith & Sons \u00E9"}, {"contactname", "Ann Smith"}, {"contacttitle", "Owner"},
        {"address1", "12 Main St\nSuite 4"}, {"city", "Albany"}, {"state", "NY"}, {"zipcode", "12207"},
        {"phone", "518-555-0100"}, {"contactemail", "ann@example.com"}};
    for (const auto& [key, value] : values)
        company.setValue(QLatin1String(key), QString::fromUtf8(value));
    ZPRCompanyData::sharedInstance().addCompany(std::move(company), false);
}

// A file that cannot be read gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path) { return platform::readWholeFile(path).value_or(QByteArray()); }

QByteArray golden(const QString& name) { return fileBytes(QStringLiteral(TALLISK_FIXTURES "/") + name); }

} // namespace filing_fixture
