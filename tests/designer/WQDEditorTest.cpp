/*
 * Drives the column dictionary, its tag list and the publishing step by the calls their windows
 * make, then checks the lists, the alerts and the files that result. The manager and the tag model
 * are shared instances, so tests that use them begin with a fresh dictionary, and take the manager
 * after the fixture store is in place where they need one. Input goes into the plain panel
 * structs, and a save or finalize call then reads it from there. A scripted presenter stands in
 * for the user: an answer has to be queued before the call that asks for it, and what was shown is
 * read from its records afterwards.
 */
#include "designer/WQDPublisher.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/designer/DesignerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace designer_tests;

namespace {

// A dictionary made with its editor, from the fixture store (loaded read-write).
class DictionaryEditor : public ::testing::Test {
protected:
    // The order matters: the old state is cleared and the store file put in place before the
    // shared manager is requested, because the manager fills its lists from that file.
    void SetUp() override
    {
        freshDictionary();
        installStore();
        manager = &WQDManager::sharedInstance(true);
    }
    // Searches the full list, not the filtered one, and compares the tag with case: the stored
    // "emp" column 3 is not found as "EMP". With duplicates the first in stored order is returned,
    // and null when nothing matches.
    WQDItemPtr item(const QString& tag, int column) const
    {
        for (const WQDItemPtr& i : manager->wqdItems)
            if (i->tag == tag && i->column == column)
                return i;
        return nullptr;
    }
    // Opens the panel for a new item and fills the three required fields; a test sets the format
    // afterwards, and nothing is saved yet. A tag that is not among the titles gives index -1,
    // which means no selection, and the missing tag case depends on that.
    void fillNewItem(const QString& tag, const QString& column, const QString& privateName)
    {
        manager->createItem();
        ItemPanel& p = manager->itemPanel;
        p.tags.selected = int(p.tags.titles.indexOf(tag));
        p.column = column;
        p.nameShort = privateName;
    }

    // As a member it exists before SetUp runs and stays until the test is over, so alerts raised
    // in between are recorded.
    platform::ScriptedPresenter presenter;
    WQDManager* manager = nullptr;
};

TEST_F(DictionaryEditor, OpensReadWriteWithTheListSortedAndTheTagsSharedWithTheTagEditor)
{
    EXPECT_FALSE(WQDStore::sharedManager().openReadOnly());
    EXPECT_TRUE(manager->displayUI);
    // The stored order is kept (tag descending, plain comparison); the visible list is sorted.
    EXPECT_EQ(tagsAndColumns(manager->wqdItems), (QStringList{"emp/3", "EMP/1", "EMP/2", "CMP/2"}));
    // Table rows count in this order, not in the stored one: row 0 below is CMP/2 and row 1 is
    // EMP/1, although the stored list begins with emp/3.
    EXPECT_EQ(tagsAndColumns(manager->visibleItems), (QStringList{"CMP/2", "EMP/1", "EMP/2", "emp/3"}));
    // The addresses are compared because both editors must work on one list object; with a copy, a
    // tag added in the tag editor would not reach the dictionary.
    EXPECT_EQ(TagListModel::sharedInstance().wqdTags(), &manager->wqdTags);
    EXPECT_EQ(manager->wqdTags.at(0)->code, "CMP");       // the tag editor's order
    EXPECT_EQ(manager->objectValue("TagColumn", 0), "CMP");
    EXPECT_EQ(manager->objectValue("colCOLUMN", 1), "1");
    EXPECT_EQ(manager->objectValue("TITLE", 1), "SSN");
    EXPECT_EQ(manager->objectValue("published", 0), "Trade Name");
    EXPECT_EQ(manager->objectValue("type", 2), "DECIMAL");
    EXPECT_EQ(manager->objectValue("Description", 1), "Social security number");
    // An unknown column name and a row past the end (9, with four rows) both give three question
    // marks instead of failing.
    EXPECT_EQ(manager->objectValue("other", 1), "???");
    EXPECT_EQ(manager->objectValue("TAG", 9), "???");
}

TEST_F(DictionaryEditor, FilterByTagAndWithExtendedSearchByNamesAndDescription)
{
    // Case is ignored, so the lower case filter finds EMP as well as emp.
    manager->setFilterString(QStringLiteral("emp"));
    EXPECT_EQ(tagsAndColumns(manager->visibleItems), (QStringList{"EMP/1", "EMP/2", "emp/3"}));
    manager->setFilterString(QStringLiteral("trade"));
    EXPECT_TRUE(manager->visibleItems.isEmpty());
    // An empty list answers with four question marks, one more than a bad row in a filled list.
    EXPECT_EQ(manager->objectValue("TAG", 0), "????");
    // Switching the extended search applies the present filter again at once: "trade" now finds
    // CMP/2 by its published name "Trade Name", without a new call to setFilterString.
    manager->extendedSearch(true);
    EXPECT_EQ(tagsAndColumns(manager->visibleItems), QStringList{"CMP/2"});
    // Found through the description "Social security number" of EMP/1.
    manager->setFilterString(QStringLiteral("SECURITY"));
    EXPECT_EQ(tagsAndColumns(manager->visibleItems), QStringList{"EMP/1"});

    // A change of case alone keeps the list as it is.
    manager->selectionDidChange(0);
    ASSERT_TRUE(manager->currentItemInEdit);
    manager->setFilterString(QStringLiteral("security"));
    EXPECT_TRUE(manager->currentItemInEdit);
    // A real change of the filter rebuilds the visible list and drops the selection, since a row
    // number chosen before may now mean another item. A null string matches everything.
    manager->setFilterString(QString());
    EXPECT_EQ(manager->visibleItems.size(), 4);
    EXPECT_FALSE(manager->currentItemInEdit);
}

TEST_F(DictionaryEditor, ANewItemGetsTheNextRecordIDAndSaveAndNewPreparesTheNextColumn)
{
    fillNewItem("EMP", "7", "Hours");
    EXPECT_EQ(manager->itemPanel.desc, "Enter the ");
    EXPECT_TRUE(manager->itemPanel.published);
    // A minimum of 1 without a maximum is written as "[> 0]", which the saved item shows below.
    manager->itemPanel.format.type = WQDTypes::INT;
    manager->itemPanel.format.intMin = QStringLiteral("1");
    ASSERT_TRUE(manager->handleSaveAndNew());
    const WQDItemPtr hours = item("EMP", 7);
    ASSERT_TRUE(hours);
    // New IDs are one more than the larger of 1000 and the largest ID in use, so this result means
    // that the stored items end at 1503.
    EXPECT_EQ(hours->recordID, 1504);
    EXPECT_EQ(hours->name, "Hours");                   // an empty published name takes the private one
    EXPECT_EQ(hours->format, "[> 0]");
    EXPECT_EQ(hours->type, WQDTypes::INT);
    EXPECT_TRUE(manager->dirty);

    // This refers to the same panel object, which has been filled again for the next item: the tag
    // stays, the column goes from 7 to 8, and the names are emptied.
    const ItemPanel& next = manager->itemPanel;
    EXPECT_EQ(next.column, "8");
    EXPECT_EQ(next.tags.selectedTitle(), "EMP");
    EXPECT_TRUE(next.nameShort.isEmpty());
    EXPECT_TRUE(next.name.isEmpty());
    EXPECT_TRUE(next.published);
    EXPECT_EQ(next.desc, "Enter the ");
    EXPECT_EQ(next.cancelTitle, "Done");
    EXPECT_EQ(next.focus, ItemPanel::Focus::PrivateName);
    EXPECT_FALSE(manager->currentItemInEdit);

    // Editing: the emptied published name takes the private name.
    manager->selectionDidChange(int(manager->visibleItems.indexOf(hours)));
    // The selection is a row of the visible list, so it was looked up there, and it has to be set
    // before editItem, which loads the selected item into the panel. The format text "[> 0]" is
    // turned back into a minimum of 1.
    manager->editItem();
    EXPECT_EQ(manager->itemPanel.format.intMin, "1");
    manager->itemPanel.nameShort = QStringLiteral("Hrs");
    manager->itemPanel.name.clear();
    ASSERT_TRUE(manager->saveEditItem());
    // The edit changes the existing object, so the pointer taken before sees the new name, and the
    // record ID stays the same.
    EXPECT_EQ(hours->name, "Hrs");
    EXPECT_EQ(hours->recordID, 1504);
    EXPECT_FALSE(manager->itemPanel.open);
    EXPECT_TRUE(presenter.records().empty());
}

TEST_F(DictionaryEditor, RefusedSavesAlertAndLeaveNothingBehind)
{
    const qsizetype count = manager->wqdItems.size();
    struct Case { const char* tag; const char* column; const char* name; const char* alert; };
    // The required fields are checked in the order tag, column, private name, and the first one
    // missing ends the save. The second case shows it: column and name are both empty, but a
    // single alert about the column appears.
    for (const Case c : {Case{"", "1", "x", "Field 'Tag' missing!"}, Case{"EMP", "", "", "Field 'Column' missing!"},
                         Case{"EMP", "4", "", "Field 'Name (private)' missing!"}}) {
        presenter.clear();
        fillNewItem(QString::fromLatin1(c.tag), QString::fromLatin1(c.column), QString::fromLatin1(c.name));
        EXPECT_FALSE(manager->saveEditItem());
        EXPECT_EQ(presenter.alertTitles(), QStringList{QString::fromLatin1(c.alert)});
        EXPECT_EQ(presenter.alerts().front().text, "Please fill in all required fields on this window.");
    }

    presenter.clear();
    fillNewItem("EMP", "3", "Again");   // the stored "emp" column 3
    // Duplicates are found without regard to case, so EMP/3 collides with emp/3. Answering "No"
    // refuses the save and leaves the panel open for a correction.
    presenter.answerAlertWith("No");
    EXPECT_FALSE(manager->saveEditItem());
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Duplicate TAG/COLUMN detected"});
    EXPECT_EQ(presenter.alerts().front().buttons, (QStringList{"No", "Yes"}));
    EXPECT_TRUE(manager->itemPanel.open);

    // A free text format without both limits: the format alert, the panel stays.
    presenter.clear();
    fillNewItem("CMP", "9", "Memo");
    manager->itemPanel.format.type = WQDTypes::CHAR;
    // Text needs both limits, unlike a number, where a minimum alone is enough.
    manager->itemPanel.format.charMin = QStringLiteral("1");
    EXPECT_FALSE(manager->saveEditItem());
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Entry error!"});
    // Checked after the whole series of refusals: an item must not enter the list before its tag,
    // column, name and format have passed and a duplicate has been confirmed.
    EXPECT_EQ(manager->wqdItems.size(), count);
    EXPECT_FALSE(manager->currentItemInEdit);

    presenter.clear();
    fillNewItem("EMP", "2", "Renumbered");
    // A date has no format text, so the save reaches the duplicate question without a format
    // alert.
    manager->itemPanel.format.type = WQDTypes::DATE;
    presenter.answerAlertWith("Yes");
    EXPECT_TRUE(manager->saveEditItem());
    // "Yes" adds a second EMP/2 beside the stored one; it does not replace it.
    EXPECT_EQ(manager->wqdItems.size(), count + 1);
}

TEST_F(DictionaryEditor, InPlaceEditsAndDeleteReachTheStore)
{
    // The row is one of the visible list, so row 0 is CMP/2. The private name and the column are
    // written straight into the item, without the panel, and mark the dictionary as dirty.
    manager->setObjectValue("TITLE", 0, QStringLiteral("TradeName"));
    manager->setObjectValue("COLUMN", 0, QStringLiteral("5"));
    EXPECT_EQ(item("CMP", 5)->nameShort, "TradeName");
    EXPECT_TRUE(manager->dirty);

    manager->selectionDidChange(1);
    ASSERT_EQ(manager->currentItemInEdit->name, "SSN");
    // The first round declines and must leave the four items alone; the second confirms and
    // removes EMP/1 from the visible list too.
    presenter.answerAlertWith("No");
    manager->deleteItem();
    EXPECT_EQ(manager->wqdItems.size(), 4);
    manager->selectionDidChange(1);
    presenter.answerAlertWith("Yes");
    manager->deleteItem();
    ASSERT_EQ(presenter.alerts().size(), 2u);
    EXPECT_EQ(presenter.alerts().back().title, "Really delete?");
    EXPECT_EQ(presenter.alerts().back().text, "Are you sure that you want to delete the field 'SSN'?");
    EXPECT_EQ(manager->visibleItems.size(), 3);

    ASSERT_TRUE(manager->saveWQDItems());
    // The file is parsed afresh, independently of the manager, so this shows what was written and
    // not what is in memory.
    const auto saved = WQDStore::parse(*platform::readWholeFile(storePath()));
    ASSERT_TRUE(saved);
    // The file keeps the stored order, tag descending: EMP/1 is gone and the renumbered CMP/2 is
    // now CMP/5.
    EXPECT_EQ(tagsAndColumns(saved->items), (QStringList{"emp/3", "EMP/2", "CMP/5"}));
    EXPECT_EQ(saved->items.at(2)->nameShort, "TradeName");
    // The two tags are saved in the same file as the items.
    EXPECT_EQ(saved->lines.size(), 2);
}

TEST(RecordIDs, NewItemsNumberFromOneAfterTheLargerOf1000AndTheLargest)
{
    platform::ScriptedPresenter presenter;
    // No store is installed here, so the list is empty and the numbering starts from its lower
    // bound.
    freshDictionary();
    WQDManager& manager = WQDManager::sharedInstance(true);
    ASSERT_TRUE(manager.wqdItems.isEmpty());
    // Without a store there are no tags either. One is added before createItem, so that index 0 of
    // the panel's tag list has something to select.
    auto line = std::make_shared<WQDLine>();
    line->code = QStringLiteral("EMP");
    manager.wqdTags.append(line);
    manager.createItem();
    manager.itemPanel.tags.selected = 0;
    manager.itemPanel.column = QStringLiteral("1");
    manager.itemPanel.nameShort = QStringLiteral("SSN");
    ASSERT_TRUE(manager.saveEditItem());
    // With no items the larger of the two values is 1000, and the first ID is 1001.
    EXPECT_EQ(manager.wqdItems.at(0)->recordID, 1001);
}

TEST(TagEditor, AddsChangesAndDeletesTagsOfTheDictionarysOwnList)
{
    platform::ScriptedPresenter presenter;
    freshDictionary();
    installStore();
    WQDManager& manager = WQDManager::sharedInstance(true);
    TagListModel& tags = TagListModel::sharedInstance();
    EXPECT_EQ(tags.numberOfRows(), 2);
    EXPECT_EQ(tags.objectValue("TAGcol", 1), "EMP");
    // "desc" is not a known column of this table, whereas "Description" is.
    EXPECT_EQ(tags.objectValue("desc", 1), "???");
    EXPECT_EQ(tags.objectValue("Description", 1), "Employee");

    tags.handleAddTagButton();
    // The duplicate check for a new tag ignores case: "emp" collides with the stored EMP.
    tags.panel.code = QStringLiteral("emp");
    EXPECT_FALSE(tags.handleEditTagOKButton());
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Field 'Tag' is a duplicate!"});
    tags.panel.code.clear();
    EXPECT_FALSE(tags.handleEditTagOKButton());
    EXPECT_EQ(presenter.alertTitles().last(), "Field 'Tag' missing!");
    EXPECT_EQ(tags.numberOfRows(), 2);
    EXPECT_FALSE(tags.tagsAreDirty());

    // The refusals left the panel in use, so the corrected values go in without another call to
    // handleAddTagButton.
    tags.panel.code = QStringLiteral("ABC");
    tags.panel.count = QStringLiteral("4");
    tags.panel.required = true;
    EXPECT_TRUE(tags.handleEditTagOKButton());
    EXPECT_FALSE(tags.panel.open);
    EXPECT_TRUE(tags.tagsAreDirty());
    EXPECT_FALSE(tags.currentItemInEdit);
    ASSERT_EQ(manager.wqdTags.size(), 3);
    // The list is kept sorted by code, so ABC moves to the front and CMP to row 1, which is the
    // row selected below.
    EXPECT_EQ(manager.wqdTags.at(0)->code, "ABC");
    // A new tag's number is one more than the largest in the list, here 7.
    EXPECT_EQ(manager.wqdTags.at(0)->lineID, 8);
    EXPECT_EQ(manager.wqdTags.at(0)->count, 4);

    // Renaming to another tag's code is accepted.
    tags.selectionDidChange(1);
    tags.editItem();
    EXPECT_EQ(tags.panel.code, "CMP");
    EXPECT_EQ(tags.panel.count, "6");
    tags.panel.code = QStringLiteral("EMP");
    EXPECT_TRUE(tags.handleEditTagOKButton());
    EXPECT_EQ(manager.wqdTags.at(1)->code, "EMP");

    tags.selectionDidChange(0);
    presenter.answerAlertWith("Yes");
    tags.handleDeleteTagButton();
    EXPECT_EQ(presenter.alerts().back().text, "Are you sure that you want to delete the tag 'ABC'?");
    EXPECT_EQ(manager.wqdTags.size(), 2);
    EXPECT_EQ(manager.wqdItems.size(), 4);   // the tag's columns stay
}

TEST(TagEditor, NewTagNumbers)
{
    platform::ScriptedPresenter presenter;
    TagListModel model;
    // The number is one more than the larger of 0 and the largest ID: an empty list gives 1, 27
    // and 3 give 28, and 0 and -4 give 1. The order of the IDs in the list does not matter.
    for (const auto& [ids, expected] : {std::pair{QList<int>{}, 1}, std::pair{QList<int>{27, 3}, 28},
                                        std::pair{QList<int>{0, -4}, 1}}) {
        WQDLineList list;
        for (int id : ids) {
            auto line = std::make_shared<WQDLine>();
            line->lineID = id;
            line->code = QStringLiteral("T%1").arg(id);
            list.append(line);
        }
        // The model is given a pointer and adds the new tag to this very list, so the result is
        // read from the list below. The tag is looked up by its code because its position depends
        // on the sorting.
        model.setWQDTags(&list);
        model.handleAddTagButton();
        model.panel.code = QStringLiteral("NEW");
        ASSERT_TRUE(model.saveWQDTag());
        for (const WQDLinePtr& line : list) {
            if (line->code == "NEW") {
                EXPECT_EQ(line->lineID, expected);
            }
        }
    }
}

// Adds a temporary folder to publish into and keeps the folders the manager asks to reveal, so
// that a test can tell whether publishing got to its last step.
class Publishing : public DictionaryEditor {
protected:
    QString folder = testing_support::makeTempFolder(QStringLiteral("published"));
    QStringList revealed;
    void SetUp() override
    {
        // The base has to run first, since the manager pointer is null until then.
        DictionaryEditor::SetUp();
        manager->revealFolder = [this](const QString& f) { revealed << f; };
    }
};

TEST_F(Publishing, FileNamesFollowTheVersionDigits)
{
    struct Case { const char* version; const char* name; };
    // The digits are joined without the dots and filled with zeros on the left to four places:
    // 2.62 becomes 262 and then 0262. A version without digits gives 0000, and five digits, as in
    // 2024.1, are not cut.
    for (const Case c : {Case{"2.62", "WQD_0262.xml"}, Case{"12.3.4", "WQD_1234.xml"}, Case{"3", "WQD_0003.xml"},
                         Case{"abc", "WQD_0000.xml"}, Case{"2024.1", "WQD_20241.xml"}})
        EXPECT_EQ(WQDPublisher::fileName(QString::fromLatin1(c.version)), QString::fromLatin1(c.name));
}

TEST_F(Publishing, TheDefinitionIsWrittenWhereTheUserChoseThenTheReminder)
{
    // No tag line exists for ZZZ, so this item must be left out of the definition. Both items are
    // put straight into the list, past the checks of the editor.
    auto orphan = std::make_shared<WQDItem>();
    orphan->tag = QStringLiteral("ZZZ");
    manager->wqdItems.append(orphan);
    auto count = std::make_shared<WQDItem>();
    // In lower case on purpose: the item has to end up under the tag CMP, as the seeding below
    // confirms.
    count->tag = QStringLiteral("cmp");
    count->column = 4;
    count->nameShort = count->name = QStringLiteral("Employees");
    count->type = WQDTypes::INT;
    count->format = QStringLiteral("[> 0]");
    // Holds the characters that XML requires to be escaped or that need care in attributes.
    count->desc = QStringLiteral("Head count <all sites> & \"others\"");
    manager->wqdItems.append(count);
    manager->handlePublishButton();
    // The panel opens with the version and creation date of the loaded dictionary, and the file
    // name below follows from this version.
    EXPECT_EQ(manager->publishPanel.version, "3.10");
    EXPECT_EQ(manager->publishPanel.created, QDate(2024, 2, 1));
    // A fixed date, because the file is compared with a stored one byte for byte.
    manager->publishPanel.modified = QDate(2024, 3, 9);
    presenter.answerSavePanel(folder + "/WQD_0310.xml");
    ASSERT_TRUE(manager->handlePublishFinalize());

    const auto& panel = presenter.records().front();
    EXPECT_EQ(panel.kind, platform::ScriptedPresenter::Record::SavePanelKind);
    EXPECT_EQ(panel.title, "Restore File");
    EXPECT_EQ(panel.text, "Select a location and name to restore the file as:");
    EXPECT_EQ(panel.fileName, "WQD_0310.xml");
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Remember to update Dropbox!"});
    // The folder revealed is the application support folder, not the one chosen for the
    // definition.
    EXPECT_EQ(revealed, QStringList{*DirectoryLocations::applicationSupportDirectory()});
    EXPECT_EQ(platform::readWholeFile(folder + "/WQD_0310.xml"), platform::readWholeFile(fixture("published/WQD_0310.xml")));

    // The published definition seeds back with the same columns and types.
    platform::setBundleResourcesForTests(folder);
    // The file is renamed to the name under which the seeding finds its definition in the
    // resources folder.
    QFile::rename(folder + "/WQD_0310.xml", folder + "/WQD_0262.xml");
    // A separate manager, so that the items read back do not mix with those of the shared one.
    WQDManager seeded;
    ASSERT_TRUE(seeded.generateWQDItemsFromXML());
    QStringList types;
    for (const WQDItemPtr& i : seeded.wqdItems)
        types << QStringLiteral("%1/%2/%3").arg(i->tag).arg(i->column).arg(i->type);
    // Tags follow the order of the tag list, and columns within a tag keep the stored order, hence
    // EMP 3, 1, 2. The last number is the type: 1 for text, 3 for an integer, 4 for a decimal.
    EXPECT_EQ(types, (QStringList{"CMP/2/1", "CMP/4/3", "EMP/3/1", "EMP/1/1", "EMP/2/4"}));
}

TEST_F(Publishing, NothingIsWrittenWithoutAVersionOrAChoiceAndAFailedWriteSaysSo)
{
    manager->handlePublishButton();
    manager->publishPanel.version.clear();
    EXPECT_FALSE(manager->handlePublishFinalize());
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Entry error!"});
    EXPECT_EQ(presenter.alerts().front().text, "Field 'Version number' cannot be blank.");
    EXPECT_TRUE(manager->publishPanel.open);

    presenter.clear();
    manager->publishPanel.version = QStringLiteral("2.62");
    // With no answer queued, the presenter treats the save panel as cancelled, which ends the
    // publishing without an alert.
    EXPECT_FALSE(manager->handlePublishFinalize());   // the save panel was cancelled
    EXPECT_TRUE(presenter.alertTitles().isEmpty());

    presenter.clear();
    // Takes away the right to create files in the folder. It is given back directly after the
    // attempt, before the checks, because the next part writes into the same folder.
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0500), 0);
    presenter.answerSavePanel(folder + "/WQD_0262.xml");
    const bool written = manager->handlePublishFinalize();
    ::chmod(folder.toLocal8Bit().constData(), 0700);
    if (::geteuid() != 0) {   // root writes anywhere
        EXPECT_FALSE(written);
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_NE(presenter.alerts().front().title, "Remember to update Dropbox!");
        EXPECT_TRUE(revealed.isEmpty());
    }
    presenter.clear();
    revealed.clear();
    // A path that leads through a plain file fails for root as well, so this part also covers a
    // failed write where the permission test is skipped.
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/plain", "a file, not a folder"));
    presenter.answerSavePanel(folder + "/plain/WQD_0262.xml");
    EXPECT_FALSE(manager->handlePublishFinalize());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_FALSE(presenter.alerts().front().title.isEmpty());
    EXPECT_NE(presenter.alerts().front().title, "Remember to update Dropbox!");
    EXPECT_TRUE(revealed.isEmpty());
}

} // namespace
