// The form window's side of the review stages: the status window runs the stages, the
// controller gives it the toolbar's stage items and answers the stage to printing.
#include "window/ZPRFormWindowController.h"
#include "window/ZPRStatusWindow.h"

#include <QAction>
#include <QMainWindow>

void ZPRFormWindowController::setUpReview()
{
    if (!m_window)
        return;
    if (!m_statusWindow) {
        m_statusWindow = new ZPRStatusWindow(*this);
        connect(toolbarItem(Item::NextStage), &QAction::triggered, m_statusWindow, &ZPRStatusWindow::handleAccept);
        connect(toolbarItem(Item::PreviousStage), &QAction::triggered, m_statusWindow,
                &ZPRStatusWindow::handlePreviousStage);
    }
    m_statusWindow->reset();
    if (m_window->isVisible())
        m_statusWindow->positionAndOpenStatusWindow();
}

qint32 ZPRFormWindowController::currentStage() const
{
    return m_statusWindow && !m_isW2 ? m_statusWindow->stage() : m_currentStage;
}

qint32 ZPRFormWindowController::currentW2Stage() const
{
    return m_statusWindow && m_isW2 ? m_statusWindow->stage() : m_currentW2Stage;
}

void ZPRFormWindowController::unlockFieldsFromMenu()
{
    // A filing viewed read-only stays as it was filed.
    if (m_statusWindow && !m_formIsReadOnly)
        m_statusWindow->unlockFieldsFromMenu();
}
