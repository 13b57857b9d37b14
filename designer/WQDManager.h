#pragma once
// The WQD data dictionary held in memory: loaded at launch from the store, seeded from the
// bundle when the store holds no columns, sorted by tag and column. It answers the tag and column
// pop-ups of the field attribute editor, and it is the model of the dictionary editor: the
// filtered list, the item panel, deleting and publishing (WQDManager_editor.cpp). The editor's
// window binds its controls to the panel values here.
#include "designer/PopupValue.h"
#include "designer/WQDEntities.h"
#include "designer/WQDFormat.h"
#include "designer/WQDStore.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <memory>

class QWidget;

// The inputs of the item panel.
struct ItemPanel {
    PopupValue tags;                 // one entry per tag code
    QString column;
    QString nameShort;               // "Name (private)"
    QString name;                    // the published name
    FormatInputs format;             // holds the type pop-up's index too
    bool required = false;
    bool published = true;
    bool unused = false;
    bool depracated = false;
    QString desc;
    QString cancelTitle = QStringLiteral("Cancel");
    enum class Focus { Column, PrivateName } focus = Focus::Column;
    bool open = false;
};

// The inputs of the publish panel.
struct PublishPanel {
    QString version;
    QDate created;
    QDate modified;
    bool open = false;
};

class WQDManager {
public:
    // The first call makes the manager, with its editor when displayUI, and loads the dictionary;
    // later calls answer it and ignore the argument.
    static WQDManager& sharedInstance(bool displayUI);
    // The manager when one was made, else null.
    static WQDManager* existingInstance();
    static void resetSharedInstance();
    // Loads the editor's window for a manager made with it; false when it cannot be loaded.
    // Nothing is installed unless the program links the editor's window.
    using EditorLoader = std::function<bool(WQDManager&)>;
    static void setEditorLoader(EditorLoader loader);

    WQDManager();

    // Loading and seeding.
    void loadWQDItems(bool show);
    void loadWQDLines();
    void loadWQDMisc();
    bool generateWQDItemsFromXML();
    // The text seed; false when the file could not be read.
    bool generateWQDItemsFromText();
    void convertXMLToWQDLine();
    void convertXMLToWQDItem();
    static void validateArray(QStringList& array, qint64 requiredCount);
    void sortWQDItems();
    // The item order: tag without regard to case, then column.
    static bool itemPrecedes(const WQDItemPtr& a, const WQDItemPtr& b);

    WQDItemPtr returnWQDItemAtIndex(qsizetype index) const;
    WQDItemList& returnWQDItems() { return wqdItems; }
    WQDLineList& returnWQDTags() { return wqdTags; }

    // The pop-ups of the field attribute editor. Choosing a tag refills the column pop-up.
    std::shared_ptr<PopupValue> createPopupOfTags(const QString& tag);
    std::shared_ptr<PopupValue> createPopupOfItems(const QString& tag, const QString& column);
    void updatePopupOfItems(const QString& tag, const QString& column, PopupValue& button);
    void rebuildColumnMenu(int chosenIndex);

    // The store save of the editor. Without the editor it does nothing (the downloaded store stays).
    bool saveWQDItems();

    // ---- The editor (WQDManager_editor.cpp) ----
    static QString returnWQDTypeTitle(qint16 type);
    // A list cell: the first of TAG, COLUMN, TITLE, PUBLISHED, TYPE, DESCRIPTION in the column's
    // identifier picks the value; "???" for none, "????" for an empty list.
    int numberOfRows() const { return int(visibleItems.size()); }
    QString objectValue(const QString& columnIdentifier, int row) const;
    void setObjectValue(const QString& columnIdentifier, int row, const QString& text);
    void selectionDidChange(int row);            // -1: no row
    bool deleteButtonEnabled() const { return currentItemInEdit != nullptr; }

    void updateFilter(const QString& searchText) { setFilterString(searchText); }
    void setFilterString(const QString& text);
    void extendedSearch(bool on);
    bool recordOnCurrentDisplay(const WQDItem& item) const;
    void rebuildVisibleItems();

    void createItem();
    void editItem();
    void openEditItemPanel();
    void BuildTagsMenu(const QString& tag);
    bool saveEditItem(QWidget* window = nullptr);
    bool handleSaveAndNew(QWidget* window = nullptr);
    void cancelEditItem() { closeEditItemPanel(); }
    void closeEditItemPanel() { itemPanel.open = false; }
    void reloadEditItemPanel();
    void handleTypeMenu(qint16 type);
    void handleCharFormatMenu(qint16 charFormat) { WQDFormat::SetCharFormattingOptions(itemPanel.format, charFormat); }
    bool saveWQDItem(QWidget* window = nullptr);
    bool validateColumn(const QString& tag, qint32 column, QWidget* window = nullptr);
    bool validateTag(const QString& tag, QWidget* window = nullptr);
    void missingInfoAlert(const QString& message, QWidget* window = nullptr);
    bool averDifference(const QString& oldText, const QString& newText);
    void deleteItem(QWidget* window = nullptr);

    void handlePublishButton();
    void handlePublishCancel() { closePublishPanel(); }
    void closePublishPanel() { publishPanel.open = false; }
    // Builds the definition, asks where to keep it and writes it. False when nothing was written.
    bool handlePublishFinalize(QWidget* window = nullptr);
    void setSaveWQDValid(bool valid) { m_saveWQDValid = valid; }

    // The editor's window redraws its list when this runs (set by the window).
    std::function<void()> listChanged;
    // Opens a folder in the file manager (tests record it instead).
    std::function<void(const QString& folder)> revealFolder;

    // ---- Data ----
    WQDItemPtr currentItemInEdit;
    WQDLineList wqdTags;
    WQDItemList wqdItems;
    WQDItemList visibleItems;
    WQDMisc wqdMisc;
    QString filterString;
    bool extendedSearchOn = false;
    QString HEADER_CreationDate, HEADER_VersionNumber, HEADER_LastModificationDate;
    // The attributes of the LINE and FIELD elements parsed last.
    QHash<QString, QString> LINE;
    QHash<QString, QString> FIELD;
    bool dirty = false;
    bool displayUI = false;
    qint32 currentRecordID = 1000;
    std::shared_ptr<PopupValue> tagsButton;
    std::shared_ptr<PopupValue> columnsButton;
    ItemPanel itemPanel;
    PublishPanel publishPanel;

private:
    // A new item's names, flags and description, as both ways to start one set them.
    void clearItemPanelForNewItem();
    // The store, opened on first use: read-only unless the editor is shown.
    const WQDStoreContents& storeContents();
    void reloadList();

    std::optional<WQDStoreContents> m_store;
    bool m_saveWQDValid = false;
};
