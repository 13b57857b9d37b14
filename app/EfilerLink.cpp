#include "app/EfilerLink.h"

#include "efile/ZPRArchiveContentsParser.h"
#include "efile/ZPRArchiveHeaderParser.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "form/ZPRForm.h"
#include "window/FormWindowEfiler.h"
#include "window/ZPRFormWindowController.h"

namespace {

// The window and the e-filer were built apart; this link forwards each call unchanged.
class EfilerLink : public FormWindowEfiler {
public:
    ZPRWQDEfilerLink* readerLink() override { return &m_efiler; }
    void setFormWindow(QWidget* window) override { m_efiler.setFormWindow(window); }
    void setFormTitle(const QString& title) override { m_efiler.setFormTitle(title); }
    void setEin(const QString& ein) override { m_efiler.setEin(ein); }
    void setFormSet(const QList<ZPRForm*>& pages) override { m_efiler.setFormSet(pages); }
    void setWqdSupport(ZPRWQDSupport* reader) override { m_efiler.setWqdSupport(reader); }
    void setFirstDate(const std::optional<QDateTime>& date) override { m_efiler.setFirstDate(date); }
    void setLastDate(const std::optional<QDateTime>& date) override { m_efiler.setLastDate(date); }
    void setFormState(const QString& state) override { m_efiler.setFormState(state); }
    void setStateStrings(const QStringList& states) override { m_efiler.setStateStrings(states); }
    void setOptionalForm(ZPRForm* page) override { m_efiler.setOptionalForm(page); }
    void setVendorCode(const QString& code) override { m_efiler.setVendorCode(code); }
    QString vendorCode() const override { return m_efiler.vendorCode(); }
    std::optional<QDateTime> firstDate() const override { return m_efiler.firstDate(); }
    std::optional<QDateTime> lastDate() const override { return m_efiler.lastDate(); }
    void setWQDDates(qint64 year, qint64 quarter, qint64 month, qint64 period) override
    {
        m_efiler.setWQDDates(year, quarter, month, period);
    }
    void setCounts(qint64 employeeCount, qint64 pageCount, qint64 statementCount) override
    {
        m_efiler.setCounts(employeeCount, pageCount, statementCount);
    }
    bool writeHeader(const QString& path) override { return m_efiler.writeHeader(path); }
    bool writeContents(const QString& path) override { return m_efiler.writeContents(path); }
    void efileForm(qint64 option) override { m_efiler.efileForm(option); }
    void cancelSigning() override { m_efiler.cancelSigning(); }

private:
    ZPREFiling m_efiler;
};

} // namespace

std::unique_ptr<FormWindowEfiler> makeEfilerLink() { return std::make_unique<EfilerLink>(); }

std::optional<FormWindowServices::ArchiveHeader> readArchiveHeaderFile(const QString& headerPath)
{
    ZPRArchiveHeaderParser parser;
    if (!parser.checkHeaderFile(headerPath))
        return std::nullopt;
    return FormWindowServices::ArchiveHeader{parser.ein(), parser.vendorCode(), parser.firstDate(), parser.lastDate()};
}

void restoreArchiveContentsFile(const QString& contentsPath, ZPRFormWindowController& window)
{
    ZPRArchiveContentsParser parser;
    parser.setFormSet(&window.formSet(), [&window](ZPRForm& source, qsizetype index) -> ZPRForm* {
        ZPRForm* page = nullptr;
        return window.readFormFile(false, &page, source.pathToForm, qint64(index) - 1, false) ? page : nullptr;
    });
    parser.parseWithFile(contentsPath);
}

namespace {

// The window's pages and its e-filer's two writers, as the archive manager takes them.
ArchiveFiling filingOf(ZPRFormWindowController& window)
{
    ArchiveFiling filing;
    filing.formSet = window.formSet();
    if (FormWindowEfiler* efiler = window.efiler()) {
        filing.writeHeader = [efiler](const QString& path) { return efiler->writeHeader(path); };
        filing.writeContents = [efiler](const QString& path) { return efiler->writeContents(path); };
        filing.firstDate = efiler->firstDate();
        filing.lastDate = efiler->lastDate();
    }
    return filing;
}

} // namespace

bool storeFilingInHistory(ZPRFormWindowController& window, const QString& company, const QString& status,
                          const QString& archiveName)
{
    auto& manager = ZPRArchiveManager::sharedInstance();
    return archiveName.isEmpty() ? manager.createArchive(company, status, filingOf(window))
                                 : manager.saveToArchive(company, archiveName, status, filingOf(window));
}

bool writePortableFilingFile(ZPRFormWindowController& window, const QString& path, const QString& password)
{
    return ZPRArchiveManager::sharedInstance().writePortableFile(path, password, filingOf(window));
}
