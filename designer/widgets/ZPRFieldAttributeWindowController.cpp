/*
 * Joins the field attribute editor to its window and feeds it two lists: field names read from a
 * bundled text file, and barcode types taken from a menu. A chosen name, OK and Cancel all go to
 * the editor, whose callbacks show and hide the window.
 */
#include "designer/widgets/ZPRFieldAttributeWindowController.h"

#include "designer/widgets/AttributeWindow.h"
#include "field/ZPRFormField.h"
#include "platform/Folders.h"
#include "window/ZPRBarcodeView.h"

#include <QComboBox>
#include <QMenu>
#include <QVBoxLayout>

ZPRFieldAttributeWindowController& ZPRFieldAttributeWindowController::sharedInstance()
{
    static ZPRFieldAttributeWindowController* controller = new ZPRFieldAttributeWindowController;
    return *controller;
}

PopupValue ZPRFieldAttributeWindowController::barcodeMenu()
{
    // The menu is never shown: it is filled only to copy each action's text and integer data, then
    // dropped on return.
    QMenu menu;
    ZPRBarcodeView::buildBarcodeMenu(menu);
    PopupValue popup;
    for (const QAction* action : menu.actions())
        popup.addItem(action->text(), action->data().toInt());
    return popup;
}

ZPRFieldAttributeWindowController::ZPRFieldAttributeWindowController()
    : m_window(new AttributeWindow(m_editor.model(), QStringLiteral("Field Attributes")))
{
    m_titlePopup = new QComboBox(m_window);
    m_titlePopup->setPlaceholderText(QStringLiteral("Field names"));
    for (const QString& title :
         FieldAttributes::readFieldNames(platform::bundleResource(QStringLiteral("FieldNamesDatabase.txt")))) {
        // A "-" entry becomes a separator at the end so far: "A", "-", "B" gives indexes 0, 1 and
        // 2, so separators count as positions too.
        if (title == QLatin1String("-"))
            m_titlePopup->insertSeparator(m_titlePopup->count());
        else
            m_titlePopup->addItem(title);
    }
    m_titlePopup->setCurrentIndex(-1);
    // The signal comes from a user's choice only, so the reset to -1 below does not run this
    // again; it brings the placeholder back.
    QObject::connect(m_titlePopup, &QComboBox::activated, m_window, [this](int index) {
        m_editor.fieldNameMenuAction(m_titlePopup->itemText(index));
        m_titlePopup->setCurrentIndex(-1);
    });
    // Relies on the window already having a vertical layout, since the result is used unchecked;
    // index 0 puts the pop-up first in it.
    m_window->findChild<QVBoxLayout*>()->insertWidget(0, m_titlePopup);
    m_editor.barcodeMenu = &ZPRFieldAttributeWindowController::barcodeMenu;
    m_editor.opened = [this] { m_window->loadAttributesWindow(); };
    m_editor.closed = [this] {
        m_window->hide();
        m_page.clear();
    };
    QObject::connect(m_window, &AttributeWindow::okPressed, m_window, [this] { m_editor.handleOK(); });
    QObject::connect(m_window, &AttributeWindow::cancelPressed, m_window, [this] { m_editor.handleCancel(); });
}

void ZPRFieldAttributeWindowController::editAttributes(ZPRFormField& field)
{
    ZPRFieldAttributeWindowController& controller = sharedInstance();
    controller.m_page.watch(field.parentForm, [&controller] { controller.m_editor.handleCancel(); });
    controller.m_editor.editAttributes(field);
}
