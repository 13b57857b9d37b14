#pragma once
// The record-tag editor without its window: the dictionary's own tag list (the manager's list
// itself, not a copy), the tag panel's inputs, adding, changing and deleting tags.
#include "designer/WQDEntities.h"

#include <functional>

class QWidget;

struct TagPanel {
    QString code;
    QString count;
    QString parentID;
    bool required = false;
    QString desc;
    bool open = false;
};

class TagListModel {
public:
    static TagListModel& sharedInstance();
    static void resetSharedInstance();

    // Keeps the list itself and sorts it by code.
    void setWQDTags(WQDLineList* tags);
    WQDLineList* wqdTags() const { return m_tags; }
    bool tagsAreDirty() const { return dirty; }

    int numberOfRows() const { return m_tags ? int(m_tags->size()) : 0; }
    // TAG shows the code, DESCRIPTION the description; "???" otherwise, "????" for an empty list.
    QString objectValue(const QString& columnIdentifier, int row) const;
    void selectionDidChange(int row);          // -1: no row
    bool deleteButtonEnabled() const { return currentItemInEdit != nullptr; }

    void handleAddTagButton();
    void editItem() { openEditItemPanel(); }
    void openEditItemPanel();
    void handleDeleteTagButton(QWidget* window = nullptr);
    bool handleEditTagOKButton(QWidget* window = nullptr);
    void handleEditTagCancelButton() { closeEditItemPanel(); }
    void closeEditItemPanel() { panel.open = false; }
    bool saveWQDTag(QWidget* window = nullptr);
    bool averDifferenceInTags(const QString& oldText, const QString& newText);

    // The window redraws its list (and clears its selection when asked) when this runs.
    std::function<void(bool deselect)> listChanged;

    WQDLinePtr currentItemInEdit;
    bool dirty = false;
    TagPanel panel;

private:
    void sortTags();
    void reloadList(bool deselect);

    WQDLineList* m_tags = nullptr;
};
