#pragma once
// The one document attribute editor window of the run, over the editor of designer/. It closes
// as Cancel when the page's form window closes or frees the page.
#include "designer/DocumentAttributes.h"
#include "window/PageWatch.h"

class AttributeWindow;
class ZPRForm;

class ZPRDocumentAttributesWindowController {
public:
    static ZPRDocumentAttributesWindowController& sharedInstance();
    // Opens the editor for the page (the window's "Document Information..." command).
    static void editDocumentInformation(ZPRForm& page);

    DocumentAttributesEditor& editor() { return m_editor; }
    AttributeWindow& window() { return *m_window; }

private:
    ZPRDocumentAttributesWindowController();
    DocumentAttributesEditor m_editor;
    AttributeWindow* m_window = nullptr;
    PageWatch m_page;
};
