#pragma once
// The employee list of one read: EMP records make employees (a merging read finds a known one by
// its SSN), the GEN, ESI and ELI records after an EMP record go to its employee, employees are
// numbered, dropped when they have no checks or do not belong to the page's state, sorted, and
// counted by the pay period that holds the 12th of a month.
#include "employees/ZPRWQDEmployee.h"
#include "field/ContentObject.h"
#include "import/ZPRWQDEmployeeList.h"

#include <QHash>

#include <initializer_list>

#include <memory>
#include <utility>
#include <vector>

class ZPRWQDEmployeeManager : public ZPRWQDEmployeeList {
public:
    // Makes the readers of the program build their employee lists here.
    static void install();

    // The form type of page 1 of the set last filled with employee data, for every list of the
    // process; 0 before the first fill. A New Hire set switches applicability to the hire date.
    static constexpr qint32 NewHireFormType = 6;
    static qint32 firstFormType();
    static void setFirstFormType(qint32 type);

    void setPimCodeManager(ZPRWQDPIMCodeManager* manager) override { m_pimCodeManager = manager; }
    ZPRWQDPIMCodeManager* pimCodeManager() const { return m_pimCodeManager; }
    void setPimItems(std::shared_ptr<ZPRWQDPIMItems> items) override { m_pimItems = std::move(items); }
    const std::shared_ptr<ZPRWQDPIMItems>& pimItems() const { return m_pimItems; }
    void setWQDManager(ZPRWQDSupport* reader) override { m_wqdManager = reader; }
    ZPRWQDSupport* wqdManager() const { return m_wqdManager; }
    void setUIWagesFrom(qint32 source) override { m_UIWagesFrom = source; }
    qint32 UIWagesFrom() const { return m_UIWagesFrom; }
    void setEmployeesAreSortedBySSN(bool sorted) override { m_employeesAreSortedBySSN = sorted; }
    bool employeesAreSortedBySSN() const { return m_employeesAreSortedBySSN; }
    void setStateName(const QString& state) override { m_stateName = state; }
    const QString& stateName() const { return m_stateName; }
    // Each read begins here: the numbers of the employees present are looked at again.
    void setMerging(bool merging) override
    {
        m_merging = merging;
        m_highestWQDID.reset();
    }
    bool merging() const { return m_merging; }
    void setFormDate(const ZPRDateObject* period) override { m_formDate = period; }
    const ZPRDateObject* formDate() const { return m_formDate; }

    void initWithLineParts(const QStringList& columns, bool includeAll, const QStringList* stateStrings,
                           ZPRWQDFormSetHost* windowController) override;
    void genWithLineParts(const QStringList& columns) override;
    qint64 esiWithLineParts(const QStringList& columns) override;
    void eliWithLineParts(const QStringList& columns) override;
    void genWithColumns(const wqd::LineColumns& columns) override;
    qint64 esiWithColumns(const wqd::LineColumns& columns) override;
    void eliWithColumns(const wqd::LineColumns& columns) override;
    void employeeRecordsRead() override;
    std::unique_ptr<ZPRWQDEmployeeList> copy(ZPRWQDPIMCodeManager* pimCodes) const override;

    const std::vector<std::unique_ptr<ZPRWQDEmployee>>& employees() const { return m_employees; }
    ZPRWQDEmployee* currentEmployee() const { return m_currentEmployee; }
    qint64 currentWQDID() const { return m_currentWQDID; }

    void forEachCheck(const std::function<void(const QString& ssn, const std::optional<QDateTime>& checkDate)>& visit) const override;
    qint64 employeeCount() const override { return qint64(m_employees.size()); }
    qint64 empCountForState(const QString& state) const override;
    qint64 employeeTaxStateCount(const QString& state) const override;
    bool itemRecordOfState(qint64 taxType, const QString& state) const override;
    // Keeps the employees of the state and those taxed by it, in their order.
    void remomveNonApplicableEmployees(const QString& state) override;
    // Drops the employees without checks; when any went, a note says how many of how many.
    void removeInactiveEmployees() override;
    // By the number the SSN's digits form, smaller first.
    void sortBySSN();
    // By last, first and middle name joined, in plain case-sensitive order.
    void sortEmployees() override;

    // Period 1: employees with checks. Periods 2 to 4: month 1 to 3 of the report quarter (the
    // report month on a monthly form, January to March on an annual one): employees whose check
    // for the pay period holding the 12th makes them applicable for the kind. 0 before the DAT record.
    qint64 returnEmployeeCount(qint32 kind, qint32 period) const;
    // Employees with overtime in the page's state (all of them for a page without state).
    qint64 returnOTEmployeeCount(qint32 unused) const;

    // Over all employees, plain additions; nothing when the sum is zero.
    std::optional<platform::Decimal> returnELITotal(const ZPRDateObject& period, qint64 pimID) const override;
    std::optional<platform::Decimal> returnELIWages(const ZPRDateObject& period, qint64 pimID) const override;
    std::optional<platform::Decimal> returnESITotal(const ZPRDateObject& period, qint64 pimID) const override;
    std::optional<platform::Decimal> returnESIWages(const ZPRDateObject& period, qint64 pimID) const override;

    // The counts and company totals on every page of the set, the UI wages by page 1's source
    // code, the FUTA tax of each quarter of the year, the state totals of page 1's state with the
    // wages of other states, and the 941 liability of each month of the report quarter (or year);
    // then the employees' rows and pages. Page 1 decides firstFormType, the state and every
    // employee's report range.
    void fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet) override;
    // A GEN value summed over all employees for the period, rounded at every addition; with a
    // state only the employees of that state (ignoring case) count.
    platform::Decimal returnGENTotal(qint32 code, const ZPRDateObject& date) const;
    platform::Decimal returnGENTotal(qint32 code, const ZPRDateObject& date, const QString& state) const;
    // An ESI value summed over all employees for the tax type the tax table gives the state and
    // subcategory; zero without a tax table.
    platform::Decimal returnESITotal(qint32 code, const ZPRDateObject& date, const QString& state,
                                     qint32 subCategory) const;
    // The UI wages of the state's employees by source code: 1 gross wages, 2 Medicare wages,
    // 3 the state's taxable wages, 4 federal wages; zero for any other code.
    platform::Decimal findUIWages(qint32 source, const ZPRDateObject& date, const QString& state) const;

    // One value for a field of an employee row or an employee page, as the page's fill takes it.
    struct RowField {
        // Built in place by the row lists (clang before 16 cannot emplace an aggregate).
        RowField(QString name, qint64 lengthCheck, qint32 contentType, bool requireMatrix, ContentObject value)
            : name(std::move(name)), lengthCheck(lengthCheck), contentType(contentType), requireMatrix(requireMatrix),
              value(std::move(value))
        {
        }
        QString name;
        qint64 lengthCheck;
        qint32 contentType;
        bool requireMatrix;
        ContentObject value;   // no value: the field is left alone
    };
    // The values of one fill of employees onto pages: the report and year-to-date periods, the
    // state of page 1 and its withholding and UI items. An employee's sums are made once while
    // its fields are taken (the records do not change during a fill); a later fill makes its own.
    class RowFill {
    public:
        RowFill(const ZPRWQDEmployeeManager& list, const ZPRDateObject& date, const QString& pageState);
        const ZPRDateObject& date() const { return m_date; }
        const QString& pageState() const { return m_pageState; }
        // The fields of an employee's matrix row and of its employee page, in the order written.
        QList<RowField> matrixRowFields(const ZPRWQDEmployee& e) const;
        // Asked before each value of a row is made, by its place in the row's list of names:
        // whether the row takes a value of that name. A value not taken is not made.
        class RowNames {
        public:
            virtual bool takes(qsizetype place, const QString& name, qint64 lengthCheck) = 0;

        protected:
            ~RowNames() = default;
        };
        // The values the names take (all without names) into a list that keeps its room from
        // one employee to the next.
        void matrixRowFields(const ZPRWQDEmployee& e, QList<RowField>& fields, RowNames* names) const;
        QList<RowField> employeePageFields(const ZPRWQDEmployee& e) const;
        // The row's payroll-item columns: the local items' total (a tax amount, rate, total wages
        // or hours by the column's title), else the state items' value.
        void fillPayrollItemColumns(ZPRForm& page, const ZPRWQDEmployee& e, qint64 row) const;
        // "Total UI Wages" and "YTD Total UI Wages" of a row, and "Total UI Wages" of a page.
        std::pair<platform::Decimal, platform::Decimal> rowUIWages(const ZPRWQDEmployee& e) const;
        platform::Decimal pageUIWages(const ZPRWQDEmployee& e) const;

    private:
        struct ChainStep {
            bool local;
            QString item;
        };
        // The sums asked of the employee last taken: its checks' codes in the report period and
        // the year, and its state items' codes in the report period by item.
        struct EmployeeSums {
            const ZPRWQDEmployee* employee = nullptr;
            std::optional<platform::Decimal> period[19], year[19];
            // The checks dated in the report period and in the year, each day looked up once;
            // the lists keep their room from one employee to the next.
            bool periodDated = false, yearDated = false;
            std::vector<const ZPRWQDGEN*> inPeriod, inYear;
            // Every check is in the year exactly when it is in the report period (a year's
            // report): the year's sums are the period's.
            bool yearIsPeriod = false;
            struct Item {
                QString id;
                std::optional<platform::Decimal> values[12];
            };
            std::vector<Item> items;
            // The tax types of its state items, each once; none before the first is asked.
            std::optional<QStringList> itemIDs;
        };
        EmployeeSums& sumsOf(const ZPRWQDEmployee& e) const;
        // The checks' sum of the code in the report period (or the year), made once per employee.
        platform::Decimal checks(const ZPRWQDEmployee& e, qint32 code, bool wholeYear) const;
        platform::Decimal gen(const ZPRWQDEmployee& e, qint32 code) const;
        platform::Decimal esi(const ZPRWQDEmployee& e, qint32 code, const QString& item) const;
        platform::Decimal pfml(const ZPRWQDEmployee& e, std::initializer_list<ChainStep> chain, qint32 code,
                               bool allLocal) const;
        // A list being made, with the names that say which values it takes.
        struct RowList {
            QList<RowField>& fields;
            RowNames* names;
            qsizetype place = 0;
            bool takes(const QString& name, qint64 lengthCheck)
            {
                return !names || names->takes(place++, name, lengthCheck);
            }
        };
        void appendIdentityFields(RowList& list, const ZPRWQDEmployee& e, bool matrixRow) const;
        void appendPersonalFields(RowList& list, const ZPRWQDEmployee& e, qint64 lc) const;

        const ZPRWQDEmployeeManager& m_list;
        ZPRDateObject m_date, m_ytd;
        QString m_pageState, m_withholdingItem, m_uiItem;
        mutable EmployeeSums m_sums;
    };
    // The employees onto the pages, after the totals: one row each from the first matrix page of
    // the set on, one page each from every employee-data page before it. When a page cannot be
    // added, one alert names the employees left out.
    void fillEmployeeRows(const ZPRDateObject& date, const ZPRFormArray& formSet);

    // The fields filled after the pages were calculated: on each page "NumEmpsPage" and the
    // "Payperiod DPM Date m-n" (day of the n-th payday of month m of the page's quarter) and
    // "Payperiod DPM Tax m-n" (its state withholding) fields. The paydays are gathered anew
    // each time, so a merged file's checks count too.
    void fillFromWQDLate(const ZPRDateObject* date, const ZPRFormArray& formSet) override;
    // The paydays of all employees in order of first appearance, amounts of one day added.
    void fillPaychecks();
    const std::vector<ZPRPayCheck>& payChecks() const { return m_payChecks; }
    // The n-th payday (from 1) in the month of the year, none when there are fewer.
    const ZPRPayCheck* returnPaycheck(qint16 n, qint16 month) const;
    // Its day of the month (0 when none) and its withholding (zero when none).
    qint16 returnCheckDate(qint16 n, qint16 month);
    platform::Decimal returnCheckWithholding(qint16 n, qint16 month);
    // 4 for an annual page, else the first checked "CB_1ST QTR" to "CB_4TH QTR" box; 0 when none.
    static qint16 figureQuarterFromCheckboxes(const ZPRForm& page);

private:
    // The state totals of the page state that a field of the set takes; answers the out-of-state
    // UI wages (zero when no field takes them or the check boxes they decide).
    platform::Decimal appendStateTotals(QList<std::pair<QString, QString>>& values, const ZPRDateObject& date,
                                        const QString& pageState, const ZPRFormArray& formSet) const;
    void fillMatrixRows(const RowFill& fill, ZPRForm* page, ZPRForm* firstPage);
    void fillEmployeePages(const RowFill& fill, ZPRForm* start);
    QStringList applicableNames(const RowFill& fill, size_t from) const;
    template <class Answer>
    std::optional<platform::Decimal> sumOverEmployees(Answer&& answer) const;

    // The current employee's lists are sized as those of the employee before it grew after its
    // EMP record (employees are mostly paid alike), and trimmed once its records are all read.
    struct RecordCounts {
        size_t gen = 0, esi = 0, eli = 0;
    };
    static RecordCounts recordCounts(const ZPRWQDEmployee& employee);
    void takeCurrentEmployee(ZPRWQDEmployee* employee);
    RecordCounts m_countsAtEMP;                  // the current employee's, when it became current
    std::optional<RecordCounts> m_lastEmployeeRecords;   // what the employee before it got

    std::vector<std::unique_ptr<ZPRWQDEmployee>> m_employees;
    bool m_payChecksBuilt = false;
    std::vector<ZPRPayCheck> m_payChecks;
    ZPRWQDEmployee* m_currentEmployee = nullptr;
    qint64 m_currentWQDID = 0;
    // The highest number present, known while records are read (none after a removal).
    std::optional<qint64> m_highestWQDID;
    // The first employee of each SSN, for a merge to find its employees by; made on the first
    // lookup, and gone when employees are removed or sorted.
    std::optional<QHash<QString, ZPRWQDEmployee*>> m_bySSN;
    bool m_employeesAreSortedBySSN = false;
    bool m_merging = false;
    const ZPRDateObject* m_formDate = nullptr;
    QString m_stateName;
    qint32 m_UIWagesFrom = 0;
    ZPRWQDPIMCodeManager* m_pimCodeManager = nullptr;
    std::shared_ptr<ZPRWQDPIMItems> m_pimItems;
    ZPRWQDSupport* m_wqdManager = nullptr;
};
