// The dictionary editor's model: the filtered list, the item panel, deleting and publishing.
#include "designer/WQDManager.h"

#include "base/DirectoryLocations.h"
#include "base/LeadingNumber.h"
#include "designer/WQDPublisher.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <array>

namespace {

// Header dates pass through this pattern both ways: handlePublishButton parses the creation date
// with it and handlePublishFinalize writes both dates with it. 03/09/2021 is the ninth of March.
const QString dateFormat = QStringLiteral("MM/dd/yyyy");
const QString newDescription = QStringLiteral("Enter the ");

enum class Cell { None, Tag, Column, Title, Published, Type, Description };

// The first of the words that the column's identifier holds, without regard to case.
Cell cellOf(const QString& identifier)
{
    // The order of this array decides, not the position in the identifier: one that holds both
    // COLUMN and TAG gives Tag, since TAG is tried first.
    static const std::array<std::pair<QLatin1String, Cell>, 6> words = {{
        {QLatin1String("TAG"), Cell::Tag}, {QLatin1String("COLUMN"), Cell::Column},
        {QLatin1String("TITLE"), Cell::Title}, {QLatin1String("PUBLISHED"), Cell::Published},
        {QLatin1String("TYPE"), Cell::Type}, {QLatin1String("DESCRIPTION"), Cell::Description},
    }};
    for (const auto& [word, cell] : words)
        if (identifier.contains(word, Qt::CaseInsensitive))
            return cell;
    return Cell::None;
}

// Points into the item itself, so the caller can read or overwrite the text in place. Column and
// Type are numbers and give null here, as does None, so callers must handle those cells on their
// own.
QString* textOf(WQDItem& item, Cell cell)
{
    switch (cell) {
    case Cell::Tag: return &item.tag;
    case Cell::Title: return &item.nameShort;
    case Cell::Published: return &item.name;
    case Cell::Description: return &item.desc;
    default: return nullptr;
    }
}

bool contains(const QString& text, const QString& part) { return text.contains(part, Qt::CaseInsensitive); }

// The order carries meaning: the questions below go ahead only on answer 1, the place of Yes.
// Swapping the entries would turn a refusal into consent.
const QStringList noYes = {QStringLiteral("No"), QStringLiteral("Yes")};

} // namespace

QString WQDManager::returnWQDTypeTitle(qint16 type)
{
    switch (type) {
    case WQDTypes::CHAR: return QStringLiteral("CHAR");
    case WQDTypes::DATE: return QStringLiteral("DATE");
    case WQDTypes::INT: return QStringLiteral("INTEGER");
    case WQDTypes::DECIMAL: return QStringLiteral("DECIMAL");
    case WQDTypes::NA: return QStringLiteral("N/A");
    default: return QStringLiteral("Unknown");
    }
}

void WQDManager::reloadList()
{
    if (listChanged)
        listChanged();
}

QString WQDManager::objectValue(const QString& columnIdentifier, int row) const
{
    // Tested before the row, so an empty list gives the four marks whatever row is asked for.
    if (visibleItems.isEmpty())
        return QStringLiteral("????");
    if (row < 0 || row >= visibleItems.size())
        return QStringLiteral("???");
    WQDItem& item = *visibleItems.at(row);
    const Cell cell = cellOf(columnIdentifier);
    if (cell == Cell::Column)
        return QString::number(item.column);
    if (cell == Cell::Type)
        return returnWQDTypeTitle(item.type);
    const QString* text = textOf(item, cell);
    // Only a null text turns into the marks; a text that is empty but not null is shown as an
    // empty cell.
    return text && !text->isNull() ? *text : QStringLiteral("???");
}

// Writes one edited cell straight into the item. The visible list shares its items with wqdItems,
// so the dictionary changes at once. The rows are not sorted or filtered again here, so the edited
// row keeps its place until the next rebuildVisibleItems.
void WQDManager::setObjectValue(const QString& columnIdentifier, int row, const QString& text)
{
    if (row < 0 || row >= visibleItems.size())
        return;
    WQDItem& item = *visibleItems.at(row);
    const Cell cell = cellOf(columnIdentifier);
    if (cell == Cell::Column) {
        const qint32 column = LeadingNumber::whole32(text);
        if (column != item.column) {
            item.column = column;
            dirty = true;
        }
    } else if (QString* value = textOf(item, cell)) {
        if (averDifference(*value, text))
            *value = text;
    } else {
        // The type and unknown columns cannot be edited in the list, so nothing changed and no
        // redraw is needed.
        return;
    }
    reloadList();
}

void WQDManager::selectionDidChange(int row)
{
    currentItemInEdit = row >= 0 && row < visibleItems.size() ? visibleItems.at(row) : nullptr;
}

// Matching ignores case, so going from "abc" to "ABC" would select the same rows. The new text is
// stored, but the list and the selection are left alone.
void WQDManager::setFilterString(const QString& text)
{
    const bool changed = text.compare(filterString, Qt::CaseInsensitive) != 0;
    filterString = text;
    if (changed)
        rebuildVisibleItems();
}

void WQDManager::extendedSearch(bool on)
{
    extendedSearchOn = on;
    rebuildVisibleItems();
}

bool WQDManager::recordOnCurrentDisplay(const WQDItem& item) const
{
    // An empty filter admits every item, and the tag is searched in both modes. The two names and
    // the description count only in extended search.
    if (filterString.isEmpty() || contains(item.tag, filterString))
        return true;
    return extendedSearchOn
        && (contains(item.nameShort, filterString) || contains(item.name, filterString) || contains(item.desc, filterString));
}

// Derives the visible rows afresh from wqdItems and drops the selection. Call it after items are
// added or removed, or after the filter changes. Callers that still need the current item must
// take what they need from it first.
void WQDManager::rebuildVisibleItems()
{
    visibleItems.clear();
    for (const WQDItemPtr& item : wqdItems)
        if (recordOnCurrentDisplay(*item))
            visibleItems.append(item);
    // A stable sort keeps items with equal tag and column in their wqdItems order, so duplicates
    // do not swap places between rebuilds.
    std::stable_sort(visibleItems.begin(), visibleItems.end(), itemPrecedes);
    // Cleared before the redraw, so the listener already finds no current item when it runs.
    currentItemInEdit.reset();
    reloadList();
}

void WQDManager::createItem()
{
    // A null current item is what marks a new one: openEditItemPanel then offers blank inputs, and
    // saveWQDItem appends an item instead of changing one.
    currentItemInEdit.reset();
    openEditItemPanel();
}

// With no row selected this opens the panel for a new item, just as createItem does.
void WQDManager::editItem() { openEditItemPanel(); }

void WQDManager::BuildTagsMenu(const QString& tag)
{
    PopupValue& tags = itemPanel.tags;
    tags.clear();
    for (const WQDLinePtr& line : wqdTags)
        tags.addItem(line->code);
    // The match is exact, case included; a tag that no line has gives -1, which leaves nothing
    // chosen.
    tags.selected = int(tags.titles.indexOf(tag));
    // An empty tag must choose nothing, even if some line has an empty code that the search above
    // would find.
    if (tag.isEmpty())
        tags.selected = -1;
}

// Copies the current item into the panel. The inputs are separate from the item, so closing the
// panel without saving leaves the dictionary as it was.
void WQDManager::openEditItemPanel()
{
    ItemPanel& p = itemPanel;
    if (const WQDItemPtr item = currentItemInEdit) {
        BuildTagsMenu(item->tag);
        p.column = QString::number(item->column);
        p.nameShort = item->nameShort;
        p.name = item->name;
        p.format.type = item->type;
        WQDFormat::SetFormattingOptions(p.format, item->type, item->format);
        p.required = item->required;
        p.published = item->published;
        p.unused = item->unused;
        p.depracated = item->depracated;
        p.desc = item->desc;
    } else {
        BuildTagsMenu(QString());
        p.column.clear();
        clearItemPanelForNewItem();
        // A new item starts from the type the panel already holds, with an empty format.
        WQDFormat::SetFormattingOptions(p.format, p.format.type, QString());
    }
    p.focus = ItemPanel::Focus::Column;
    p.open = true;
}

// Rebuilds the format inputs for another type. The type goes in first, so that the format text is
// made from inputs that already carry it; that text is then used to set the options again. The
// error result is not used here, whereas saveWQDItem stops on it.
void WQDManager::handleTypeMenu(qint16 type)
{
    itemPanel.format.type = type;
    bool error = false;
    const QString format = WQDFormat::GetFormatString(itemPanel.format, &error, true);
    WQDFormat::SetFormattingOptions(itemPanel.format, type, format);
}

// A refused save leaves the panel open with its inputs, so the user can correct them.
bool WQDManager::saveEditItem(QWidget* window)
{
    if (!saveWQDItem(window))
        return false;
    reloadList();
    closeEditItemPanel();
    return true;
}

bool WQDManager::handleSaveAndNew(QWidget* window)
{
    if (!saveWQDItem(window))
        return false;
    // The next save must append an item rather than overwrite the one just stored.
    currentItemInEdit.reset();
    reloadList();
    reloadEditItemPanel();
    return true;
}

void WQDManager::clearItemPanelForNewItem()
{
    ItemPanel& p = itemPanel;
    p.nameShort.clear();
    p.name.clear();
    p.required = false;
    p.published = true;
    p.unused = false;
    p.depracated = false;
    p.desc = newDescription;
}

// Prepares the panel for the next column of the same tag. The tag, type and format inputs stay as
// they are, and the column counts on: after 12 comes 13.
void WQDManager::reloadEditItemPanel()
{
    ItemPanel& p = itemPanel;
    // The previous item is already stored and closing the panel does not take it back, so the
    // button no longer speaks of cancelling.
    p.cancelTitle = QStringLiteral("Done");
    p.column = QString::number(LeadingNumber::whole32(p.column) + 1);
    clearItemPanelForNewItem();
    // The column is already filled in, so typing goes on at the private name.
    p.focus = ItemPanel::Focus::PrivateName;
}

void WQDManager::missingInfoAlert(const QString& message, QWidget* window)
{
    platform::Presenter::shared().alert(message, QStringLiteral("Please fill in all required fields on this window."),
                                        {QStringLiteral("OK")}, window);
}

// Checks the panel, then copies it into the current item or a new one. No item is touched until
// the last check has passed, so false means the dictionary is unchanged. On success
// rebuildVisibleItems has cleared the current item. This changes memory only and sets dirty;
// writing the store is left to saveWQDItems.
bool WQDManager::saveWQDItem(QWidget* window)
{
    ItemPanel& p = itemPanel;
    const QString tag = p.tags.selectedTitle();
    if (tag.isEmpty()) {
        missingInfoAlert(QStringLiteral("Field 'Tag' missing!"), window);
        return false;
    }
    if (p.column.isEmpty()) {
        missingInfoAlert(QStringLiteral("Field 'Column' missing!"), window);
        return false;
    }
    if (p.nameShort.isEmpty()) {
        missingInfoAlert(QStringLiteral("Field 'Name (private)' missing!"), window);
        return false;
    }
    const qint32 column = LeadingNumber::whole32(p.column);
    if (!validateColumn(tag, column, window))
        return false;
    bool error = false;
    const QString format = WQDFormat::GetFormatString(p.format, &error, false, window);
    if (error)
        return false;

    // A new column is made only once it passed the checks, so a refused one leaves nothing behind.
    if (!currentItemInEdit) {
        // The new ID is one above the largest in use, and never below 1001. With 1001 and 1007
        // present the next is 1008; the gap is not filled.
        qint32 largest = 1000;
        for (const WQDItemPtr& item : wqdItems)
            largest = std::max(largest, item->recordID);
        auto item = std::make_shared<WQDItem>();
        item->recordID = largest + 1;
        wqdItems.append(item);
        currentItemInEdit = item;
        dirty = true;
    }
    WQDItem& item = *currentItemInEdit;
    if (averDifference(item.format, format))
        item.format = format;
    if (averDifference(item.tag, tag))
        item.tag = tag;
    if (item.column != column) {
        item.column = column;
        dirty = true;
    }
    item.type = p.format.type;
    if (averDifference(item.nameShort, p.nameShort))
        item.nameShort = p.nameShort;
    // A blank published name falls back to the private one, so the stored name is not empty.
    const QString published = p.name.isEmpty() ? p.nameShort : p.name;
    if (averDifference(item.name, published))
        item.name = published;
    // Pairs the address of each stored flag with its panel value, so one loop can compare and
    // assign all four and mark dirty only on a real change.
    for (auto [flag, value] : {std::pair{&item.required, p.required}, std::pair{&item.published, p.published},
                               std::pair{&item.unused, p.unused}, std::pair{&item.depracated, p.depracated}}) {
        if (*flag != value) {
            *flag = value;
            dirty = true;
        }
    }
    if (averDifference(item.desc, p.desc))
        item.desc = p.desc;

    // A changed tag or column can move the item, and a changed text can take it out of the filter,
    // so the rows are derived again.
    rebuildVisibleItems();
    return true;
}

bool WQDManager::validateColumn(const QString& tag, qint32 column, QWidget* window)
{
    // The item being edited is left out, by pointer and by record ID, so saving it under its own
    // number raises no question. For a new item there is none to leave out.
    const bool duplicate = std::any_of(wqdItems.begin(), wqdItems.end(), [&](const WQDItemPtr& item) {
        return item != currentItemInEdit && (!currentItemInEdit || item->recordID != currentItemInEdit->recordID)
            && item->tag.compare(tag, Qt::CaseInsensitive) == 0 && item->column == column;
    });
    if (!duplicate)
        return true;
    // A duplicate is allowed if the user agrees, since renumbering passes through such states.
    // Code elsewhere must therefore not take tag and column as a unique key.
    return platform::Presenter::shared().alert(
               QStringLiteral("Duplicate TAG/COLUMN detected"),
               QStringLiteral("There is an existing record with this TAG/COLUMN assigned. If you are renumbering "
                              "records, that's probably okay, otherwise... no. Continue?"),
               noYes, window) == 1;
}

bool WQDManager::validateTag(const QString& tag, QWidget* window)
{
    const bool known = std::any_of(wqdItems.begin(), wqdItems.end(), [&](const WQDItemPtr& item) {
        return item != currentItemInEdit && item->tag.compare(tag, Qt::CaseInsensitive) == 0;
    });
    if (known)
        return true;
    return platform::Presenter::shared().alert(
               QStringLiteral("New TAG detected"),
               QStringLiteral("The TAG entered isn't in the current WQD design. If you aren't creating a brand new "
                              "record (unusual) this is probably a mistake. Continue?"),
               noYes, window) == 1;
}

// More than a comparison: a difference also sets dirty, so call it only where the new text is then
// stored. A null and an empty text count as equal, so that change alone does not mark the
// dictionary.
bool WQDManager::averDifference(const QString& oldText, const QString& newText)
{
    if (oldText == newText)
        return false;
    dirty = true;
    return true;
}

void WQDManager::deleteItem(QWidget* window)
{
    if (!currentItemInEdit)
        return;
    const int answer = platform::Presenter::shared().alert(
        QStringLiteral("Really delete?"),
        QStringLiteral("Are you sure that you want to delete the field '%1'?").arg(currentItemInEdit->name), noYes,
        window);
    if (answer != 1)
        return;
    wqdItems.removeAll(currentItemInEdit);
    // The store keeps exactly the lists, so a deleted column must reach the next save.
    dirty = true;
    rebuildVisibleItems();
}

void WQDManager::handlePublishButton()
{
    publishPanel.version = HEADER_VersionNumber;
    // A header date that does not fit the pattern gives an invalid date here, which
    // handlePublishFinalize later turns into an empty text.
    publishPanel.created = QDate::fromString(HEADER_CreationDate, dateFormat);
    publishPanel.modified = QDate::currentDate();
    publishPanel.open = true;
}

bool WQDManager::handlePublishFinalize(QWidget* window)
{
    auto& presenter = platform::Presenter::shared();
    if (publishPanel.version.isEmpty()) {
        presenter.alert(QStringLiteral("Entry error!"), QStringLiteral("Field 'Version number' cannot be blank."),
                        {QStringLiteral("OK")}, window);
        return false;
    }
    const QString created = publishPanel.created.toString(dateFormat);
    const QString modified = publishPanel.modified.toString(dateFormat);
    closePublishPanel();

    // Built from the lists in memory, so edits not yet saved to the store are published too.
    const QByteArray data = WQDPublisher::document(publishPanel.version, created, modified, wqdTags, wqdItems);
    platform::SavePanel panel;
    panel.title = QStringLiteral("Restore File");
    panel.message = QStringLiteral("Select a location and name to restore the file as:");
    panel.fileName = WQDPublisher::fileName(publishPanel.version);
    panel.fileTypes = {QStringLiteral("xml")};
    panel.window = window;
    const std::optional<QString> path = presenter.runSavePanel(panel);
    setSaveWQDValid(path.has_value());
    if (!path)
        return false;
    QString error;
    if (!platform::writeFileAtomically(*path, data, &error)) {
        // Not written: no folder to show and nothing to upload.
        presenter.alert(error, QString(), {QStringLiteral("OK")}, window, platform::AlertStyle::Critical);
        return false;
    }
    const QString folder = DirectoryLocations::applicationSupportDirectory().value_or(QString());
    if (revealFolder)
        revealFolder(folder);
    else
        platform::revealInFileManager(folder + "/.");
    presenter.alert(QStringLiteral("Remember to update Dropbox!"),
                    QStringLiteral("The directory with the updated 'WQD Items.xml' is located in the application "
                                   "support, now open in the Finder. Be sure to upload this file to the directory "
                                   "'WQD Builder Support' on Dropbox."),
                    {QStringLiteral("OK")}, window);
    return true;
}
