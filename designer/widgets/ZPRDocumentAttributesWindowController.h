#pragma once
// The one document attribute editor window of the run, over the editor of designer/.
#include "designer/DocumentAttributes.h"

class AttributeWindow;
class ZPRForm;

class ZPRDocumentAttributesWindowController {
public:
    static ZPRDocumentAttributesWindowController& sharedInstance();
    // Opens the editor for the page (the window's "Document Information..." command).
    static void editDocumentInformation(ZPRForm& page) { sharedInstance().editor().editDocumentInformation(page); }

    DocumentAttributesEditor& editor() { return m_editor; }
    AttributeWindow& window() { return *m_window; }

private:
    ZPRDocumentAttributesWindowController();
    DocumentAttributesEditor m_editor;
    AttributeWindow* m_window = nullptr;
};
