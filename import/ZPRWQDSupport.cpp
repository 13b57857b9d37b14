#include "import/ZPRWQDSupport.h"

#include "base/StringUtilities.h"
#include "base/ZPRUtilities.h"
#include "company/ZPRTaxTableSupport.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDValues.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>

#include <utility>

namespace {

// The file as UTF-8 text. Text that is not UTF-8 cannot be read; a byte-order mark is no part of
// the text.
std::optional<QByteArray> readUtf8File(const QString& path, QString* error)
{
    std::optional<QByteArray> bytes = platform::readWholeFile(path, error);
    if (bytes && !wqd::isUtf8(*bytes)) {
        *error = QStringLiteral("The file is not UTF-8 text.");
        return std::nullopt;
    }
    if (bytes && bytes->startsWith("\xEF\xBB\xBF"))
        bytes->remove(0, 3);
    return bytes;
}

// A data file is read in pieces, so that its bytes are never all in memory beside the records
// made of them. First it is read through once: where its text begins (after a byte-order mark),
// its length and its line end, as the whole-file read would see them. None when it cannot be read
// in full or is not UTF-8 text; the whole-file read then tells why.
struct CheckedFile {
    qint64 start = 0;
    qint64 size = 0;
    wqd::LineEnd lineEnd = wqd::LineEnd::CRLF;
};

std::optional<CheckedFile> checkFile(const QString& path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.isSequential())
        return std::nullopt;
    wqd::PieceCheck check;
    QByteArray piece(qsizetype(ZPRWQDSupport::pieceSize) + 4, Qt::Uninitialized);
    QByteArray head;      // the file's first three bytes
    qsizetype kept = 0;   // bytes at the end of the last piece that go in front of the next
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(piece.data() + kept, ZPRWQDSupport::pieceSize);
        if (got < 0 || file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (head.size() < 3)
            head += QByteArrayView(piece.constData() + kept, std::min<qint64>(got, 3 - head.size()));
        total += got;
        const qsizetype size = kept + qsizetype(got);
        const bool last = got == 0;
        kept = check.add(QByteArrayView(piece.constData(), size), last);
        if (!check.isUtf8())
            return std::nullopt;
        if (last)
            break;
        std::memmove(piece.data(), piece.constData() + size - kept, size_t(kept));
    }
    CheckedFile checked;
    checked.start = head == "\xEF\xBB\xBF" ? 3 : 0;
    checked.size = total - checked.start;
    checked.lineEnd = check.lineEnd();
    return checked;
}

// Why a data file that is there cannot be read, as a clause of the alert that says so.
QString whyUnreadable(const QString& path)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("it is a folder");
    QString error;
    const std::optional<QByteArray> bytes = platform::readWholeFile(path, &error);
    if (!bytes)
        return QStringLiteral("the system answered \u201C%1\u201D").arg(error);
    return wqd::isUtf8(*bytes) ? QStringLiteral("it is empty") : QStringLiteral("it is not UTF-8 text");
}

// Some callers hand over a file name whose blanks became "_". Only the file name is changed back:
// the folders above it are not the data's to rename.
QString underscoresToBlanks(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + path.mid(slash + 1).replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

ZPRWQDSupport::ZPRWQDSupport()
    : m_debuggingOn(ZPRUtilities::debugModeActive())
{
    makeEmployeeManager();
}

ZPRWQDSupport::Managers::Managers()
    : pimItems(std::make_shared<ZPRWQDPIMItems>()), pimCodeManager(std::make_unique<ZPRWQDPIMCodeManager>()),
      pyrManager(std::make_unique<ZPRWQDPYRManager>()), rcpManager(std::make_unique<ZPRWQDRCPRMGManager>()),
      csiManager(std::make_unique<ZPRWQDCSIManager>()), cliManager(std::make_unique<ZPRWQDCLIManager>()),
      ffdManager(std::make_unique<ZPRWQDFFDManager>()), paymentsManager(std::make_unique<ZPRWQDPaymentsManager>()),
      gtoManager(std::make_unique<ZPRWQDGTOManager>())
{
    pimCodeManager->setPimItems(pimItems);
    rcpManager->initialize();
    rcpManager->setWqdPYRManager(pyrManager.get());
}

bool ZPRWQDSupport::readWQD(const QString& path, ZPRFormArray& formSet, const ZPRFormArray* matrixSet,
                            ZPRWQDEfilerLink* efiler, QString& ein)
{
    (void)matrixSet;
    // A state-list read starts over from the files the managers hold, so that no file is ever
    // added a second time to managers that already hold its records.
    const bool stateList = m_processingStateList;
    const QStringList files = stateList && !m_managers.dataFiles.isEmpty() ? m_managers.dataFiles
                                                                           : QStringList{path};
    Managers previous;
    if (stateList) {
        previous = std::move(m_managers);
        m_previewed.reset();   // a state list reads its files as they are now
    }
    // A read with steps keeps aside what its records change, and puts it back when it does not
    // read to its end.
    const ReadSteps steps = std::exchange(m_readSteps, {});
    std::optional<ReadState> before;
    if (!stateList && (steps.progress || steps.recordsRead))
        before = copyOfReadState();
    // Without a copy the read cannot be undone: the pages are emptied first and it runs to its end.
    if (!before && steps.recordsRead)
        steps.recordsRead();
    m_readCancelled = false;
    bool merging = m_merging && !stateList;
    const bool firstRead = !merging;
    if (!merging)
        buildManagers(formSet, efiler);
    // Fields that need no data from the file are filled before any file is opened, so they are
    // filled even when the file cannot be read; a read with steps changes the pages only once its
    // records are read.
    if (!before)
        fillNonWQDFields(formSet);
    if (before)
        m_readProgress = steps.progress;
    m_pageFillsWait = before.has_value();
    m_companyFillWaits = m_dateFillWaits = false;

    for (const QString& file : files) {
        const FileRead result = readFile(file, merging, ein);
        if (result != FileRead::Read) {
            m_readProgress = {};
            m_pageFillsWait = false;
            m_readCancelled = result == FileRead::Cancelled;
            if (before)
                restoreReadState(std::move(*before));
            else if (firstRead && !stateList && result == FileRead::Unreadable)
                // A file found unreadable part way (a line end that would join two records) is
                // told as holding nothing for the set: the records read before the stop go, or a
                // merge after it would find their checks held and count their amounts twice.
                buildManagers(formSet, efiler);
            if (stateList) {
                m_managers = std::move(previous);
                if (result == FileRead::Unreadable) {
                    platform::Presenter::shared().alert(
                        QStringLiteral("State form not added!"),
                        QStringLiteral("The data file \"%1\" can no longer be read, so the %2 state form "
                                       "was not added.").arg(QFileInfo(file).fileName(), m_stateName),
                        {QStringLiteral("OK")});
                }
            }
            return false;
        }
        merging = true;   // the later files of a state-list read merge into the first
    }
    m_readProgress = {};
    m_pageFillsWait = false;
    m_previewed.reset();
    if (before) {
        before.reset();
        if (steps.recordsRead)
            steps.recordsRead();
        if (m_dateFillWaits)
            fillInDateFields(formSet);
        if (m_companyFillWaits)
            fillCompanyFields(formSet);
        fillNonWQDFields(formSet);
    }
    finishRead(m_merging || files.size() > 1);
    return true;
}

std::optional<ZPRWQDSupport::ReadState> ZPRWQDSupport::copyOfReadState() const
{
    const Managers& from = m_managers;
    ReadState state;
    Managers& to = state.managers;
    to.records = from.records;
    to.dataFiles = from.dataFiles;
    to.reads = from.reads;
    to.pimItems = std::make_shared<ZPRWQDPIMItems>();
    to.pimItems->reserve(from.pimItems->size());
    for (const auto& item : *from.pimItems)
        to.pimItems->push_back(std::make_unique<ZPRWQDPIMCode>(*item));
    to.pimCodeManager = std::make_unique<ZPRWQDPIMCodeManager>(*from.pimCodeManager);
    to.pimCodeManager->setPimItems(to.pimItems);
    to.matchNames = from.matchNames;
    to.pyrManager = std::make_unique<ZPRWQDPYRManager>(*from.pyrManager);
    to.rcpManager = std::make_unique<ZPRWQDRCPRMGManager>(*from.rcpManager);
    to.rcpManager->setWqdPYRManager(to.pyrManager.get());
    to.employeeManager.reset();
    if (from.employeeManager) {
        to.employeeManager = from.employeeManager->copy(to.pimCodeManager.get());
        if (!to.employeeManager)
            return std::nullopt;
        to.employeeManager->setPimItems(to.pimItems);
    }
    to.csiManager = std::make_unique<ZPRWQDCSIManager>(*from.csiManager);
    to.csiManager->setEmployeesManager(to.employeeManager.get());
    to.cliManager = std::make_unique<ZPRWQDCLIManager>(*from.cliManager);
    to.ffdManager = std::make_unique<ZPRWQDFFDManager>(*from.ffdManager);
    to.paymentsManager = std::make_unique<ZPRWQDPaymentsManager>(*from.paymentsManager);
    to.gtoManager = std::make_unique<ZPRWQDGTOManager>(*from.gtoManager);
    state.companyData = m_companyData;
    state.companyChanged = m_companyChanged;
    state.year = m_year;
    state.quarter = m_quarter;
    state.month = m_month;
    state.dateObject = m_dateObject;
    state.firstDate = m_firstDate;
    state.lastDate = m_lastDate;
    state.vendorCode = m_vendorCode;
    state.versionString = m_versionString;
    state.sourceVendor = m_sourceVendor;
    state.sourceProgram = m_sourceProgram;
    return state;
}

void ZPRWQDSupport::restoreReadState(ReadState&& state)
{
    m_managers = std::move(state.managers);
    m_companyData = std::move(state.companyData);
    m_companyChanged = state.companyChanged;
    m_year = state.year;
    m_quarter = state.quarter;
    m_month = state.month;
    m_dateObject = state.dateObject;
    m_firstDate = state.firstDate;
    m_lastDate = state.lastDate;
    m_vendorCode = state.vendorCode;
    m_versionString = state.versionString;
    m_sourceVendor = state.sourceVendor;
    m_sourceProgram = state.sourceProgram;
    // The list read the period from this reader's own object, which it still does.
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get())
        employees->setFormDate(&m_dateObject);
}

bool ZPRWQDSupport::readOn(qint64 bytesRead)
{
    if (m_readProgress && !m_readProgress(bytesRead, m_fileBytes))
        m_readCancelled = true;
    return !m_readCancelled;
}

ZPRWQDSupport::MergePreview ZPRWQDSupport::previewMerge(const QString& path, bool form1099)
{
    m_previewed.reset();
    MergePreview preview;
    QString error, readPath = path;
    std::optional<QByteArray> text = readUtf8File(readPath, &error);
    if (!text) {
        readPath = underscoresToBlanks(path);
        text = readUtf8File(readPath, &error);
    }
    if (!text) {
        const QString there = QFileInfo::exists(path) ? path : QFileInfo::exists(readPath) ? readPath : QString();
        preview.unreadable = there.isEmpty() ? QStringLiteral("it is no longer there") : whyUnreadable(there);
        return preview;
    }
    if (text->isEmpty()) {
        preview.unreadable = QStringLiteral("it is empty");
        return preview;
    }
    // The checks held, by SSN and day; the recipients held, by the digits of their TIN.
    QSet<QString> held, heldTINs;
    const auto key = [](const QString& ssn, const std::optional<QDateTime>& date) {
        return ssn + QLatin1Char('\t') + (date ? date->date().toString(Qt::ISODate) : QString());
    };
    const auto digitsOf = [](QStringView tin) {
        QString digits;
        for (const QChar c : tin)
            if (c.isDigit())
                digits.append(c);
        return digits;
    };
    if (const ZPRWQDEmployeeList* employees = m_managers.employeeManager.get())
        employees->forEachCheck([&](const QString& ssn, const std::optional<QDateTime>& date) { held.insert(key(ssn, date)); });
    for (const ZPRRecipient& recipient : m_managers.rcpManager->recipients())
        if (const QString digits = digitsOf(recipient.tin); !digits.isEmpty())
            heldTINs.insert(digits);
    // The file is looked at as the read splits it, up to where the read would stop.
    qint64 allRecords = 0;
    QString ssn;   // of the last EMP record
    wqd::LineColumns columns;
    const QByteArrayView all(*text);
    const wqd::LineEnd lineEnd = wqd::lineEndOf(all);
    LineEndScan scan(all, lineEnd, 0);
    wqd::forEachLine(all, lineEnd, [&](QByteArrayView line) {
        scan.line(line);
        if (scan.mixedLine)
            return false;
        const RecordKind* kind = kindOfLine(line);
        if (!kind)
            return true;
        ++allRecords;
        using T = ZPRWQDTag;
        const ZPRWQDTag tag = kind->tag;
        const bool recipients = tag >= T::PYR && tag <= T::RNS;
        const bool amounts = tag >= T::CSI && tag <= T::ELI;
        if (form1099 ? recipients : amounts)
            ++preview.records;
        if (tag != T::EMP && tag != T::GEN && tag != T::RCP && tag != T::VER)
            return true;
        columns.split(line);
        switch (tag) {
        case T::VER:
            if (!versionIsRead(columns.text(1))) {
                preview.unreadable = QStringLiteral("it is of version %1, and this program reads up to %2")
                                         .arg(columns.text(1), QString::asprintf("%.2f", double(highestVersion)));
                return false;
            }
            break;
        case T::EMP: ssn = StringUtilities::formatSSN(columns.text(5)); break;
        case T::GEN:
            ++preview.checks;
            if (held.contains(key(ssn, wqd::date(columns[1]))))
                ++preview.checksAlreadyRead;
            break;
        default: {
            ++preview.recipients;
            const QString digits = digitsOf(columns.text(1));
            if (!digits.isEmpty() && heldTINs.contains(digits))
                ++preview.recipientsAlreadyRead;
        }
        }
        return true;
    }, [&](const char* at) { scan.loneLF(at); });
    if (!preview.unreadable.isEmpty())
        return preview;
    if (scan.mixedLine) {
        preview.unreadable = mixedLineEndReason(scan.mixedLine, scan.mixedByte);
        return preview;
    }
    if (allRecords == 0) {
        preview.unreadable = QStringLiteral("it holds no payroll records");
        return preview;
    }
    m_previewed = Previewed{path, readPath, std::move(*text)};
    return preview;
}

void ZPRWQDSupport::buildManagers(const ZPRFormArray& formSet, ZPRWQDEfilerLink* efiler)
{
    m_efiler = efiler;
    m_managers = Managers();
    m_taxTableSupport = &ZPRTaxTableSupport::sharedInstance();
    m_managers.pimCodeManager->setTaxTableSupport(m_taxTableSupport);
    m_stateName = !formSet.isEmpty() && formSet.first() ? formSet.first()->stateName : QString();
    makeEmployeeManager();
    readMatchNames();
}

void ZPRWQDSupport::makeEmployeeManager()
{
    m_managers.csiManager->setVendorCode(m_vendorCode);
    m_managers.csiManager->setWQDManager(this);
    m_managers.employeeManager = ZPRWQDEmployeeList::make();
    m_managers.csiManager->setEmployeesManager(m_managers.employeeManager.get());
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get()) {
        employees->setPimCodeManager(m_managers.pimCodeManager.get());
        employees->setWQDManager(this);
        employees->setPimItems(m_managers.pimItems);
        employees->setUIWagesFrom(m_UIWagesFrom);
        employees->setEmployeesAreSortedBySSN(m_employeesAreSortedBySSN);
        employees->setStateName(m_stateName);
    }
}

QString ZPRWQDSupport::mixedLineEndReason(qint64 line, char byte)
{
    return QStringLiteral("it mixes line ends: line %1 ends with a %2 alone, where its other lines end with a "
                          "carriage return and a line feed")
        .arg(line)
        .arg(byte == '\r' ? QStringLiteral("carriage return") : QStringLiteral("line feed"));
}

ZPRWQDSupport::FileRead ZPRWQDSupport::readFile(const QString& path, bool merging, QString& ein)
{
    if (m_managers.employeeManager)
        m_managers.employeeManager->setMerging(merging);
    ++m_managers.reads;
    m_unreadablePath.clear();
    m_unreadableReason.clear();
    QString error;
    QString readPath = path;
    // The text a merge preview looked at is read as it was looked at. Else the file is read in
    // pieces when it can be; else whole, which also tells why it cannot be read.
    std::optional<CheckedFile> checked;
    std::optional<QByteArray> text;
    if (m_previewed && m_previewed->path == path) {
        readPath = m_previewed->readPath;
        text = std::move(m_previewed->text);
        m_previewed.reset();
    } else {
        checked = checkFile(readPath);
        if (!checked)
            text = readUtf8File(readPath, &error);
    }
    if (!checked && !text) {
        readPath = underscoresToBlanks(path);
        checked = checkFile(readPath);
        if (!checked)
            text = readUtf8File(readPath, &error);
        if (!checked && !text) {
            platform::systemLog(QStringLiteral("WQD File Error (C):  %1: %2").arg(readPath, error));
            m_unreadablePath = QFileInfo::exists(path) ? path : QFileInfo::exists(readPath) ? readPath : QString();
            if (!m_unreadablePath.isEmpty())
                m_unreadableReason = whyUnreadable(m_unreadablePath);
            return FileRead::Unreadable;
        }
        if (m_debuggingOn)
            platform::systemLog(QStringLiteral("WQD file read from '%1'.").arg(readPath));
    }
    if (checked ? checked->size == 0 : text->isEmpty()) {
        platform::systemLog(QStringLiteral("Error reading file '%1'").arg(readPath));
        m_unreadablePath = readPath;
        m_unreadableReason = QStringLiteral("it is empty");
        return FileRead::Unreadable;
    }
    m_recordsRead = 0;
    m_linesBefore = 0;
    m_mixedLineEnd = 0;
    m_fileBytes = checked ? checked->size : text->size();
    m_bytesBefore = 0;
    m_readCancelled = false;
    const bool read = checked ? readRecordsInPieces(readPath, checked->start, checked->size, checked->lineEnd, ein)
                              : readRecords(*text, ein);
    if (m_mixedLineEnd) {
        const bool cr = m_mixedLineEndByte == '\r';
        platform::systemLog(QStringLiteral("WQD file '%1' mixes line ends: line %2 ends with a lone %3 before a record")
                                .arg(readPath).arg(m_mixedLineEnd).arg(cr ? QStringLiteral("CR") : QStringLiteral("LF")));
        m_unreadablePath = readPath;
        m_unreadableReason = mixedLineEndReason(m_mixedLineEnd, m_mixedLineEndByte);
        return FileRead::Unreadable;
    }
    if (m_readCancelled)
        return FileRead::Cancelled;
    if (!read)
        return FileRead::Refused;
    // Text without a single record is no payroll data, however well it reads: the set would
    // open empty and be offered for review.
    if (m_recordsRead == 0) {
        platform::systemLog(QStringLiteral("WQD file '%1' holds no records").arg(readPath));
        m_unreadablePath = readPath;
        m_unreadableReason = QStringLiteral("it holds no payroll records");
        return FileRead::Unreadable;
    }
    m_managers.dataFiles.append(readPath);
    return FileRead::Read;
}

namespace {

// The employee sums of a reader without an employee list: there are none.
class NoEmployeeItems : public ZPREmployeeItemSums {
public:
    std::optional<platform::Decimal> returnELITotal(const ZPRDateObject&, qint64) const override { return {}; }
    std::optional<platform::Decimal> returnELIWages(const ZPRDateObject&, qint64) const override { return {}; }
    std::optional<platform::Decimal> returnESITotal(const ZPRDateObject&, qint64) const override { return {}; }
    std::optional<platform::Decimal> returnESIWages(const ZPRDateObject&, qint64) const override { return {}; }
};

} // namespace

void ZPRWQDSupport::finishRead(bool merged)
{
    // The steps after the records, in this order: after a merge (a state-list read of several
    // files too) the employees are sorted; unless this is a state-list read, the employees that do
    // not belong on page 1's state are removed, then the inactive ones; the managers fill the
    // pages (company state items, federal totals per check, the employees, and for a 1099 set the
    // recipients); every page, linked to this reader, fills its state and local payroll-item
    // fields; the free-form fields are filled; every page is calculated with its rules; last come
    // the late fields. Pages may be inserted while the managers fill, so the list is walked by index.
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get()) {
        if (merged)
            employees->sortEmployees();
        if (!m_processingStateList && !m_stateName.isEmpty()
            && m_stateName.compare(QLatin1String("FE"), Qt::CaseInsensitive) != 0)
            remomveNonApplicableEmployees();
        removeInactiveEmployees();
    }
    if (!m_formSet)
        return;
    // Company state items, then federal totals per check.
    m_managers.csiManager->setQuarter(m_quarter);
    m_managers.csiManager->fillFromWQD(m_dateObject, m_stateName, *m_formSet);
    m_managers.gtoManager->setQuarter(m_quarter);
    m_managers.gtoManager->fillFromWQD(m_dateObject, *m_formSet);
    // The employees.
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get())
        employees->fillFromWQD(m_dateObject, *m_formSet);
    fillPaidLeave(*m_formSet);
    fillOregonPayments(*m_formSet);
    // The 1099 recipients.
    if (!m_formSet->isEmpty() && m_formSet->first() && m_formSet->first()->formIsA1099()) {
        m_managers.rcpManager->setWqdManager(this);
        m_managers.rcpManager->fillFromWQD(*m_formSet, m_formSet->first()->formIsA1099NEC());
    }
    // The state and local payroll-item fields of every page.
    static const NoEmployeeItems noEmployees;
    const ZPREmployeeItemSums& employeeItems =
        m_managers.employeeManager ? static_cast<const ZPREmployeeItemSums&>(*m_managers.employeeManager) : noEmployees;
    for (qsizetype i = 0; i < m_formSet->size(); ++i) {
        m_formSet->at(i)->setWqdSupportLink(this);
        m_formSet->at(i)->setPayrollDataLink(this);
        m_formSet->at(i)->fillELIPIMs(employeeItems, *m_managers.csiManager, *m_managers.cliManager, m_dateObject);
    }
    // The free-form fields.
    fillFFDFields(*m_formSet);
    // Every page calculated with its rules.
    if (m_windowController) {
        for (qsizetype i = 0; i < m_formSet->size(); ++i)
            m_windowController->calculateForm(*m_formSet->at(i), true);
    }
    // The late fields.
    fillFromWQDLate(*m_formSet);
}

void ZPRWQDSupport::remomveNonApplicableEmployees()
{
    if (m_managers.employeeManager)
        m_managers.employeeManager->remomveNonApplicableEmployees(m_stateName);
}

void ZPRWQDSupport::removeInactiveEmployees()
{
    if (m_managers.employeeManager)
        m_managers.employeeManager->removeInactiveEmployees();
}

qint64 ZPRWQDSupport::empCountForState(const QString& state) const
{
    return m_managers.employeeManager ? m_managers.employeeManager->empCountForState(state) : 0;
}

qint64 ZPRWQDSupport::returnEmployeeCount(const QString& state) const
{
    const ZPRWQDEmployeeList* employees = m_managers.employeeManager.get();
    if (!employees)
        return 0;
    return state.isEmpty() ? employees->employeeCount() : employees->empCountForState(state);
}

qint64 ZPRWQDSupport::returnEmployeeTaxStateCount(const QString& state) const
{
    const ZPRWQDEmployeeList* employees = m_managers.employeeManager.get();
    if (!employees)
        return 0;
    return state.isEmpty() ? employees->employeeCount() : employees->employeeTaxStateCount(state);
}
