// The filing header "header.xml": debug and vendor blocks, the sender (the filing company), and
// the filing block with its dates, extended items, preparer, taxpayer and the form of page 1.
// Written whole in Mac OS Roman, which the e-file server reads it as.
#include "efile/ZPREFiling.h"
#include "efile/EFilingAlerts.h"
#include "efile/EFilingLines.h"

#include "base/DateAdditions.h"
#include "company/ZPRCompanyData.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/TextEncoding.h"

#include <QLocale>

using EFilingLines::element;

namespace {

constexpr qint64 kYearWithoutData = 2023;

QString usDate(const QDate& date) { return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy")); }

} // namespace

// Builds the whole document in m_body, then encodes and writes it in one piece. A form mismatch in
// XMLFilings does not stop the write: the shortened header, its elements closed, still goes to
// disk, and the returned false tells the caller. Encoding and write failures return false too,
// after an alert.
bool ZPREFiling::writeHeader(const QString& path)
{
    m_indent = 0;
    m_body.clear();
    openElement(QStringLiteral("<Batch>"));
    XMLDebug();
    XMLVendor();
    // PlatformID is written with an indent of 0 although it lies inside Batch. The 1 must come
    // back afterwards, or the closing Batch tag would take m_indent to -1.
    m_indent = 0;
    addToBlock(QStringLiteral("<PlatformID>3</PlatformID>"));
    m_indent = 1;
    XMLKestrin();
    XMLSender();
    const bool filed = XMLFilings();
    closeElement(QStringLiteral("</Batch>"));

    bool encoded = false;
    const QByteArray bytes = platform::toMacRoman(m_body, &encoded);
    // Emptied before the checks, so that no early return leaves header text in the shared block.
    m_body.clear();
    if (!encoded) {
        EFilingAlerts::fileError(path, QStringLiteral("The text cannot be written in the Mac OS Roman encoding."), m_formWindow);
        return false;
    }
    QString error;
    if (!platform::writeFileAtomically(path, bytes, &error)) {
        EFilingAlerts::fileError(path, error, m_formWindow);
        return false;
    }
    return filed;
}

void ZPREFiling::XMLDebug()
{
    // Version "5.2.1" gives minor 2 and major 5; "5" alone gives minor 1 and major 5; no version
    // at all gives minor 1 and major 4. A split yields at least one part, so parts.at(0) exists
    // whenever m_shortVersion does.
    const QStringList parts = m_shortVersion ? m_shortVersion->split(QLatin1Char('.')) : QStringList();
    openElement(QStringLiteral("<Debug>"));
    addToBlock(QStringLiteral("<PlatformID>3</PlatformID>"));
    addLine(element(QStringLiteral("MinorVersion"), parts.size() >= 2 ? parts.at(1) : QStringLiteral("1")));
    addLine(element(QStringLiteral("MajorVersion"), m_shortVersion ? parts.at(0) : QStringLiteral("4")));
    addLine(element(QStringLiteral("BuildNumber"), m_bundleVersion));
    addToBlock(QStringLiteral("<CSDVersion>0</CSDVersion>"));
    addToBlock(QStringLiteral("<TransportVersion>2</TransportVersion>"));
    closeElement(QStringLiteral("</Debug>"));
}

void ZPREFiling::XMLVendor()
{
    // Only a null name is replaced, and the replacement stays in the member; an empty name is
    // written as it is.
    if (m_sourceProgram.isNull())
        m_sourceProgram = QStringLiteral("Unknown");
    openElement(QStringLiteral("<Vendor>"));
    addLine(element(QStringLiteral("VendorCode"), m_vendorCode));
    addLine(element(QStringLiteral("VendorApp"), m_sourceProgram));
    closeElement(QStringLiteral("</Vendor>"));
}

void ZPREFiling::XMLKestrin()
{
    openElement(QStringLiteral("<Kestrin>"));
    addLine(element(QStringLiteral("KestrinVersion"), m_bundleVersion));
    addToBlock(QStringLiteral("<KestrinType>1</KestrinType>"));
    closeElement(QStringLiteral("</Kestrin>"));
}

void ZPREFiling::XMLSender()
{
    openElement(QStringLiteral("<Sender>"));
    addToBlock(QStringLiteral("<SenderType>2</SenderType>"));
    addCompanyLines(QStringLiteral("Sender"));
    closeElement(QStringLiteral("</Sender>"));
}

// Sender, preparer and taxpayer all carry the filing company's own values.
void ZPREFiling::addCompanyLines(const QString& prefix)
{
    // A company that is not found still yields all twelve elements, with empty values. The prefix
    // joins the suffix from kCompanyLines, so "Preparer" and "EIN" make PreparerEIN.
    const CompanyRecord* company = ZPRCompanyData::sharedInstance().companyForEIN(m_ein, false);
    for (const auto& line : EFilingLines::kCompanyLines)
        addLine(element(prefix + QLatin1String(line.suffix), company ? company->text(QLatin1String(line.companyKey)) : QString()));
}

bool ZPREFiling::XMLFilings()
{
    openElement(QStringLiteral("<Filings>"));
    addToBlock(QStringLiteral("<FilingsCount>1</FilingsCount>"));
    const bool filed = XMLFiling();
    closeElement(QStringLiteral("</Filings>"));
    return filed;
}

// Settles the year once and keeps it in m_year, so that the filing dates and the form dates agree.
// A year below 1 counts as unset; a first page starting 04/01/2022 then gives 2022.
qint64 ZPREFiling::filingYear()
{
    if (m_year < 1) {
        const ZPRForm* first = m_formSet.value(0);
        m_year = first && first->reportStart.isValid() ? first->reportStart.year() : kYearWithoutData;
    }
    return m_year;
}

// Both arguments must be complete elements with their values escaped, as extendedName and
// extendedValue in XMLFiling make them.
void ZPREFiling::addExtendedItem(const QString& nameLine, const QString& valueLine)
{
    openElement(QStringLiteral("<ExtendedData>"));
    addLine(nameLine);
    addLine(valueLine);
    closeElement(QStringLiteral("</ExtendedData>"));
}

bool ZPREFiling::XMLFiling()
{
    const auto extendedName = [](const QString& name) { return element(QStringLiteral("ExtendedName"), name); };
    const auto extendedValue = [](const QString& value) { return element(QStringLiteral("ExtendedValue"), value); };
    const auto number = [](qint64 value) { return QString::number(value); };

    openElement(QStringLiteral("<Filing>"));
    addToBlock(QStringLiteral("<IsTest>0</IsTest>"));
    const QString filingType = m_formType == c_FormType_1099 ? QStringLiteral("3")
                               : m_formType == c_FormType_W2 ? QStringLiteral("2")
                                                             : QStringLiteral("1");
    addToBlock(element(QStringLiteral("FilingType"), filingType));
    addLine(element(QStringLiteral("FilingDescription"), m_internalTitle));

    // A first date in 2000 stands for none; a W-2 filing then covers the whole year.
    const qint64 year = filingYear();
    // Missing dates and dates in 2000 take the fallback, for the last date as well as the first.
    // With year 2023, a W-2 filing gets 01/01/2023 and 12/31/2023, other forms an empty element.
    // The text is tested first because *date may only be read when a date is there.
    const auto filingDate = [&](const std::optional<QDateTime>& date, const char* yearDay) {
        const QString text = eFileDateAsString(date, false);
        if (!text.isEmpty() && SameDayAdditions::yearOfDate(*date) != 2000)
            return text;
        return m_formType == c_FormType_W2 ? QStringLiteral("%1/%2").arg(QLatin1String(yearDay)).arg(year) : QString();
    };
    addLine(element(QStringLiteral("FilingFirstDate"), filingDate(m_firstDate, "01/01")));
    addLine(element(QStringLiteral("FilingLastDate"), filingDate(m_lastDate, "12/31")));
    addToBlock(element(QStringLiteral("FilingPeriod"), m_period == 3 ? QStringLiteral("M")
                                                       : m_period == 2 ? QStringLiteral("Q")
                                                                       : QStringLiteral("A")));
    addExtendedItem(extendedName(QStringLiteral("ReportingAgent94x")),
                    extendedValue(m_signatureResult == 2 ? QStringLiteral("1") : QStringLiteral("0")));

    // One FORM item per run of included pages of one file; the first must be the window's form.
    QString keptFileName;
    // Pages left out of the header do not end a run: files A, A, B, A give the items A, B, A,
    // while A, a left-out B, A give one A. File names are compared without regard to case. Since
    // keptFileName starts empty, a page without a file name ahead of the first item is skipped
    // too.
    bool firstConsidered = true;
    for (const ZPRForm* page : m_formSet) {
        if (!page->includeInXMLHeader || page->fileName.compare(keptFileName, Qt::CaseInsensitive) == 0)
            continue;
        if (firstConsidered && page->returnFormTitle() != m_formTitle) {
            platform::Presenter::shared().alert(
                QStringLiteral("Efiling Error!"),
                QStringLiteral("There was an error generating your efile. Found \"%1\", expected \"%2\". Please close the "
                               "form window for \"%3\" before trying to efile again. If you continue to see this "
                               "warning, please contact Technical Support.")
                    .arg(page->returnFormTitle(), m_formTitle, page->returnFormTitle()),
                {QStringLiteral("OK")}, m_formWindow);
            // The flag marks the run as aborted, besides the return value. Filing is closed here
            // because the normal close below is not reached, and the callers' closing tags rely on
            // a balanced m_indent.
            m_abortEFile = true;
            closeElement(QStringLiteral("</Filing>"));
            return false;
        }
        firstConsidered = false;
        addExtendedItem(extendedName(QStringLiteral("FORM")), extendedValue(formItemOfFile(page->fileName)));
        keptFileName = page->fileName;
    }
    const ZPRForm* first = m_formSet.value(0);
    // Taken from page 1 even if that page is left out of the header; an empty set gives 0. W-2 and
    // 1099 sets get their transmittal form, W-3 or 1096, as one more FORM item after the pages'
    // own.
    const qint32 firstType = first ? first->returnFormType() : 0;
    if (firstType == c_FormType_W2)
        addExtendedItem(extendedName(QStringLiteral("FORM")), extendedValue(QStringLiteral("W-3_SSA")));
    else if (firstType == c_FormType_1099)
        addExtendedItem(extendedName(QStringLiteral("FORM")), extendedValue(QStringLiteral("1096_Federal_Form")));
    // Option 0 writes no EFILEOPTION but the state counts, 1 writes EFILEOPTION without them, and
    // 2 writes both. A state whose count is 0 gets no item.
    if (m_efileCenterOption >= 1)
        addExtendedItem(extendedName(QStringLiteral("EFILEOPTION")), extendedValue(number(m_efileCenterOption)));
    addExtendedItem(extendedName(QStringLiteral("EMPCOUNT")), extendedValue(number(m_employeesCount)));
    if (m_efileCenterOption != 1)
        for (const QString& state : m_stateStrings)
            if (const qint64 count = employeeTaxStateCount(state))
                addExtendedItem(extendedName(state + QStringLiteral("_EMPCOUNT")), extendedValue(number(count)));

    openElement(QStringLiteral("<Preparer>"));
    addToBlock(QStringLiteral("<PreparerIsTaxpayer>1</PreparerIsTaxpayer>"));
    addCompanyLines(QStringLiteral("Preparer"));
    closeElement(QStringLiteral("</Preparer>"));
    openElement(QStringLiteral("<TaxPayer>"));
    addCompanyLines(QStringLiteral("TaxPayer"));
    closeElement(QStringLiteral("</TaxPayer>"));

    openElement(QStringLiteral("<Files>"));
    addToBlock(QStringLiteral("<FilesCount>1</FilesCount>"));
    openElement(QStringLiteral("<File>"));
    addToBlock(QStringLiteral("<FileName>MacFormsData.xml</FileName>"));
    addToBlock(QStringLiteral("<FileType>1</FileType>"));
    addLine(element(QStringLiteral("FileState"), m_formState));
    openElement(QStringLiteral("<Form>"));
    addFormLines();
    closeElement(QStringLiteral("</Form>"));
    closeElement(QStringLiteral("</File>"));
    closeElement(QStringLiteral("</Files>"));
    closeElement(QStringLiteral("</Filing>"));
    return true;
}

// The form of page 1, with the values of named fields taken from the last page that has them.
void ZPREFiling::addFormLines()
{
    const ZPRForm* first = m_formSet.value(0);
    const qint32 type = first ? first->returnFormType() : 0;
    const qint64 year = filingYear();
    std::optional<QString> checkAmount, accountNumber;
    std::optional<QDateTime> dueDate;
    QString dueDateFormat;
    // A page without a field leaves the earlier value standing: amounts of 100 on page 1, none on
    // page 2 and 250 on page 3 give 250.
    for (const ZPRForm* page : m_formSet) {
        if (auto amount = page->returnNamedFieldContents(QStringLiteral("Check_Amount")))
            checkAmount = amount;
        if (auto account = page->returnNamedFieldContents(QStringLiteral("AccountNumber")))
            accountNumber = account;
        // The format is held apart until a date is found, so that dueDate and dueDateFormat come
        // from the same page.
        QString format;
        if (auto date = page->returnNamedFieldContentsAsDate(QStringLiteral("DueDate"), format)) {
            dueDate = date;
            dueDateFormat = format;
        }
    }
    // Unlike filingDate, this goes by the type of page 1 rather than m_formType, and a valid date
    // in 2000 is kept.
    const auto reportDate = [&](const QDate& date, const char* yearDay) {
        if (date.isValid())
            return usDate(date);
        return type == c_FormType_W2 ? QStringLiteral("%1/%2").arg(QLatin1String(yearDay)).arg(year) : QString();
    };

    addLine(element(QStringLiteral("FormName"), first ? formNameOfFile(first->fileName) : QString()));
    // The cast makes a negative type print as its unsigned value, -1 as 4294967295.
    addToBlock(element(QStringLiteral("FormType"), QString::number(quint32(type))));
    addToBlock(element(QStringLiteral("FormPageCount"), QString::number(m_pagesCount)));
    addToBlock(element(QStringLiteral("FormEmployeeCount"), QString::number(m_employeesCount)));
    addLine(element(QStringLiteral("FormCheckAmount"), checkAmount.value_or(QString())));
    addLine(element(QStringLiteral("FormFirstDate"), reportDate(first ? first->reportStart : QDate(), "01/01")));
    addLine(element(QStringLiteral("FormLastDate"), reportDate(first ? first->reportEnd : QDate(), "12/31")));
    // The two due date lines are the only ones here that can be missing; a text value not found
    // elsewhere leaves its element empty instead.
    if (dueDate && type != c_FormType_W2) {
        addLine(element(QStringLiteral("FormDueDate"),
                        SameDayAdditions::validateDate(usDate(dueDate->date()), dueDateFormat)));
        addToBlock(element(QStringLiteral("FormDueDateFlag"),
                           first && first->pgvData.dueDateIsReceivedDate ? QStringLiteral("1") : QStringLiteral("0")));
    }
    addLine(element(QStringLiteral("FormAccountNumber"), accountNumber.value_or(QString())));
}

// Writes the line before raising m_indent, and closeElement lowers it before writing, so both tags
// of an element stand at the same depth. Each open needs its close. The line goes in unchanged, so
// text that varies must be prepared first, as openReport does with xmlLine.
void ZPREFiling::openElement(const QString& line)
{
    addToBlock(line);
    ++m_indent;
}

void ZPREFiling::closeElement(const QString& line)
{
    --m_indent;
    addToBlock(line);
}

void ZPREFiling::addLine(const QString& line) { addToBlock(ZPRUtilities::xmlLine(line)); }
