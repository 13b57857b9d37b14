#pragma once
// The one field attribute editor window of the run, over the editor of designer/, with the
// title pop-up of ready-made field names.
#include "designer/FieldAttributes.h"

class AttributeWindow;
class QComboBox;
class ZPRFormField;

class ZPRFieldAttributeWindowController {
public:
    static ZPRFieldAttributeWindowController& sharedInstance();
    // Opens the editor for the field (a double click on its design-mode box).
    static void editAttributes(ZPRFormField& field) { sharedInstance().editor().editAttributes(field); }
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
};
