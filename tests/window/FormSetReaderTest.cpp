// The form-file reader: the chain of pages, the optional forms behind it, single pages and
// templates, the missing-file road with its alerts, and the files that stop a read.
#include "tests/window/WindowTestSupport.h"

#include "form/ZPRAliasManager.h"
#include "form/ZPRForm.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <gtest/gtest.h>

#include <QMainWindow>

using window_test::scrambledSet;

namespace {

// Each test gets one unopened window, a scripted presenter and an empty bundle folder. The
// presenter is declared before the window, so it is still there while the window is being
// destroyed.
class FormSetReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        FormWindowServices::resetShared();
        bundle = testing_support::makeTempFolder(QStringLiteral("bundle"));
        // The alias manager is reset after the bundle folder is in place. It reads its map from
        // there on demand, so a map that a test writes after SetUp still counts.
        platform::setBundleResourcesForTests(bundle);
        ZPRAliasManager::resetSharedInstance();
    }
    void TearDown() override
    {
        // The folder setting and the alias manager outlive the test. Both are put back, or the
        // next test could be served with aliases from this bundle.
        platform::setBundleResourcesForTests(QString());
        ZPRAliasManager::resetSharedInstance();
    }

    // Opens without a data file, not shown and at place 0, so the tests here deal with the reading
    // alone.
    bool open(const QString& path) { return window.openWindowWithPath(path, QString(), false, 0); }
    QStringList fileNames() const
    {
        QStringList names;
        for (const ZPRForm* page : window.formSet())
            names << page->fileName;
        return names;
    }
    // Walks the set in the same order as fileNames, so the two lists can be read side by side,
    // entry by entry.
    QList<bool> visibility() const
    {
        QList<bool> shown;
        for (const ZPRForm* page : window.formSet())
            shown << page->isVisible;
        return shown;
    }

    platform::ScriptedPresenter presenter;
    ZPRFormWindowController window;
    QString bundle;
};

TEST_F(FormSetReader, ReadsTheChainThenTheOptionalFormsBehindItHidden)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));

    // "Schedule B" is read as Schedule_B.ydl; the optional form brings its own next page; an
    // optional form without a name and one whose page the set holds are not read.
    EXPECT_EQ(fileNames(), (QStringList{"First_Page.ydl", "Schedule_B.ydl", "Page_3.ydl", "Opt_Form.ydl",
                                        "Opt_Form_2.ydl"}));
    EXPECT_EQ(visibility(), (QList<bool>{true, true, true, false, false}));
    // The page count takes the visible pages only: five are in the set, and the two optional ones
    // are hidden.
    EXPECT_EQ(window.maxPages(), 3);
    EXPECT_EQ(window.pageCounterText(), "Page 1 of 3");
    EXPECT_EQ(window.returnFormWindow()->windowTitle(), "Chain Title");
    EXPECT_EQ(window.formTitle(), "Chain Title");
    EXPECT_EQ(window.currentForm(), window.formSet().first());
    EXPECT_FALSE(ZPRFormWindowController::formSetIsLoading());
    EXPECT_TRUE(presenter.records().empty());

    const ZPRForm& first = *window.formSet()[0];
    // Of a chain's pages the first goes into the XML header and the second does not.
    EXPECT_TRUE(first.includeInXMLHeader);
    EXPECT_FALSE(window.formSet()[1]->includeInXMLHeader);
    EXPECT_FALSE(first.addedAfterTheFact);
    EXPECT_FALSE(first.loading);
    EXPECT_EQ(first.windowController, &window);
    EXPECT_EQ(window.formSet()[2]->pathToForm, folder + "/Page_3.ydl");
    // All three records stay listed with the page, although only one of them led to a file being
    // read. The list tells what the page names, not what was loaded.
    EXPECT_EQ(first.optionalForms.size(), 3u);

    // Page 3: a lower-case tag is a tag, RLO rules go to the rule handler, unknown tags are skipped.
    const ZPRForm& third = *window.formSet()[2];
    EXPECT_EQ(third.formFields.size(), 1u);
    EXPECT_EQ(third.formRules.size(), 1u);
}

TEST_F(FormSetReader, SinglePagesAndTemplatesJoinAnOpenSetAsTheirCallersAsk)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));

    // Appended: behind the visible pages, in front of the hidden optional forms; its OPF records,
    // read outside a chain, are ignored.
    ZPRForm* added = nullptr;
    // The first argument says whether to follow the chain; false reads this page alone. Three
    // visible pages precede it, so it lands at index 3, and the file being in the set already does
    // not prevent a second copy.
    ASSERT_TRUE(window.readFormFile(false, &added, folder + "/First_Page.ydl", ZPRFormWindowController::kAppendPage, false));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(window.formSet().indexOf(added), 3);
    EXPECT_EQ(window.maxPages(), 4);
    EXPECT_TRUE(added->isVisible);
    EXPECT_TRUE(added->addedAfterTheFact);
    EXPECT_TRUE(added->optionalForms.empty());
    EXPECT_EQ(window.pageCounterText(), "Page 1 of 4");

    ZPRForm* inserted = nullptr;
    // A position is the index of the page to insert behind: 0 puts the new page at index 1 and
    // moves the rest back, and the count goes from 4 to 5.
    ASSERT_TRUE(window.readFormFile(false, &inserted, folder + "/Page_3.ydl", 0, false));
    EXPECT_EQ(window.formSet().indexOf(inserted), 1);
    EXPECT_EQ(window.maxPages(), 5);

    ZPRForm* templatePage = nullptr;
    // A template page is read like the others but kept apart from the set, so the page count stays
    // at 5 until someone takes it.
    ASSERT_TRUE(window.readFormFile(false, &templatePage, folder + "/Page_3.ydl", ZPRFormWindowController::kTemplatePage, false));
    ASSERT_NE(templatePage, nullptr);
    EXPECT_FALSE(window.formSet().contains(templatePage));
    EXPECT_EQ(window.maxPages(), 5);
    EXPECT_EQ(window.takeTemplatePage(window.formSet().first()), nullptr);   // a page of the set is not a template
    // Taking works once: the window gives the page up, and the second call with the same pointer
    // finds nothing. After this line the pointer serves only as a key to look up.
    EXPECT_EQ(window.takeTemplatePage(templatePage).get(), templatePage);
    EXPECT_EQ(window.takeTemplatePage(templatePage), nullptr);
}

// Pages added again and again come from the bytes kept of their file, until the file changes.
TEST_F(FormSetReader, APageFileChangedWhileTheSetIsOpenIsReadAnewForTheNextPage)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));
    // Appends one more copy of Page_3 and tells how many fields it has. A failed read gives 0, so
    // it shows as a wrong count and not as a crash.
    const auto added = [&] {
        ZPRForm* page = nullptr;
        EXPECT_TRUE(window.readFormFile(false, &page, folder + "/Page_3.ydl", ZPRFormWindowController::kAppendPage, false));
        return page ? page->formFields.size() : size_t(0);
    };
    EXPECT_EQ(added(), 1u);
    // The second read of the unchanged file is the one that can come from the kept bytes, and it
    // must give the same page as the first.
    EXPECT_EQ(added(), 1u);

    // The fixture's text plus one more field record, so a fresh read finds 2 fields where the kept
    // bytes would still give 1.
    const QString page3 = *platform::readWholeFile(QStringLiteral(TALLISK_FIXTURES "/chain/Page_3.txt"));
    window_test::writeForm(folder, QStringLiteral("Page_3.ydl"),
                           page3 + QStringLiteral("fld\tSecond Field\t1\t1\t0\t10\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1\t\t\t300\t314\t100\t200\n"));
    EXPECT_EQ(added(), 2u);

    // Rewritten in place with bytes of the same length: the change time still tells.
    QFile file(folder + "/Page_3.ydl");
    const QByteArray bytes = *platform::readWholeFile(file.fileName());
    // One letter differs, "Fielx" for "Field", so the file has other content at the same length.
    const QByteArray changed = *FormFileCodec::encode(page3 + QStringLiteral("fld\tSecond Fielx\t1\t1\t0\t10\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1\t\t\t300\t314\t100\t200\n"),
                                                      FormFileCodec::defaultKey());
    // A condition of the test itself: if the lengths differed, the size alone would give the
    // change away and the change time would not be tested.
    ASSERT_EQ(changed.size(), bytes.size());
    // ReadWrite does not truncate, so the bytes are written over the old ones in the same file.
    // Closing it flushes them before the next read.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(changed);
    file.close();
    ZPRForm* page = nullptr;
    ASSERT_TRUE(window.readFormFile(false, &page, folder + "/Page_3.ydl", ZPRFormWindowController::kAppendPage, false));
    ASSERT_EQ(page->formFields.size(), 2u);
    // Both versions have two fields, so only the title shows which one was read.
    EXPECT_EQ(page->formFields[1]->title, "Second Fielx");
}

TEST_F(FormSetReader, AppendingAChainDoesNotAddAnotherCopyOfAnOptionalForm)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));
    ZPRForm* state = nullptr;
    // Following the chain this time, from a page the set already holds. One page is added, 5 to 6,
    // in front of the hidden forms, and the optional form stays single.
    ASSERT_TRUE(window.readFormFile(true, &state, folder + "/Page_3.ydl", ZPRFormWindowController::kAppendPage, false));
    EXPECT_EQ(window.formSet().indexOf(state), 3);
    EXPECT_EQ(fileNames().count("Opt_Form.ydl"), 1);
    EXPECT_EQ(window.formSet().size(), 6);
    EXPECT_EQ(window.maxPages(), 4);
}

TEST_F(FormSetReader, AChainThatComesBackToAPageEndsBeforeIt)
{
    const QString folder = scrambledSet(QStringLiteral("cycle"));
    // Naming a page already read is not an error for the caller: the window opens with the two
    // pages, and only the log tells why the chain stopped there.
    ASSERT_TRUE(open(folder + "/Cycle_A.ydl"));
    EXPECT_EQ(fileNames(), (QStringList{"Cycle_A.ydl", "Cycle_B.ydl"}));
    EXPECT_TRUE(window_test::systemLogText().contains("comes back to"));
}

TEST_F(FormSetReader, AMissingFileIsReadUnderItsAliasFoundWithoutRegardToCase)
{
    // The next page "Old Form" is looked for as Old_Form.ydl; the map names it by that file name
    // and gives "New Form", read as NEW_FORM.YDL. Two lines ended by CR LF: the map is read
    // whatever its line ends.
    platform::writeFileAtomically(bundle + "/Alias_Map.txt", "Other Form\t\t\tOlder_Form\r\nNew Form\t\t\tOld_Form\r\n");
    const QString folder = scrambledSet(QStringLiteral("alias"));
    ASSERT_TRUE(open(folder + "/Start_Form.ydl"));
    ASSERT_EQ(window.formSet().size(), 2);
    // The page carries the name as the alias gives it, not the spelling found on disk, in both its
    // file name and its path.
    EXPECT_EQ(window.formSet()[1]->fileName, "New_Form.ydl");
    EXPECT_EQ(window.formSet()[1]->pathToForm, folder + "/New_Form.ydl");
    // The alias is tried before the user is asked, so a page found that way causes no alert.
    EXPECT_TRUE(presenter.records().empty());
}

TEST_F(FormSetReader, AMissingFileIsOfferedForDownloadAndEachFailureSaysWhy)
{
    const QString offer = "The form \"Gone_Page.ydl\", which is required to continue, is missing. Do you want to "
                          "connect to the update server to download it?";
    const QString notOnServer = "Sorry, the missing file could not be downloaded, because it is not on the Update "
                                "Server. Please contact Technical Support.";
    const QString notAfterDownload = "Sorry, the missing file could not be opened after downloading. Please contact "
                                     "Technical Support.";
    // None leaves the service unset, Installs writes the missing file, and InstallsNothing reports
    // success without writing one. The last shows that the reader looks for the file itself and
    // does not rely on the answer.
    enum Updater { None, Installs, InstallsNothing };
    // The answer is the index of the button pressed: 0 is Update and 1 is Cancel. The texts are
    // the alerts expected, in order.
    struct Case { const char* name; int answer; Updater updater; bool opens; QStringList texts; };
    const Case cases[] = {
        {"cancelled", 1, Installs, false, {offer}},
        {"no update server", 0, None, false, {offer, notOnServer}},
        {"downloaded", 0, Installs, true, {offer}},
        {"downloaded but unreadable", 0, InstallsNothing, false, {offer, notAfterDownload}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The set is made anew for each case, because the "downloaded" case writes Gone_Page.ydl
        // into its folder and the next case needs it missing again.
        const QString folder = scrambledSet(QStringLiteral("stops"));
        QStringList asked;
        // Removes the updater of the case before; otherwise "no update server" would still find
        // the one installed for "cancelled".
        FormWindowServices::resetShared();
        if (c.updater != None)
            FormWindowServices::shared().updateForm = [&, updater = c.updater](const QString& name, const QString& into) {
                asked << name << into;
                if (updater == Installs)
                    window_test::writeForm(into, name, "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\nDCN\tGot It\tGot It\n");
                return FormWindowServices::FormDownload::Installed;
            };
        presenter.clear();
        presenter.answerAlert(c.answer);
        ZPRFormWindowController reader;
        EXPECT_EQ(reader.openWindowWithPath(folder + "/Names_Gone.ydl", QString(), false, 0), c.opens);
        // The first page was read before the missing one was met, so it remains in the set even
        // when opening fails.
        EXPECT_EQ(reader.formSet().size(), c.opens ? 2 : 1);
        QStringList texts;
        for (const auto& alert : presenter.alerts()) {
            EXPECT_EQ(alert.title, "Missing form!");
            // Only the offer has two buttons; an alert that reports a failure can just be
            // dismissed.
            EXPECT_EQ(alert.buttons, alert.text == offer ? QStringList({"Update", "Cancel"}) : QStringList{"Cancel"});
            texts << alert.text;
        }
        EXPECT_EQ(texts, c.texts);
        // The updater is given the file name and the folder of the form that asked for it, which
        // is where the reader looks again afterwards.
        if (c.answer == 0 && c.updater != None) {
            EXPECT_EQ(asked, (QStringList{"Gone_Page.ydl", folder}));
        }
        // Checked in every case, since a flag left up on one of the failing ways out would make
        // later work believe a set is still loading.
        EXPECT_FALSE(ZPRFormWindowController::formSetIsLoading());
    }
    EXPECT_TRUE(window_test::systemLogText().contains("File Error (B):  "));
}

TEST_F(FormSetReader, APageNameThatLeavesTheFolderIsMissingAndNeverDownloaded)
{
    const QString folder = scrambledSet(QStringLiteral("stops"));
    bool asked = false;
    // This updater would claim success, so if the reader asked it for a name that leads outside
    // the folder, the flag would show it.
    FormWindowServices::shared().updateForm = [&](const QString&, const QString&) {
        asked = true;
        return FormWindowServices::FormDownload::Installed;
    };
    EXPECT_FALSE(open(folder + "/Names_Outside.ydl"));
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Missing form!");
    // A single Cancel button: unlike an ordinary missing page, this one is not offered for
    // download.
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"Cancel"});
    EXPECT_FALSE(asked);

    // In an archive it ends the chain without a word.
    presenter.clear();
    ZPRFormWindowController archive;
    // Opening the archive succeeds with the one page read so far, where the same file opened by
    // path fails above.
    EXPECT_TRUE(archive.openFromArchive(folder + "/Names_Outside.ydl", false, 0, "A1"));
    EXPECT_EQ(archive.formSet().size(), 1);
    EXPECT_TRUE(presenter.alerts().empty());
    EXPECT_FALSE(asked);
}

// A file read again is read as it is now: a page file rewritten between two reads, even to the
// same length, gives the new page, and one read twice unchanged gives the same page twice.
TEST_F(FormSetReader, APageFileReadAgainReadsAsItIsNow)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));
    const QString added = testing_support::makeTempFolder(QStringLiteral("added"));
    // Writes the same file each time, with the name as the title of its one field. "Amount" and
    // "Amoun2" both have six letters, so swapping them leaves the length as it was.
    const auto page = [&](const char* name) {
        window_test::writeForm(added, "Added.ydl", QStringLiteral("VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\nFLD\t%1\t2\t3\t0\t10\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1"
                                                                 "\t\t\t100\t114\t100\t200\n").arg(QLatin1String(name)));
    };
    // Appends the page again and lists its field titles. Earlier copies stay in the set, so only
    // the page just read is looked at.
    const auto titles = [&] {
        ZPRForm* read = nullptr;
        EXPECT_TRUE(window.readFormFile(false, &read, added + "/Added.ydl", ZPRFormWindowController::kAppendPage, false));
        QStringList names;
        if (read)
            for (const auto& field : read->formFields)
                names << field->title;
        return names;
    };
    page("Amount");
    EXPECT_EQ(titles(), QStringList{"Amount"});
    EXPECT_EQ(titles(), QStringList{"Amount"});
    page("Amoun2");
    EXPECT_EQ(titles(), QStringList{"Amoun2"});
    // Here the length changes as well, from six letters to five, so both kinds of rewriting are
    // covered.
    page("Total");
    EXPECT_EQ(titles(), QStringList{"Total"});
}

TEST_F(FormSetReader, ARefusedVersionOrAnEmptyFileStopsTheRead)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    const QString stops = scrambledSet(QStringLiteral("stops"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));

    // VER 11: no alert, and the page is not left in the set.
    ZPRForm* refused = window.formSet().first();
    EXPECT_FALSE(window.readFormFile(false, &refused, stops + "/Ver11.ydl", ZPRFormWindowController::kAppendPage, false));
    EXPECT_EQ(refused, nullptr);
    // Both counts are those of the set as first opened: five pages, three of them visible. The
    // refused page was taken out again.
    EXPECT_EQ(window.formSet().size(), 5);
    EXPECT_EQ(window.maxPages(), 3);
    EXPECT_TRUE(presenter.records().empty());

    // A caller that does not need the page may pass null for it. An empty file, unlike a refused
    // version, does raise an alert.
    EXPECT_FALSE(window.readFormFile(false, nullptr, stops + "/Empty.ydl", ZPRFormWindowController::kAppendPage, false));
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].text, "Sorry, the missing file could not be opened after downloading. File is empty, "
                                          "there may be a permissions error. Please contact Technical Support. (B)");
    EXPECT_EQ(window.formSet().size(), 5);
    EXPECT_FALSE(ZPRFormWindowController::formSetIsLoading());

    ZPRFormWindowController other;
    EXPECT_FALSE(other.openWindowWithPath(stops + "/Ver11.ydl", QString(), false, 0));
    // When the very first page is refused nothing was read before it, so the set ends up empty.
    EXPECT_TRUE(other.formSet().isEmpty());
}

TEST_F(FormSetReader, AnArchiveWithAMissingPageOpensWithThePagesItHolds)
{
    const QString folder = scrambledSet(QStringLiteral("stops"));
    // The same set raises the download offer when opened by path. From an archive the missing page
    // is passed over, and the window opens with the one page there is.
    ASSERT_TRUE(window.openFromArchive(folder + "/Names_Gone.ydl", true, 0, "Filing 1"));
    EXPECT_EQ(fileNames(), QStringList{"Names_Gone.ydl"});
    EXPECT_TRUE(presenter.alerts().empty());
    // The suffix comes from the read-only flag passed as true above.
    EXPECT_EQ(window.returnFormWindow()->windowTitle(), "Missing Next ** Read Only **");
    EXPECT_TRUE(window.returnFormWindow()->isVisible());   // always shown
    EXPECT_EQ(window.archiveName(), "Filing 1");
    // The archive's path is the folder of the form file. A window opened from an archive has no
    // payroll-data path.
    EXPECT_EQ(window.pathToArchive(), folder);
    EXPECT_TRUE(window.returnPathToWQD().isEmpty());

    // Without its first file an archive has nothing to show.
    ZPRFormWindowController empty;
    EXPECT_FALSE(empty.openFromArchive(folder + "/Not_There.ydl", false, 0, "Filing 2"));
    EXPECT_TRUE(presenter.alerts().empty());
}

TEST_F(FormSetReader, TheLoadingFlagHoldsWhileFilesAreRead)
{
    const QString folder = scrambledSet(QStringLiteral("stops"));
    bool loadingDuringRead = false;
    FormWindowServices::shared().updateForm = [&](const QString& name, const QString& into) {
        // The updater runs in the middle of the read, between finding the page missing and reading
        // the new file, which gives the test a moment to look at the flag.
        loadingDuringRead = ZPRFormWindowController::formSetIsLoading();
        // Version and page records are enough: a page without a DCN record is read and joins the
        // chain.
        window_test::writeForm(into, name, "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n");
        return FormWindowServices::FormDownload::Installed;
    };
    EXPECT_TRUE(open(folder + "/Names_Gone.ydl"));
    EXPECT_TRUE(loadingDuringRead);
    EXPECT_FALSE(ZPRFormWindowController::formSetIsLoading());
}

} // namespace

// Pages added again and again read their field records from what the first reads kept; a file
// changed on disk, or another file of the same name, is read as it is.
TEST_F(FormSetReader, PagesAddedAgainReadTheirFilesAsTheyAreNow)
{
    const QString folder = scrambledSet(QStringLiteral("chain"));
    ASSERT_TRUE(open(folder + "/First_Page.ydl"));
    const QString added = testing_support::makeTempFolder(QStringLiteral("added"));
    const QString elsewhere = testing_support::makeTempFolder(QStringLiteral("elsewhere"));
    // The star and the closing 2 and 20 make one record into two fields, the second 20 lower: a
    // top of 100 comes back as 102 and 122. The star is not part of the title, and size is the
    // font size.
    const auto write = [](const QString& in, const char* name, int size) {
        window_test::writeForm(in, "Added.ydl", QStringLiteral("VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\nFLD\t%1*\t2\t3\t0\t%2\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1"
                                                               "\t\t\t100\t114\t100\t200\t2\t20\n").arg(QLatin1String(name)).arg(size));
    };
    // Puts title, font size and top into one string a field, so a value kept from an older read
    // shows up whichever of the three it is.
    const auto fields = [&](const QString& in) {
        ZPRForm* read = nullptr;
        EXPECT_TRUE(window.readFormFile(false, &read, in + "/Added.ydl", ZPRFormWindowController::kAppendPage, false));
        QStringList seen;
        if (read)
            for (const auto& field : read->formFields)
                seen << QStringLiteral("%1 %2 %3").arg(field->title).arg(field->fontSize()).arg(field->top);
        return seen;
    };
    write(added, "Amount", 10);
    // The first round reads the file, and the later ones can use what it left. All three must give
    // the same two fields.
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(fields(added), (QStringList{"Amount 10 102", "Amount 10 122"})) << n;
    // Title and size change, but "Amoun2" is as long as "Amount" and 12 as long as 10.
    write(added, "Amoun2", 12);   // the same length
    EXPECT_EQ(fields(added), (QStringList{"Amoun2 12 102", "Amoun2 12 122"}));
    EXPECT_EQ(fields(added), (QStringList{"Amoun2 12 102", "Amoun2 12 122"}));
    // Same file name in another folder: what was kept must be told apart by the path, not by the
    // name alone.
    write(elsewhere, "Total", 10);
    EXPECT_EQ(fields(elsewhere), (QStringList{"Total 10 102", "Total 10 122"}));
    // Going back to the first folder shows that reading the other file did not displace or mix
    // with what belongs to this one.
    EXPECT_EQ(fields(added), (QStringList{"Amoun2 12 102", "Amoun2 12 122"}));
}

// Every page added numbers the pages that have a page-number field, also when the first such
// page comes after pages without one.
TEST_F(FormSetReader, AddedPagesNumberThePagesThatShowPageNumbers)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("numbers"));
    // One field record with its title and top. The bottom is always 12 below the top.
    const auto fld = [](const char* name, int top) {
        return QStringLiteral("FLD\t%1\t1\t0\t0\t10\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1\t\t\t%2\t%3\t100\t200\n")
            .arg(QLatin1String(name)).arg(top).arg(top + 12);
    };
    window_test::writeForm(folder, "Plain.ydl", "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n" + fld("Amount", 100));
    // The two titles are written with different capitals, and both fields must still be recognised
    // and filled.
    window_test::writeForm(folder, "Numbered.ydl", "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n" + fld("page number", 100) + fld("Max Pages Shown", 140));
    // The set starts with a page that has no number field, so the first page to show a number is
    // the third.
    ASSERT_TRUE(open(folder + "/Plain.ydl"));
    const auto append = [&](const char* name) {
        ZPRForm* read = nullptr;
        EXPECT_TRUE(window.readFormFile(false, &read, folder + "/" + name, ZPRFormWindowController::kAppendPage, false));
        return read;
    };
    append("Plain.ydl");
    ZPRForm* third = append("Numbered.ydl");
    ASSERT_TRUE(third);
    // Pages without the field count too: this is page 3 of 3, not 1 of 1.
    EXPECT_EQ(third->formFields[0]->returnContents(), "3");
    EXPECT_EQ(third->formFields[1]->returnContents(), "3");
    append("Plain.ydl");
    ZPRForm* fifth = append("Numbered.ydl");
    ASSERT_TRUE(fifth);
    // Adding two more pages leaves this page's own number at 3 but raises its total from 3 to 5,
    // so pages already in the set are filled in again at each addition.
    EXPECT_EQ(third->formFields[0]->returnContents(), "3");
    EXPECT_EQ(third->formFields[1]->returnContents(), "5");
    EXPECT_EQ(fifth->formFields[0]->returnContents(), "5");
    EXPECT_EQ(fifth->formFields[1]->returnContents(), "5");
}
