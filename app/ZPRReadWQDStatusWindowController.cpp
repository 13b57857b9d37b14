/*
 * Builds one dialog with a label and a busy bar on first request, then shows and hides that same
 * dialog. The instance sits in a function-local holder that both the accessor and the reset reach,
 * so a reset destroys the dialog and the next request builds a fresh one.
 */
#include "app/ZPRReadWQDStatusWindowController.h"

#include "app/ZPRLegalWindowControllers.h"
#include "platform/Presenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

std::unique_ptr<ZPRReadWQDStatusWindowController>& holder()
{
    static std::unique_ptr<ZPRReadWQDStatusWindowController> controller;
    return controller;
}

} // namespace

ZPRReadWQDStatusWindowController& ZPRReadWQDStatusWindowController::sharedInstance()
{
    auto& controller = holder();
    if (!controller) {
        // The constructor is private, so std::make_unique could not call it.
        controller.reset(new ZPRReadWQDStatusWindowController);
        // Its window goes before the application does.
        static const bool cleanedUp = (qAddPostRoutine(&ZPRReadWQDStatusWindowController::resetSharedInstance), true);
        // The static initialiser runs once, so a controller rebuilt after a reset does not
        // register the routine again.
        Q_UNUSED(cleanedUp);
    }
    return *controller;
}

void ZPRReadWQDStatusWindowController::resetSharedInstance() { holder().reset(); }

ZPRReadWQDStatusWindowController::ZPRReadWQDStatusWindowController() : m_progressWindow(std::make_unique<QDialog>())
{
    m_progressWindow->setObjectName(QStringLiteral("progressWindow"));
    m_progressWindow->setWindowTitle(QStringLiteral("Reading Payroll Data"));
    // The dialog owns the layout and every widget added to it; m_readFileProcess is therefore a
    // plain pointer that is not deleted here.
    auto* layout = new QVBoxLayout(m_progressWindow.get());
    layout->addWidget(new QLabel(QStringLiteral("Reading the payroll data file...")));
    m_readFileProcess = new QProgressBar;
    m_readFileProcess->setObjectName(QStringLiteral("readFileProcess"));
    m_readFileProcess->setRange(0, 0);   // no measure of how far the read has come
    layout->addWidget(m_readFileProcess);
    m_progressWindow->setMinimumWidth(320);
}

ZPRReadWQDStatusWindowController::~ZPRReadWQDStatusWindowController() = default;

void ZPRReadWQDStatusWindowController::showProgressWindow()
{
    shell_windows::centreWindow(*m_progressWindow);
    platform::Presenter::shared().showWindow(*m_progressWindow);
}

// Hiding keeps the widgets for the next show.
void ZPRReadWQDStatusWindowController::closeProgressWindow() { m_progressWindow->hide(); }
