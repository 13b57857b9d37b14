/*
 * Joins the document attribute editor to its window: the editor's callbacks show and hide the
 * window, and OK and Cancel go back to the editor, so the window is hidden only once the editor
 * reports that it closed.
 */
#include "designer/widgets/ZPRDocumentAttributesWindowController.h"

#include "designer/widgets/AttributeWindow.h"
#include "form/ZPRForm.h"

ZPRDocumentAttributesWindowController& ZPRDocumentAttributesWindowController::sharedInstance()
{
    // Never deleted, so the lambdas that capture this stay valid for the whole run.
    static ZPRDocumentAttributesWindowController* controller = new ZPRDocumentAttributesWindowController;
    return *controller;
}

ZPRDocumentAttributesWindowController::ZPRDocumentAttributesWindowController()
    : m_window(new AttributeWindow(m_editor.model(), QStringLiteral("Document Information")))
{
    m_editor.opened = [this] { m_window->loadAttributesWindow(); };
    m_editor.closed = [this] {
        m_window->hide();
        m_page.clear();
    };
    QObject::connect(m_window, &AttributeWindow::okPressed, m_window, [this] { m_editor.handleOK(); });
    QObject::connect(m_window, &AttributeWindow::cancelPressed, m_window, [this] { m_editor.handleCancel(); });
}

void ZPRDocumentAttributesWindowController::editDocumentInformation(ZPRForm& page)
{
    ZPRDocumentAttributesWindowController& controller = sharedInstance();
    // Watched before the editor opens, so the page is covered from the start of the edit.
    controller.m_page.watch(&page, [&controller] { controller.m_editor.handleCancel(); });
    controller.m_editor.editDocumentInformation(page);
}
