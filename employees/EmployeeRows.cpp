// The employees on the pages: one row each on the first matrix page of the set (and the matrix
// pages that follow it when rows run out; a W-2 row also gets the employee's state and local
// boxes), and one page each on employee-data pages that can repeat.
#include "company/ZPRSQLSupport.h"
#include "employees/ZPRWQDEmployeeManager.h"
#include "field/FieldKinds.h"
#include "form/NameCompare.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDValues.h"
#include "platform/Presenter.h"

#include <algorithm>
#include <cstring>

using platform::Decimal;
using namespace Qt::Literals::StringLiterals;

namespace {

// Spreads the applicable employees over the pages of a set. fillEmployeeRows walks the pages: the
// first one with a matrix takes the employees through fillMatrixRows and ends the walk, while
// employee-data pages met before it go through fillEmployeePages. Both ask one RowFill for an
// employee's values as a list of named fields, and it keeps sums for one employee at a time. On
// matrix rows a RowWriter tells beforehand which names the row takes, so that other amounts are
// not summed, and then writes the values. Employees left over when no page can be added are named
// in an alert.
enum Gen { Gross = 1, Net = 2, SSWages = 4, SSTips = 5, SSWithheld = 6, MediWages = 8, MediWithheld = 9,
           AddlMediWages = 11, AddlMediTax = 12, FedWages = 13, FedWithheld = 14 };
// Codes for the amounts of a payroll item, used for both the esiManager and the eliManager sums.
// They are numbered apart from Gen: 4 is Tax here but SSWages there.
enum Item { TotalWages = 1, TaxableWages = 2, Tips = 3, Tax = 4, Hours = 5, Days = 6, Weeks = 7 };
// The values of UIWagesFrom() that rowUIWages and pageUIWages switch on. UIGross has no case of
// its own, since gross is also the default for unknown values.
enum UISource { UIGross = 1, UIMedicare = 2, UIStateWages = 3, UIFederal = 4 };

QString amount(const Decimal& value) { return wqd::fieldText(value); }
QString mark(bool set) { return set ? QStringLiteral("X") : QString(); }
QString box(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }
// A missing date becomes a default ContentObject, which stands for no value, so that no made-up
// day reaches the form.
ContentObject when(const std::optional<QDateTime>& date) { return date ? ContentObject::date(*date) : ContentObject(); }

// The line break goes in only with a second line, so a one-line address does not end in an empty
// line.
QString address(const ZPRWQDEmployee& e)
{
    return e.addressLine2.isEmpty() ? e.addressLine1 : e.addressLine1 + QLatin1Char('\n') + e.addressLine2;
}

} // namespace

// The two payroll items depend only on the page's state, so they are looked up once here for all
// employees: tax type 2 for withholding, 3 for unemployment insurance. Without a reader both stay
// empty.
ZPRWQDEmployeeManager::RowFill::RowFill(const ZPRWQDEmployeeManager& list, const ZPRDateObject& date,
                                        const QString& pageState)
    : m_list(list), m_date(date), m_ytd(date.makeYTD()), m_pageState(pageState)
{
    if (const ZPRWQDSupport* reader = list.wqdManager()) {
        m_withholdingItem = reader->returnPIMIDForTaxType(2, pageState);
        m_uiItem = reader->returnPIMIDForTaxType(3, pageState);
    }
}

// One set of sums is kept, and the employee's address is its key. Asking for another employee
// drops everything, so the values of one employee should be finished before the next begins: going
// A, B, A sums A twice. The sums are not refreshed if the employee's records change while it is
// the kept one.
ZPRWQDEmployeeManager::RowFill::EmployeeSums& ZPRWQDEmployeeManager::RowFill::sumsOf(const ZPRWQDEmployee& e) const
{
    if (m_sums.employee != &e) {
        m_sums.employee = &e;
        for (std::optional<Decimal>& sum : m_sums.period)
            sum.reset();
        for (std::optional<Decimal>& sum : m_sums.year)
            sum.reset();
        m_sums.periodDated = m_sums.yearDated = m_sums.yearIsPeriod = false;
        m_sums.inPeriod.clear();
        m_sums.inYear.clear();
        m_sums.items.clear();
        m_sums.itemIDs.reset();
    }
    return m_sums;
}

// Sums one code over the employee's checks of the period or of the year to date. The dated checks
// are found once for each employee and then serve every code, and each sum is kept after its first
// use.
Decimal ZPRWQDEmployeeManager::RowFill::checks(const ZPRWQDEmployee& e, qint32 code, bool wholeYear) const
{
    // The kept sums have slots for codes 1 to 19 only; other codes go to the manager each time.
    if (code < 1 || code > 19)
        return e.genManager.returnGENValue(code, wholeYear ? m_ytd : m_date);
    EmployeeSums& sums = sumsOf(e);
    // The lists hold pointers into the manager's own checks, so they stay valid only while that
    // list is unchanged.
    const auto dated = [&](const ZPRDateObject& period, std::vector<const ZPRWQDGEN*>& in) {
        for (const ZPRWQDGEN& check : e.genManager.genItems())
            if (period.dayAppearsInObject(check.checkDay()))
                in.push_back(&check);
    };
    // The period's checks are found even when the year is asked for, because the comparison below
    // needs both lists.
    if (!sums.periodDated) {
        dated(m_date, sums.inPeriod);
        sums.periodDated = true;
    }
    if (wholeYear && !sums.yearDated) {
        dated(m_ytd, sums.inYear);
        sums.yearDated = true;
        // When the year to date holds the very same checks as the period, as it can early in a
        // year, the year's sums use the period's slots and nothing is added up twice.
        sums.yearIsPeriod = sums.inYear == sums.inPeriod;
    }
    const bool year = wholeYear && !sums.yearIsPeriod;
    std::optional<Decimal>& kept = (year ? sums.year : sums.period)[code - 1];
    if (!kept) {
        // The checks' amounts in file order, rounded at every addition, as the manager sums them.
        platform::RoundedSum sum;
        for (const ZPRWQDGEN* check : year ? sums.inYear : sums.inPeriod)
            sum.add(check->amount(code));
        kept = sum.value();
    }
    return *kept;
}

Decimal ZPRWQDEmployeeManager::RowFill::gen(const ZPRWQDEmployee& e, qint32 code) const
{
    return checks(e, code, false);
}

// The period's sum of one code for one payroll item, kept by item and code. It covers m_date only;
// sums for the year to date must go to the esiManager directly.
Decimal ZPRWQDEmployeeManager::RowFill::esi(const ZPRWQDEmployee& e, qint32 code, const QString& item) const
{
    if (code < 1 || code > 12)
        return e.esiManager.returnESIValue(code, item, m_date);
    EmployeeSums& sums = sumsOf(e);
    // The item ids found in the employee's records are collected once, which lets the many items
    // an employee lacks be answered without a search through the records.
    if (!sums.itemIDs) {
        sums.itemIDs.emplace();
        for (const ZPRWQDESI& record : e.esiManager.items())
            if (!sums.itemIDs->contains(record.pimID()))
                sums.itemIDs->append(record.pimID());
    }
    // An item none of the records has sums to nothing (a rate of nothing is zero as well).
    if (!sums.itemIDs->contains(item, Qt::CaseInsensitive))
        return Decimal::zero();
    std::vector<EmployeeSums::Item>& items = sums.items;
    // Kept entries are matched by exact spelling, while the test above ignores case. An id spelt
    // in two ways gets two entries, each with its own sum.
    auto found = std::find_if(items.begin(), items.end(), [&](const EmployeeSums::Item& kept) { return kept.id == item; });
    if (found == items.end())
        found = items.insert(items.end(), EmployeeSums::Item{item, {}});
    // The slot is taken only after the insertion, which may move the entries and would leave an
    // earlier reference dangling.
    std::optional<Decimal>& kept = found->values[code - 1];
    if (!kept)
        kept = e.esiManager.returnESIValue(code, item, m_date);
    return *kept;
}

// Returns the wages of the period first and those of the year to date second, from the source the
// manager is set to. Unlike pageUIWages, the sums over checks are not limited to the page's state.
std::pair<Decimal, Decimal> ZPRWQDEmployeeManager::RowFill::rowUIWages(const ZPRWQDEmployee& e) const
{
    switch (m_list.UIWagesFrom()) {
    case UIFederal:
        return {gen(e, FedWages), checks(e, FedWages, true)};
    case UIStateWages: {
        std::pair<Decimal, Decimal> wages{esi(e, TaxableWages, m_withholdingItem),
                                          e.esiManager.returnESIValue(TaxableWages, m_withholdingItem, m_ytd)};
        // An employee taxed elsewhere has the wages under the item of its own state.
        if (wages.first.toDouble() == 0 && m_list.wqdManager()) {
            // The period's wages alone decide on this second lookup, and both figures are then
            // replaced together, so the pair comes from one item.
            const QString own = m_list.wqdManager()->returnPIMIDForTaxType(2, e.state);
            wages = {esi(e, TaxableWages, own), e.esiManager.returnESIValue(TaxableWages, own, m_ytd)};
        }
        return wages;
    }
    case UIMedicare:
        return {gen(e, MediWages), checks(e, MediWages, true)};
    default:
        return {gen(e, Gross), checks(e, Gross, true)};
    }
}

// The page counterpart of rowUIWages: period only, with sums over checks limited to those of the
// page's state. The Medicare source adds the additional Medicare wages, and the state source does
// not fall back on the employee's own state.
Decimal ZPRWQDEmployeeManager::RowFill::pageUIWages(const ZPRWQDEmployee& e) const
{
    const ZPRWQDGENManager& paid = e.genManager;
    switch (m_list.UIWagesFrom()) {
    case UIFederal:
        return paid.returnGENValue(FedWages, m_date, m_pageState);
    case UIStateWages:
        return esi(e, TaxableWages, m_withholdingItem);
    case UIMedicare:
        return wqd::addRounded(paid.returnGENValue(MediWages, m_date, m_pageState),
                               paid.returnGENValue(AddlMediWages, m_date, m_pageState));
    default:
        return paid.returnGENValue(Gross, m_date, m_pageState);
    }
}

// The first value of the chain that is not zero; the last one when all are.
Decimal ZPRWQDEmployeeManager::RowFill::pfml(const ZPRWQDEmployee& e, std::initializer_list<ChainStep> chain,
                                             qint32 code, bool allLocal) const
{
    Decimal value;
    for (const auto& [local, id] : chain) {
        // A step's flag chooses the eliManager over the esiManager, and allLocal sends every step
        // to the eliManager whatever its flag. If the first id sums to 0 and the second to 800.00,
        // the result is 800.00 and later ids are not read.
        value = local || allLocal ? e.eliManager.returnELIValue(code, id, m_date) : esi(e, code, id);
        if (value.toDouble() != 0)
            break;
    }
    return value;
}

// Makes the name, address and number fields that precede the amounts. Rows and pages differ in how
// names are compared, and some names are made for rows only.
void ZPRWQDEmployeeManager::RowFill::appendIdentityFields(RowList& list, const ZPRWQDEmployee& e,
                                                          bool matrixRow) const
{
    QList<RowField>& fields = list.fields;
    // "%c" took a byte of the name; the first character is taken whole.
    const auto initial = [](const QString& name) {
        return name.isEmpty() ? ContentObject() : ContentObject::text(name.left(1));
    };
    // With 0 the whole title is compared; with -1 the length of the name itself is measured, so
    // longer field names that begin with it are taken too.
    const qint64 lc = matrixRow ? 0 : -1;
    fields.reserve(112);   // a row's or page's fields, all made in one list
    // Exactly one field must be added for each name accepted by takes, in the same order, because
    // RowWriter pairs values with accepted names by position. Accepting a name without adding its
    // field would shift all later values.
    const auto text = [&](const QString& name, const QString& value, qint64 lengthCheck) {
        if (list.takes(name, lengthCheck))
            fields.emplaceBack(name, lengthCheck, c_ContentType_String, false, ContentObject::text(value));
    };
    const auto initialOf = [&](const QString& name, const QString& value) {
        if (list.takes(name, 0))
            fields.emplaceBack(name, 0, c_ContentType_String, false, initial(value));
    };
    if (matrixRow) {
        // The lengths 8 and 6 are those of the names themselves, so a field is matched by how its
        // name begins.
        text(u"ENameMid"_s, e.middleName, 8);
        text(u"ENameL"_s, e.lastName, 6);
        text(u"SSN"_s, e.ssn, 3);   // every field of the row whose name begins "SSN"
        // The other name fields also begin with EName. Comparing the whole title keeps the full
        // name out of ENameF, ENameMid and ENameL.
        if (list.takes(u"EName"_s, 0))
            fields.emplaceBack(u"EName"_s, 0, c_ContentType_String, false, ContentObject::text(e.fullName()));
    } else {
        text(u"ENameF"_s, e.firstName, -1);
        text(u"ENameMid"_s, e.middleName, -1);
        text(u"ENameL"_s, e.lastName, -1);
        text(u"SSN"_s, e.ssn, -1);
    }
    initialOf(QStringLiteral("FI"), e.firstName);
    initialOf(QStringLiteral("MI"), e.middleName);
    text(u"Name Suffix"_s, e.nameSuffix, lc);
    text(u"EAddress1"_s, e.addressLine1, lc);
    text(u"EAddress2"_s, e.addressLine2, lc);
    if (list.takes(u"EAddress"_s, lc))
        fields.emplaceBack(u"EAddress"_s, lc, c_ContentType_String, false, ContentObject::text(address(e)));
    text(u"ECity"_s, e.city, lc);
    text(u"ECounty"_s, e.county, lc);
    if (matrixRow)
        text(u"ECountyCode"_s, e.countyCode, 0);
    text(u"EState"_s, e.state, lc);
    text(u"EZip"_s, e.zipCode, lc);
    if (matrixRow)
        text(u"EZip*"_s, e.zipCode, 0);
    text(u"EntityId"_s, e.entityID, lc);
    if (matrixRow) {
        text(u"ECountry"_s, e.country, 0);
        text(u"ECountryCode"_s, e.countryCode, 0);
        text(u"ECountryZip"_s, e.nonUSPostalCode, 0);
    }
    // This is a default. appendPersonalFields later adds the employee's own code under the same
    // name, so it must keep running after this method for that code to be written last.
    text(u"Employment Code"_s, QStringLiteral("R"), lc);
}

// The employee's own fields after the amounts, alike on rows and pages but for the length check.
void ZPRWQDEmployeeManager::RowFill::appendPersonalFields(RowList& list, const ZPRWQDEmployee& e, qint64 lc) const
{
    // Adds without asking, so each helper below must first have the name accepted by takes.
    const auto add = [&](const QString& name, qint32 type, const ContentObject& value) {
        list.fields.emplaceBack(name, lc, type, false, value);
    };
    const auto text = [&](const QString& name, const QString& value) {
        if (list.takes(name, lc))
            add(name, c_ContentType_String, ContentObject::text(value));
    };
    const auto check = [&](const QString& name, bool value) {
        if (list.takes(name, lc))
            add(name, c_ContentType_Checkbox_Value, ContentObject::text(box(value)));
    };
    const auto date = [&](const QString& name, const std::optional<QDateTime>& value) {
        if (list.takes(name, lc))
            add(name, c_ContentType_Date, when(value));
    };
    text(u"Gender"_s, e.female ? QStringLiteral("F") : QStringLiteral("M"));
    text(u"Disabled"_s, mark(e.disabled));
    // For an employee who was rehired, the later start counts and the first hire date is not
    // shown.
    date(u"EHired"_s, e.rehireDate ? e.rehireDate : e.hireDate);
    date(u"EFired"_s, e.fireDate);
    date(u"MedicalDate"_s, e.medicalCoverageDate);
    date(u"BirthDate"_s, e.birthDate);
    text(u"Pay Rate"_s, e.payRate);
    text(u"Exemptions"_s, e.exemptions);
    text(u"Pay Type"_s, e.salaried ? QStringLiteral("S") : QStringLiteral("H"));
    text(u"Fulltime"_s, mark(e.fullTime));
    // A length check of 0 marks a matrix row here. These three boxes, and the Seasonal text
    // further down, are not made for employee pages.
    if (lc == 0) {
        check(u"EPP121"_s, e.workedOnTheTwelveth(1));
        check(u"EPP122"_s, e.workedOnTheTwelveth(2));
        check(u"EPP123"_s, e.workedOnTheTwelveth(3));
    }
    text(u"ETitle"_s, e.title);
    text(u"Hire State"_s, e.stateOfHire);
    text(u"Work Nature"_s, e.workType);
    text(u"Health Benefits"_s, mark(e.healthBenefits));
    text(u"EPhone"_s, e.phone);
    if (lc == 0)
        text(u"Seasonal"_s, mark(e.seasonal));
    text(u"Class"_s, e.workersCompClass);
    text(u"Sub"_s, e.workersCompSubClass);
    text(u"SUTA State"_s, e.sutaState);
    text(u"MStatus"_s, e.maritalStatus);
    text(u"EmployeeID"_s, e.employeeID);
    check(u"CB_Statutory_Employee"_s, e.statutory);
    check(u"CB_RetirementPlan"_s, e.retirementPlan);
    check(u"CB_3rdSickPay"_s, e.thirdPartySickPay);
    check(u"CB_Seasonal"_s, e.seasonal);
    text(u"Direct Deposit"_s, mark(e.directDeposit));
    check(u"CB_Corrected"_s, e.changed);
    text(u"EEMail"_s, e.email);
    text(u"ENon-US State"_s, e.nonUSState);
    text(u"ENon-US Zip"_s, e.nonUSPostalCode);
    // Comes after the default set in appendIdentityFields and is written to the same fields.
    text(u"Employment Code"_s, e.employmentCode);
}

QList<ZPRWQDEmployeeManager::RowField> ZPRWQDEmployeeManager::RowFill::matrixRowFields(const ZPRWQDEmployee& e) const
{
    QList<RowField> fields;
    matrixRowFields(e, fields, nullptr);
    return fields;
}

// Builds the values of one row into a list the caller reuses. The names are asked for in the same
// order for every employee, and RowWriter remembers its matches by place in that order. A name
// asked for only for some employees would shift the places behind it and make the matching run
// again.
void ZPRWQDEmployeeManager::RowFill::matrixRowFields(const ZPRWQDEmployee& e, QList<RowField>& fields,
                                                     RowNames* names) const
{
    fields.clear();
    RowList list{fields, names};
    appendIdentityFields(list, e, true);
    // Each amount is summed only for a row that takes it (the sums are kept for the employee).
    const auto money = [&](const QString& name, const auto& value) {
        if (list.takes(name, 0))
            fields.emplaceBack(name, 0, c_ContentType_String, true, ContentObject::text(amount(value())));
    };
    if (list.takes(u"CA EEO Salary Band"_s, 0)) {
        const qint64 band = ZPRSQLSupport::sharedInstance().returnCASalaryBand(gen(e, Gross).toInt64());
        fields.emplaceBack(u"CA EEO Salary Band"_s, 0, c_ContentType_OptionPicker, true,
                           ContentObject::text(QString::number(band)));
    }
    money(u"CA EEO Salary Wages"_s, [&] { return gen(e, Gross); });
    money(u"EEO Salary Wages"_s, [&] { return gen(e, Gross); });
    money(u"Gross"_s, [&] { return gen(e, Gross); });
    money(u"Net"_s, [&] { return gen(e, Net); });
    // The period and the year come from one lookup, made at most once and only if the row takes
    // either field.
    std::optional<std::pair<Decimal, Decimal>> ui;
    const auto uiWages = [&]() -> const std::pair<Decimal, Decimal>& {
        if (!ui)
            ui = rowUIWages(e);
        return *ui;
    };
    money(u"Total UI Wages"_s, [&] { return uiWages().first; });
    money(u"YTD Total UI Wages"_s, [&] { return uiWages().second; });
    money(u"Federal Wages"_s, [&] { return gen(e, FedWages); });
    money(u"NY Federal Wages"_s, [&] { return gen(e, FedWages); });
    money(u"Federal Withheld"_s, [&] { return gen(e, FedWithheld); });
    money(u"SS Wages"_s, [&] { return gen(e, SSWages); });
    money(u"SS Withheld"_s, [&] { return gen(e, SSWithheld); });
    money(u"SS Tips"_s, [&] { return gen(e, SSTips); });
    money(u"Medi Wages"_s, [&] { return gen(e, MediWages); });
    // Two amounts share this field: 145.00 of regular and 9.00 of additional Medicare tax show as
    // 154.00.
    money(u"Medi Withheld"_s, [&] { return gen(e, MediWithheld) + gen(e, AddlMediTax); });
    money(u"UI Tips"_s, [&] { return esi(e, Tips, m_uiItem); });
    money(u"UI Wages"_s, [&] { return esi(e, TaxableWages, m_uiItem); });
    money(u"State Wages"_s, [&] { return esi(e, TaxableWages, m_withholdingItem); });
    money(u"State Withheld"_s, [&] { return esi(e, Tax, m_withholdingItem); });
    money(u"State Tax Withheld"_s, [&] { return esi(e, Tax, m_withholdingItem); });
    money(u"State Tips"_s, [&] { return esi(e, Tips, m_withholdingItem); });
    money(u"Hours"_s, [&] { return esi(e, Hours, m_withholdingItem); });
    money(u"Days"_s, [&] { return esi(e, Days, m_withholdingItem); });
    money(u"Weeks"_s, [&] { return esi(e, Weeks, m_withholdingItem); });
    // The year's federal wages of an employee of another state than the page's.
    money(u"YTD Out of State Wages"_s, [&] {
        // An employee of the page's state gets a written zero here rather than no value.
        const bool pageStates = e.genManager.state().compare(m_pageState, Qt::CaseInsensitive) == 0;
        return pageStates ? Decimal::zero() : checks(e, FedWages, true);
    });
    appendPersonalFields(list, e, 0);
    // Each step is a flag and an item id, tried from left to right until one gives a value. The
    // order is therefore a ranking, and moving an id changes which amount wins when an employee
    // has several.
    static const std::initializer_list<ChainStep> wages = {{false, u"1163"_s}, {true, u"5942"_s}, {true, u"5732"_s},
                                                              {false, u"1090"_s}, {true, u"5730"_s}, {false, u"5853"_s}};
    static const std::initializer_list<ChainStep> hours = {{false, u"1163"_s}, {true, u"5732"_s}, {false, u"1090"_s},
                                                              {true, u"5730"_s}};
    money(u"PFML Wages"_s, [&] { return pfml(e, wages, TaxableWages, false); });
    // Walks the same ids as the wages above, but reads all of them from the eliManager and takes
    // total instead of taxable wages.
    money(u"Total PFML Wages"_s, [&] { return pfml(e, wages, TotalWages, true); });
    money(u"PFML Hours"_s, [&] { return pfml(e, hours, Hours, false); });
}

QList<ZPRWQDEmployeeManager::RowField> ZPRWQDEmployeeManager::RowFill::employeePageFields(const ZPRWQDEmployee& e) const
{
    QList<RowField> fields;
    RowList list{fields, nullptr};
    appendIdentityFields(list, e, false);
    // Unlike the rows' helper, this one takes finished amounts and asks no field first, so every
    // sum is worked out for every employee page.
    const auto money = [&](const QString& name, const Decimal& value) {
        fields.emplaceBack(name, -1, c_ContentType_String, false, ContentObject::text(amount(value)));
    };
    money(u"Gross"_s, gen(e, Gross));
    money(u"Net"_s, gen(e, Net));
    money(u"Total UI Wages"_s, pageUIWages(e));
    money(u"UI Wages"_s, esi(e, TaxableWages, m_uiItem));
    money(u"State Wages"_s, esi(e, TaxableWages, m_withholdingItem));
    money(u"State Withheld"_s, esi(e, Tax, m_withholdingItem));
    money(u"State Tips"_s, esi(e, Tips, m_withholdingItem));
    money(u"Hours"_s, esi(e, Hours, m_withholdingItem));
    money(u"Days"_s, esi(e, Days, m_withholdingItem));
    money(u"Weeks"_s, esi(e, Weeks, m_withholdingItem));
    appendPersonalFields(list, e, -1);
    fields.append({QStringLiteral("CA EEO Ethnicity"), -1, c_ContentType_String, false,
                   ContentObject::text(e.CAEEOethnicity)});
    return fields;
}

// Fills the columns that the page ties to particular payroll items. Words in the column's title
// decide which amount of the item goes in.
void ZPRWQDEmployeeManager::RowFill::fillPayrollItemColumns(ZPRForm& page, const ZPRWQDEmployee& e, qint64 row) const
{
    for (const QString& entry : page.returnPIMIDsMatrixFields()) {
        // An entry is a title and an item id separated by a tab; anything that does not split into
        // exactly two parts is skipped.
        const QStringList parts = entry.split(QLatin1Char('\t'));
        if (parts.size() != 2)
            continue;
        const QString& title = parts[0];
        // The search minds case, hence the two spellings in each test. Most words need a space
        // before them, but "Wages" also counts at the start of a title.
        const auto has = [&](const char* word) { return title.contains(QLatin1String(word)); };
        if (has(" zip") || has(" Zip"))
            continue;
        // Tax is the default and the last matching test wins: a title containing both " rate" and
        // " hours" ends with code 5, not 10.
        qint32 code = Tax;
        if (has(" rate") || has(" Rate"))
            code = 10;
        if (has(" wages") || has("Wages"))
            code = TotalWages;
        if (has(" hours") || has(" Hours"))
            code = Hours;
        Decimal value;
        // Payment columns skip the eliManager's total. Their value stays zero here, which leads
        // straight to the item's own sum below.
        if (!has(" payment") && !has(" Payment"))
            value = e.eliManager.returnTotalForPIMID(parts[1].toLongLong(), code, m_date);
        if (value.toDouble() == 0)
            value = esi(e, code, parts[1]);
        page.fillMatrixFromWQD(title, 0, c_ContentType_String, ContentObject::text(amount(value)), row, true);
    }
}

namespace {

// The names go in with the last replacement, so a percent sign in a name cannot be taken for a
// placeholder.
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

// The employee at from is included, as it is the one that found no page. The test is the one the
// fills use, so employees who would have been skipped anyway are not reported.
QStringList ZPRWQDEmployeeManager::applicableNames(const RowFill& fill, size_t from) const
{
    QStringList names;
    for (size_t i = from; i < m_employees.size(); ++i)
        if (m_employees[i]->employeeIsApplicable(2, fill.date(), fill.pageState()))
            names.append(m_employees[i]->fullName());
    return names;
}

namespace {

// Where each value of an employee's row goes. A row's fields and the names of its values are
// the same from one employee to the next (the rows of pages read from one form file have the
// same fields in the same order), so the page's matching rule runs again only for a row whose
// fields are named otherwise than those it last ran on, or for a name it did not have at that
// place in the list; a value no field of the row takes is not made, and every value made is
// written as the page's matrix fill writes it.
class RowWriter final : public ZPRWQDEmployeeManager::RowFill::RowNames {
public:
    // The row the next values are for.
    void begin(const ZPRForm& page, qint64 row)
    {
        // The accepted places belong to one row and start afresh, while the matches in m_places
        // carry over if the new row has the same field names.
        m_taken.clear();
        m_fields = &page.matrixRowFields(row);
        takeLayout(*m_fields);
    }
    bool takes(qsizetype place, const QString& name, qint64 lengthCheck) override
    {
        // Needs begin to have set m_fields. A refused name leaves no trace in m_taken, just as the
        // caller makes no field for it.
        if (placesOf(size_t(place), name, lengthCheck, *m_fields).empty())
            return false;
        m_taken.push_back(size_t(place));
        return true;
    }
    // The values the row took, in order.
    void write(ZPRForm& page, qint64 row, const QList<ZPRWQDEmployeeManager::RowField>& values)
    {
        // Value i belongs to the accepted name at m_taken[i]; the two lists run in step.
        for (qsizetype i = 0; i < values.size() && size_t(i) < m_taken.size(); ++i) {
            const ZPRWQDEmployeeManager::RowField& value = values[i];
            // A null value is not written but still takes up its position, which keeps the values
            // behind it aligned.
            if (value.value.isNull())
                continue;
            // Asked again for each value, as the page's fill does, in case writing changed the fields.
            const std::vector<ZPRFormField*>& now = page.matrixRowFields(row);
            // A cheap test for a changed field list: another vector, another length or moved
            // storage. Only then are the titles compared again.
            if (&now != m_fields || now.size() != m_checkedSize || now.data() != m_checkedData) {
                m_fields = &now;
                takeLayout(now);
            }
            for (const quint16 place : placesOf(m_taken[size_t(i)], value.name, value.lengthCheck, now))
                now[place]->fillFromWQD(value.contentType, value.value, value.lengthCheck);
        }
    }

private:
    struct Names {
        QString title, originalTitle;
    };
    // An entry with found set and no places is a remembered refusal, so a name the row lacks is
    // not searched for again on the next row.
    struct Places {
        QString name;
        qint64 lengthCheck = 0;
        bool found = false;
        std::vector<quint16> places;
    };

    // Compares the row's titles with those the matches were made for. Equal titles in equal order
    // keep all matches, since places are positions in the row and not pointers to fields.
    void takeLayout(const std::vector<ZPRFormField*>& fields)
    {
        m_checkedSize = fields.size();
        m_checkedData = fields.data();
        const auto sameText = [](const QString& a, const QString& b) {
            // Compares the raw characters, so titles that differ only in case count as different
            // and the matching runs again.
            return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
        };
        const bool same = fields.size() == m_layout.size()
                          && std::equal(fields.begin(), fields.end(), m_layout.begin(), [&](const ZPRFormField* f, const Names& n) {
                                 return sameText(f->title, n.title) && sameText(f->originalTitle, n.originalTitle);
                             });
        if (same)
            return;
        m_layout.clear();
        for (const ZPRFormField* field : fields)
            m_layout.push_back({field->title, field->originalTitle});
        // Entries are only marked as stale; their storage is reused when the name is next asked
        // for.
        for (Places& entry : m_places)
            entry.found = false;
    }

    // The returned list lives in m_places, which a later call may enlarge and move, so it must be
    // used up before the next call.
    const std::vector<quint16>& placesOf(size_t i, const QString& name, qint64 lengthCheck,
                                         const std::vector<ZPRFormField*>& fields)
    {
        if (i >= m_places.size())
            m_places.resize(i + 1);
        Places& entry = m_places[i];
        // Strings that share their characters are equal without being read, which spares the full
        // comparison for most repeated names.
        const bool sameName = entry.name.size() == name.size()
                              && (entry.name.constData() == name.constData() || entry.name == name);
        if (!entry.found || !sameName || entry.lengthCheck != lengthCheck) {
            entry.name = name;
            entry.lengthCheck = lengthCheck;
            ZPRForm::matrixFillPlaces(fields, name, lengthCheck, entry.places);
            entry.found = true;
        }
        return entry.places;
    }

    const std::vector<ZPRFormField*>* m_fields = nullptr;
    std::vector<size_t> m_taken;   // the place in the row's list of names of each value made
    std::vector<Names> m_layout;
    // Length and storage of the field list when last checked. The pointer is only compared, never
    // followed.
    size_t m_checkedSize = 0;
    ZPRFormField* const* m_checkedData = nullptr;
    std::vector<Places> m_places;
};

} // namespace

void ZPRWQDEmployeeManager::fillMatrixRows(const RowFill& fill, ZPRForm* page, ZPRForm* firstPage)
{
    RowWriter writer;
    QList<RowField> fields;
    qint64 row = 0;
    for (size_t i = 0; i < m_employees.size(); ++i) {
        ZPRWQDEmployee& e = *m_employees[i];
        if (!e.employeeIsApplicable(2, fill.date(), fill.pageState()))
            continue;
        const ContentObject firstName = ContentObject::text(e.firstName);
        // Writing the first name also tests for room: a true result means the page has no such
        // row. If a page has rows 0 to 3, the fifth employee asks for row 4, a new page is
        // inserted, and the name is written again in its row 0.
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
        // The order matters: begin sets the row that takes consults while the fields are made, and
        // write relies on the places accepted meanwhile.
        writer.begin(*page, row);
        fill.matrixRowFields(e, fields, &writer);
        writer.write(*page, row, fields);
        if (page->formIsAW2()) {
            // The statements the employee's boxes took move the next row; when a further page
            // could not be added (the employee was named then) the rows go on where they were.
            if (ZPRForm* last = e.fillW2(page, m_pimItems.get(), row, fill.date(), firstPage))
                page = last;
        }
        // Counted only for employees who were placed, so those who do not apply leave no empty
        // row.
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
        // Zero means the starting page is still to be used. After the first employee a queueable
        // page sets the count to 1, and each further employee gets a page inserted after the last
        // one filled.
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
                // Null values are skipped in the final write, so without this clearing an employee
                // with no EFired date would show the one copied from the employee before. Date
                // fields are emptied as text.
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
    // The first page's state holds for the whole set, and one RowFill serves all its pages.
    const RowFill fill(*this, date, formSet.first()->stateName);
    // Pages the fill adds come behind these and are not walked.
    const ZPRFormArray pages = formSet;
    for (ZPRForm* page : pages) {
        if (!page)
            continue;
        if (page->formContainsMatrix()) {
            fillMatrixRows(fill, page, formSet.first());
            // All employees are handled from this page on, with further matrix pages added as
            // needed. Walking on would place the same employees again on the next matrix page.
            return;
        }
        if (page->formContainsEmployeeData)
            fillEmployeePages(fill, page);
    }
}
