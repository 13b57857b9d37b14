#pragma once
// Puts the e-filer of the efile library behind the form window's e-filer interface, and the
// archived filing readers behind the window's archive hooks.
#include "efile/ZPREFiling.h"
#include "window/FormWindowEfiler.h"
#include "window/FormWindowServices.h"

#include <memory>
#include <utility>

class ZPRFormWindowController;

// The window and the e-filer were built apart; this link forwards each call unchanged to the
// e-filer it holds (the program's own, or one derived from it).
template <class Efiler>
class EfilerLinkTo : public FormWindowEfiler {
public:
    template <class... Arguments>
    explicit EfilerLinkTo(Arguments&&... arguments) : m_efiler(std::forward<Arguments>(arguments)...)
    {
    }
    const Efiler& efiler() const { return m_efiler; }
    ZPRWQDEfilerLink* readerLink() override { return &m_efiler; }
    void setFormWindow(QWidget* window) override { m_efiler.setFormWindow(window); }
    void setFormTitle(const QString& title) override { m_efiler.setFormTitle(title); }
    void setEin(const QString& ein) override { m_efiler.setEin(ein); }
    void setFormSet(const QList<ZPRForm*>& pages) override { m_efiler.setFormSet(pages); }
    void setPagesLeftOut(const QList<ZPRForm*>& pages) override { m_efiler.setPagesLeftOut(pages); }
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
    qint64 lastError() const override { return m_efiler.lastError(); }
    std::optional<Filed> lastFiled() const override
    {
        if (const auto& filed = m_efiler.lastFiled())
            return Filed{filed->filedAt, filed->identifier};
        return std::nullopt;
    }
    void cancelSigning() override { m_efiler.cancelSigning(); }
    void showStep(const QString& what) override { m_efiler.showStep(what); }
    void endSteps() override { m_efiler.endSteps(); }

private:
    Efiler m_efiler;
};

std::unique_ptr<FormWindowEfiler> makeEfilerLink();
// The archived header of an unpacked filing; it makes the filing's company current.
std::optional<FormWindowServices::ArchiveHeader> readArchiveHeaderFile(const QString& headerPath);
// The archived values back into the window's pages, with further page copies where needed.
void restoreArchiveContentsFile(const QString& contentsPath, ZPRFormWindowController& window);
// The window's filing into the filing history: a new entry, or the entry of the archive name.
bool storeFilingInHistory(ZPRFormWindowController& window, const QString& company, const QString& status,
                          const QString& archiveName, QString* storedArchive = nullptr);
// How the history knows the window's set e-filed; nothing unless an entry is "EFiled".
std::optional<FormWindowEfiler::Filed> filedInHistory(ZPRFormWindowController& window);
// The window's filing as a portable file.
bool writePortableFilingFile(ZPRFormWindowController& window, const QString& path, const QString& password);
