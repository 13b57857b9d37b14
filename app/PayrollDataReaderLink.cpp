/*
 * Lets a form window use the import library's reader through the window's own reader interface.
 * One ReaderLink holds one reader and stands between the two sides: calls from the window go down
 * to the reader, and the reader's requests for pages come back up through the privately inherited
 * host interface. Those requests need the window's controller, which the window hands over
 * separately, so it should be set before a read that may add pages. Results that both sides
 * declare as types of their own are copied field by field.
 */
#include "app/PayrollDataReaderLink.h"

#include "form/ZPRForm.h"
#include "import/ZPRWQDFormSetHost.h"
#include "import/ZPRWQDPYRManager.h"
#include "import/ZPRWQDSupport.h"
#include "window/PayrollDataReader.h"
#include "window/ZPRFormWindowController.h"

// The reader places pages by the window's own numbering.
static_assert(ZPRWQDFormSetHost::kAppendPage == ZPRFormWindowController::kAppendPage);

namespace {

// The window and the reader were built apart; this link forwards each call unchanged. The
// reader's page calculations run on the page itself; the pages it adds are read by the window
// that gave itself as the reader's controller.
class ReaderLink : public PayrollDataReader, private ZPRWQDFormSetHost {
public:
    // The reader gets this link as its controller, not the window itself, which is why the host
    // overrides below exist.
    ReaderLink() { m_reader.setWindowController(this); }

    // Both interfaces are answered by the same reader object, so state set through one is seen
    // through the other. The pointers are valid only as long as this link lives.
    ZPRWQDSupport* wqdSupport() override { return &m_reader; }
    ZPRPayrollDataLink* payrollDataLink() override { return &m_reader; }
    void setIncludeAll(bool includeAll) override { m_reader.setIncludeAll(includeAll); }
    void setFormWindow(QWidget* window) override { m_reader.setFormWindow(window); }
    QString vendorCode() const override { return m_reader.vendorCode(); }
    void setVendorCode(const QString& code) override { m_reader.setVendorCode(code); }
    void setEmployeesAreSortedBySSN(bool sorted) override { m_reader.setEmployeesAreSortedBySSN(sorted); }
    void setUIWagesFrom(qint32 source) override { m_reader.setUIWagesFrom(source); }
    // The list is passed by pointer and remains the caller's.
    void setFormSet(ZPRFormArray* pages) override { m_reader.setFormSet(pages); }
    void setAnnualReportQuarterNumber(qint64 quarter) override { m_reader.setAnnualReportQuarterNumber(quarter); }
    void setFillingOutStateW2(bool filling) override { m_reader.setFillingOutStateW2(filling); }
    void setMerging(bool merging) override { m_reader.setMerging(merging); }
    void setStateStrings(const QStringList* states) override { m_reader.setStateStrings(states); }
    // Kept here and not forwarded: the reader already has this link as its controller, and the
    // page requests below look the window up at the time of the call.
    void setWindowController(ZPRFormWindowController* controller) override { m_controller = controller; }
    void setFirstDate(const std::optional<QDateTime>& date) override { m_reader.setFirstDate(date); }
    void setLastDate(const std::optional<QDateTime>& date) override { m_reader.setLastDate(date); }
    std::optional<QDateTime> firstDate() const override { return m_reader.firstDate(); }
    std::optional<QDateTime> lastDate() const override { return m_reader.lastDate(); }
    bool readWQD(const QString& path, ZPRFormArray& formSet, const ZPRFormArray* matrixSet, ZPRWQDEfilerLink* efiler,
                 QString& ein) override
    {
        return m_reader.readWQD(path, formSet, matrixSet, efiler, ein);
    }
    bool readWQDInSteps(const QString& path, ZPRFormArray& formSet, const ZPRFormArray* matrixSet,
                        ZPRWQDEfilerLink* efiler, QString& ein, const ReadSteps& steps, bool& cancelled) override
    {
        // The callbacks must be in place before readWQD starts, since that call does the whole
        // read.
        m_reader.setReadSteps({steps.progress, steps.recordsRead});
        const bool read = m_reader.readWQD(path, formSet, matrixSet, efiler, ein);
        // Cancelled is set only for a read that failed; one that finished reports false, and a
        // false return without it means another kind of failure.
        cancelled = !read && m_reader.readWasCancelled();
        return read;
    }
    std::optional<MergePreview> previewMerge(const QString& path, bool form1099) override
    {
        const auto preview = m_reader.previewMerge(path, form1099);
        // The values are matched by position, so their order must follow the fields of
        // MergePreview.
        return MergePreview{preview.records,    preview.checks,
                            preview.checksAlreadyRead, preview.recipients,
                            preview.recipientsAlreadyRead, preview.unreadable};
    }
    void forgetMergePreview() override { m_reader.forgetMergePreview(); }
    std::optional<UnreadableFile> unreadableFile() const override
    {
        // An empty path is the reader's sign that no file was unreadable.
        if (m_reader.unreadablePath().isEmpty())
            return std::nullopt;
        return UnreadableFile{m_reader.unreadablePath(), m_reader.unreadableReason()};
    }
    void getWQDDates(qint64& year, qint64& quarter, qint64& month) const override
    {
        m_reader.getWQDDates(year, quarter, month);
    }
    qint64 returnEmployeeCount(const QString& name) const override { return m_reader.returnEmployeeCount(name); }
    void setProcessingStateList(bool processing) override { m_reader.setProcessingStateList(processing); }
    QString stateName() const override { return m_reader.stateName(); }
    void setStateName(const QString& state) override { m_reader.setStateName(state); }
    qint64 empCountForState(const QString& state) const override { return m_reader.empCountForState(state); }
    std::optional<Payer> payer(qsizetype index) const override
    {
        const ZPRWQDPYRManager* payers = m_reader.pyrManager();
        // Valid positions run from 0 to size minus 1: with two payers, index 2 answers nothing, as
        // does a reader without a payer manager.
        if (!payers || index < 0 || index >= payers->payers().size())
            return std::nullopt;
        return Payer{payers->tinType(index), payers->firstName(index), payers->middleName(index), payers->lastName(index)};
    }
    void setProperDatesFromQuarterSelect(qint64 quarter, ZPRFormArray& formSet) override
    {
        m_reader.setProperDatesFromQuarterSelect(quarter, formSet);
    }

private:
    void calculateForm(ZPRForm& page, bool runRules) override { page.calculateForm(runRules); }
    ZPRForm* insertFormFile(const QString& path, qint64 insertAfter) override
    {
        ZPRForm* page = nullptr;
        // Without a controller, or when the window cannot read the file, the reader gets null and
        // no page. The position to insert after goes to the window as it came.
        if (!m_controller || !m_controller->readFormFile(false, &page, path, insertAfter, false))
            return nullptr;
        return page;
    }
    ZPRForm* returnFormAt(qint64 position) const override
    {
        // Before a controller is set, every position answers null.
        return m_controller ? m_controller->returnFormAt(position) : nullptr;
    }

    // Held by value, so the reader ends with the link.
    ZPRWQDSupport m_reader;
    // Not owned; null until the window sets it.
    ZPRFormWindowController* m_controller = nullptr;
};

} // namespace

// Each call makes a separate reader, so dates, vendor code and merge state are not shared between
// links.
std::unique_ptr<PayrollDataReader> makePayrollDataReaderLink() { return std::make_unique<ReaderLink>(); }
