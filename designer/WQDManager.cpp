/*
 * Holds the dictionary in memory and serves its columns, tags and header to the editor and the
 * pop-ups. The first sharedInstance call builds the manager and loads the store; a store without
 * columns is filled from a bundled XML file or, if that fails, from a bundled text file. With the
 * editor shown, the tag list is shared with TagListModel, so saveWQDItems looks at the changes of
 * both. The pop-ups are linked: choosing a tag refills the column pop-up from the same lists.
 */
#include "designer/WQDManager.h"

#include "base/ZPRUtilities.h"
#include "designer/TagListModel.h"
#include "designer/WQDSeed.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

std::unique_ptr<WQDManager>& instance()
{
    static std::unique_ptr<WQDManager> manager;
    return manager;
}

// Kept apart from the manager, so an installed loader survives resetSharedInstance.
WQDManager::EditorLoader& editorLoader()
{
    static WQDManager::EditorLoader loader;
    return loader;
}

bool sameTag(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

WQDManager& WQDManager::sharedInstance(bool displayUI)
{
    if (!instance()) {
        // The manager is in place before the loader runs, so a call to existingInstance or
        // sharedInstance from there finds it instead of building a second one. displayUI counts
        // only in the call that creates the manager.
        instance() = std::make_unique<WQDManager>();
        WQDManager& manager = *instance();
        // A loader that is absent or fails is only logged; the dictionary is still loaded, in
        // editor mode.
        if (displayUI && !(editorLoader() && editorLoader()(manager)))
            platform::systemLog(QStringLiteral("WQDManager nib failed to load"));
        manager.loadWQDItems(displayUI);
    }
    return *instance();
}

WQDManager* WQDManager::existingInstance() { return instance().get(); }

void WQDManager::resetSharedInstance() { instance().reset(); }

void WQDManager::setEditorLoader(EditorLoader loader) { editorLoader() = std::move(loader); }

WQDManager::WQDManager()
{
    wqdItems.reserve(500);
    wqdTags.reserve(500);
}

const WQDStoreContents& WQDManager::storeContents()
{
    // The store is opened once and its contents are kept. displayUI must be set before the first
    // call, as loadWQDItems does, because it decides whether the store is opened read-only.
    if (!m_store) {
        WQDStore& store = WQDStore::sharedManager();
        store.setReadOnly(!displayUI);
        m_store = store.open();
    }
    return *m_store;
}

void WQDManager::loadWQDItems(bool show)
{
    currentItemInEdit.reset();
    displayUI = show;

    // The store's columns by tag descending (plain comparison), as fetched.
    wqdItems = storeContents().items;
    // The sort is stable, and so is sortWQDItems, so this order settles later ties: for "ABC" and
    // "abc" with the same column number, "abc" stays first.
    std::stable_sort(wqdItems.begin(), wqdItems.end(),
                     [](const WQDItemPtr& a, const WQDItemPtr& b) { return a->tag.compare(b->tag) > 0; });
    if (wqdItems.isEmpty())
        wqdItems.reserve(500);
    loadWQDLines();
    loadWQDMisc();
    // Must come before the seed files are read, since both number their entries from here: 1000,
    // 1001 and so on.
    currentRecordID = 1000;

    if (wqdItems.isEmpty()) {
        // Seeded entries are not in the store yet; the flag makes the next save with the editor
        // write them.
        dirty = true;
        if (!generateWQDItemsFromXML())
            generateWQDItemsFromText();
    }

    if (show) {
        // The model receives the address of the list, not a copy: its edits and its sorting by
        // code act directly on wqdTags, which must outlive that use.
        TagListModel::sharedInstance().setWQDTags(&wqdTags);
        rebuildVisibleItems();
    } else {
        sortWQDItems();
    }
}

void WQDManager::loadWQDLines()
{
    wqdTags = storeContents().lines;
    std::stable_sort(wqdTags.begin(), wqdTags.end(),
                     [](const WQDLinePtr& a, const WQDLinePtr& b) { return a->code.compare(b->code) > 0; });
    if (wqdTags.isEmpty())
        wqdTags.reserve(500);
}

void WQDManager::loadWQDMisc()
{
    const QList<WQDMisc>& misc = storeContents().misc;
    // Only the first header counts; a store without one gives a blank header.
    if (misc.isEmpty()) {
        wqdMisc = WQDMisc();
        return;
    }
    wqdMisc = misc.first();
    HEADER_CreationDate = wqdMisc.created;
    HEADER_VersionNumber = wqdMisc.version;
    HEADER_LastModificationDate = wqdMisc.modified;
}

bool WQDManager::generateWQDItemsFromXML()
{
    const QString path = platform::bundleResource(QStringLiteral("WQD_0262.xml"));
    if (!QFileInfo(path).isFile())
        return false;
    const auto data = platform::readWholeFile(path);
    if (!data)
        return false;

    // Only element starts matter; the reader resolves no external entities.
    QXmlStreamReader reader(*data);
    // Element names are then compared as written, including a prefix if there is one.
    reader.setNamespaceProcessing(false);
    auto attributes = [&reader](std::initializer_list<const char*> names) {
        QHash<QString, QString> values;
        const QXmlStreamAttributes attrs = reader.attributes();
        for (const char* name : names) {
            const QString key = QString::fromLatin1(name);
            // Only attributes that are present go into the hash; a missing one later reads as the
            // empty text. Attribute names must match exactly, whereas element names are compared
            // without case.
            if (attrs.hasAttribute(key))
                values.insert(key, attrs.value(key).toString());
        }
        return values;
    };
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = reader.qualifiedName().isEmpty() ? reader.name().toString()
                                                                   : reader.qualifiedName().toString();
        if (sameTag(element, QStringLiteral("HEADER"))) {
            // The header has to come before the fields: each column takes its version from
            // HEADER_VersionNumber at the moment it is converted.
            const auto values = attributes({"CreationDate", "VersionNumber", "LastModificationDate"});
            wqdMisc = WQDMisc{values.value("VersionNumber"), values.value("CreationDate"),
                              values.value("LastModificationDate")};
            HEADER_CreationDate = wqdMisc.created;
            HEADER_VersionNumber = wqdMisc.version;
            HEADER_LastModificationDate = wqdMisc.modified;
        } else if (sameTag(element, QStringLiteral("LINE"))) {
            // LINE stays in force until the next one, and the fields that follow take their tag
            // from its Code. With Code "A" followed by two FIELD elements, both columns get the
            // tag "A".
            LINE = attributes({"LineID", "ParentID", "Required", "Description", "Code", "Count"});
            convertXMLToWQDLine();
        } else if (sameTag(element, QStringLiteral("FIELD"))) {
            // The whole hash is replaced, so an attribute missing here cannot be carried over from
            // the previous field.
            FIELD = attributes({"LineID", "Format", "Max", "Required", "FieldID", "ShortName", "Name", "Min",
                                "Description", "FieldType"});
            convertXMLToWQDItem();
        }
    }
    // The loop also ends at a syntax error, so only this check tells a complete read from a broken
    // one.
    if (reader.hasError()) {
        platform::systemLog(reader.errorString());
        return false;
    }
    return true;
}

void WQDManager::convertXMLToWQDLine()
{
    auto line = std::make_shared<WQDLine>();
    line->lineID = WQDSeed::readNumber(LINE.value("LineID"));
    line->parentID = WQDSeed::readNumber(LINE.value("ParentID"));
    line->count = WQDSeed::readNumber(LINE.value("Count"));
    line->code = LINE.value("Code");
    line->desc = LINE.value("Description");
    line->required = WQDSeed::readBoolean(LINE.value("Required"));
    wqdTags.append(line);
}

void WQDManager::convertXMLToWQDItem()
{
    auto item = std::make_shared<WQDItem>();
    item->recordID = currentRecordID++;
    // A FIELD before any LINE has no tag: the empty text.
    item->tag = LINE.value("Code");
    item->column = WQDSeed::readNumber(FIELD.value("FieldID"));
    item->lineID = WQDSeed::readNumber(FIELD.value("LineID"));
    item->name = FIELD.value("Name");
    item->nameShort = FIELD.value("ShortName");
    item->type = WQDSeed::typeFromWord(FIELD.value("FieldType"));
    item->required = WQDSeed::readBoolean(FIELD.value("Required"));
    item->published = true;
    item->unused = false;
    item->desc = FIELD.value("Description");
    // There is no attribute for this: the flag follows from the word "deprecated" in the
    // description, in any case.
    item->depracated = item->desc.contains(QLatin1String("deprecated"), Qt::CaseInsensitive);
    item->format = FIELD.value("Format");
    item->min = FIELD.value("Min");
    item->max = FIELD.value("Max");
    item->version = WQDSeed::readDecimal(HEADER_VersionNumber);
    wqdItems.append(item);
}

bool WQDManager::generateWQDItemsFromText()
{
    const QString path = platform::bundleResource(QStringLiteral("WQDFormat.txt"));
    QString error;
    const auto data = platform::readWholeFile(path, &error);
    if (!data) {
        platform::systemLog(QStringLiteral("File Error (A):  %1").arg(error));
        return false;
    }
    if (data->isEmpty()) {
        platform::systemLog(QStringLiteral("Error reading file '%1'").arg(path));
        return false;
    }
    dirty = true;
    // Latin-1 maps each byte to one character, so the decoding itself cannot fail.
    const QString text = QString::fromLatin1(*data);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        QStringList columns = line.split(u'\t');
        // Six entries are asked for because columns 0 to 5 are read below.
        validateArray(columns, 6);
        // The text has no version and no minimum or maximum column, so these keep the defaults of
        // WQDItem: version 2.62, empty limits, and published set.
        auto item = std::make_shared<WQDItem>();
        item->tag = columns.at(0);
        item->column = WQDSeed::readNumber(columns.at(1));
        item->name = item->nameShort = columns.at(2);
        item->unused = sameTag(columns.at(2), QStringLiteral("Unused"));
        const QString& typeAndFormat = columns.at(3);
        // The first blank separates the type word from the format, and later blanks belong to the
        // format: "DECIMAL [2][0 - 10]" gives "DECIMAL" and "[2][0 - 10]". Without a blank the
        // format stays empty.
        const qsizetype blank = typeAndFormat.indexOf(u' ');
        item->type = WQDSeed::typeFromWord(blank < 0 ? typeAndFormat : typeAndFormat.left(blank));
        if (blank >= 0)
            item->format = typeAndFormat.mid(blank + 1);
        item->required = sameTag(columns.at(4), QStringLiteral("Required")) || sameTag(columns.at(4), QStringLiteral("Required."));
        item->desc = columns.at(5);
        item->depracated = item->desc.contains(QLatin1String("deprecated"), Qt::CaseInsensitive);
        item->recordID = currentRecordID++;
        wqdItems.append(item);
    }
    return true;
}

void WQDManager::validateArray(QStringList& array, qint64 requiredCount)
{
    ZPRUtilities::validateArray(array, requiredCount);
}

bool WQDManager::itemPrecedes(const WQDItemPtr& a, const WQDItemPtr& b)
{
    // Tags compare without case and columns as numbers, so "abc" column 2 comes before "ABC"
    // column 10.
    if (const int byTag = a->tag.compare(b->tag, Qt::CaseInsensitive))
        return byTag < 0;
    return a->column < b->column;
}

void WQDManager::sortWQDItems() { std::stable_sort(wqdItems.begin(), wqdItems.end(), itemPrecedes); }

WQDItemPtr WQDManager::returnWQDItemAtIndex(qsizetype index) const
{
    return index >= 0 && index < wqdItems.size() ? wqdItems.at(index) : nullptr;
}

std::shared_ptr<PopupValue> WQDManager::createPopupOfTags(const QString& tag)
{
    tagsButton = std::make_shared<PopupValue>();
    // The empty first entry shifts the tags by one: the tag at index 2 is entry 3.
    // rebuildColumnMenu reverses this, so the pop-up must be built anew once wqdTags is reordered
    // or changed.
    tagsButton->addItem(QString());
    tagsButton->selected = 0;
    for (const WQDLinePtr& line : wqdTags) {
        tagsButton->addItem(line->code);
        if (sameTag(line->code, tag))
            tagsButton->selected = tagsButton->count() - 1;
    }
    // The callback holds a plain pointer to the manager; the pop-up must not be used for choosing
    // after the manager is gone.
    tagsButton->chosen = [this](int index) { rebuildColumnMenu(index); };
    return tagsButton;
}

std::shared_ptr<PopupValue> WQDManager::createPopupOfItems(const QString& tag, const QString& column)
{
    columnsButton = std::make_shared<PopupValue>();
    updatePopupOfItems(tag, column, *columnsButton);
    return columnsButton;
}

void WQDManager::updatePopupOfItems(const QString& tag, const QString& column, PopupValue& button)
{
    const qint32 wanted = WQDSeed::readNumber(column);
    button.clear();
    button.addItem(QString());
    button.selected = 0;
    for (const WQDItemPtr& item : wqdItems) {
        if (!sameTag(item->tag, tag))
            continue;
        // The column number also goes in as the entry's tag, so it can be read without taking the
        // title apart.
        button.addItem(QStringLiteral("%1 -- %2").arg(item->column).arg(item->name), item->column);
        if (item->column == wanted)
            button.selected = button.count() - 1;
    }
}

void WQDManager::rebuildColumnMenu(int chosenIndex)
{
    // There is nothing to refill until createPopupOfItems has run. After that the same object is
    // refilled, so whoever holds the pop-up sees the new entries.
    if (!columnsButton)
        return;
    // The upper end is included because of the empty entry: with 3 tags the valid choices are 1 to
    // 3.
    if (chosenIndex >= 1 && chosenIndex <= wqdTags.size()) {
        updatePopupOfItems(wqdTags.at(chosenIndex - 1)->code, QString(), *columnsButton);
        return;
    }
    // The empty tag entry names no tag: the column pop-up holds only its empty entry.
    columnsButton->clear();
    columnsButton->addItem(QString());
    columnsButton->selected = 0;
}

bool WQDManager::saveWQDItems()
{
    // Without the editor the store is the downloaded one; it is never removed or written.
    if (!displayUI)
        return true;
    // Tag edits raise the flag of the model, not the one here, so both must be clear before the
    // save can be skipped.
    if (!dirty && !TagListModel::sharedInstance().tagsAreDirty())
        return true;
    WQDStoreContents contents{wqdItems, wqdTags, {wqdMisc}};
    QString error;
    if (!WQDStore::sharedManager().save(contents, &error))
        platform::systemLog(QStringLiteral("  %1").arg(error));
    return true;
}
