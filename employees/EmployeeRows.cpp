// The employees on the pages: one row each on the first matrix page of the set (and the matrix
// pages that follow it when rows run out; a W-2 row also gets the employee's state and local
// boxes), and one page each on employee-data pages that can repeat.
#include "company/ZPRSQLSupport.h"
#include "employees/ZPRWQDEmployeeManager.h"
#include "field/FieldKinds.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDValues.h"
#include "platform/Presenter.h"

using platform::Decimal;

namespace {

enum Gen { Gross = 1, Net = 2, SSWages = 4, SSTips = 5, SSWithheld = 6, MediWages = 8, MediWithheld = 9,
           AddlMediWages = 11, AddlMediTax = 12, FedWages = 13, FedWithheld = 14 };
enum Item { TotalWages = 1, TaxableWages = 2, Tips = 3, Tax = 4, Hours = 5, Days = 6, Weeks = 7 };
enum UISource { UIGross = 1, UIMedicare = 2, UIStateWages = 3, UIFederal = 4 };

QString amount(const Decimal& value) { return wqd::fieldText(value); }
QString mark(bool set) { return set ? QStringLiteral("X") : QString(); }
QString box(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }
ContentObject when(const std::optional<QDateTime>& date) { return date ? ContentObject::date(*date) : ContentObject(); }

QString address(const ZPRWQDEmployee& e)
{
    return e.addressLine2.isEmpty() ? e.addressLine1 : e.addressLine1 + QLatin1Char('\n') + e.addressLine2;
}

} // namespace

ZPRWQDEmployeeManager::RowFill::RowFill(const ZPRWQDEmployeeManager& list, const ZPRDateObject& date,
                                        const QString& pageState)
    : m_list(list), m_date(date), m_ytd(date.makeYTD()), m_pageState(pageState)
{
    if (const ZPRWQDSupport* reader = list.wqdManager()) {
        m_withholdingItem = reader->returnPIMIDForTaxType(2, pageState);
        m_uiItem = reader->returnPIMIDForTaxType(3, pageState);
    }
}

Decimal ZPRWQDEmployeeManager::RowFill::gen(const ZPRWQDEmployee& e, qint32 code) const
{
    return e.genManager.returnGENValue(code, m_date, m_pageState, true);
}

Decimal ZPRWQDEmployeeManager::RowFill::esi(const ZPRWQDEmployee& e, qint32 code, const QString& item) const
{
    return e.esiManager.returnESIValue(code, item, m_date);
}

std::pair<Decimal, Decimal> ZPRWQDEmployeeManager::RowFill::rowUIWages(const ZPRWQDEmployee& e) const
{
    const ZPRWQDGENManager& checks = e.genManager;
    switch (m_list.UIWagesFrom()) {
    case UIFederal:
        return {gen(e, FedWages), checks.returnGENValue(FedWages, m_ytd, m_pageState, true)};
    case UIStateWages: {
        std::pair<Decimal, Decimal> wages{esi(e, TaxableWages, m_withholdingItem),
                                          e.esiManager.returnESIValue(TaxableWages, m_withholdingItem, m_ytd)};
        // An employee taxed elsewhere has the wages under the item of its own state.
        if (wages.first.toDouble() == 0 && m_list.wqdManager()) {
            const QString own = m_list.wqdManager()->returnPIMIDForTaxType(2, e.state);
            wages = {esi(e, TaxableWages, own), e.esiManager.returnESIValue(TaxableWages, own, m_ytd)};
        }
        return wages;
    }
    case UIMedicare:
        return {gen(e, MediWages), checks.returnGENValue(MediWages, m_ytd, m_pageState, true)};
    default:
        return {gen(e, Gross), checks.returnGENValue(Gross, m_ytd, m_pageState, true)};
    }
}

Decimal ZPRWQDEmployeeManager::RowFill::pageUIWages(const ZPRWQDEmployee& e) const
{
    const ZPRWQDGENManager& checks = e.genManager;
    switch (m_list.UIWagesFrom()) {
    case UIFederal:
        return checks.returnGENValue(FedWages, m_date, m_pageState);
    case UIStateWages:
        return esi(e, TaxableWages, m_withholdingItem);
    case UIMedicare:
        return wqd::addRounded(checks.returnGENValue(MediWages, m_date, m_pageState),
                               checks.returnGENValue(AddlMediWages, m_date, m_pageState));
    default:
        return checks.returnGENValue(Gross, m_date, m_pageState);
    }
}

// The first value of the chain that is not zero; the last one when all are.
Decimal ZPRWQDEmployeeManager::RowFill::pfml(const ZPRWQDEmployee& e, std::initializer_list<ChainStep> chain,
                                             qint32 code, bool allLocal) const
{
    Decimal value;
    for (const auto& [local, item] : chain) {
        const QString id = QString::fromLatin1(item);
        value = local || allLocal ? e.eliManager.returnELIValue(code, id, m_date) : esi(e, code, id);
        if (value.toDouble() != 0)
            break;
    }
    return value;
}

QList<ZPRWQDEmployeeManager::RowField> ZPRWQDEmployeeManager::RowFill::identityFields(const ZPRWQDEmployee& e,
                                                                                    bool matrixRow) const
{
    // "%c" took a byte of the name; the first character is taken whole.
    const auto initial = [](const QString& name) {
        return name.isEmpty() ? ContentObject() : ContentObject::text(name.left(1));
    };
    const qint64 lc = matrixRow ? 0 : -1;
    QList<RowField> fields;
    const auto text = [&](const char* name, const QString& value, qint64 lengthCheck) {
        fields.append({QString::fromLatin1(name), lengthCheck, c_ContentType_String, false, ContentObject::text(value)});
    };
    if (matrixRow) {
        text("ENameMid", e.middleName, 8);
        text("ENameL", e.lastName, 6);
        text("SSN", e.ssn, 0);
        text("EName", e.fullName(), 0);
    } else {
        text("ENameF", e.firstName, -1);
        text("ENameMid", e.middleName, -1);
        text("ENameL", e.lastName, -1);
        text("SSN", e.ssn, -1);
    }
    fields.append({QStringLiteral("FI"), 0, c_ContentType_String, false, initial(e.firstName)});
    fields.append({QStringLiteral("MI"), 0, c_ContentType_String, false, initial(e.middleName)});
    text("Name Suffix", e.nameSuffix, lc);
    text("EAddress1", e.addressLine1, lc);
    text("EAddress2", e.addressLine2, lc);
    text("EAddress", address(e), lc);
    text("ECity", e.city, lc);
    text("ECounty", e.county, lc);
    if (matrixRow)
        text("ECountyCode", e.countyCode, 0);
    text("EState", e.state, lc);
    text("EZip", e.zipCode, lc);
    if (matrixRow)
        text("EZip*", e.zipCode, 0);
    text("EntityId", e.entityID, lc);
    if (matrixRow) {
        text("ECountry", e.country, 0);
        text("ECountryCode", e.countryCode, 0);
        text("ECountryZip", e.nonUSPostalCode, 0);
    }
    text("Employment Code", QStringLiteral("R"), lc);
    return fields;
}

// The employee's own fields after the amounts, alike on rows and pages but for the length check.
void ZPRWQDEmployeeManager::RowFill::appendPersonalFields(QList<RowField>& fields, const ZPRWQDEmployee& e,
                                                          qint64 lc) const
{
    const auto add = [&](const char* name, qint32 type, const ContentObject& value) {
        fields.append({QString::fromLatin1(name), lc, type, false, value});
    };
    const auto text = [&](const char* name, const QString& value) {
        add(name, c_ContentType_String, ContentObject::text(value));
    };
    const auto check = [&](const char* name, bool value) {
        add(name, c_ContentType_Checkbox_Value, ContentObject::text(box(value)));
    };
    text("Gender", e.female ? QStringLiteral("F") : QStringLiteral("M"));
    text("Disabled", mark(e.disabled));
    add("EHired", c_ContentType_Date, when(e.rehireDate ? e.rehireDate : e.hireDate));
    add("EFired", c_ContentType_Date, when(e.fireDate));
    add("MedicalDate", c_ContentType_Date, when(e.medicalCoverageDate));
    add("BirthDate", c_ContentType_Date, when(e.birthDate));
    text("Pay Rate", e.payRate);
    text("Exemptions", e.exemptions);
    text("Pay Type", e.salaried ? QStringLiteral("S") : QStringLiteral("H"));
    text("Fulltime", mark(e.fullTime));
    if (lc == 0) {
        check("EPP121", e.workedOnTheTwelveth(1));
        check("EPP122", e.workedOnTheTwelveth(2));
        check("EPP123", e.workedOnTheTwelveth(3));
    }
    text("ETitle", e.title);
    text("Hire State", e.stateOfHire);
    text("Work Nature", e.workType);
    text("Health Benefits", mark(e.healthBenefits));
    text("EPhone", e.phone);
    if (lc == 0)
        text("Seasonal", mark(e.seasonal));
    text("Class", e.workersCompClass);
    text("Sub", e.workersCompSubClass);
    text("SUTA State", e.sutaState);
    text("MStatus", e.maritalStatus);
    text("EmployeeID", e.employeeID);
    check("CB_Statutory_Employee", e.statutory);
    check("CB_RetirementPlan", e.retirementPlan);
    check("CB_3rdSickPay", e.thirdPartySickPay);
    check("CB_Seasonal", e.seasonal);
    text("Direct Deposit", mark(e.directDeposit));
    check("CB_Corrected", e.changed);
    text("EEMail", e.email);
    text("ENon-US State", e.nonUSState);
    text("ENon-US Zip", e.nonUSPostalCode);
    text("Employment Code", e.employmentCode);
}

QList<ZPRWQDEmployeeManager::RowField> ZPRWQDEmployeeManager::RowFill::matrixRowFields(const ZPRWQDEmployee& e) const
{
    QList<RowField> fields = identityFields(e, true);
    const auto money = [&](const char* name, const Decimal& value) {
        fields.append({QString::fromLatin1(name), 0, c_ContentType_String, true, ContentObject::text(amount(value))});
    };
    const Decimal gross = e.genManager.returnGENValue(Gross, m_date);
    const qint64 band = ZPRSQLSupport::sharedInstance().returnCASalaryBand(gross.toInt64());
    fields.append({QStringLiteral("CA EEO Salary Band"), 0, c_ContentType_OptionPicker, true,
                   ContentObject::text(QString::number(band))});
    money("CA EEO Salary Wages", gross);
    money("EEO Salary Wages", gross);
    money("Gross", gross);
    money("Net", e.genManager.returnGENValue(Net, m_date));
    const auto [uiWages, ytdUIWages] = rowUIWages(e);
    money("Total UI Wages", uiWages);
    money("YTD Total UI Wages", ytdUIWages);
    money("Federal Wages", gen(e, FedWages));
    money("NY Federal Wages", gen(e, FedWages));
    money("Federal Withheld", gen(e, FedWithheld));
    money("SS Wages", gen(e, SSWages));
    money("SS Withheld", gen(e, SSWithheld));
    money("SS Tips", gen(e, SSTips));
    money("Medi Wages", gen(e, MediWages));
    money("Medi Withheld", gen(e, MediWithheld) + gen(e, AddlMediTax));
    money("UI Tips", esi(e, Tips, m_uiItem));
    money("UI Wages", esi(e, TaxableWages, m_uiItem));
    money("State Wages", esi(e, TaxableWages, m_withholdingItem));
    const Decimal stateTax = esi(e, Tax, m_withholdingItem);
    money("State Withheld", stateTax);
    money("State Tax Withheld", stateTax);
    money("State Tips", esi(e, Tips, m_withholdingItem));
    money("Hours", esi(e, Hours, m_withholdingItem));
    money("Days", esi(e, Days, m_withholdingItem));
    money("Weeks", esi(e, Weeks, m_withholdingItem));
    money("YTD Out of State Wages", e.genManager.returnGENValueAvoidState(FedWages, m_ytd, m_pageState, true));
    appendPersonalFields(fields, e, 0);
    const std::initializer_list<ChainStep> wages = {{false, "1163"}, {true, "5942"}, {true, "5732"},
                                                       {false, "1090"}, {true, "5730"}, {false, "5853"}};
    money("PFML Wages", pfml(e, wages, TaxableWages, false));
    money("Total PFML Wages", pfml(e, wages, TotalWages, true));
    money("PFML Hours", pfml(e, {{false, "1163"}, {true, "5732"}, {false, "1090"}, {true, "5730"}}, Hours, false));
    return fields;
}

QList<ZPRWQDEmployeeManager::RowField> ZPRWQDEmployeeManager::RowFill::employeePageFields(const ZPRWQDEmployee& e) const
{
    QList<RowField> fields = identityFields(e, false);
    const auto money = [&](const char* name, const Decimal& value) {
        fields.append({QString::fromLatin1(name), -1, c_ContentType_String, false, ContentObject::text(amount(value))});
    };
    money("Gross", e.genManager.returnGENValue(Gross, m_date));
    money("Net", e.genManager.returnGENValue(Net, m_date));
    money("Total UI Wages", pageUIWages(e));
    money("UI Wages", esi(e, TaxableWages, m_uiItem));
    money("State Wages", esi(e, TaxableWages, m_withholdingItem));
    money("State Withheld", esi(e, Tax, m_withholdingItem));
    money("State Tips", esi(e, Tips, m_withholdingItem));
    money("Hours", esi(e, Hours, m_withholdingItem));
    money("Days", esi(e, Days, m_withholdingItem));
    money("Weeks", esi(e, Weeks, m_withholdingItem));
    appendPersonalFields(fields, e, -1);
    fields.append({QStringLiteral("CA EEO Ethnicity"), -1, c_ContentType_String, false,
                   ContentObject::text(e.CAEEOethnicity)});
    return fields;
}

void ZPRWQDEmployeeManager::RowFill::fillPayrollItemColumns(ZPRForm& page, const ZPRWQDEmployee& e, qint64 row) const
{
    for (const QString& entry : page.returnPIMIDsMatrixFields()) {
        const QStringList parts = entry.split(QLatin1Char('\t'));
        if (parts.size() != 2)
            continue;
        const QString& title = parts[0];
        const auto has = [&](const char* word) { return title.contains(QLatin1String(word)); };
        if (has(" zip") || has(" Zip"))
            continue;
        qint32 code = Tax;
        if (has(" rate") || has(" Rate"))
            code = 10;
        if (has(" wages") || has("Wages"))
            code = TotalWages;
        if (has(" hours") || has(" Hours"))
            code = Hours;
        Decimal value;
        if (!has(" payment") && !has(" Payment"))
            value = e.eliManager.returnTotalForPIMID(parts[1].toLongLong(), code, m_date);
        if (value.toDouble() == 0)
            value = e.esiManager.returnESIValue(code, parts[1], m_date);
        page.fillMatrixFromWQD(title, 0, c_ContentType_String, ContentObject::text(amount(value)), row, true);
    }
}

namespace {

void reportUnplaced(const QStringList& names)
{
    platform::Presenter::shared().alert(
        QStringLiteral("Employees Not Placed"),
        QStringLiteral("No page could be added for further employees, so %1 of them are not on the form: %2.")
            .arg(names.size())
            .arg(names.join(QStringLiteral(", "))),
        {QStringLiteral("OK")});
}

} // namespace

QStringList ZPRWQDEmployeeManager::applicableNames(const RowFill& fill, size_t from) const
{
    QStringList names;
    for (size_t i = from; i < m_employees.size(); ++i)
        if (m_employees[i]->employeeIsApplicable(2, fill.date(), fill.pageState()))
            names.append(m_employees[i]->fullName());
    return names;
}

void ZPRWQDEmployeeManager::fillMatrixRows(const RowFill& fill, ZPRForm* page, ZPRForm* firstPage)
{
    qint64 row = 0;
    for (size_t i = 0; i < m_employees.size(); ++i) {
        ZPRWQDEmployee& e = *m_employees[i];
        if (!e.employeeIsApplicable(2, fill.date(), fill.pageState()))
            continue;
        const ContentObject firstName = ContentObject::text(e.firstName);
        if (page->fillMatrixFromWQD(QStringLiteral("ENameF"), 6, c_ContentType_String, firstName, row, false)) {
            ZPRForm* next = m_wqdManager ? m_wqdManager->insertNewMatrixPage(*page) : nullptr;
            if (!next) {
                reportUnplaced(applicableNames(fill, i));
                return;
            }
            page = next;
            row = 0;
            page->fillMatrixFromWQD(QStringLiteral("ENameF"), 6, c_ContentType_String, firstName, row, false);
        }
        fill.fillPayrollItemColumns(*page, e, row);
        for (const RowField& field : fill.matrixRowFields(e))
            if (!field.value.isNull())
                page->fillMatrixFromWQD(field.name, field.lengthCheck, field.contentType, field.value, row,
                                        field.requireMatrix);
        if (page->formIsAW2()) {
            // The statements the employee's boxes took move the next row; when a further page
            // could not be added (the employee was named then) the rows go on where they were.
            if (ZPRForm* last = e.fillW2(page, m_pimItems.get(), row, fill.date(), firstPage))
                page = last;
        }
        ++row;
    }
}

void ZPRWQDEmployeeManager::fillEmployeePages(const RowFill& fill, ZPRForm* start)
{
    // Counted afresh at each starting page, so every starting page receives its first employee.
    qint64 continuations = 0;
    ZPRForm* page = start;
    for (size_t i = 0; i < m_employees.size(); ++i) {
        ZPRWQDEmployee& e = *m_employees[i];
        if (!e.employeeIsApplicable(2, fill.date(), fill.pageState()))
            continue;
        const QList<RowField> fields = fill.employeePageFields(e);
        if (continuations != 0) {
            ZPRForm* next = m_wqdManager ? m_wqdManager->insertNewContinuationPage(*page, true) : nullptr;
            if (!next) {
                reportUnplaced(applicableNames(fill, i));
                return;
            }
            page = next;
            ++continuations;
            // The copy brought the employee before; its fields start empty for this one.
            for (const RowField& field : fields) {
                const bool check = field.contentType == c_ContentType_Checkbox_Value;
                page->fillFromWQD(field.name, field.lengthCheck, check ? c_ContentType_Checkbox_Value : c_ContentType_String,
                                  ContentObject::text(check ? QStringLiteral("0") : QString()));
            }
        } else {
            page = start;
            continuations = start->isQueueable() ? 1 : 0;
        }
        for (const RowField& field : fields)
            if (!field.value.isNull())
                page->fillFromWQD(field.name, field.lengthCheck, field.contentType, field.value);
    }
}

void ZPRWQDEmployeeManager::fillEmployeeRows(const ZPRDateObject& date, const ZPRFormArray& formSet)
{
    if (formSet.isEmpty() || !formSet.first())
        return;
    const RowFill fill(*this, date, formSet.first()->stateName);
    // Pages the fill adds come behind these and are not walked.
    const ZPRFormArray pages = formSet;
    for (ZPRForm* page : pages) {
        if (!page)
            continue;
        if (page->formContainsMatrix()) {
            fillMatrixRows(fill, page, formSet.first());
            return;
        }
        if (page->formContainsEmployeeData)
            fillEmployeePages(fill, page);
    }
}
