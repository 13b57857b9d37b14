// What the program tells and keeps when its files fail it: the leftovers of killed writes go at
// the next start, a filing viewed read-only is never stored again, and an unreadable data file,
// a damaged form file or a refused launch configuration each give their alert.
#include "tests/app/ShellFakes.h"

#include "app/EfilerLink.h"
#include "app/MainMenu.h"
#include "app/ShellServices.h"
#include "app/ZPRAppDelegate.h"
#include "app/ZPRConfigFile.h"
#include "app/ZPRMainLoops.h"
#include "base/DirectoryLocations.h"
#include "company/ZPRCompanyData.h"
#include "efile/SignatureStore.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDStoredCompany.h"
#include "company/CompanyRecord.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using testing_support::ChildOutcome;

namespace {

// A one-page form as the program installs it: every record ended, the page record first.
QString formText()
{
    QStringList pgv = {"PGV"};
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16 || i == 17 ? "None" : "0");
    return "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n" + pgv.join('\t')
           + "\nDCN\tOne\tOne Page\t\t\t\t1\t0\t010125\t010125\tXXXXXX\tFederal\tFE\n";
}
QString writeForm(const QString& path, const QString& text = formText())
{
    platform::writeFileAtomically(path, *FormFileCodec::encode(text, FormFileCodec::defaultKey()));
    return path;
}
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
QByteArray onDisk(const QString& path) { return platform::readWholeFile(path).value_or("missing"); }

class StoreFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ShellServices::resetShared();
        ZPRCompanyData::resetSharedInstance();
        ZPRArchiveManager::resetSharedInstance();
        ZPRConfigFile::resetSharedInstance();
        ZPRMainLoops::resetSharedInstance();
        platform::setNowForTests(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
        folder = testing_support::makeTempFolder(QStringLiteral("files"));
    }
    void TearDown() override
    {
        ZPRMainLoops::resetSharedInstance();
        shell_test::deliverDeferredDeletes();
        ZPRArchiveManager::resetSharedInstance();
        ZPRConfigFile::resetSharedInstance();
        ZPRCompanyData::resetSharedInstance();
        FormWindowServices::resetShared();
        ShellServices::resetShared();
    }

    platform::ScriptedPresenter presenter;
    QString folder;
};

} // namespace

TEST_F(StoreFailures, WhatKilledWritesLeftBesideTheStoresGoesAtTheNextStart)
{
    const QString support = *DirectoryLocations::applicationSupportDirectory();
    // The company store, written whole once and then killed while it writes 200 companies more.
    ZPRCompanyData& companies = ZPRCompanyData::sharedInstance();
    companies.initialize();
    companies.addCompany(ZPRCompanyData::newCompany("12-3456789"), true);
    ASSERT_TRUE(companies.writeCompanies());
    for (int i = 0; i < 200; ++i)
        companies.addCompany(ZPRCompanyData::newCompany(QStringLiteral("98-76%1").arg(i, 5, 10, QLatin1Char('0'))), false);
    EXPECT_EQ(testing_support::runKilledDuringWrite(4096, [&] { return companies.writeCompanies(); }), ChildOutcome::Killed);
    // The stored signatures likewise.
    const QString signatures = SignatureStore::pathToSignatures();
    QList<StoredSignature> entries(1, StoredSignature{"Ann Lee", "Owner", "c2FsdA==", "aGFzaA==", "c2ln"});
    QString error;
    ASSERT_TRUE(SignatureStore::saveSignatures(signatures, entries, &error));
    entries.append(StoredSignature{"Bo", "Clerk", "c2FsdA==", "aGFzaA==", QString::fromLatin1(testing_support::randomBytes(16 << 10, 1).toBase64())});
    EXPECT_EQ(testing_support::runKilledDuringWrite(8192, [&] { return SignatureStore::saveSignatures(signatures, entries, &error); }),
              ChildOutcome::Killed);
    // The user defaults.
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setString("kept", "before");
    defaults.sync();
    EXPECT_EQ(testing_support::runKilledDuringWrite(8192, [&] {
                  defaults.setString("large", QString::fromLatin1(testing_support::randomBytes(64 << 10, 2).toHex()));
                  defaults.sync();
                  return true;
              }),
              ChildOutcome::Killed);
    // The history: one filing stored, then an archive of two form files that do not compress
    // killed while it is zipped.
    const QString form = writeForm(folder + "/p1.ydl");
    ZPRForm page;
    page.setPathToForm(form);
    page.setFileName("p1.ydl");
    ArchiveFiling filing;
    filing.formSet = {&page};
    filing.writeHeader = [](const QString& path) { return platform::writeFileAtomically(path, "<Header/>"); };
    filing.writeContents = [](const QString& path) { return platform::writeFileAtomically(path, "<Contents/>"); };
    ZPRArchiveManager& history = ZPRArchiveManager::sharedInstance();
    ASSERT_TRUE(history.createArchive("Smith & Sons", "EFiled", filing));
    const QString listed = history.history()[0].zipfile;
    ArchiveFiling large = filing;
    large.writeHeader = [](const QString& path) { return platform::writeFileAtomically(path, testing_support::randomBytes(40 << 10, 3)); };
    large.writeContents = [](const QString& path) { return platform::writeFileAtomically(path, testing_support::randomBytes(40 << 10, 4)); };
    EXPECT_EQ(testing_support::runKilledDuringWrite(60 << 10, [&] { return history.createArchive("Smith & Sons", "EFiled", large); }),
              ChildOutcome::Killed);
    // Files of the user's beside the stores are no leftovers, copies named with a word included.
    const QString historyFolder = ZPRArchiveManager::pathToHistoryDir();
    ASSERT_TRUE(platform::writeFileAtomically(support + "/notes.txt", "mine"));
    ASSERT_TRUE(platform::writeFileAtomically(support + "/Companies.plist.backup", "mine"));
    ASSERT_TRUE(platform::writeFileAtomically(historyFolder + "/history.plist.before", "mine"));
    const QString config = platform::configFolder();
    ASSERT_EQ(filesIn(support).size(), 6) << filesIn(support).join(", ").toStdString();
    // The list, its archive, the user's copy, the killed zip's partial file with libzip's own
    // copy beside it, and the entry that waited for that archive.
    ASSERT_EQ(filesIn(historyFolder).size(), 6) << filesIn(historyFolder).join(", ").toStdString();
    ASSERT_EQ(filesIn(historyFolder).filter(QRegularExpression("^[0-9A-F-]{36}\\.entry$")).size(), 1);
    // The user defaults, their killed scratch copy and that copy's lock file.
    ASSERT_EQ(filesIn(config).size(), 3) << filesIn(config).join(", ").toStdString();

    // The start's step, as the launch runs it.
    ZPRArchiveManager::resetSharedInstance();
    ShellServices::shared().removeUnfinishedWrites();
    EXPECT_EQ(filesIn(support), (QStringList{"Companies.plist", "Companies.plist.backup", "TalliskSignatures.plist", "notes.txt"}));
    EXPECT_EQ(filesIn(historyFolder), (QStringList{listed, "history.plist", "history.plist.before"}));
    EXPECT_EQ(filesIn(config), QStringList{"defaults.ini"});
    EXPECT_EQ(testing_support::fileMode(support), 0700u);
    EXPECT_EQ(SignatureStore::loadSignatures(signatures).size(), 1);
    EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 1);
    EXPECT_TRUE(presenter.alerts().empty());
}

// The start removes the names our writers give their scratch copies, whatever random characters
// they drew, and keeps a name beside a store that no writer of ours makes.
TEST_F(StoreFailures, TheStartTellsAKilledWritesLeftoversFromTheUsersCopies)
{
    const QString support = *DirectoryLocations::applicationSupportDirectory();
    const QString history = ZPRArchiveManager::pathToHistoryDir();
    const QString config = QFileInfo(platform::UserDefaults::standard().filePath()).absolutePath();
    const QString zip = QStringLiteral("0F8C2A41-9B3D-4E5F-8A7B-6C5D4E3F2A1B.zip");
    struct Case {
        QString folder;
        QString name;
        bool removed;
    };
    const Case cases[] = {
        {support, "Companies.plist.writing-aB3dE9", true},        // a whole-file write's scratch copy
        {support, "TalliskSignatures.plist.writing-Q1w2E3", true},
        {support, "Companies.plist.backup", false},               // the user's copies
        {support, "Companies.plist.AbCdEf", false},               // six letters alone may be a word
        {support, "Companies.plist.writing", false},
        {history, "history.plist.writing-xYzabc", true},
        {history, "history.plist.before", false},
        {history, zip + ".partial-AbCdEf", true},                  // a zip's partial file
        {history, zip + ".partial-AbCdEf.k8hoql", true},           // libzip's copy beside it
        {history, zip, true},                                      // an archive no entry names
        {history, zip + ".backup", false},
        {config, "defaults.ini.writing-AbCdEf", true},             // the user defaults' scratch copy,
        {config, "defaults.ini.writing-AbCdEf.GhIjKl", true},      // the settings writer's copy of it
        {config, "defaults.ini.writing-AbCdEf.lock", true},        // and its lock
        {config, "defaults.ini.before", false},
    };
    for (const Case& c : cases) {
        QDir().mkpath(c.folder);
        ASSERT_TRUE(platform::writeFileAtomically(c.folder + "/" + c.name, "left")) << c.name.toStdString();
    }

    ZPRArchiveManager::resetSharedInstance();
    ShellServices::shared().removeUnfinishedWrites();
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(c.folder + "/" + c.name), !c.removed) << c.name.toStdString();
}

// A set saved to the archive keeps its one entry through its later saves and its print; once
// printed, the entry is never edited again, and the window's next save makes a new one.
TEST_F(StoreFailures, ASetSavedAndThenPrintedKeepsItsOneEntry)
{
    auto delegate = std::make_unique<ZPRAppDelegate>();
    delegate->setShowFormsDuringOpen(true);
    ZPRFormWindowController* opened = ZPRMainLoops::sharedInstance().openForm(writeForm(folder + "/One.ydl"));
    ASSERT_NE(opened, nullptr);
    const QList<HistoryEntry>& history = ZPRArchiveManager::sharedInstance().history();
    opened->saveToArchive(false);
    ASSERT_EQ(history.size(), 1);
    const QString zip = history[0].zipfile;
    opened->saveToArchive(true);
    opened->storePrinted();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].status, "Printed");
    EXPECT_EQ(history[0].zipfile, zip);
    opened->saveToArchive(false);
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].status, "Printed");
    EXPECT_EQ(history[1].status, "Not processed");
    EXPECT_NE(history[1].zipfile, zip);
    EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 2);
    ZPRArchiveManager::resetSharedInstance();
    EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 2);   // as stored on disk
    EXPECT_TRUE(presenter.alerts().empty()) << presenter.alertTitles().join(", ").toStdString();
}

// A filing e-filed and viewed from the history: Save to Archive, Merge Data File and Unlock
// Fields are disabled in its window, and its archive, entry and figures stay as they are,
// whichever way a save or a merge is asked for; the copy Edit offers is stored as any filing
// opened for editing, and offers both.
TEST_F(StoreFailures, AFilingViewedReadOnlyIsNeverStoredAgain)
{
    auto delegate = std::make_unique<ZPRAppDelegate>();   // the program's menu and form windows
    delegate->setShowFormsDuringOpen(true);
    auto& loops = ZPRMainLoops::sharedInstance();
    ZPRFormWindowController* opened = loops.openForm(writeForm(folder + "/One.ydl"));
    ASSERT_NE(opened, nullptr);
    opened->setupEFiler();
    ASSERT_TRUE(storeFilingInHistory(*opened, "Smith & Sons", "EFiled", QString()));
    opened->returnFormWindow()->close();
    shell_test::deliverDeferredDeletes();
    ZPRArchiveManager& history = ZPRArchiveManager::sharedInstance();
    const HistoryEntry filed = history.history()[0];
    const QString zip = ZPRArchiveManager::pathToHistoryDir() + "/" + filed.zipfile;
    const QString list = ZPRArchiveManager::pathToHistoryDir() + "/history.plist";
    const QByteArray zipBefore = onDisk(zip), listBefore = onDisk(list);
    QAction* save = delegate->mainMenu().findAction("handleSaveToArchiveMenuItem");
    QAction* merge = delegate->mainMenu().findAction("handleMergeDatafile");
    QAction* unlock = delegate->mainMenu().findAction("handleUnlockFields");
    ASSERT_TRUE(save && merge && unlock);

    platform::setNowForTests(QDateTime(QDate(2025, 4, 1), QTime(8, 0)));
    ZPRArchiveWindow::sharedInstance().handleViewHistoryButton(0);
    ASSERT_EQ(loops.formWindows().size(), 1u);
    ZPRFormWindowController* viewed = loops.formWindows()[0].get();
    ASSERT_TRUE(viewed->formIsReadOnly());
    ASSERT_TRUE(shell_test::makeKey(viewed->returnFormWindow()));
    delegate->mainMenu().refreshEnabling();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(merge->isEnabled());
    EXPECT_FALSE(unlock->isEnabled());
    save->activate(QAction::Trigger);
    viewed->saveToArchive(true);   // as a print-only run of the e-file command asks
    EXPECT_EQ(onDisk(zip), zipBefore);
    EXPECT_EQ(onDisk(list), listBefore);
    EXPECT_EQ(history.history(), QList<HistoryEntry>{filed});
    // A merge asked of the window itself chooses no file and changes no figure.
    const QString data = folder + "/other.wqd";
    ASSERT_TRUE(platform::writeFileAtomically(data, "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n"));
    const auto valuesOf = [](const ZPRFormWindowController& window) {
        QStringList values;
        for (const ZPRForm* page : window.formSet())
            for (const auto& field : page->returnFormFields())
                values.append(field->originalTitle + "=" + field->returnContents() + (field->readOnly ? " locked" : ""));
        return values;
    };
    const QStringList figures = valuesOf(*viewed);
    presenter.clear();
    presenter.answerOpenPanel({data});
    viewed->handleMergeDatafile();
    viewed->unlockFieldsFromMenu();
    EXPECT_TRUE(presenter.records().empty());
    EXPECT_EQ(valuesOf(*viewed), figures);

    // Edit offers the duplicate, whose window stores its own entry.
    presenter.answerAlertWith("Duplicate");
    ZPRArchiveWindow::sharedInstance().handleEditHistoryButton(0);
    ASSERT_EQ(loops.formWindows().size(), 2u);
    ZPRFormWindowController* copy = loops.formWindows()[1].get();
    ASSERT_FALSE(copy->formIsReadOnly());
    ASSERT_TRUE(shell_test::makeKey(copy->returnFormWindow()));
    delegate->mainMenu().refreshEnabling();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(merge->isEnabled());
    EXPECT_TRUE(unlock->isEnabled());
    save->activate(QAction::Trigger);
    ASSERT_EQ(history.history().size(), 2);
    EXPECT_EQ(history.history()[0], filed);
    EXPECT_EQ(history.history()[1].status, "Not processed");
    EXPECT_EQ(history.history()[1].date, "04/01/2025 08:00:00");
    EXPECT_EQ(onDisk(zip), zipBefore);
    loops.formWindows()[1]->returnFormWindow()->close();
    loops.formWindows()[0]->returnFormWindow()->close();
    shell_test::deliverDeferredDeletes();
    delegate.reset();
}

// Each failure gives its alert, naming the file and why; nothing of it passes for a read set.
TEST_F(StoreFailures, UnreadableDataFilesDamagedFormsAndRefusedConfigurationsAreTold)
{
    const QString form = writeForm(folder + "/One.ydl");
    const QString good = folder + "/good.wqd";
    ASSERT_TRUE(platform::writeFileAtomically(good, "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n"));
    // A data file opens its form in a shown window: offered for review only when it was read.
    const auto openWithData = [&](const QString& data) {
        ZPRFormWindowController window;
        const bool opened = window.openWindowWithPath(form, data, true, 0);
        const bool offered = window.startupPanel() != nullptr;
        window.returnFormWindow()->close();
        return opened && !offered;
    };
    const auto openForm = [&](const QString& path) {
        ZPRFormWindowController window;
        return !window.openWindowWithPath(path, QString(), false, 0);
    };
    const auto launchWith = [&](const QByteArray& config) {
        ZPRConfigFile::resetSharedInstance();
        shell_test::writeFile(ZPRConfigFile::configFilePath(), config);
        shell_test::writeFile(ZPRConfigFile::pathToConfig() + "/payroll.wqd", "data");
        ShellServices& s = ShellServices::shared();
        const auto configured = s.readConfigFile() ? s.configuredForm() : std::nullopt;
        return configured && configured->formPath.isEmpty();
    };

    const QString notUtf8 = folder + "/latin.wqd", empty = folder + "/empty.wqd", aFolder = folder + "/folder.wqd";
    const QString noRecords = folder + "/blank.wqd", mixed = folder + "/mixed.wqd";
    ASSERT_TRUE(platform::writeFileAtomically(mixed, "VER\t3.02\r\nCMP\tAcme\t\t\nEMP\tAna\r\nEMP\tBen\r\n"));
    ASSERT_TRUE(platform::writeFileAtomically(notUtf8, "EMP\tM\xFCller\r\n"));
    ASSERT_TRUE(platform::writeFileAtomically(empty, ""));
    ASSERT_TRUE(platform::writeFileAtomically(noRecords, "\r\n  \r\nPayroll export\tQ3\r\n"));
    ASSERT_TRUE(QDir().mkpath(aFolder));
    const QString noise = folder + "/Noise.ydl", cut = folder + "/Cut.ydl", pageless = folder + "/Pageless.ydl";
    ASSERT_TRUE(platform::writeFileAtomically(noise, testing_support::randomBytes(4096, 9)));
    writeForm(cut, formText().left(formText().size() - 20));
    writeForm(pageless, QString(formText()).remove(QRegularExpression("PGP[^\n]*\n")));

    const QString dataText = QStringLiteral("The data file \"%1\" could not be read: %2. None of its data is in the form.");
    const QString formAlert = QStringLiteral("The form \"%1\" cannot be opened, because its file is damaged: %2. Please "
                                             "contact Technical Support.");
    const QString configAlert = QStringLiteral("The launch configuration names the %1 \"%2\", which cannot be a file of "
                                               "its folder, so nothing is opened. Please contact Technical Support.");
    struct Case {
        QString label;
        std::function<bool()> failsAsTold;
        QString title, text;
    };
    const std::vector<Case> cases{
        {"data not UTF-8", [&] { return openWithData(notUtf8); }, "Data file not read!", dataText.arg("latin.wqd", "it is not UTF-8 text")},
        {"data empty", [&] { return openWithData(empty); }, "Data file not read!", dataText.arg("empty.wqd", "it is empty")},
        {"data a folder", [&] { return openWithData(aFolder); }, "Data file not read!", dataText.arg("folder.wqd", "it is a folder")},
        {"data text without a record", [&] { return openWithData(noRecords); }, "Data file not read!",
         dataText.arg("blank.wqd", "it holds no payroll records")},
        {"data mixing line ends", [&] { return openWithData(mixed); }, "Data file not read!",
         dataText.arg("mixed.wqd", "it mixes line ends: line 2 ends with a line feed alone, where its other lines end "
                                   "with a carriage return and a line feed")},
        {"form of random bytes", [&] { return openForm(noise); }, "Damaged form!", formAlert.arg("Noise.ydl", "its last record has no end")},
        {"form cut short", [&] { return openForm(cut); }, "Damaged form!", formAlert.arg("Cut.ydl", "its last record has no end")},
        {"form without a page record", [&] { return openForm(pageless); }, "Damaged form!", formAlert.arg("Pageless.ydl", "it holds no page record")},
        {"configured form outside", [&] { return launchWith("Form=../Forms/941\nDataFile=payroll.wqd"); }, "Form not opened!",
         configAlert.arg("form", "../Forms/941")},
        {"configured data outside", [&] { return launchWith("Form=941\nDataFile=../payroll.wqd"); }, "Form not opened!",
         configAlert.arg("data file", "../payroll.wqd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        presenter.clear();
        EXPECT_TRUE(c.failsAsTold());
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, c.title);
        EXPECT_EQ(presenter.alerts()[0].text, c.text);
    }

    // A file the user may not read, as that user.
    const QString shut = folder + "/shut.wqd";
    ASSERT_TRUE(platform::writeFileAtomically(shut, "VER\t3.02\r\n"));
    QFile::setPermissions(shut, QFile::WriteOwner);
    testing_support::openToUnprivileged(folder);
    // The user's settings are that user's own, as they always are.
    testing_support::openToUnprivileged(platform::configFolder());
    if (QFileInfo::exists(platform::UserDefaults::standard().filePath()))
        testing_support::openToUnprivileged(platform::UserDefaults::standard().filePath());
    presenter.clear();
    const ChildOutcome unreadable = testing_support::runUnprivileged([&] {
        return openWithData(shut) && presenter.alerts().size() == 1
               && presenter.alerts()[0].text == dataText.arg("shut.wqd", "the system answered \u201CPermission denied\u201D");
    });
    EXPECT_NE(unreadable, ChildOutcome::Failed);
    EXPECT_NE(unreadable, ChildOutcome::Killed);

    // The sound files open without a word, and a read set is offered for review.
    presenter.clear();
    {
        ZPRFormWindowController window;
        ASSERT_TRUE(window.openWindowWithPath(form, good, true, 0));
        EXPECT_NE(window.startupPanel(), nullptr);
        window.returnFormWindow()->close();
    }
    EXPECT_TRUE(presenter.alerts().empty());
}

// A company list that does not read is kept aside as the history is, and the user hears why the
// company wizard comes up empty: one alert, whatever the damage.
TEST_F(StoreFailures, ADamagedCompanyListIsKeptAsideAndToldOnce)
{
    ZPRCompanyData& companies = ZPRCompanyData::sharedInstance();
    companies.initialize();
    companies.addCompany(ZPRCompanyData::newCompany("12-3456789"), true);
    ASSERT_TRUE(companies.writeCompanies());
    const QString path = ZPRCompanyData::companiesPath();
    const QByteArray whole = onDisk(path);
    const QString aside = QFileInfo(path).absolutePath() + "/Companies-unreadable-20250304-050607.plist";
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {{"cut", whole.left(whole.size() / 2)}, {"random", testing_support::randomBytes(1024, 3)}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(aside);
        presenter.clear();
        ASSERT_TRUE(platform::writeFileAtomically(path, c.bytes));
        ZPRCompanyData::resetSharedInstance();
        ShellServices::shared().loadCompanyStore();
        EXPECT_TRUE(ZPRCompanyData::sharedInstance().companies().empty());
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Company list not read!"});
        EXPECT_TRUE(presenter.alerts()[0].text.startsWith(QStringLiteral("The company list \"%1\" could not be read (").arg(path)));
        EXPECT_TRUE(presenter.alerts()[0].text.contains("It was kept as \"Companies-unreadable-20250304-050607.plist\""));
        EXPECT_EQ(onDisk(aside), c.bytes);
    }
}

// A full disk at each write the user did not start from a window of its own is told, and what
// was stored before stays: the company taken from a handed-over data file, and the settings
// (told once, not once for each setting).
TEST_F(StoreFailures, AFullDiskIsToldForTheHandedOverCompanyAndTheSettings)
{
    ZPRCompanyData& companies = ZPRCompanyData::sharedInstance();
    companies.initialize();
    bool known = false;
    wqd::storedCompany("12-3456789", known);
    ASSERT_TRUE(companies.writeCompanies());
    const QByteArray companiesBefore = onDisk(ZPRCompanyData::companiesPath());
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setString("kept", "before");
    const QByteArray defaultsBefore = onDisk(defaults.filePath());

    struct Case {
        const char* label;
        std::function<void()> write;
        QString title;
        QString textStart;
    };
    const std::vector<Case> cases{
        {"company of a hand-off",
         [&] {
             CompanyRecord& company = wqd::storedCompany("12-3456789", known);
             wqd::storeValue(company, QString(8 << 10, QLatin1Char('A')), "name");
             wqd::saveChangedCompany(known);
         },
         "Company not saved!", "The company information taken from the data file could not be saved (File too large)."},
        {"settings",
         [&] {
             defaults.setString("large", QString(16 << 10, QLatin1Char('x')));
             defaults.setString("larger", QString(32 << 10, QLatin1Char('y')));
         },
         "Settings not saved!", "The program's settings could not be saved ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        presenter.clear();
        EXPECT_EQ(testing_support::runOnFullDisk(4096, [&] {
                      c.write();
                      return presenter.alertTitles() == QStringList{c.title} && presenter.alerts()[0].text.startsWith(c.textStart);
                  }),
                  ChildOutcome::Succeeded);
    }
    EXPECT_EQ(onDisk(ZPRCompanyData::companiesPath()), companiesBefore);
    EXPECT_EQ(onDisk(defaults.filePath()), defaultsBefore);
}
