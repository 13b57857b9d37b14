// The record handlers of a page: each record of a form-definition file reaches the handler of
// its tag, which reads its columns into the page or makes the element the record describes.
#include "form/ZPRForm.h"

#include "base/ZPRUtilities.h"
#include "form/FormFileCodec.h"
#include "form/FormHooks.h"
#include "form/RecordColumns.h"
#include "platform/Clock.h"
#include "platform/SystemLog.h"

#include <QHash>

#include <algorithm>
#include <string_view>

using RecordColumns::Commas;
using RecordColumns::toFlag;
using RecordColumns::toFloat;
using RecordColumns::toInt;
using RecordColumns::toInt16;

namespace {

// A matrix never has more rows than this; a larger count in a record is taken as this many, so
// that a broken record cannot make the page build an unbounded number of fields.
constexpr qint64 kMostMatrixRows = 999;

QStringList padded(QStringList record, qsizetype count)
{
    ZPRUtilities::validateArray(record, count);
    return record;
}

// A neighbouring page's name; "None" stands for no page.
QString pageName(const QString& column)
{
    return column.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0 ? QString() : column;
}

// A DCN date column ("MMddyy", "XXXXXX" for none) as the page keeps it ("MM/dd/yyyy" or "N/A").
// Two-digit years fall into the 100 years that start 80 years before this year.
QString dcnDate(const QString& column)
{
    static const QString none = QStringLiteral("N/A");
    if (column.size() != 6)
        return none;
    for (QChar c : column)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return none;
    const int firstYear = platform::today().year() - 80;
    const auto number = [&](qsizetype at) { return (column[at].unicode() - u'0') * 10 + (column[at + 1].unicode() - u'0'); };
    int year = firstYear - firstYear % 100 + number(4);
    if (year < firstYear)
        year += 100;
    const int month = number(0), day = number(2);
    if (!QDate(year, month, day).isValid())
        return none;
    // Written as "MM/dd/yyyy" does (the year has four digits here), without a format to parse:
    // every page of a set reads its DCN record.
    QString text(10, Qt::Uninitialized);
    QChar* out = text.data();
    const auto put = [&](int value, int digits) {
        for (int at = digits - 1; at >= 0; --at, value /= 10)
            out[at] = QLatin1Char(char('0' + value % 10));
        out += digits;
    };
    put(month, 2);
    *out++ = QLatin1Char('/');
    put(day, 2);
    *out++ = QLatin1Char('/');
    put(year, 4);
    return text;
}

// The titles updatePageNumbers writes: those that start with "Max Pages" or "Page Number".
bool namesAPageNumber(const QString& title)
{
    return title.startsWith(QLatin1String("Max Pages"), Qt::CaseInsensitive)
           || title.startsWith(QLatin1String("Page Number"), Qt::CaseInsensitive);
}

template <class Element>
Element* appendNew(OwnedList<Element>& list)
{
    list.push_back(std::make_unique<Element>());
    return list.back().get();
}

// An element as its record alone makes it (a caption with its fitted font, a box, a line): every
// page read again from the same records holds this one instead of reading (and for a caption
// measuring) the record again. A page that changes its element changes a copy of its own.
template <class Element>
struct KeptElement final : RecordParse {
    SharedElement<Element> element;
};

template <class Element, class Read>
SharedElement<Element>& readOrShare(SharedList<Element>& list, const FormRecord& record, Read read)
{
    if (const auto* kept = record.keptParse<KeptElement<Element>>()) {
        list.push_back(kept->element.share());
        return list.back();
    }
    auto made = std::make_shared<Element>();
    read(*made);
    if (record.keepsParses()) {
        auto parse = std::make_unique<KeptElement<Element>>();
        parse->element = SharedElement<Element>(made);
        record.keepParse(std::move(parse));
    }
    list.emplace_back(std::move(made));
    return list.back();
}

using Handler = bool (*)(ZPRForm&, const FormRecord&);

// Most handlers read a record of their own strings; field records and their follow-ons, most of
// a page, are read from the views.
template <void (ZPRForm::*Handle)(QStringList)>
bool handle(ZPRForm& page, const FormRecord& record)
{
    (page.*Handle)(record.toStringList());
    return true;
}

struct TagHandler {
    char tag[4];
    Handler handler;
};

// The most frequent tags of a page first.
const TagHandler kHandlers[] = {
    {"FLD", [](ZPRForm& page, const FormRecord& record) { page.handleFLD(record); return true; }},
    {"AFS", [](ZPRForm& page, const FormRecord& record) { page.handleAFS(record); return true; }},
    {"LNS", [](ZPRForm& page, const FormRecord& record) { page.handleLNS(record); return true; }},
    {"TXT", [](ZPRForm& page, const FormRecord& record) { page.handleTXT(record); return true; }},
    {"RLZ", handle<&ZPRForm::handleRLZ>},
    {"SPC", [](ZPRForm& page, const FormRecord& record) { page.handleSPC(record); return true; }},
    {"VER", [](ZPRForm& page, const FormRecord& record) { return page.handleVER(record.toStringList()); }},
    {"KVB", handle<&ZPRForm::handleKVB>},
    {"CRT", handle<&ZPRForm::handleCRT>},
    {"PGP", handle<&ZPRForm::handlePGP>},
    {"PGV", handle<&ZPRForm::handlePGV>},
    {"DAT", handle<&ZPRForm::handleDAT>},
    {"MMF", handle<&ZPRForm::handleMMF>},
    {"DCN", handle<&ZPRForm::handleDCN>},
    {"EVI", handle<&ZPRForm::handleEVI>},
    {"NTS", handle<&ZPRForm::handleNTS>},
    {"CRY", handle<&ZPRForm::handleCRY>},
    {"BXS", [](ZPRForm& page, const FormRecord& record) { page.handleBXS(record); return true; }},
    {"PNG", [](ZPRForm& page, const FormRecord& record) { page.handlePNG(record); return true; }},
    {"GFX", handle<&ZPRForm::handleGFX>},
    {"MTX", handle<&ZPRForm::handleMTX>},
    {"ERR", handle<&ZPRForm::handleERR>},
    {"OPF", handle<&ZPRForm::handleOPF>},
    {"BTN", handle<&ZPRForm::handleBTN>},
    {"FMA", handle<&ZPRForm::handleFMA>},
    {"CMB", [](ZPRForm& page, const FormRecord& record) { page.handleCMB(record); return true; }},
    {"SHP", [](ZPRForm& page, const FormRecord& record) { page.handleSHP(record); return true; }},
    {"HLP", [](ZPRForm& page, const FormRecord& record) { page.handleHLP(record); return true; }},
    {"INT", [](ZPRForm& page, const FormRecord& record) { page.handleINT(record); return true; }},
    {"OPL", [](ZPRForm& page, const FormRecord& record) { page.handleOPL(record); return true; }},
    {"FAI", [](ZPRForm& page, const FormRecord& record) { page.handleFAI(record); return true; }},
    {"RLO", handle<&ZPRForm::handleRLZ>},
};

// The handler of a tag, without regard to case; none for an unknown tag. Every known tag is three
// ASCII letters, matched in place; any other text is upper-cased first, as some non-ASCII
// letters upper-case to ASCII ones.
Handler handlerFor(QStringView tag, bool followChain)
{
    const bool ascii = std::all_of(tag.begin(), tag.end(), [](QChar c) { return c.unicode() < 128; });
    const QString folded = ascii ? QString() : tag.toString().toUpper();
    const QStringView upperCased = ascii ? tag : QStringView(folded);
    if (upperCased.size() != 3)
        return nullptr;
    char upper[3];
    for (qsizetype i = 0; i < 3; ++i) {
        const char16_t c = upperCased[i].unicode();
        if (c >= 128)
            return nullptr;
        upper[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    }
    for (const TagHandler& known : kHandlers) {
        if (known.tag[0] == upper[0] && known.tag[1] == upper[1] && known.tag[2] == upper[2]) {
            if (!followChain && std::string_view(known.tag) == "OPF")
                return nullptr;
            return known.handler;
        }
    }
    return nullptr;
}

} // namespace

bool ZPRForm::handleRecord(const FormRecord& record, bool followChain)
{
    const Handler handler = handlerFor(record[0], followChain);
    return handler ? handler(*this, record) : true;
}

bool ZPRForm::handleRecord(const QStringList& record, bool followChain)
{
    const std::vector<QStringView> columns(record.begin(), record.end());
    return handleRecord(FormRecord(columns.data(), qsizetype(columns.size())), followChain);
}

// ---- Page-level records ----

bool ZPRForm::handleVER(QStringList record)
{
    record = padded(std::move(record), 3);
    zprVersionNumber = FormFileCodec::versionOf(record[1]);
    return FormFileCodec::readsVersion(zprVersionNumber);
}

void ZPRForm::handleKVB(QStringList record)
{
    record = padded(std::move(record), 3);
    formDesignVersion = toFloat(record[1], Commas::Remove);
    formDesignerBuild = record[2];
}

void ZPRForm::handleCRT(QStringList record)
{
    record = padded(std::move(record), 4);
    crtName1 = record[1];
    crtName2 = record[2];
    crtName3 = record[3];
    formIsCertified = true;
}

void ZPRForm::handlePGP(QStringList record)
{
    record = padded(std::move(record), 6);
    pageWidth = toFloat(record[1], Commas::Remove);
    pageHeight = toFloat(record[2], Commas::Remove);
    horizontalDPI = toInt16(record[3], Commas::Remove);
    verticalDPI = toInt16(record[4], Commas::Remove);
    formsPerPage = toInt16(record[5], Commas::Remove);
}

void ZPRForm::handlePGV(QStringList record)
{
    record = padded(std::move(record), 39);
    PGVData& p = pgvData;
    p.queueableReport = toFlag(record[1]);
    p.numberOfEmployeesPerPage = toInt16(record[2]);
    p.lengthOfPageInInches = toFloat(record[3], Commas::Remove);
    p.subtotalAfter = toInt16(record[4]);
    p.monthlyBreakout = toFlag(record[5]);
    p.dontReorderVertically = toFlag(record[6]);
    p.printWarning = toFlag(record[7]);
    p.skipUnpaidEmployees = toFlag(record[8]);
    p.nextPageIsContinuation = toFlag(record[9]);
    p.numberOfEmployeesOnNextPage = toInt16(record[10]);
    p.supressCommasInNumbers = toFlag(record[11]);
    p.requestNewPrintingTemplateOnFirstPage = toFlag(record[12]);
    p.dontDisplayInList = toFlag(record[13]);
    p.paymentCoupon = toFlag(record[14]);
    p.formType = toInt16(record[15]);
    fileNameOfNextPage = pageName(record[16]);
    fileNameOfPreviousPage = pageName(record[17]);
    p.upperCaseAllFields = toFlag(record[18]);
    p.formIsNOTCertified = toFlag(record[19]);
    p.certificationLevel = toInt16(record[20]);
    p.pauseBeforePrintingThisPage = toFlag(record[21]);
    p.checkForm = toInt16(record[22]);
    p.formIsntEfileable = toFlag(record[23]);
    p.dueDateIsReceivedDate = toFlag(record[24]);
    p.alwaysDisplayThisPage = toFlag(record[25]);
    p.verticalGridSpace = toInt16(record[26]);
    p.horizontalGridSpace = toInt16(record[27]);
    p.verticalGridOffset = toInt16(record[28]);
    p.horizontalGridOffset = toInt16(record[29]);
    p.employeesAreSortedBySSN = toFlag(record[30]);
    p.offSetForAligningFieldsAboveLines = toInt16(record[31]);
    p.maximumPagesForReport = toInt16(record[32]);
    p.formUsesSSNMasking = toFlag(record[33]);
    defintionOfMostRecentUpdate = record[34];
    p.onlyIncludeEmployeesWithUI = toFlag(record[35]);
    p.allowITINs = toFlag(record[36]);
    p.hasMixedQuarterlyAnnualData = toFlag(record[37]);
    p.promptForQuarterNumber = toFlag(record[38]);
}

void ZPRForm::handleDAT(QStringList record)
{
    record = padded(std::move(record), 7);
    datData.payrollDateLimiter = toInt(record[1]);
    datData.quorvaneDateLimiter = toInt(record[2]);
    datData.requiresQuarterly = toFlag(record[3]);
    datData.requiresMonthly = toFlag(record[4]);
    datData.requiresDaily = toFlag(record[5]);
    datData.requiresMixedAnnual = toFlag(record[6]);
}

void ZPRForm::handleMMF(QStringList record)
{
    record = padded(std::move(record), 5);
    descriptionFileName = record[1];
    transmittalLetterFileName = record[2];
    transmittalInstructionsFileName = record[3];
    outputFileName = record[4];
}

void ZPRForm::handleDCN(QStringList record)
{
    record = padded(std::move(record), 18);
    internalTitle = record[1];
    if (internalTitle.compare(QLatin1String("Federal Tax Deposit (EFTPS)"), Qt::CaseInsensitive) == 0)
        isEFTPSVoucher = true;
    secondaryTitle = record[2];
    printTemplatesMustMatch = record[3];
    designerName = record[4];
    formNotes = record[5];
    dcnData.formVersion = toInt16(record[6]);
    dcnData.formRevision = toInt16(record[7]);
    createdDate = dcnDate(record[8]);
    modifiedDate = dcnDate(record[9]);
    expiresDate = dcnDate(record[10]);
    dcnData.formType = formTypeFromString(record[11]);
    FormHooks::setIs1099(dcnData.formType == c_FormType_1099);

    const bool federal = dcnData.formType == c_FormType_Federal || dcnData.formType == c_FormType_FUTA;
    stateName = federal ? QStringLiteral("FE") : record[12];
    std::fill(std::begin(dcnData.stateAbbreviation), std::end(dcnData.stateAbbreviation), '\0');
    if (stateName.size() <= 2)
        for (qsizetype i = 0; i < stateName.size(); ++i)
            dcnData.stateAbbreviation[i] = stateName[i].unicode() < 128 ? char(stateName[i].unicode()) : '?';

    dcnData.category = toInt(record[13]);
    distributionDate = dcnDate(record[14]);
    dcnData.priceClass = toInt(record[15]);
    dcnData.totalUIWagesAlternative = toInt(record[16]);
    dcnData.hrType = toInt(record[17]);
}

void ZPRForm::handleEVI(QStringList record)
{
    record = padded(std::move(record), 4);
    evi_VersionID = record[1];
    evi_UserName = record[2];
    evi_CheckInDate = record[3];
    eviValid = true;
}

void ZPRForm::handleNTS(QStringList record)
{
    designerNotes.append(padded(std::move(record), 2)[1]);
}

void ZPRForm::handleCRY(QStringList record)
{
    carryFields = record.mid(1);
}

// ---- Elements ----

void ZPRForm::handleLNS(const FormRecord& record)
{
    readOrShare(formLines, record, [&](ZPRFormLine& line) { line.load(record); });   // missing columns read as empty
}

void ZPRForm::handleBXS(const FormRecord& record)
{
    readOrShare(formRects, record, [&](ZPRFormRect& box) { box.load(padded(record.toStringList(), 14)); });
}

void ZPRForm::handlePNG(const FormRecord& record)
{
    // The picture decodes once for all the pages of its records.
    readOrShare(pngGraphics, record, [&](ZPRPNGGraphic& png) { png.load(record.toStringList()); });
}

void ZPRForm::handleGFX(QStringList record)
{
    appendNew(oldGraphics)->load(record);
}

void ZPRForm::handleMTX(QStringList record)
{
    appendNew(graphicMatrix)->load(record);
}

void ZPRForm::handleERR(QStringList record)
{
    appendNew(errorChecks)->load(record);
}

void ZPRForm::handleFMA(QStringList record)
{
    appendNew(formAliases)->load(record);
}

void ZPRForm::handleOPF(QStringList record)
{
    appendNew(optionalForms)->load(record, this);
    appendNew(preservedOptionalForms)->load(record, this);
}

void ZPRForm::handleTXT(const FormRecord& record)
{
    const float height = pageHeightInPoints();
    SharedElement<ZPRFormText>& caption = readOrShare(formTexts, record, [&](ZPRFormText& text) {
        QStringList columns = record.toStringList();
        ZPRUtilities::validateTXTArray(columns, 28);
        text.load(columns, height);
    });
    if (std::as_const(caption)->lastPageHeight != height)
        caption->lastPageHeight = height;
    lastFormText = std::as_const(caption).get();
}

void ZPRForm::handleBTN(QStringList record)
{
    ZPRUtilities::validateTXTArray(record, 12);
    appendNew(formButtons)->load(record);
}

// ---- Fields and their follow-on records ----

void ZPRForm::handleFLD(const FormRecord& record)
{
    ++fieldCounter;
    lastFormText = nullptr;
    qint64 rows = toInt(record[22]);
    // The columns as the fields read them: a broken row count gives way to the largest one.
    std::vector<QStringView> columns;
    QString mostRows;
    FormRecord fieldRecord = record;
    if (rows > kMostMatrixRows) {
        platform::systemLog(QStringLiteral("Field \"%1\" asks for %2 matrix rows; %3 rows are made.")
                                .arg(record.text(1)).arg(rows).arg(kMostMatrixRows));
        rows = kMostMatrixRows;
        mostRows = RecordColumns::fromInt(rows);
        for (const QStringView column : record)
            columns.push_back(column);
        columns.resize(std::max<size_t>(columns.size(), 79));
        columns[22] = mostRows;
        fieldRecord = FormRecord(columns.data(), qsizetype(columns.size()));
    }
    const float height = pageHeightInPoints();
    ZPRFormField* head = nullptr;
    for (qint64 row = 0; row < std::max<qint64>(rows, 1); ++row) {
        ZPRFormField* field = appendNew(formFields);
        if (pgvData.upperCaseAllFields)
            field->setUpperCase(true);
        if (rows >= 2 && row == 0)
            head = field;
        field->load(fieldRecord, height, this, row, head, fieldCounter);
        if (row == 0)
            lastFormField = field;
        hasPageNumberFields = hasPageNumberFields || namesAPageNumber(field->title);
    }
    // A row list or name index made while these fields were read has the list's new size but not
    // their names and rows.
    m_matrixRows = {};
    m_nameIndex = {};
}

void ZPRForm::handleAFS(const FormRecord& record)
{
    if (lastFormField)
        lastFormField->addAssociatedFields(record, QStringLiteral("AFS"));
}

void ZPRForm::handleCMB(const FormRecord& record)
{
    if (lastFormField)
        lastFormField->addAssociatedFields(record, QStringLiteral("CMB"));
}

void ZPRForm::handleSHP(const FormRecord& record)
{
    if (lastFormField)
        lastFormField->addFieldHelp(record);
}

void ZPRForm::handleHLP(const FormRecord& record)
{
    if (lastFormField)
        lastFormField->loadLongFieldHelp(record);
}

void ZPRForm::handleINT(const FormRecord& record)
{
    if (lastFormField)
        lastFormField->addInterviewQuestion(record);
}

void ZPRForm::handleSPC(const FormRecord& record)
{
    if (!lastFormField)
        return;
    lastFormField->loadSpacing(record);
    if (!lastFormField->isMatrix())
        return;
    for (const auto& field : formFields)
        if (field.get() != lastFormField && field->fieldID() == lastFormField->fieldID())
            field->copySpacing(*lastFormField);
}

template <class Apply>
void ZPRForm::toCurrentFieldAndRows(Apply apply)
{
    if (!lastFormField)
        return;
    apply(*lastFormField);
    if (!lastFormField->isMatrix())
        return;
    // The head of a matrix is a child of itself; it has taken the record already.
    for (const auto& field : formFields)
        if (field.get() != lastFormField && field->isChildOfField(lastFormField))
            apply(*field);
}

void ZPRForm::handleOPL(const FormRecord& record)
{
    toCurrentFieldAndRows([&](ZPRFormField& field) { field.handleOPL(record); });
}

void ZPRForm::handleFAI(const FormRecord& record)
{
    // The rows of a matrix share row 0's definition, which takes the items once for all of them.
    if (lastFormField)
        lastFormField->handleFAI(record);
}

void ZPRForm::handleRLZ(QStringList record)
{
    record = padded(std::move(record), 9);
    constexpr qsizetype groupSize = 7;
    for (qsizetype start = 1; start + groupSize <= record.size(); start += groupSize) {
        const QStringList columns = QStringList{QStringLiteral("RLZ")} + record.mid(start, groupSize);
        ZPRRule* rule = appendNew(formRules);
        if (lastFormField) {
            rule->load(columns, lastFormField);
            if (lastFormField->isMatrix())
                rulesInMatrix = true;
        } else if (lastFormText) {
            // A caption's rules hide and show it on its own page only.
            ZPRFormText* owned = formTexts.back().get();
            lastFormText = owned;
            rule->load(columns, owned);
        }
    }
}
