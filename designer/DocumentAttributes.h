#pragma once
// The document attribute editor of a page: the page's attributes as a row list, the rows the
// table shows, and the write-back of an edited list into the page. The editor holds one page
// and its rows at a time; its window (designer_widgets) shows the table model.
#include "designer/AttributeTableModel.h"

#include <functional>

class ZPRForm;

namespace DocumentAttributes {
// The 74 rows of the page's current values, in their fixed order.
AttributeRows buildRows(const ZPRForm& page);
// Writes every row back into the page, by position (headings skipped).
void editAttributesDone(ZPRForm& page, const AttributeRows& rows);
// Headings always; the "HR form type" row only when showingHRMenu; others when they match.
QList<int> displayList(const AttributeRows& rows, const QString& searchString, bool showingHRMenu);
// The position of the category row, whose pop-up is the page's category pop-up.
constexpr int categoryRow = 15;
} // namespace DocumentAttributes

class DocumentAttributesEditor {
public:
    DocumentAttributesEditor();

    // New rows and a new category pop-up for the page; the HR row follows its category.
    void editDocumentInformation(ZPRForm& page);
    void categoryMenuChanged(bool showingHRMenu);
    // OK writes the rows into the page most recently given; Cancel leaves it. Either lets go of
    // the page.
    void handleOK();
    void handleCancel();

    AttributeTableModel& model() { return m_model; }
    ZPRForm* documentObject() const { return m_page; }
    bool showingHRMenu() const { return m_showingHRMenu; }
    bool isOpen() const { return m_open; }
    // The window shows or hides itself when these run.
    std::function<void()> opened, closed;

private:
    void formCategoryMenuHandler(int index);

    AttributeTableModel m_model;
    ZPRForm* m_page = nullptr;
    bool m_showingHRMenu = false;
    bool m_open = false;
};
