// The form window's side of printing: the printing works on the window's set through the print
// host, with the window's field painter, so printed fields look as they do on screen.
#include "window/ZPRFormWindowController.h"

#include "window/FormFieldPainter.h"
#include "window/FormWindowServices.h"
#include "window/ZPRPrinting.h"
#include "window/ZPRW2PrintWindowController.h"

#include <QMainWindow>

class ControllerPrinting : public QObject, public ZPRPrintHost {
public:
    explicit ControllerPrinting(ZPRFormWindowController& controller)
        : QObject(&controller), m_controller(controller), m_printing(*this)
    {
        m_printing.setFieldPainter(&m_fieldPainter);
    }

    ZPRPrinting& printing() { return m_printing; }

    const ZPRFormArray& formSet() const override { return m_controller.formSet(); }
    qint64 maxPages() const override { return m_controller.maxPages(); }
    bool isW2() const override { return m_controller.isW2(); }
    qint32 currentStage() const override { return m_controller.currentStage(); }
    QString ein() const override { return m_controller.ein(); }
    QWidget* printWindow() const override { return m_controller.returnFormWindow(); }
    QWidget* wizardWindow() const override { return m_controller.wizardWindow(); }
    // A wizard's job prints the copies of its step, a window's the set it shows.
    QString jobTitle(bool fromW2W3Print) const override
    {
        const ZPRW2PrintWindowController& wizard = ZPRW2PrintWindowController::sharedInstance();
        if (fromW2W3Print && wizard.printW2Window()) {
            QString title = ZPRW2PrintWindowController::stageTitle(wizard.printStage(), wizard.ten99Mode());
            return title.startsWith(QLatin1String("Print ")) ? title.mid(6) : title;
        }
        return m_controller.returnFormWindow() ? m_controller.returnFormWindow()->windowTitle() : QString();
    }
    bool archived() const override { return m_controller.archived(); }
    void setArchived(bool archived) override { m_controller.setArchived(archived); }
    // A new entry of the filing history, or the window's own when a save made one; false when
    // nothing was stored.
    bool createArchive(const QString& companyName, const QString& status) override
    {
        const auto& store = FormWindowServices::shared().storeInHistory;
        // A print whose window closed under it is a cancelled one.
        if (!store || m_controller.windowIsClosed())
            return false;
        m_controller.setupEFiler();
        const bool stored = store(m_controller, companyName, status, m_controller.archiveName(), nullptr);
        // A printed entry is never edited again: the window's next save makes a new one.
        m_controller.setArchiveName(QString());
        return stored;
    }

private:
    ZPRFormWindowController& m_controller;
    FormFieldPainter m_fieldPainter;
    ZPRPrinting m_printing;
};

void ZPRFormWindowController::handlePrint()
{
    if (m_formSet.isEmpty() || !setCanBeKept(false))
        return;
    CommandRun run(*this);
    if (!m_printing)
        m_printing = new ControllerPrinting(*this);
    m_printing->printing().handlePrint();
}

bool ZPRFormWindowController::printForWizard(const ZPRFormArray& pages, qint64 count)
{
    if (!m_printing)
        m_printing = new ControllerPrinting(*this);
    return m_printing->printing().formPrint(pages, true, count);
}

void ZPRFormWindowController::storePrinted()
{
    if (!m_printing)
        m_printing = new ControllerPrinting(*this);
    m_archived = m_printing->printing().archiveAfterPrint() || m_archived;
}

bool ZPRFormWindowController::printMadeForWizard(const std::function<std::unique_ptr<ZPRForm>(qint64 n)>& make, qint64 count)
{
    if (!m_printing)
        m_printing = new ControllerPrinting(*this);
    return m_printing->printing().formPrintMade(make, count);
}
