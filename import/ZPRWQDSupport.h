#pragma once
// The payroll-data reader of one form window. It reads a WQD file (tab-separated tagged records
// written by accounting programs) whole, hands every record to the handler of its tag through one
// table, and then fills and calculates the pages. The same reader reads again when the user merges
// a second data file into the set and when a state W-2 is added from the state list.
//
// ZPRWQDSupport.cpp holds the read sequence (files, merge, state-list read, the page steps);
// ZPRWQDSupport_records.cpp the tag table, the dispatch and the record handlers;
// ZPRWQDSupport_pim.cpp the payroll items and the account IDs the pages ask for;
// ZPRWQDSupport_cmp.cpp the company record; ZPRWQDSupport_dates.cpp the report period;
// ZPRWQDSupport_pages.cpp the 1099 payers and recipients and the pages a read adds to the set.
// The company state and local items, free-form data, payments and federal totals have managers
// of their own (ZPRWQDCSIManager, ZPRWQDCLIManager, ZPRWQDFFDManager, ZPRWQDPaymentsManager,
// ZPRWQDGTOManager).
#include "base/ZPRDateObject.h"
#include "form/PayrollDataSources.h"
#include "import/ZPRWQDAccountIDManager.h"
#include "import/ZPRWQDCLIManager.h"
#include "import/ZPRWQDCSIManager.h"
#include "import/ZPRWQDCompany.h"
#include "import/ZPRWQDEmployeeList.h"
#include "import/ZPRWQDFFDManager.h"
#include "import/ZPRWQDFormSetHost.h"
#include "import/ZPRWQDFraming.h"
#include "import/ZPRWQDGTOManager.h"
#include "import/ZPRWQDNameMatching.h"
#include "import/ZPRWQDPIMCodeManager.h"
#include "import/ZPRWQDPYRManager.h"
#include "import/ZPRWQDPaymentsManager.h"
#include "import/ZPRWQDRCPRMGManager.h"
#include "import/ZPRWQDRecordStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class ZPRTaxTableSupport;
struct CompanyRecord;
struct ZPRESIToELIConversion;

class ZPRWQDSupport : public ZPRPayrollDataLink {
public:
    ZPRWQDSupport();
    ZPRWQDSupport(const ZPRWQDSupport&) = delete;
    ZPRWQDSupport& operator=(const ZPRWQDSupport&) = delete;

    // Reads the file into the managers and fills formSet, the same list the caller gave with
    // setFormSet. True when the file was read to its end; false when it was unreadable, empty,
    // held no record at all or was refused by its VER record. ein becomes the identification number of the last CMP or PYR
    // record and is left alone when there is neither. Matrix pages are found in the window's set,
    // so matrixSet is not read.
    //
    // Unless merging, the managers are built afresh. A state-list read (processingStateList)
    // always starts afresh and reads again every file that went into the managers, in order, the
    // later ones as merges; when one of them can no longer be read, an alert says so, the
    // managers stay as they were and the answer is false, so the caller does not add the state
    // form.
    bool readWQD(const QString& path, ZPRFormArray& formSet, const ZPRFormArray* matrixSet,
                 ZPRWQDEfilerLink* efiler, QString& ein);

    // For the next read that is not a state-list read: `progress` hears now and then how many
    // bytes of the file are read of how many, and stops the read by answering false;
    // `recordsRead` runs once the records are all read, before the pages are filled. Such a read
    // changes no page while its records are read (the company and date fields are filled after
    // them), and one that stops or fails for any reason leaves the reader's data as it was
    // before it, so that the caller's set stays as it was. A reader whose employee list cannot be
    // copied reads as without them.
    struct ReadSteps {
        std::function<bool(qint64 bytesRead, qint64 bytes)> progress;
        std::function<void()> recordsRead;
    };
    void setReadSteps(ReadSteps steps) { m_readSteps = std::move(steps); }
    // The last read was stopped by its progress.
    bool readWasCancelled() const { return m_readCancelled; }

    // What the file would add to the managers of a merge, found before any of it is read: the
    // records of it that a set takes (a 1099 set its payer and recipient records, any other set
    // its employee and company amount records), its checks, and those of its checks that the
    // managers already hold (an employee of the same SSN, as a merge finds it, with a check of
    // the same date), its recipients and those whose TIN a recipient of the managers has.
    // `unreadable` says why the read would refuse the file (a clause: "it is empty"); empty when
    // it reads. The text looked at is kept, and the next read of the same path reads it instead
    // of the file, so that the read finds what the preview found even if the file changes.
    struct MergePreview {
        qint64 records = 0;
        qint64 checks = 0;
        qint64 checksAlreadyRead = 0;
        qint64 recipients = 0;
        qint64 recipientsAlreadyRead = 0;
        QString unreadable;
    };
    MergePreview previewMerge(const QString& path, bool form1099);
    // The text kept by the last preview goes: the merge it was for is not made.
    void forgetMergePreview() { m_previewed.reset(); }

    // The records of one text, once it is in memory as UTF-8: every line whose tag is one of the
    // format's goes to that tag's handler, in file order. False when a VER record stopped the
    // text; no later line is then handled.
    bool readRecords(const QByteArray& text, QString& ein);
    // The same records of the file's text of that length from that byte on, split at that line
    // end, read in pieces: each piece ends before an EMP record, so an employee's records are
    // all within its piece, and a piece is dropped once its records are handled.
    static constexpr qint64 pieceSize = qint64(1) << 20;
    bool readRecordsInPieces(const QString& path, qint64 start, qint64 size, wqd::LineEnd lineEnd, QString& ein,
                             qint64 piece = pieceSize);

    // VER: version, maker and program of the file. False (after the version alert) for a format
    // version this program cannot read.
    bool handleVER(QStringList columns);
    // Has the reference data of the year loaded, with its state-to-local conversion list.
    void loadESIToELIConvertions(qint64 year);
    // The ELI record read in place of an ESI record whose payroll item the year's conversion list
    // makes local: the same columns 1 to 15 (state, check date, item, amounts, pay period,
    // commissions, allowances, account number) and an empty column 16.
    // The ELI record read in its place names the local item, eliUniqueID, the conversion made.
    static QStringList eliColumnsFromESI(QStringList esiColumns, qint64 eliUniqueID);

    // CSI, CLI, GTO, FFD, CLP and CSP: each padded to its minimum and handed to its manager.
    void handleCSI(QStringList columns);
    void handleCLI(QStringList columns);
    void handleGTO(QStringList columns);
    void handleFFD(QStringList columns);
    void handleCLP(QStringList columns);
    void handleCSP(QStringList columns);
    ZPRWQDCSIManager* csiManager() const { return m_managers.csiManager.get(); }
    ZPRWQDCLIManager* cliManager() const { return m_managers.cliManager.get(); }
    ZPRWQDGTOManager* gtoManager() const { return m_managers.gtoManager.get(); }
    ZPRWQDFFDManager* ffdManager() const { return m_managers.ffdManager.get(); }
    ZPRWQDPaymentsManager* paymentsManager() const { return m_managers.paymentsManager.get(); }

    // ---- The employees ----
    // The employee list of the read; none when the program installed no list.
    ZPRWQDEmployeeList* employeeManager() const { return m_managers.employeeManager.get(); }
    // Drops the employees neither living in nor taxed by the page's state.
    void remomveNonApplicableEmployees();
    // Drops the employees without checks, with a note to the user.
    void removeInactiveEmployees();
    qint64 empCountForState(const QString& state) const;
    // Employees of the state (ignoring case), every employee for "".
    qint64 returnEmployeeCount(const QString& state) const;
    // Employees taxed by the state (ignoring case), every employee for "".
    qint64 returnEmployeeTaxStateCount(const QString& state) const;

    // ---- Payroll items (ZPRWQDSupport_pim.cpp) ----
    // PIM: one payroll item, appended to the items of the read.
    void handlePIM(QStringList columns);
    // Appends the shipped name-matching table to matchNames.
    void readMatchNames();
    // The first entry whose PIMID is the text exactly (case matters); none when there is none.
    const ZPRWQDNameMatch* returnNameMatch(const QString& pimID) const;
    bool pimAppearsInNameMatching(qint64 pimID) const override;
    // The tax type of the item a record names by its unique id (ignoring case), among the items
    // of the read the record came from first; "" when none.
    QString returnPIMIDForInternalIndex(const QString& uniqueID, qsizetype read) const;
    QString returnPIMTaxType(const QString& uniqueID, qsizetype read) const;
    ZPRWQDPIMCode* returnPIMCodeForID(qint64 pimID) const;
    QString returnPIMIDForTaxType(int subCategory, const QString& state) const;
    QString returnUIDFromPIM(const QString& state) const;
    // The account number of the first item of the tax type (ignoring case). An item whose number
    // has not passed its check has the account-ID prompt run first; the number entered there
    // makes it validated, so the prompt comes again only after a Cancel. "" when no item has the
    // tax type or the prompt was cancelled.
    QString returnAccountIDFromPIM(const QString& pimID);
    // Kind 0 the EIN of the file's company (the text is not used), 1 by state, 2 by tax type.
    QString returnAccountID(qint32 matchKind, const QString& match) override;
    // The account ID of the state's withholding (subcategory 2) and unemployment item
    // (subcategory 3, else 4); "" when the tax-type table has none.
    QString returnWithholdingID(const QString& state) override;
    QString returnUnemploymentID(const QString& state) override;
    // The index of the read under way (0 the first file, then each merged file); the payroll
    // items of a file carry it, and the records that name items ask their lookups with it.
    qsizetype currentRead() const { return m_managers.reads - 1; }
    // While the employee records of a read are handled, a number of its own for every run of
    // them between two other records: within such a run the payroll items, the tax tables and
    // the conversion list stay as they are, so what a record's item reads as may be kept for the
    // next records of the run. 0 at any other time.
    quint64 itemLookupGeneration() const { return m_itemGeneration; }
    const ZPRWQDPIMItems& PIMItems() const { return *m_managers.pimItems; }
    ZPRWQDPIMCodeManager* pimCodeManager() const { return m_managers.pimCodeManager.get(); }
    const QList<ZPRWQDNameMatch>& matchNames() const { return m_managers.matchNames; }

    // ---- The company record (ZPRWQDSupport_cmp.cpp) ----
    // CMP: the file's company. Applies the year's state-to-local conversions to the items read so
    // far, finds or adds the company in the company store by its EIN (made current) and writes the
    // file's values into it, adds the items' account IDs, writes the store when a known company
    // changed or opens the wizard for a new one, takes the values the file left empty from the
    // store and fills the company and preparer fields of every page. ein becomes the formatted EIN.
    void handleCMP(QStringList columns, ZPRFormArray* formSet, QString& ein);
    // A non-empty text goes into the record under the key; when it differs from the stored value
    // (exactly) or the key had none, the company counts as changed.
    void updateStoredCompany(CompanyRecord& record, const QString& data, const QString& key);
    // The file's empty company values from the current company of the store.
    void mergeZPRCompanyData();
    // "(831) 555-0100" from ten digits among any other characters; eleven digits beginning with 1
    // lose that 1 first. Fewer or more digits leave the text as written.
    static QString formatPhoneNumber(const QString& text);
    // The digits with "-" after the second ("12-3456789"); fewer than two digits as they are.
    static QString formatEIN(const QString& text);
    // The first text (or ""), then " " and each of the others that is not empty.
    static QString combineThreeNames(const QString& first, const QString& second, const QString& third);
    // The year's state-to-local conversions meet the payroll items: each conversion learns the
    // unique id of the last item of its state tax type and gets a unique id above every item's
    // (one it already has is kept), and those items become local items of the new tax type and id.
    // With the tax tables, a converted item takes the W-2 locality name of its new tax type.
    static void convertGlobalTTToUniqueID(QList<ZPRESIToELIConversion>& conversions, ZPRWQDPIMItems& items,
                                          const ZPRTaxTableSupport* taxTables = nullptr);
    const std::optional<ZPRWQDCompany>& companyData() const { return m_companyData; }
    bool companyChanged() const { return m_companyChanged; }

    // ---- 1099 payers and recipients, added pages (ZPRWQDSupport_pages.cpp) ----
    // PYR: a payer, stored in the company store under its TIN; ein becomes the TIN.
    void handlePYR(QStringList columns, QString& ein);
    // RCP: a recipient; RMG, RNG, RNS: its amounts and state rows.
    void handleRCP(QStringList columns);
    void handleRMG(QStringList columns);
    void handleRNG(QStringList columns);
    void handleRNS(QStringList columns);
    ZPRWQDPYRManager* pyrManager() const { return m_managers.pyrManager.get(); }
    ZPRWQDRCPRMGManager* rcpManager() const { return m_managers.rcpManager.get(); }
    // A new page read from the page's form file, behind the pages of the window's set; with
    // clone the page's non-empty field contents are copied into it. It stays out of the e-file
    // header. None when the file could not be read.
    ZPRForm* insertNewContinuationPage(ZPRForm& page, bool clone);
    // The page that takes the matrix rows after the page's last row: the next page of the set
    // with a matrix, read from no file; else a new copy of the page right after it (behind the
    // set when the page is not in it, or during a state-W-2 read). A new page gets the page's
    // non-empty field contents and stays out of the e-file header. None when a needed page could
    // not be read.
    ZPRForm* insertNewMatrixPage(ZPRForm& page);

    // ---- The report period (ZPRWQDSupport_dates.cpp) ----
    // DAT: year, quarter, month and range of the report, by the kind of page 1, and the period
    // every manager sums over.
    void handleDAT(QStringList columns, ZPRFormArray* formSet);
    void getWQDDates(qint64& year, qint64& quarter, qint64& month) const;
    qint64 year() const { return m_year; }
    qint64 quarter() const { return m_quarter; }
    qint64 month() const { return m_month; }
    const ZPRDateObject& dateObject() const { return m_dateObject; }
    // The period every manager sums over, from the reader's year, quarter, month and range; then
    // every page's report range, month name, first and last days, year and quarter fields.
    void fillInDateFields(const ZPRFormArray& formSet);
    // The quarter the user chose after the read: its days and year are the current year's (the
    // fourth quarter's those of the year before until October), then the date fields again.
    void setProperDatesFromQuarterSelect(qint64 quarter, const ZPRFormArray& formSet);
    // Today's date in every page's "today" and "TD+" fields, before any file is read.
    void fillNonWQDFields(const ZPRFormArray& formSet) const;
    // The free-form field data, page by page.
    void fillFFDFields(const ZPRFormArray& formSet) const;
    // An Oregon return's Paid Leave Oregon lines from the state's paid-leave items of every kind;
    // what none of them takes is noted on the return's page for the review.
    void fillPaidLeave(const ZPRFormArray& formSet) const;
    // An Oregon return's payments made for the quarter: the Oregon payment records of its taxes
    // whose checks fall in the quarter.
    void fillOregonPayments(const ZPRFormArray& formSet) const;
    // The fields filled after the pages were calculated: the semi-weekly periods, then the
    // employees' late fields.
    void fillFromWQDLate(const ZPRFormArray& formSet);
    // One semi-weekly deposit period of the report range: Wednesday to Friday or Saturday to
    // Tuesday, cut at the range's ends, with its state withholding (tax type 1035).
    struct SemiWeeklyPeriod {
        QDateTime date1, date2;
        QString label;   // "MM/dd/yyyy - MM/dd/yyyy"
        QString value;   // "%f"
    };
    void loadSWFields(QList<SemiWeeklyPeriod>& periods) const;
    // "PayPeriod SW Date n" and "PayPeriod SW Tax n" of every page of formSet get the n-th period.
    void fillSWFields(const QList<SemiWeeklyPeriod>& periods) const;

    // The tag table: a tag of the format written in any case, and its minimum column count.
    static std::optional<ZPRWQDTag> tagOf(QByteArrayView column);
    static qsizetype minimumColumns(ZPRWQDTag tag);
    // The highest format version this program reads.
    static constexpr float highestVersion = 3.02f;
    // Whether a VER record's version is one this program reads.
    static bool versionIsRead(const QString& version);

    // What the read keeps: the records of tags without a manager of their own (none now), and the
    // data files that went into the managers, in the order they were read.
    const ZPRWQDRecordStore& records() const { return m_managers.records; }
    const QStringList& dataFiles() const { return m_managers.dataFiles; }
    // The data file the last read found but could not read, and why (a clause: "it is empty");
    // an empty path when that read had its file or found none at all.
    QString unreadablePath() const { return m_unreadablePath; }
    QString unreadableReason() const { return m_unreadableReason; }

    // Read by the records.
    bool debuggingOn() const { return m_debuggingOn; }
    QString versionString() const { return m_versionString; }
    QString sourceVendor() const { return m_sourceVendor; }
    QString sourceProgram() const { return m_sourceProgram; }
    ZPRTaxTableSupport* taxTableSupport() const { return m_taxTableSupport; }
    ZPRWQDEfilerLink* efiler() const { return m_efiler; }

    // Set by the form window; each setter stores the value and does nothing else.
    QWidget* formWindow() const { return m_formWindow; }
    void setFormWindow(QWidget* window) { m_formWindow = window; }
    std::optional<QDateTime> firstDate() const { return m_firstDate; }
    void setFirstDate(const std::optional<QDateTime>& date) { m_firstDate = date; }
    std::optional<QDateTime> lastDate() const { return m_lastDate; }
    void setLastDate(const std::optional<QDateTime>& date) { m_lastDate = date; }
    bool employeesAreSortedBySSN() const { return m_employeesAreSortedBySSN; }
    void setEmployeesAreSortedBySSN(bool sorted) { m_employeesAreSortedBySSN = sorted; }
    QString vendorCode() const { return m_vendorCode; }
    void setVendorCode(const QString& code) { m_vendorCode = code; }
    qint32 UIWagesFrom() const { return m_UIWagesFrom; }
    void setUIWagesFrom(qint32 source) { m_UIWagesFrom = source; }
    ZPRFormArray* formSet() const { return m_formSet; }
    void setFormSet(ZPRFormArray* pages) { m_formSet = pages; }
    qint64 annualReportQuarterNumber() const { return m_annualReportQuarterNumber; }
    void setAnnualReportQuarterNumber(qint64 quarter) { m_annualReportQuarterNumber = quarter; }
    bool includeAll() const { return m_includeAll; }
    void setIncludeAll(bool includeAll) { m_includeAll = includeAll; }
    QString stateName() const { return m_stateName; }
    void setStateName(const QString& state) { m_stateName = state; }
    bool fillingOutStateW2() const { return m_fillingOutStateW2; }
    void setFillingOutStateW2(bool filling) { m_fillingOutStateW2 = filling; }
    bool merging() const { return m_merging; }
    void setMerging(bool merging) { m_merging = merging; }
    bool processingStateList() const { return m_processingStateList; }
    void setProcessingStateList(bool processing) { m_processingStateList = processing; }
    const QStringList* stateStrings() const { return m_stateStrings; }
    void setStateStrings(const QStringList* states) { m_stateStrings = states; }
    ZPRWQDFormSetHost* windowController() const { return m_windowController; }
    void setWindowController(ZPRWQDFormSetHost* controller) { m_windowController = controller; }
    // Reserved: nothing sets or fills them.
    ZPRForm* rootForm() const { return m_rootForm; }
    const ZPRWQDAccountIDManager& accountIDManager() const { return m_accountIDManager; }

private:
    // One row of the tag table: the tag, its name, the column count its records are padded to,
    // and its handler, which answers false only to stop the read.
    struct RecordKind {
        ZPRWQDTag tag;
        char name[4];
        qsizetype minimumColumns;
        bool (*handler)(ZPRWQDSupport& reader, const ZPRWQDRecord& record);
    };
    static const RecordKind s_recordKinds[ZPRWQDTagCount];
    static const RecordKind* kindOf(QByteArrayView column);
    // The kind of a line by its first column.
    static const RecordKind* kindOfLine(QByteArrayView line);
    // Whether the bytes after a lone line end begin a record: a tag of the format, then a TAB.
    static bool recordFollows(QByteArrayView next) { return next.size() > 3 && next[3] == '\t' && kindOf(next.first(3)); }
    // Counts the lines of a text as an editor shows them, a lone LF or (in a CR LF text) a lone CR
    // ending one too, and finds the first such lone end before a record: a field may hold one, but
    // one followed by a record's tag and a TAB is a line end of a file that mixes them, whose record
    // would be lost in the field. The read and the merge preview look at a file alike through it.
    class LineEndScan {
    public:
        LineEndScan(QByteArrayView text, wqd::LineEnd lineEnd, qint64 linesBefore)
            : m_text(text), m_crlf(lineEnd == wqd::LineEnd::CRLF), m_crFrom(text.data()), lines(linesBefore)
        {
        }
        // A line the framing gave, before it is handled.
        void line(QByteArrayView line);
        // A lone LF inside what the framing takes as one line.
        void loneLF(const char* at);

    private:
        void loneCRs(const char* to);
        void lineEnded(const char* at, char byte);
        QByteArrayView m_text;
        bool m_crlf;
        const char* m_crFrom;

    public:
        qint64 lines;
        qint64 mixedLine = 0;   // the first line a lone end ends before a record (none: 0)
        char mixedByte = '\n';
    };
    // Why a file that mixes line ends is not read.
    static QString mixedLineEndReason(qint64 line, char byte);

    // The records of the lines of a text split at the line end, in order; false when a VER record
    // stopped them, or a line of a CR LF text holds a lone LF or CR before a record (m_mixedLineEnd).
    bool readLines(QByteArrayView text, wqd::LineEnd lineEnd, QString& ein);
    // The record's columns as views into the file's bytes, split as columns() splits them; valid
    // until the next record is split.
    const wqd::LineColumns& columnsOf(const ZPRWQDRecord& record)
    {
        m_lineColumns.split(record.line(), record.minimumColumns());
        return m_lineColumns;
    }

    // Everything a read that is not a merge builds afresh. The managers of the record kinds join
    // here as they come; until then the store keeps their records.
    struct Managers {
        Managers();
        ZPRWQDRecordStore records;
        QStringList dataFiles;
        qsizetype reads = 0;   // files begun, the current one included
        std::shared_ptr<ZPRWQDPIMItems> pimItems;
        std::unique_ptr<ZPRWQDPIMCodeManager> pimCodeManager;
        QList<ZPRWQDNameMatch> matchNames;
        std::unique_ptr<ZPRWQDPYRManager> pyrManager;
        std::unique_ptr<ZPRWQDRCPRMGManager> rcpManager;
        std::unique_ptr<ZPRWQDEmployeeList> employeeManager;
        std::unique_ptr<ZPRWQDCSIManager> csiManager;
        std::unique_ptr<ZPRWQDCLIManager> cliManager;
        std::unique_ptr<ZPRWQDFFDManager> ffdManager;
        std::unique_ptr<ZPRWQDPaymentsManager> paymentsManager;
        std::unique_ptr<ZPRWQDGTOManager> gtoManager;
    };

    enum class FileRead { Read, Unreadable, Refused, Cancelled };
    // What the records of a read change in the reader, kept aside by a read with steps.
    struct ReadState {
        Managers managers;
        std::optional<ZPRWQDCompany> companyData;
        bool companyChanged = false;
        qint64 year = 0, quarter = 0, month = 0;
        ZPRDateObject dateObject;
        std::optional<QDateTime> firstDate, lastDate;
        QString vendorCode, versionString, sourceVendor, sourceProgram;
    };
    // None when the employee list cannot be copied.
    std::optional<ReadState> copyOfReadState() const;
    void restoreReadState(ReadState&& state);
    // The progress of the file under way; false once it stopped the read.
    bool readOn(qint64 bytesRead);
    void buildManagers(const ZPRFormArray& formSet, ZPRWQDEfilerLink* efiler);
    void makeEmployeeManager();
    FileRead readFile(const QString& path, bool merging, QString& ein);
    // merged: more than one file went into the managers.
    void finishRead(bool merged);
    // A new page of the page's form file, placed as insertAfter says; none when unreadable.
    ZPRForm* readPageCopy(const ZPRForm& page, qint64 insertAfter, bool clone);
    // The company and preparer fields of every page, from companyData and the current company.
    void fillCompanyFields(const ZPRFormArray& formSet) const;

    QWidget* m_formWindow = nullptr;
    QString m_unreadablePath, m_unreadableReason;
    qint64 m_recordsRead = 0;   // the records of the file under way
    // The lines of the file under way before the text readLines is given, each lone LF or lone CR
    // ending one as an editor shows it, the first line one of them ends before a record (none: 0)
    // and which of them it is.
    qint64 m_linesBefore = 0;
    qint64 m_mixedLineEnd = 0;
    char m_mixedLineEndByte = '\n';
    // The text the last merge preview read, by the path it was asked for.
    struct Previewed {
        QString path, readPath;
        QByteArray text;
    };
    std::optional<Previewed> m_previewed;
    bool m_debuggingOn = false;
    QString m_vendorCode;
    QString m_versionString;
    QString m_sourceVendor;
    QString m_sourceProgram;
    QString m_stateName;
    std::optional<QDateTime> m_firstDate;
    std::optional<QDateTime> m_lastDate;
    ZPRTaxTableSupport* m_taxTableSupport = nullptr;
    Managers m_managers;
    bool m_employeesAreSortedBySSN = false;
    ZPRWQDEfilerLink* m_efiler = nullptr;
    qint32 m_UIWagesFrom = 0;
    ZPRFormArray* m_formSet = nullptr;
    const QStringList* m_stateStrings = nullptr;
    qint64 m_annualReportQuarterNumber = 0;
    bool m_includeAll = false;
    bool m_fillingOutStateW2 = false;
    bool m_merging = false;
    bool m_processingStateList = false;
    ZPRWQDFormSetHost* m_windowController = nullptr;
    ZPRForm* m_rootForm = nullptr;
    ZPRWQDAccountIDManager m_accountIDManager;
    std::optional<ZPRWQDCompany> m_companyData;
    bool m_companyChanged = false;
    qint64 m_year = 0;
    qint64 m_quarter = 0;
    qint64 m_month = 0;
    ZPRDateObject m_dateObject;
    QString* m_ein = nullptr;   // the ein of the read under way, for the CMP and PYR records
    wqd::LineColumns m_lineColumns;   // of the record being read
    ReadSteps m_readSteps;
    // Of the read under way: its progress, the bytes of its file and those before the text being
    // read; whether the page fills of the CMP and DAT records wait for the records' end, and
    // whether such a record came.
    std::function<bool(qint64, qint64)> m_readProgress;
    qint64 m_fileBytes = 0;
    qint64 m_bytesBefore = 0;
    bool m_readCancelled = false;
    bool m_pageFillsWait = false;
    bool m_companyFillWaits = false;
    bool m_dateFillWaits = false;
    quint64 m_itemGeneration = 0;
};
