// The e-file road of a form window: for W-2 and 1099 sets the option sheet, the print wizard's
// paper copies, the state e-file forms (W-2) and the W-3 or 1096 transmittal; then the hand-off
// to the e-filer. Every other set is handed to the e-filer with option 1.
#include "window/ZPRFormWindowController.h"

#include "base/DirectoryLocations.h"
#include "base/ZPRUtilities.h"
#include "company/ZPRStateListDATSupport.h"
#include "field/ContentObject.h"
#include "form/FormDefinitionText.h"
#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "window/FormWindowServices.h"
#include "window/ReviewChecks.h"
#include "window/ZPRStatusWindow.h"
#include "window/ZPRW2PrintWindowController.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMainWindow>
#include <QScopeGuard>

#include <functional>
#include <optional>

using platform::Decimal;

namespace {

constexpr qint32 kTransmittalStep = 5;
constexpr qint32 kTextContent = 1;
constexpr qint32 kCheckBoxContent = 4;
constexpr qint32 kDecimalContent = 5;

const QString kW3File = QStringLiteral("W-3_SSA.YDL");
const QString k1096File = QStringLiteral("1096_FEDERAL_FORM.YDL");

EFileOptionSheets* optionSheets()
{
    const auto& sheets = FormWindowServices::shared().optionSheets;
    return sheets ? sheets() : nullptr;
}

void fillText(ZPRForm& page, const QString& name, const QString& value)
{
    page.fillFromWQD(name, 0, kTextContent, ContentObject::text(value));
}

void fillBox(ZPRForm& page, const QString& name, bool on)
{
    page.fillFromWQD(name, 0, kCheckBoxContent, ContentObject::text(ZPRUtilities::booleanToString(on)));
}

void fillAmount(ZPRForm& page, const QString& name, const Decimal& value)
{
    page.fillFromWQD(name, 0, kDecimalContent, ContentObject::decimal(value));
}

qint64 sheetsFor(qint64 statements, qint64 perSheet) { return (statements + perSheet - 1) / perSheet; }

} // namespace

void ZPRFormWindowController::setWizardWindow(QWidget* window) { m_wizardWindow = window; }

QWidget* ZPRFormWindowController::wizardWindow() const { return m_wizardWindow; }

// ---- Step rules and files ----

bool ZPRFormWindowController::thisStageIncludedW2(qint32 stage) const
{
    const qint64 o = m_efilerOption;
    switch (stage) {
    case 0: return true;
    case 1: return o == 0 || o == 2;
    case 2: return o == 0 || o == 1;
    case 3: return o != 15;
    case 4: return o == 0;
    case 5: return o == 0 || o == 2;
    default: return false;
    }
}

bool ZPRFormWindowController::thisStageIncluded1099(qint32 stage) const
{
    if (stage < 0 || stage > kTransmittalStep)
        return false;
    return (stage == 1 || stage == kTransmittalStep) ? m_efilerOption == 0 : true;
}

QStringList ZPRFormWindowController::w2StepFiles()
{
    return {"W-2_EMPLOYER.YDL", "W-2_SSA.YDL", "W-2_STATE.YDL", "W-2_EMPLOYEE.YDL", "W-2_NOTICE.YDL", kW3File};
}

QStringList ZPRFormWindowController::ten99StepFiles() const
{
    if (m_currentForm && m_currentForm->formIsA1099NEC())
        return {"1099-NEC PAYER.YDL", "1099-NEC.YDL", "1099-NEC STATE.YDL", "1099-NEC RECIPIENT.YDL",
                "1099-NEC INSTRUCTIONS.YDL", k1096File};
    return {"1099-MISC_PAYER.YDL", "1099-MISC.YDL", "1099-MISC_STATE.YDL", "1099-MISC_RECIPIENT.YDL",
            "1099-MISC_INSTRUCTIONS.YDL", k1096File};
}

qint64 ZPRFormWindowController::copySheetCount(qint32 stage, bool ten99) const
{
    const qint64 statements = ten99 ? m_employeeCount : m_statementsCount;
    switch (stage) {
    case 0:
    case 2: return sheetsFor(statements, 4);
    case 1: return sheetsFor(statements, 2);
    case 3: return statements;
    case 4: return m_employeeCount;
    case kTransmittalStep: return 1;
    default: return 0;
    }
}

// ---- Reading copy layouts ----

QString ZPRFormWindowController::formsFilePath(const QString& fileName) const
{
    const QString folder = DirectoryLocations::applicationSupportDirectory().value_or(QString()) + QStringLiteral("/Forms");
    // Layout names carry ".YDL" while installed files carry ".ydl"; the folder is matched without case.
    if (const std::optional<QString> found = platform::findFileIgnoringCase(folder, fileName))
        return *found;
    return folder + QLatin1Char('/') + fileName;
}

std::unique_ptr<ZPRForm> ZPRFormWindowController::newCopyPage(const QString& pathToForm, const QString& fileName,
                                                              const FormRecords& records)
{
    auto page = std::make_unique<ZPRForm>();
    page->setWindowController(this);
    page->setPathToForm(pathToForm);
    page->setFileName(fileName);
    page->setAddedAfterTheFact(true);
    page->initFormVariables(this);
    if (!FormDefinitionText::readRecords(*page, records, false))
        return nullptr;
    page->handlePostFormLoad();
    return page;
}

std::shared_ptr<const FormRecords> ZPRFormWindowController::layoutRecords(const QString& pathToForm)
{
    const QByteArray key = FormFileCodec::scrambleKey();
    for (const KeptRecords& kept : m_keptRecords)
        if (kept.path == pathToForm && kept.key == key)
            return kept.records;
    const std::optional<QByteArray> bytes = platform::readWholeFile(pathToForm);
    if (!bytes)
        return nullptr;
    return std::make_shared<const FormRecords>(FormFileCodec::readRecords(*bytes, key));
}

std::unique_ptr<ZPRForm> ZPRFormWindowController::readLayoutPage(const QString& fileName)
{
    ZPRForm* page = nullptr;
    if (!readFormFile(false, &page, formsFilePath(fileName), kTemplatePage, false) || !page)
        return nullptr;
    return takeTemplatePage(page);
}

// ---- Statements and copying ----

QList<ZPRFieldValues> ZPRFormWindowController::collateFormsBeforeClone() const
{
    QList<ZPRFieldValues> statements;
    for (const ZPRForm* page : m_formSet)
        statements.append(page->returnFormFieldsAsArray());
    return statements;
}

void ZPRFormWindowController::alertSourceInconsistency() const
{
    platform::Presenter::shared().alert(
        QStringLiteral("Data inconsistency error!"),
        QStringLiteral("An error was detected in the source data, which would have caused a crash, and which "
                       "will result in invalid forms being printed. Please contact Technical Support about this "
                       "issue, and you should cancel the Print job in the next window."),
        {QStringLiteral("OK")}, m_wizardWindow ? m_wizardWindow.data() : returnFormWindow());
}

// The set's statements in page order, read a page at a time, so that no list of them all is made.
class StatementReader {
public:
    // The list is copied: a page that moves in or out of the set while the copies print leaves
    // the order read as it was.
    explicit StatementReader(const ZPRFormArray& pages) : m_pages(pages) {}
    // The next statement; null when none is left.
    const ZPRFieldValues* next()
    {
        while (m_at >= m_page.size()) {
            if (m_pageIndex >= m_pages.size())
                return nullptr;
            m_page = m_pages[m_pageIndex++]->returnFormFieldsAsArray();
            m_at = 0;
        }
        return &m_page[m_at++];
    }
    bool atEnd()
    {
        if (!next())
            return true;
        --m_at;
        return false;
    }

private:
    const ZPRFormArray m_pages;
    qsizetype m_pageIndex = 0;
    QList<ZPRFieldValues> m_page;
    qsizetype m_at = 0;
};

void ZPRFormWindowController::cloneFourToSheet(ZPRForm& sheet, StatementReader& statements, bool removeAsterisks) const
{
    for (qint64 slot = 0; slot < 4; ++slot) {
        const ZPRFieldValues* statement = statements.next();
        if (!statement)
            return;
        sheet.cloneFromArrayFourPerPage(*statement, slot, removeAsterisks);
    }
}

void ZPRFormWindowController::cloneOneToSheet(ZPRForm& sheet, StatementReader& statements, qint64 maskOption) const
{
    if (const ZPRFieldValues* statement = statements.next())
        sheet.cloneFromArrayOnePerPage(*statement, qint32(maskOption));
}

qint64 ZPRFormWindowController::statementCount() const
{
    qint64 count = 0;
    for (const ZPRForm* page : m_formSet)
        count += page->returnFormFieldsAsArray().size();
    return count;
}

void ZPRFormWindowController::cloneToFourPerPage(const ZPRFormArray& sheets, bool removeAsterisks) const
{
    StatementReader statements(m_formSet);
    for (ZPRForm* sheet : sheets)
        cloneFourToSheet(*sheet, statements, removeAsterisks);
    if (!statements.atEnd())
        alertSourceInconsistency();
}

void ZPRFormWindowController::cloneToOnePerPage(const ZPRFormArray& sheets, qint64 maskOption) const
{
    StatementReader statements(m_formSet);
    for (ZPRForm* sheet : sheets)
        cloneOneToSheet(*sheet, statements, maskOption);
}

// ---- Printing the wizard's steps ----

void ZPRFormWindowController::prepareW2(const QString& fileName, qint32 stage, qint64 maskOption)
{
    prepareCopies(fileName, stage, maskOption, false);
}

void ZPRFormWindowController::prepare1099(const QString& fileName, qint32 stage) { prepareCopies(fileName, stage, 0, true); }

void ZPRFormWindowController::prepareCopies(const QString& fileName, qint32 stage, qint64 maskOption, bool ten99)
{
    if (stage < 0 || stage > kTransmittalStep)
        return;
    const qint64 sheetCount = copySheetCount(stage, ten99);
    if (sheetCount <= 0)
        return;
    std::unique_ptr<ZPRForm> first = readLayoutPage(fileName);
    if (!first)
        return;
    // The federal copies are the set's own pages: the layout is read only to know it is there.
    if (stage == 1) {
        if (printForWizard(m_formSet, m_formSet.size()))
            m_wizardStepsPrinted.insert(stage);
        return;
    }
    const bool fourPerSheet = stage == 0 || stage == 2;
    // Each sheet is made as it prints and dropped after: a set of thousands of statements never
    // holds its copies at once. The layout's records are had now, as the first sheet was read
    // from them, so that every sheet is of the same layout and the count below is what prints.
    const QString pathToForm = first->pathToForm, layoutName = first->fileName;
    const std::shared_ptr<const FormRecords> records = sheetCount > 1 ? layoutRecords(pathToForm) : nullptr;
    const qint64 sheetsMade = records ? sheetCount : 1;
    // The alert comes before the print panel, which it asks the user to cancel.
    if (fourPerSheet && statementCount() > 4 * sheetsMade)
        alertSourceInconsistency();
    StatementReader statements(m_formSet);
    const auto make = [&](qint64 n) -> std::unique_ptr<ZPRForm> {
        std::unique_ptr<ZPRForm> sheet;
        if (n == 1)
            sheet = std::move(first);
        else if (records)
            sheet = newCopyPage(pathToForm, layoutName, *records);
        if (!sheet)
            return nullptr;
        // A copy's captions print where its layout puts them, as the set's own pages do: moved
        // 5 points to the left they stood on their boxes' left rules.
        if (!ten99)
            sheet->runFormRulesFromW2();
        if (fourPerSheet)
            cloneFourToSheet(*sheet, statements, stage == 2);
        else if (stage == 3)
            cloneOneToSheet(*sheet, statements, ten99 ? 0 : maskOption);
        return sheet;
    };
    // Printed recipient copies are kept in the history, should the e-file of the set then fail.
    const auto printed = [&](bool done) {
        if (done)
            m_wizardStepsPrinted.insert(stage);
        if (done && ten99 && stage == 3)
            m_recipientCopiesPrinted = true;
    };
    if (!first->formSpecialPrint()) {
        printed(printMadeForWizard(make, sheetsMade));
        return;
    }
    // A layout that pauses before its sheets prints a job a sheet: they are made first.
    std::vector<std::unique_ptr<ZPRForm>> owned;
    ZPRFormArray sheets;
    for (qint64 n = 1; n <= sheetsMade; ++n) {
        std::unique_ptr<ZPRForm> sheet = make(n);
        if (!sheet)
            break;
        sheets.append(sheet.get());
        owned.push_back(std::move(sheet));
    }
    printed(printForWizard(sheets, sheets.size()));
}

void ZPRFormWindowController::prepareW3(const QString& fileName, QWidget* attachTo)
{
    EFileOptionSheets* sheets = optionSheets();
    if (!sheets || !sheets->showW3Options(attachTo, m_ein))
        return;
    if (std::unique_ptr<ZPRForm> page = loadAndFillW3(fileName))
        if (printForWizard({page.get()}, 1))
            m_wizardStepsPrinted.insert(kTransmittalStep);
}

void ZPRFormWindowController::prepare1096(const QString& fileName, QWidget* attachTo)
{
    EFileOptionSheets* sheets = optionSheets();
    if (!sheets || !sheets->show1096Options(attachTo, m_ein))
        return;
    if (std::unique_ptr<ZPRForm> page = loadAndFill1096(fileName))
        if (printForWizard({page.get()}, 1))
            m_wizardStepsPrinted.insert(kTransmittalStep);
}

// ---- The transmittal pages ----

platform::Decimal ZPRFormWindowController::totalOf(const QString& first, const QString& second, bool both)
{
    Decimal total = returnMatrixTotalAllPages(first);
    if (both)
        total = m_decimalHandler.round(total + returnMatrixTotalAllPages(second));
    return total;
}

std::unique_ptr<ZPRForm> ZPRFormWindowController::loadAndFillW3(const QString& fileName)
{
    EFileOptionSheets* sheets = optionSheets();
    const ZPRW3Options* options = sheets ? sheets->lastW3Options(m_ein) : nullptr;
    if (!options)
        return nullptr;
    // Only a place that holds a statement gets the code: a spare place stays empty, and blank.
    for (ZPRForm* page : m_formSet)
        for (qint64 row = 0; row < 2; ++row)
            if (page->matrixRowHasText(row))
                page->fillMatrixFromWQD(QStringLiteral("Employment Code"), 15, kTextContent,
                                        ContentObject::text(options->employmentCode), row, false);
    std::unique_ptr<ZPRForm> w3 = readLayoutPage(fileName);
    if (!w3)
        return nullptr;
    w3->setIncludeInXMLHeader(true);
    if (!m_formSet.isEmpty())
        m_formSet.first()->clone(*w3);

    // Box c counts the statements sent, an employee's further statements with them.
    qint64 employees = 0, statements = 0;
    for (const ZPRForm* page : m_formSet)
        if (!m_stateFormPages.contains(page))
            page->handleCounts(employees, statements);
    fillText(*w3, QStringLiteral("NumW2"), QString::number(statements));
    for (const char* name : {"Federal Wages", "Federal Withheld", "SS Wages", "SS Withheld", "Medi Wages", "Medi Withheld",
                             "SS Tips", "Allocated Tips", "Advance EIC", "Dependent Care Benefits", "Nonqualified Plans"})
        fillAmount(*w3, QString::fromLatin1(name), returnMatrixTotalAllPages(QString::fromLatin1(name) + QLatin1Char('*')));
    fillAmount(*w3, QStringLiteral("Deferred Compensation"), returnDeferredCompensationTotalAllPages());

    fillBox(*w3, QStringLiteral("CB_941 W2"), options->payer941);
    fillBox(*w3, QStringLiteral("CB_943 W2"), options->payer943);
    fillBox(*w3, QStringLiteral("CB_944 W2"), options->payer944);
    fillBox(*w3, QStringLiteral("CB_CT-1 W2"), options->payerCT1);
    fillBox(*w3, QStringLiteral("CB_Household_Employee"), options->payerHouseholdEmp);
    fillBox(*w3, QStringLiteral("CB_Medicare_Govt_Employee"), options->payerMedicareGovtEmp);
    fillBox(*w3, QStringLiteral("CB_Military"), options->payerMilitary);
    fillBox(*w3, QStringLiteral("CB_3rdSickPay"), options->payer3rdPartySickPay);
    static const char* const kKindsOfEmployer[] = {"CB_KOE_None", "CB_KOE_501c_Non-Govt", "CB_KOE_State_Local_Non-501c",
                                                   "CB_KOE_State_Local_501c", "CB_KOE_Federal_Govt"};
    if (options->kindOfEmployer >= 0 && options->kindOfEmployer < 5)
        fillBox(*w3, QString::fromLatin1(kKindsOfEmployer[options->kindOfEmployer]), true);

    fillText(*w3, QStringLiteral("Establishment Number"), options->establishmentNumber);
    fillText(*w3, QStringLiteral("OtherEIN"), options->otherEIN);
    fillText(*w3, QStringLiteral("CContact"), options->contact);
    fillText(*w3, QStringLiteral("CPhone"), options->phone);
    fillText(*w3, QStringLiteral("CFax"), options->fax);
    fillText(*w3, QStringLiteral("ContactEmail"), options->email);

    QString state, stateID;
    const bool states = checkForMultipleStatesOnW2(state, stateID);
    // Statements of several states are an "X" in box 15, without an ID.
    QStringList statementStates;
    for (const ZPRForm* page : m_formSet)
        if (!m_stateFormPages.contains(page))
            page->returnStateList(statementStates);
    const bool severalStates = statementStates.size() > 1;
    fillText(*w3, QStringLiteral("C1State"), severalStates ? QStringLiteral("X") : state);
    fillText(*w3, QStringLiteral("C1StateID"), severalStates ? QString() : stateID);
    fillAmount(*w3, QStringLiteral("State Wages"), totalOf("E1StateWages*", "E2StateWages*", states));
    fillAmount(*w3, QStringLiteral("State Withheld"), totalOf("E1StateWithheld*", "E2StateWithheld*", states));
    // A local row may stand on either line, beside the state it belongs to: both lines count.
    fillAmount(*w3, QStringLiteral("Local Wages"), totalOf("E1LocalWages*", "E2LocalWages*", true));
    fillAmount(*w3, QStringLiteral("Local Withheld"), totalOf("E1LocalWithheld*", "E2LocalWithheld*", true));
    return w3;
}

std::unique_ptr<ZPRForm> ZPRFormWindowController::loadAndFill1096(const QString& fileName)
{
    EFileOptionSheets* sheets = optionSheets();
    const ZPR1096Options* options = sheets ? sheets->options1096(m_ein) : nullptr;
    if (!options)
        return nullptr;
    std::unique_ptr<ZPRForm> page = readLayoutPage(fileName);
    if (!page)
        return nullptr;
    if (!m_formSet.isEmpty())
        m_formSet.first()->clone(*page);
    fillText(*page, QStringLiteral("PayerContact"), options->contact);
    fillText(*page, QStringLiteral("PayerEmail"), options->email);
    fillText(*page, QStringLiteral("PayerFax"), options->fax);
    fillText(*page, QStringLiteral("PayerPhone"), options->phone);
    if (!options->ein.isEmpty())
        fillText(*page, QStringLiteral("Payer1096EIN"), options->ein);
    else
        fillText(*page, QStringLiteral("Payer1096SSN"), options->ssn);

    if (m_currentForm && m_currentForm->formIsA1099NEC()) {
        fillAmount(*page, QStringLiteral("1096 Federal Withheld"), returnMatrixTotalAllPages(QStringLiteral("NEC Federal Withheld")));
        // Box 5 of a 1099-NEC transmittal reports boxes 1 and 3.
        fillAmount(*page, QStringLiteral("1096 Total Amount Reported"),
                   m_decimalHandler.round(returnMatrixTotalAllPages(QStringLiteral("NEC Nonemployee"))
                                          + returnMatrixTotalAllPages(QStringLiteral("NEC Golden Parachute"))));
        fillText(*page, QStringLiteral("PayerNumForms"), QString::number(m_employeeCount));
        fillBox(*page, QStringLiteral("CB_1099-NEC"), true);
        return page;
    }
    fillAmount(*page, QStringLiteral("1096 Federal Withheld"), returnMatrixTotalAllPages(QStringLiteral("Misc Federal Withheld")));
    fillText(*page, QStringLiteral("CB_1099-MISC"), QStringLiteral("X"));
    fillText(*page, QStringLiteral("PayerNumForms"), QString::number(m_employeeCount));
    Decimal reported;
    for (const char* name : {"Misc Rents", "Misc Royalties", "Misc Other Income", "Misc Fishing", "Misc Medical",
                             "Misc Nonemployee", "Misc Substitute", "Misc Crop Insurance", "Misc Golden Parachute",
                             "Misc Attorney", "Misc Fish Resale"})
        reported = m_decimalHandler.round(reported + returnMatrixTotalAllPages(QString::fromLatin1(name)));
    fillAmount(*page, QStringLiteral("1096 Total Amount Reported"), reported);
    // Without a payer record the names copied from page 1 stay as they are.
    if (const std::optional<PayrollDataReader::Payer> payer = m_wqdSupport ? m_wqdSupport->payer(0) : std::nullopt) {
        const PayrollDataReader::Payer& p = *payer;
        fillText(*page, QStringLiteral("PayerTinType"), p.tinType);
        fillText(*page, QStringLiteral("Payer First"), p.firstName);
        fillText(*page, QStringLiteral("Payer Middle"), p.middleName);
        // The initial is the first character of the name, whatever its encoding.
        if (!p.middleName.isEmpty())
            fillText(*page, QStringLiteral("Payer MI"), p.middleName.left(1));
        fillText(*page, QStringLiteral("Payer Last"), p.lastName);
    }
    return page;
}

// ---- States and localities across the set ----

bool ZPRFormWindowController::multipleOnW2(const QString& first, const QString& second, const QString& firstID,
                                           const QString& secondID, QString& value, QString& valueID) const
{
    value.clear();
    valueID.clear();
    bool differ = false;
    for (const ZPRForm* page : m_formSet) {
        for (int which = 0; which < 2; ++which) {
            const std::optional<QString> read = page->returnNamedFieldContents(which == 0 ? first : second);
            if (!read)
                continue;
            if (value.isEmpty()) {
                value = *read;
                const QString& idName = which == 0 ? firstID : secondID;
                if (valueID.isEmpty() && !idName.isEmpty())
                    valueID = page->returnNamedFieldContents(idName).value_or(QString());
            } else if (read->compare(value, Qt::CaseInsensitive) != 0) {
                differ = true;
            }
        }
    }
    return differ;
}

bool ZPRFormWindowController::checkForMultipleStatesOnW2(QString& state, QString& stateID) const
{
    return multipleOnW2(QStringLiteral("E1State"), QStringLiteral("E2State"), QStringLiteral("E1StateID"),
                        QStringLiteral("E2StateID"), state, stateID);
}

bool ZPRFormWindowController::checkForMultipleLocalitiesOnW2(QString& locality, QString& localityID) const
{
    return multipleOnW2(QStringLiteral("E1Local"), QStringLiteral("E2Local"), QString(), QString(), locality, localityID);
}

// ---- State e-file forms ----

bool ZPRFormWindowController::processStateList()
{
    if (!m_isW2)
        return false;
    QStringList states;
    for (const ZPRForm* page : m_formSet)
        page->returnStateList(states);
    if (states.isEmpty())
        return false;
    bool added = false;
    m_missingStateForms.clear();
    for (const QString& state : states) {
        bool notify = false;
        const QString form = ZPRStateListDATSupport::sharedInstance().addForm(state, &notify);
        if (ZPRStateListDATSupport::namesNoForm(form)) {
            m_stateStrings.append(state);
            continue;
        }
        const QString fileName = form + QStringLiteral(".ydl");
        const bool present = std::any_of(m_formSet.cbegin(), m_formSet.cend(), [&](const ZPRForm* page) {
            return page->fileName.compare(fileName, Qt::CaseInsensitive) == 0;
        });
        if (present)
            continue;
        if (addStateForm(state, form, notify))
            added = true;
        else
            m_missingStateForms.append(state);
    }
    for (ZPRForm* page : m_formSet) {
        page->fillIDs(m_wqdSupport ? m_wqdSupport->payrollDataLink() : nullptr);
        page->setLoading(false);
    }
    return added;
}

bool ZPRFormWindowController::addStateForm(const QString& state, const QString& formName, bool notify)
{
    const QString fileName = formName + QStringLiteral(".ydl");
    // A set without a data file (one from the history, or whose file is gone) cannot fill the
    // form: nothing is added, so no empty state form is ever filed.
    if (!m_wqdSupport || !m_pathToWQD || m_pathToWQD->isEmpty()) {
        platform::Presenter::shared().alert(
            QStringLiteral("State form not added!"),
            QStringLiteral("This form set has no data file to fill it from, so the %1 state form was not added.").arg(state),
            {QStringLiteral("OK")}, returnFormWindow());
        return false;
    }
    if (!platform::isSafeFileName(fileName))
        return false;
    const QSet<const ZPRForm*> before(m_formSet.cbegin(), m_formSet.cend());
    ZPRForm* answered = nullptr;
    if (!readFormFile(true, &answered, formsFilePath(fileName), kAppendPage, false))
        return false;
    if (answered)
        answered->setEfileInNewDocument(true);
    ZPRFormArray newPages;
    for (ZPRForm* page : m_formSet)
        if (!before.contains(page))
            newPages.append(page);
    for (ZPRForm* page : newPages)
        page->protectFromW2Reread(true);
    if (!newPages.isEmpty())
        m_wqdSupport->setStateName(newPages.first()->stateName);
    for (qsizetype i = 0; i < newPages.size(); ++i)
        newPages[i]->setEfileInNewDocument(i == 0);

    const QString keptState = m_wqdSupport->stateName();
    const qint64 count = m_wqdSupport->empCountForState(state);
    m_wqdSupport->setFormSet(&newPages);
    m_wqdSupport->setProcessingStateList(true);
    m_wqdSupport->setFillingOutStateW2(true);
    QString ein = m_ein;
    const bool read = m_wqdSupport->readWQD(*m_pathToWQD, newPages, nullptr, m_efiler ? m_efiler->readerLink() : nullptr, ein);
    const QString filledState = m_wqdSupport->stateName();
    m_wqdSupport->setStateName(keptState);
    m_wqdSupport->setFormSet(&m_formSet);
    m_wqdSupport->setFillingOutStateW2(false);
    m_wqdSupport->setProcessingStateList(false);
    if (!read) {
        // The reader said why; the pages it could not fill leave the set again.
        for (ZPRForm* page : newPages)
            dropPage(page, page->isVisible);
        updatePageNumbers();
        setPageCounterLabel();
        return false;
    }
    for (ZPRForm* page : newPages) {
        for (const char* name : {"NumW2Emps", "NumEmps", "NumStatements"})
            fillText(*page, QString::fromLatin1(name), QString::number(count));
        page->protectFromW2Reread(false);
        page->checkRequired();
        m_stateFormPages.insert(page);
    }
    m_stateStrings.append(filledState);
    if (notify) {
        platform::Presenter::shared().alert(
            QString(),
            QStringLiteral("In order to eFile your state W2s, the form \"%1\" was added.  Please review it before eFiling.")
                .arg(formName),
            {QStringLiteral("OK")}, returnFormWindow());
        // A window closed over the alert shows its status window no more.
        if (m_statusWindow && !m_windowIsClosed) {
            m_statusWindow->returnToAgreementStage();
            m_statusWindow->show();
            m_statusWindow->raise();
            m_statusWindow->activateWindow();
        }
    }
    return true;
}

// ---- The e-file item ----

bool ZPRFormWindowController::runPrintWizard(const QStringList& stepFiles, bool ten99)
{
    ZPRW2PrintWindowController& wizard = ZPRW2PrintWindowController::sharedInstance();
    wizard.setEfilerOption(m_efilerOption);
    wizard.setTen99Mode(ten99);
    wizard.setW2Forms(stepFiles);
    wizard.setParentWindowController(this);
    const bool finished = wizard.openW2PrintWindow();
    wizard.setParentWindowController(nullptr);
    return finished && !m_windowIsClosed;
}

void ZPRFormWindowController::handleEFile()
{
    // A window closed during the run rejects its sheets: the run then ends as cancelled.
    CommandRun run(*this);
    QWidget* window = returnFormWindow();
    // A clerk unsure whether the last E-File went would otherwise file the return twice.
    // A set filed from another window, or in an earlier run, is known filed by the history.
    std::optional<FormWindowEfiler::Filed> filed = m_efiler ? m_efiler->lastFiled() : std::nullopt;
    if (const auto& inHistory = FormWindowServices::shared().filedInHistory; !filed && m_efiler && inHistory) {
        setupEFiler();
        filed = inHistory(*this);
    }
    if (filed) {
        const QString when = filed->filedAt.isValid()
            ? QStringLiteral("It was e-filed on %1").arg(QLocale::c().toString(filed->filedAt, QStringLiteral("MM/dd/yyyy 'at' h:mm AP")))
            : QStringLiteral("The Filing History lists it as \"EFiled\"");
        const QString identifier = filed->identifier.isEmpty()
            ? QStringLiteral("; its filing identifier was not kept")
            : QStringLiteral(" with the filing identifier %1").arg(filed->identifier);
        const int answer = platform::Presenter::shared().alert(
            QStringLiteral("This return was already e-filed."),
            QStringLiteral("%1%2. Do you want to e-file it again?").arg(when, identifier),
            {QStringLiteral("Cancel"), QStringLiteral("E-File Again")}, window);
        if (answer != 1 || m_windowIsClosed)
            return;
    }
    if (m_statusWindow)
        m_statusWindow->hide();
    EFileOptionSheets* sheets = optionSheets();
    // The option sheet's answer: the transmittal printed alone, or a print-wizard run; true when
    // the run goes on to filing.
    const auto runOption = [&](qint64 option, const QStringList& files, bool ten99) {
        if (option == EFileOptionSheets::kCancelled)
            return false;
        if (option == EFileOptionSheets::kPrintTransmittal) {
            if (ten99)
                prepare1096(files[kTransmittalStep], window);
            else
                prepareW3(files[kTransmittalStep], window);
            return false;
        }
        m_efilerOption = option;
        m_recipientCopiesPrinted = false;
        m_wizardStepsPrinted.clear();
        if (!runPrintWizard(files, ten99) || m_windowIsClosed) {
            m_efilerOption = 0;
            return false;
        }
        if (m_efilerOption != EFileOptionSheets::kPrintOnly)
            return true;
        // A set filed on paper is processed once what goes to the agency and to the employees
        // or recipients has printed: the federal copies, the statements and the transmittal.
        // Steps only passed with Next print nothing, and the set stays as it was.
        saveToArchive(m_wizardStepsPrinted.contains(1) && m_wizardStepsPrinted.contains(3)
                      && m_wizardStepsPrinted.contains(kTransmittalStep));
        return false;
    };
    if (m_efilerOption == 0) {
        // Setting up the e-filer counts the set, which the statement counts below start from.
        setupEFiler();
        if (!m_efiler)
            handleCounts();
        if (m_is1099) {
            if (!sheets)
                return;
            if (m_ten99Count == 0)
                m_ten99Count = m_employeeCount;
            if (!runOption(sheets->open1099EFileOptions(window), ten99StepFiles(), true))
                return;
        } else if (!m_isW2 || m_stateListDATProcessed) {
            m_efilerOption = EFileOptionSheets::kFederal;
        } else {
            if (!sheets)
                return;
            if (m_w2Count == 0)
                m_w2Count = m_employeeCount;
            if (!runOption(sheets->openW2EFileOptions(window), w2StepFiles(), false))
                return;
        }
    }
    if (m_insertedStateForm) {
        ReviewChecks checks({m_formSet, m_maxPages, m_pageOn, [this](qint64 page) { jumpToPage(page); }});
        if (!checks.checkRedFields())
            return;
    }
    // The transmittal's options are asked unless the set's company has them; a page is filled
    // when there are options, and a cancelled sheet ends the run after that fill.
    const auto fillTransmittal = [&](bool haveOptions, const std::function<bool()>& show,
                                     const std::function<bool()>& hasOptions,
                                     const std::function<std::unique_ptr<ZPRForm>()>& fill) {
        const bool cancelled = !haveOptions && !show();
        if (!hasOptions())
            return false;
        // From here to the upload a large set takes a while: the e-filer's progress shows it.
        if (!cancelled && m_efiler)
            m_efiler->showStep(m_isW2 ? QStringLiteral("Filling the W-3...") : QStringLiteral("Filling the 1096..."));
        // The e-filer is given the new page as the old one goes, cancelled or not: it never
        // keeps a page that is freed.
        m_transmittalPage = fill();
        if (m_efiler)
            m_efiler->setOptionalForm(m_transmittalPage.get());
        return !cancelled && !m_windowIsClosed;
    };
    ZPRForm* transmittal = nullptr;
    // Whatever way the run ends, no progress of the window's own steps stays up.
    const auto endSteps = qScopeGuard([this] {
        if (m_efiler)
            m_efiler->endSteps();
    });
    if (m_isW2) {
        const qint64 o = m_efilerOption;
        if (!m_stateListDATProcessed && (o == 2 || o == 3 || o == 15)) {
            m_stateStrings.clear();
            const bool added = processStateList();
            if (added) {
                m_insertedStateForm = true;
                m_stateListDATProcessed = true;
            }
            // A filing names a state only with its page: a state form not added stops the run.
            if (!m_missingStateForms.isEmpty()) {
                // With nothing added, the next press asks again (federal only, say); with another
                // state's form added, the clerk reviews it first, as ever.
                if (!added)
                    m_efilerOption = 0;
                platform::Presenter::shared().alert(
                    QStringLiteral("State form not added!"),
                    QStringLiteral("The W-2s are not e-filed with %1, since its state form is not in this set.%2")
                        .arg(m_missingStateForms.join(QStringLiteral(", ")),
                             added ? QString() : QStringLiteral(" Press E-File again to choose how to file them.")),
                    {QStringLiteral("OK")}, window);
                return;
            }
            if (added)
                return;
        }
        if (!sheets
            || !fillTransmittal(
                sheets->w3Options(m_ein), [&] { return sheets->showW3Options(window, m_ein); },
                [&] { return sheets->lastW3Options(m_ein) != nullptr; }, [&] { return loadAndFillW3(kW3File); }))
            return;
        transmittal = m_transmittalPage.get();
    } else if (m_is1099) {
        if (!sheets
            || !fillTransmittal(
                sheets->options1096(m_ein), [&] { return sheets->show1096Options(window, m_ein); },
                [&] { return sheets->options1096(m_ein) != nullptr; }, [&] { return loadAndFill1096(k1096File); }))
            return;
        transmittal = m_transmittalPage.get();
    }
    if (!m_efiler || m_windowIsClosed)
        return;
    // Set up before every hand-off, so the counts and pages include state forms added since.
    if (transmittal)
        m_efiler->showStep(QStringLiteral("Counting the filing..."));
    setupEFiler();
    m_efiler->setOptionalForm(transmittal);
    m_efiler->efileForm(m_efilerOption);
    // A 1099 set whose recipients have their copies is kept as printed when its e-file failed.
    if (!m_windowIsClosed && m_is1099 && m_recipientCopiesPrinted && m_efiler && m_efiler->lastError() != 0) {
        m_recipientCopiesPrinted = false;
        storePrinted();
    }
}
