#pragma once
// The one field attribute editor window of the run, over the editor of designer/, with the
// title pop-up of ready-made field names. It closes as Cancel when the field's form window closes
// or frees the field's page.
#include "designer/FieldAttributes.h"
#include "window/PageWatch.h"

class AttributeWindow;
class QComboBox;
class ZPRFormField;

class ZPRFieldAttributeWindowController {
public:
    static ZPRFieldAttributeWindowController& sharedInstance();
    // Opens the editor for the field (a double click on its design-mode box).
    static void editAttributes(ZPRFormField& field);
    // The barcode menu's titles and barcode types.
    static PopupValue barcodeMenu();

    FieldAttributesEditor& editor() { return m_editor; }
    AttributeWindow& window() { return *m_window; }
    QComboBox& titlePopupButton() { return *m_titlePopup; }

private:
    ZPRFieldAttributeWindowController();
    FieldAttributesEditor m_editor;
    AttributeWindow* m_window = nullptr;
    QComboBox* m_titlePopup = nullptr;
    PageWatch m_page;   // the field's page
};
