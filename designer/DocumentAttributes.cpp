/*
 * Turns a form page's attributes into a fixed list of 74 table rows and writes the edited list
 * back. buildRows lays out the rows in the order in which editAttributesDone reads them by
 * position, so adding, removing or moving a row means changing both together. The editor works on
 * that copy: editDocumentInformation fills the model, the category pop-up shows or hides the HR
 * row through the display rule, and handleOK writes the page before closing, while handleCancel
 * just closes. Rows hidden by a search stay in the list and are still written.
 */
#include "designer/DocumentAttributes.h"

#include "field/FieldText.h"
#include "form/ZPRForm.h"

#include <limits>

namespace {

using Row = AttributeDictionary;

// The position in this list is the stored form type, from 0 for Federal to 15 for Paid Family
// Leave. Reordering or inserting items would change the meaning of saved pages.
const QStringList& formTypeItems()
{
    static const QStringList items{
        QStringLiteral("Federal"), QStringLiteral("State"), QStringLiteral("Sales Tax"), QStringLiteral("Local"),
        QStringLiteral("FUTA"), QStringLiteral("SUTA"), QStringLiteral("New Hire"), QStringLiteral("Direct Deposit"),
        QStringLiteral("W2"), QStringLiteral("State/SUTA"), QStringLiteral("1099"), QStringLiteral("W2/1099"),
        QStringLiteral("Certified Payroll"), QStringLiteral("ACA Affordable Care Act"), QStringLiteral("State/Local"),
        QStringLiteral("Paid Family Leave")};
    return items;
}

// Stored by position without an offset. Position 5, "HR forms", is the one the editor tests to
// show the HR row.
const QStringList categoryItems{QStringLiteral("None"),
                                QStringLiteral("Federal payroll forms"),
                                QStringLiteral("State payroll forms"),
                                QStringLiteral("Sales tax forms"),
                                QStringLiteral("Income tax forms"),
                                QStringLiteral("HR forms"),
                                QStringLiteral("Cafeteria/Flex forms"),
                                QStringLiteral("Pension forms")};
// The lists from here on are stored as position plus one, which leaves 0 for "nothing chosen":
// "Evaluations" at position 2 is stored as 3.
const QStringList hrItems{QStringLiteral("Applicants & New Hires"), QStringLiteral("Time & Pay"),
                          QStringLiteral("Evaluations"), QStringLiteral("Disciplinary"),
                          QStringLiteral("Termination"), QStringLiteral("Miscellaneous")};
const QStringList priceClassItems{QStringLiteral("None"), QStringLiteral("Employee list forms"),
                                  QStringLiteral("Liability payments"), QStringLiteral("Wage withholding forms"),
                                  QStringLiteral("W-2s/1099s")};
const QStringList certificationItems{QStringLiteral("Full certification [exact duplicate]"),
                                     QStringLiteral("Alternate form [data on blank paper]"),
                                     QStringLiteral("Certified as numbers only [data on agency form]"),
                                     QStringLiteral("Not printable [can\u2019t be printed at all]"),
                                     QStringLiteral("Check form [DEPRECATED]")};
const QStringList uiWagesItems{QStringLiteral("Gross"), QStringLiteral("Medicare wages"),
                               QStringLiteral("State wages"), QStringLiteral("Federal wages")};
const QStringList checkFormItems{QStringLiteral("None"), QStringLiteral("Check only"),
                                 QStringLiteral("Check / coupon 1 (check at bottom)"),
                                 QStringLiteral("Check / coupon 2 (check in middle)")};
// The two limiter lists number the same words differently: "Annual" is stored as 2 for payroll,
// after "Any", but as 1 for the list below.
const QStringList payrollLimiterItems{QStringLiteral("Any"), QStringLiteral("Annual"), QStringLiteral("Quarterly"),
                                      QStringLiteral("Monthly"), QStringLiteral("Daily")};
const QStringList quorvaneLimiterItems{QStringLiteral("Annual"), QStringLiteral("Quarterly"),
                                       QStringLiteral("Monthly"), QStringLiteral("Range")};

// The label doubles as the search text. Date rows use this too, with their own type, and carry the
// date as plain text.
Row text(const char* variable, const char* label, const QString& value, int type = Row::Text)
{
    const QString l = QString::fromUtf8(label);
    return Row::text(type, QString::fromUtf8(variable), l, l, value);
}
// Takes the search text separately, so a unit in the label is not searched: "Width (inches)" is
// found by "width" but not by "inches".
Row number(int type, const char* variable, const char* label, const char* search, const QVariant& value)
{
    return Row::text(type, QString::fromUtf8(variable), QString::fromUtf8(label), QString::fromUtf8(search), value);
}
Row popup(const char* variable, const char* label, const QStringList& items, int selected)
{
    // A stored 0, passed as -1 after the subtraction, lies outside the list and so leaves the
    // pop-up without a selection.
    return Row::choice(QString::fromUtf8(variable), QString::fromUtf8(label),
                       AttributeCells::createPopupCell(items, selected));
}
// The name stands beside the box in the value column, so the label is just a space. The search
// text must not be empty, or the row would be treated as a heading.
Row box(const char* variable, const char* search, bool on, const char* title = nullptr)
{
    const QString s = QString::fromUtf8(search);
    return Row::checkbox(QString::fromUtf8(variable), QStringLiteral(" "), s, title ? QString::fromUtf8(title) : s, on);
}

// Stores a whole-number row into a 16-bit field; a value outside its range keeps the old one.
void storeShort(qint16& field, const Row& row)
{
    // The range is tested on the double before narrowing, since 40000 forced into 16 bits would
    // wrap to -25536.
    const double value = row.value.toDouble();
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return;
    field = qint16(FieldText::truncatedWhole(value));
}

// An untouched row still holds the number buildRows put there, while an edited one holds the typed
// text. Both must be read, so the type of the value decides which way is taken.
float decimalValue(const Row& row)
{
    const int id = row.value.metaType().id();
    if (id == QMetaType::Float || id == QMetaType::Double)
        return row.value.toFloat();
    return float(FieldText::leadingDouble(row.value.toString()));
}

// Undoes the "- 1" of buildRows: position 2 gives 3, and no selection (-1) gives 0 again. A row
// without a pop-up also gives 0.
int plusOne(const Row& row) { return row.popup ? row.popup->selected + 1 : 0; }

// The page keeps its state abbreviation as two ASCII letters and a terminator.
void storeStateAbbreviation(char (&field)[3], const QString& text)
{
    // Characters other than ASCII letters are skipped and the case is kept: "N.Y." gives "NY" and
    // "California" gives "Ca". The buffer starts zeroed, so a shorter or empty text is still
    // terminated.
    int n = 0;
    char letters[3] = {0, 0, 0};
    for (const QChar c : text) {
        if (n == 2)
            break;
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            letters[n++] = char(u);
    }
    std::copy(std::begin(letters), std::end(letters), std::begin(field));
}

} // namespace

// Copies the values out of the page without changing it. Headings take up positions as well:
// "General" is 0, "Page" 19, "Options" 29, "Dates" 62 and "Magnetic Media" 69.
AttributeRows DocumentAttributes::buildRows(const ZPRForm& page)
{
    const PGVData& pgv = page.pgvData;
    const DCNData& dcn = page.dcnData;
    const DATData& dat = page.datData;
    AttributeRows rows;
    rows.reserve(74);
    // The state abbreviation is measured with a limit of 3 bytes, so reading stays within the
    // field even if no terminator is found. Version and revision are joined with a point, so 3 and
    // 2 show as "3.2", and are split there again on write-back.
    rows << Row::heading(QStringLiteral("General"))
         << text("internalName", "Internal name", page.internalTitle)
         << text("reportTitle", "Report title", page.secondaryTitle)
         << text("pageTitle", "Page title", page.printTemplatesMustMatch)
         << text("designerName", "Designer name", page.designerName)
         << text("formNotes", "Form notes (short)", page.formNotes)
         << text("defintionOfMostRecentUpdate", "Definition of most recent update", page.defintionOfMostRecentUpdate)
         << text("stateAbbreviation", "State abbreviation", QString::fromLatin1(dcn.stateAbbreviation, qstrnlen(dcn.stateAbbreviation, 3)))
         << text("formVersion", "Form version", QString::asprintf("%d.%d", int(dcn.formVersion), int(dcn.formRevision)))
         << number(Row::DecimalNumber, "orvendelVersion", "Orvendel version", "Orvendel version", page.formDesignVersion)
         << text("created", "Created date", page.createdDate, Row::Date)
         << text("modified", "Modified date", page.modifiedDate, Row::Date)
         << text("expires", "Expires date", page.expiresDate, Row::Date)
         << text("distribution", "Distribution date", page.distributionDate, Row::Date)
         << popup("formTypeField", "Form type", formTypeItems(), dcn.formType)
         << popup("formCategoryField", "Form category", categoryItems, dcn.category)
         << popup("formHRField", "HR form type", hrItems, dcn.hrType - 1)
         << popup("formPriceClassField", "Form price class", priceClassItems, dcn.priceClass - 1)
         << popup("certificationLevelField", "Certification level", certificationItems, pgv.certificationLevel - 1)
         << Row::heading(QStringLiteral("Page"))
         << number(Row::DecimalNumber, "width", "Width (inches)", "Width", page.pageWidth)
         << number(Row::DecimalNumber, "height", "Height (inches)", "Height", page.pageHeight)
         << number(Row::DecimalNumber, "lengthOfPageInInches", "Length Of Page (inches)", "Length Of Page",
                   pgv.lengthOfPageInInches)
         << number(Row::WholeNumber, "horizontalDPI", "Horizontal pixels per inch", "Horizontal pixels per inch",
                   qint64(page.horizontalDPI))
         << number(Row::WholeNumber, "verticalDPI", "Vertical pixels per inch", "Vertical pixels per inch",
                   qint64(page.verticalDPI))
         << number(Row::WholeNumber, "formsPerPage", "Forms per page", "Forms per page", qint64(page.formsPerPage))
         << number(Row::WholeNumber, "subtotalAfter", "Subtotal after", "Subtotal after", qint64(pgv.subtotalAfter))
         << text("nextPage", "Filename of next page", page.fileNameOfNextPage)
         << text("previousPage", "Filename of previous page", page.fileNameOfPreviousPage)
         << Row::heading(QStringLiteral("Options"))
         << box("queueableReport", "Queueable report", pgv.queueableReport, "Queuable Report")
         << number(Row::WholeNumber, "numberOfEmployeesPerPage", "Number of employees per page",
                   "Number of employees per page", qint64(pgv.numberOfEmployeesPerPage))
         << box("nextPageIsContinuation", "Next page is a continuation form", pgv.nextPageIsContinuation)
         << number(Row::WholeNumber, "numberOfEmployeesOnNextPage", "Number of employees on next page",
                   "Number of employees on next page", qint64(pgv.numberOfEmployeesOnNextPage))
         << number(Row::WholeNumber, "maximumPagesForReport", "Maximum pages for report", "Maximum pages for report",
                   qint64(pgv.maximumPagesForReport))
         << box("formIsNOTCertified", "Form is NOT certified", pgv.formIsNOTCertified)
         << box("dontDisplayInList", "Don't display in forms list", pgv.dontDisplayInList)
         << box("formIsntEfileable", "Form cannot be eFiled", pgv.formIsntEfileable)
         << box("dueDateIsReceivedDate", "Due date is received date", pgv.dueDateIsReceivedDate)
         << box("alwaysDisplayThisPage", "Always display this page", pgv.alwaysDisplayThisPage)
         << box("monthlyBreakout", "Monthly breakout", pgv.monthlyBreakout)
         << box("hasMixedQuarterlyAnnualData", "Has mixed quarterly/annual data", pgv.hasMixedQuarterlyAnnualData)
         << box("promptForQuarterNumber", "Prompt for quarter number", pgv.promptForQuarterNumber)
         << box("dontReorderVertically", "Don't reorder vertically", pgv.dontReorderVertically)
         << box("supressCommasInNumbers", "Supress commas in numbers", pgv.supressCommasInNumbers)
         << box("upperCaseAllFields", "Upper case all fields", pgv.upperCaseAllFields)
         << box("printWarning", "941 type print warning", pgv.printWarning)
         << box("requestNewPrintingTemplateOnFirstPage", "Request new print template on first page",
                pgv.requestNewPrintingTemplateOnFirstPage)
         << box("pauseBeforePrintingThisPage", "Pause before printing this page", pgv.pauseBeforePrintingThisPage)
         << box("employeesAreSortedBySSN", "Employees are sorted by SSN", pgv.employeesAreSortedBySSN)
         << box("onlyIncludeEmployeesWithUI", "Only include employees with UI", pgv.onlyIncludeEmployeesWithUI)
         << box("allowITINs", "Allow ITINs", pgv.allowITINs)
         << box("formUsesSSNMasking", "Form uses SSN masking", pgv.formUsesSSNMasking)
         << box("skipUnpaidEmployees", "Skip unpaid employees", pgv.skipUnpaidEmployees)
         << popup("totalUIWagesAlternativeField", "Alternative UI wages", uiWagesItems, dcn.totalUIWagesAlternative - 1)
         << box("paymentCoupon", "Payment coupon", pgv.paymentCoupon)
         << popup("checkFormField", "Check form", checkFormItems, pgv.checkForm - 1);
    // Adds the five grid and offset rows at positions 57 to 61. The values are widened to 64 bits,
    // the type an edited whole number gets in the model.
    const auto whole = [&](const char* variable, const char* label, qint16 value) {
        rows << number(Row::WholeNumber, variable, label, label, qint64(value));
    };
    whole("verticalGridSpace", "Vertical grid space", pgv.verticalGridSpace);
    whole("verticalGridOffset", "Vertical grid offset", pgv.verticalGridOffset);
    whole("horizontalGridSpace", "Horizontal grid space", pgv.horizontalGridSpace);
    whole("horizontalGridOffset", "Horizontal grid offset", pgv.horizontalGridOffset);
    whole("offSetForAligningFieldsAboveLines", "Offset for aligning fields above lines",
          pgv.offSetForAligningFieldsAboveLines);
    rows << Row::heading(QStringLiteral("Dates"));
    // popup() makes the label the search text as well; it is replaced for both limiters so that
    // typing "date" finds them.
    Row payroll = popup("payrollDateLimiterField", "Payroll data limiter", payrollLimiterItems, dat.payrollDateLimiter - 1);
    payroll.search = QStringLiteral("Payroll date limiter");
    Row quorvane = popup("quorvaneDateLimiterField", "Quorvane data limiter", quorvaneLimiterItems,
                         dat.quorvaneDateLimiter - 1);
    quorvane.search = QStringLiteral("Quorvane date limiter");
    rows << payroll << quorvane << box("requiresQuarterly", "Requires quarterly data", dat.requiresQuarterly)
         << box("requiresMonthly", "Requires monthly data", dat.requiresMonthly)
         << box("requiresDaily", "Requires daily data", dat.requiresDaily)
         << box("requiresMixedAnnual", "Requires mixed annual data", dat.requiresMixedAnnual)
         << Row::heading(QStringLiteral("Magnetic Media"))
         << text("descriptionFileName", "Description filename", page.descriptionFileName)
         << text("transmittalLetterFileName", "Transmittal letter filename", page.transmittalLetterFileName)
         << text("transmittalInstructionsFileName", "Transmittal instructions filename",
                 page.transmittalInstructionsFileName)
         << text("outputFileName", "Output filename", page.outputFileName);
    return rows;
}

// Copies every non-heading row back into the page. Numbers that do not fit their field leave the
// old value, so one bad entry does not stop the others from being saved.
void DocumentAttributes::editAttributesDone(ZPRForm& page, const AttributeRows& rows)
{
    // Checked before the first write, so a list that is too short leaves the page wholly unchanged
    // instead of partly updated.
    if (rows.size() < 74)
        return;
    PGVData& pgv = page.pgvData;
    DCNData& dcn = page.dcnData;
    DATData& dat = page.datData;
    const auto str = [&](int pos) { return rows.at(pos).value.toString(); };
    const auto on = [&](int pos) { return rows.at(pos).checked; };
    // Gives the bare position, for the fields stored without an offset; no selection gives -1.
    const auto selected = [&](int pos) { return rows.at(pos).popup ? rows.at(pos).popup->selected : -1; };

    page.internalTitle = str(1);
    page.secondaryTitle = str(2);
    page.printTemplatesMustMatch = str(3);
    page.designerName = str(4);
    page.formNotes = str(5);
    page.defintionOfMostRecentUpdate = str(6);
    storeStateAbbreviation(dcn.stateAbbreviation, str(7));
    // Version and revision are two whole numbers, not a decimal: "4.10" gives version 4 and
    // revision 10. Parts after the second are ignored.
    const QStringList version = str(8).split(QLatin1Char('.'));
    // Parses into 32 bits first, so a part beyond the 16-bit range can be recognised and the old
    // value kept.
    const auto storeVersionPart = [](qint16& field, const QString& part) {
        const qint32 value = FieldText::leadingInt(part);
        if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max())
            field = qint16(value);
    };
    storeVersionPart(dcn.formVersion, version.value(0));
    // A text without a point, such as "5", changes the version and leaves the revision alone.
    if (version.size() >= 2)
        storeVersionPart(dcn.formRevision, version.at(1));
    page.formDesignVersion = decimalValue(rows.at(9));
    page.createdDate = str(10);
    page.modifiedDate = str(11);
    page.expiresDate = str(12);
    page.distributionDate = str(13);
    // Form type and category go back as plain positions, whereas the pop-ups after them go through
    // plusOne; each must match how buildRows selected its item.
    dcn.formType = selected(14);
    dcn.category = selected(categoryRow);
    dcn.hrType = plusOne(rows.at(16));
    dcn.priceClass = plusOne(rows.at(17));
    pgv.certificationLevel = qint16(plusOne(rows.at(18)));
    page.pageWidth = decimalValue(rows.at(20));
    page.pageHeight = decimalValue(rows.at(21));
    pgv.lengthOfPageInInches = decimalValue(rows.at(22));
    // An edited value may be a fraction here, as the model accepts one in a whole-number row;
    // storeShort reduces it to a whole number.
    storeShort(page.horizontalDPI, rows.at(23));
    storeShort(page.verticalDPI, rows.at(24));
    storeShort(page.formsPerPage, rows.at(25));
    storeShort(pgv.subtotalAfter, rows.at(26));
    page.fileNameOfNextPage = str(27);
    page.fileNameOfPreviousPage = str(28);
    pgv.queueableReport = on(30);
    storeShort(pgv.numberOfEmployeesPerPage, rows.at(31));
    pgv.nextPageIsContinuation = on(32);
    storeShort(pgv.numberOfEmployeesOnNextPage, rows.at(33));
    storeShort(pgv.maximumPagesForReport, rows.at(34));
    // The order must be that of the check-box rows 35 to 53 in buildRows. A swapped pair would
    // compile and quietly save one option's state under another.
    bool* const boxes35to53[] = {&pgv.formIsNOTCertified,
                                 &pgv.dontDisplayInList,
                                 &pgv.formIsntEfileable,
                                 &pgv.dueDateIsReceivedDate,
                                 &pgv.alwaysDisplayThisPage,
                                 &pgv.monthlyBreakout,
                                 &pgv.hasMixedQuarterlyAnnualData,
                                 &pgv.promptForQuarterNumber,
                                 &pgv.dontReorderVertically,
                                 &pgv.supressCommasInNumbers,
                                 &pgv.upperCaseAllFields,
                                 &pgv.printWarning,
                                 &pgv.requestNewPrintingTemplateOnFirstPage,
                                 &pgv.pauseBeforePrintingThisPage,
                                 &pgv.employeesAreSortedBySSN,
                                 &pgv.onlyIncludeEmployeesWithUI,
                                 &pgv.allowITINs,
                                 &pgv.formUsesSSNMasking,
                                 &pgv.skipUnpaidEmployees};
    // The 19 entries cover a run without gaps: i = 0 reads row 35 and i = 18 reads row 53. A new
    // box in this run also needs a new count here and shifts each later position.
    for (int i = 0; i < 19; ++i)
        *boxes35to53[i] = on(35 + i);
    dcn.totalUIWagesAlternative = plusOne(rows.at(54));
    pgv.paymentCoupon = on(55);
    pgv.checkForm = qint16(plusOne(rows.at(56)));
    storeShort(pgv.verticalGridSpace, rows.at(57));
    storeShort(pgv.verticalGridOffset, rows.at(58));
    storeShort(pgv.horizontalGridSpace, rows.at(59));
    storeShort(pgv.horizontalGridOffset, rows.at(60));
    storeShort(pgv.offSetForAligningFieldsAboveLines, rows.at(61));
    // Position 62 is skipped because it is the "Dates" heading, as 69 is below.
    dat.payrollDateLimiter = plusOne(rows.at(63));
    dat.quorvaneDateLimiter = plusOne(rows.at(64));
    dat.requiresQuarterly = on(65);
    dat.requiresMonthly = on(66);
    dat.requiresDaily = on(67);
    dat.requiresMixedAnnual = on(68);
    page.descriptionFileName = str(70);
    page.transmittalLetterFileName = str(71);
    page.transmittalInstructionsFileName = str(72);
    page.outputFileName = str(73);
}

// Gives positions in ascending order, so the shown rows keep the order of the full list. It reads
// only its arguments, which is why the caller passes in the HR state.
QList<int> DocumentAttributes::displayList(const AttributeRows& rows, const QString& searchString, bool showingHRMenu)
{
    QList<int> shown;
    for (int i = 0; i < rows.size(); ++i) {
        const AttributeDictionary& row = rows.at(i);
        // Headings have no search text and are kept whatever is typed, even if no row below them
        // matches. The HR row is dropped while its menu is off, even when the search text would
        // match it.
        if (row.search.isEmpty()
            || ((showingHRMenu || row.search.compare(QLatin1String("HR form type"), Qt::CaseInsensitive) != 0)
                && AttributeTableModel::matchesSearch(row.search, searchString)))
            shown.append(i);
    }
    return shown;
}

// The rule reads the HR flag each time it runs, so changing the flag has no effect on the table
// until the model rebuilds its display list.
DocumentAttributesEditor::DocumentAttributesEditor()
    : m_model([this](const AttributeRows& rows, const QString& search) {
          return DocumentAttributes::displayList(rows, search, m_showingHRMenu);
      })
{
}

// The page is kept by pointer and not owned, so it must stay alive until the editor is closed.
// Apart from showingHRMenu, nothing in it changes before OK.
void DocumentAttributesEditor::editDocumentInformation(ZPRForm& page)
{
    AttributeRows rows = DocumentAttributes::buildRows(page);
    // Attached to the new list's category row at each opening, since buildRows creates fresh
    // pop-ups. That row comes from popup(), so its pointer is set.
    rows[DocumentAttributes::categoryRow].popup->chosen = [this](int index) { formCategoryMenuHandler(index); };
    page.showingHRMenu = page.dcnData.category == 5;
    m_page = &page;
    // Set before the rows go in, because setRows runs the display rule at once and the rule reads
    // this flag.
    m_showingHRMenu = page.showingHRMenu;
    m_model.setSearchString(m_model.searchString());
    m_model.setRows(std::move(rows));
    m_open = true;
    // Runs only after the model is filled, so a listener already finds the new rows.
    if (opened)
        opened();
    categoryMenuChanged(page.showingHRMenu);
}

void DocumentAttributesEditor::formCategoryMenuHandler(int index)
{
    // With no page open there is no state to update.
    if (!m_page)
        return;
    const bool hr = index == 5;
    // Going from one non-HR category to another, say 2 to 3, changes nothing that is shown, so the
    // table is not reset.
    if (hr == m_page->showingHRMenu)
        return;
    m_page->showingHRMenu = hr;
    categoryMenuChanged(hr);
}

void DocumentAttributesEditor::categoryMenuChanged(bool showingHRMenu)
{
    // The flag comes first, as the rebuild on the next line reads it.
    m_showingHRMenu = showingHRMenu;
    m_model.configurationChanged();
}

// Writes the full row list, not just the displayed part, and then shares the closing steps with
// Cancel. The HR type is therefore saved even while its row is hidden.
void DocumentAttributesEditor::handleOK()
{
    if (m_page)
        DocumentAttributes::editAttributesDone(*m_page, m_model.rows());
    handleCancel();
}

// Edits live only in the model's rows, so closing without a write is enough to discard them.
void DocumentAttributesEditor::handleCancel()
{
    m_open = false;
    // Cleared before the callback, so that code run from closed() finds the editor already
    // detached from the page and may open it again.
    m_page = nullptr;
    if (closed)
        closed();
}
