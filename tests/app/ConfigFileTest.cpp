// The launch configuration: reading KestrinConfig.ini, what the launch opens from it, names that
// try to leave the folder, and when the handed-over files go.
#include "tests/app/ConfigTestSupport.h"

#include "app/ZPRPreferencesWindowController.h"
#include "platform/SystemLog.h"

#include <unistd.h>

using namespace config_test;

namespace {

using Values = std::map<ZPRConfigFile::Field, QString>;

TEST_F(LaunchConfig, ReadingTable)
{
    using C = ZPRConfigFile;
    struct Case {
        const char* name;
        QByteArray text;
        Values expected;   // every other value stays empty
        bool history = false;
        bool read = true;   // false: refused as naming no key, and told
    };
    const Values formAndData{{C::Form, "941"}, {C::DataFile, "payroll.wqd"}};
    const std::vector<Case> cases{
        {"CR LF", "FORM=941\r\ndatafile=payroll.wqd\r\n", formAndData},
        {"LF CR", "FORM=941\n\rdatafile=payroll.wqd\n\r", formAndData},
        {"LF", "FORM=941\ndatafile=payroll.wqd\n", formAndData},
        {"CR", "FORM=941\rdatafile=payroll.wqd\r", formAndData},
        {"one line, no line end", "Form=941", {{C::Form, "941"}}},
        // The first line end that splits the file is the file's: the lone LF stays inside a line.
        {"mixed line ends", "Form=941\r\nDataFile=a.wqd\nKey=k", {{C::Form, "941"}, {C::DataFile, "a.wqd\nKey"}}},
        {"a further = ends the value", "Key=abc=def\nForm=W-2", {{C::Key, "abc"}, {C::Form, "W-2"}}},
        {"no = and a spaced key are no keys", "Form=941\nForm\n Form=bad\nForm =bad", {{C::Form, "941"}}},
        {"values are not trimmed", "Form= 941 \nCompany=", {{C::Form, " 941 "}}},
        {"the last of repeated keys wins", "Form=A\nForm=B\nform=C", {{C::Form, "C"}}},
        {"unknown keys are ignored", "Colour=blue\nVendorCode=QB\nProduct=x", {{C::VendorCode, "QB"}}},
        {"every key, any case",
         "mode=x\nFORM=f\nDataFile=d\ncompany=12-3456789\ncompanydir=cd\nHELPFILE=h\nstartdate=1\nEndDate=2\n"
         "vendorcode=v\nproductname=p\nKEY=k",
         {{C::Mode, "x"}, {C::Form, "f"}, {C::DataFile, "d"}, {C::Company, "12-3456789"}, {C::CompanyDir, "cd"},
          {C::HelpFile, "h"}, {C::StartDate, "1"}, {C::EndDate, "2"}, {C::VendorCode, "v"}, {C::ProductName, "p"},
          {C::Key, "k"}}},
        {"a byte-order mark is not part of the first key", "\xEF\xBB\xBF" "Form=941", {{C::Form, "941"}}},
        {"not UTF-8: no keys", "Form=941\n\xFF\xFE=x\n", {}, false, false},
        {"no key at all", "\r\n[Tallisk]\r\n", {}, false, false},
        {"Mode History in any case", "Mode=hIsToRy\nForm=941", {{C::Mode, "hIsToRy"}, {C::Form, "941"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZPRConfigFile::resetSharedInstance();
        archiveWindowsShown = 0;
        writeConfig(c.text);
        ZPRConfigFile& config = ZPRConfigFile::sharedInstance();
        presenter.clear();
        EXPECT_EQ(config.readConfigFile(), c.read);
        EXPECT_EQ(presenter.alertTitles(), c.read ? QStringList() : QStringList{"Form not opened!"});
        for (int field = 0; field < C::FieldCount; ++field) {
            const auto expected = c.expected.find(C::Field(field));
            EXPECT_EQ(config.value(C::Field(field)), expected == c.expected.end() ? QString() : expected->second)
                << "field " << field;
        }
        EXPECT_EQ(config.historyMode(), c.history);
        EXPECT_EQ(archiveWindowsShown, c.history ? 1 : 0);
    }
}

TEST_F(LaunchConfig, AReadKeepsWhatTheFileDoesNotNameAndHistoryModeStays)
{
    ZPRConfigFile& config = ZPRConfigFile::sharedInstance();
    EXPECT_FALSE(config.readConfigFile());   // no file yet
    writeConfig("Form=941\nDataFile=a.wqd\nMode=History");
    ASSERT_TRUE(config.readConfigFile());
    writeConfig("DataFile=b.wqd\nMode=Normal");
    ASSERT_TRUE(config.readConfigFile());
    EXPECT_EQ(config.form(), "941");
    EXPECT_EQ(config.dataFile(), "b.wqd");
    EXPECT_TRUE(config.historyMode());
    QFile::remove(ZPRConfigFile::configFilePath());
    EXPECT_FALSE(config.readConfigFile());
    EXPECT_EQ(config.dataFile(), "b.wqd");
}

TEST_F(LaunchConfig, TheLaunchOpensTheNamedFormWithItsDataFile)
{
    struct Case {
        QByteArray config;
        QString form;   // in the Forms folder
        QString wqd;    // in the configuration folder; empty: none
    };
    const std::vector<Case> cases{
        {"FORM=941\r\ndatafile=payroll.wqd\r\n", "941.ydl", "payroll.wqd"},
        {"Form=941.ydl\nDataFile=payroll.wqd", "941.ydl", "payroll.wqd"},
        {"Form=W-2", "W-2.ydl", ""},
        {"Form=1099-NEC.YDL\nDataFile=", "1099-NEC.YDL", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.toStdString());
        restart();
        writeConfig(c.config);
        if (!c.wqd.isEmpty())
            put(c.wqd);
        ASSERT_TRUE(launch());
        ASSERT_EQ(windows().size(), 1u);
        EXPECT_EQ(windows()[0]->returnPathToForm(), forms + c.form);
        EXPECT_EQ(windows()[0]->returnPathToWQD(), c.wqd.isEmpty() ? QString() : inFolder(c.wqd));
        EXPECT_EQ(previousFormsAsked, 0);
    }
}

TEST_F(LaunchConfig, WithoutAFormThePreviousRunsFormsOpenAndInHistoryModeNothing)
{
    writeConfig("VendorCode=QB");
    ASSERT_TRUE(launch());
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(previousFormsAsked, 1);

    writeConfig("Mode=History\nForm=941");
    restart();
    ASSERT_TRUE(launch());
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(archiveWindowsShown, 1);
    // A configuration handed over while the program runs opens its form, also in history mode.
    delegate->openFile(QStringLiteral("/anywhere/else.INI"));
    EXPECT_EQ(archiveWindowsShown, 2);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0]->returnPathToForm(), forms + "941.ydl");
}

TEST_F(LaunchConfig, NamesThatLeaveTheirFolderAreRefusedAndNothingOpens)
{
    const QString outside = testing_support::makeTempFolder(QStringLiteral("outside"));
    shell_test::writeFile(outside + "/payroll.wqd");
    const QString up = QDir(folder).relativeFilePath(outside);
    const QStringList lines{
        "Form=../Forms/941",      "Form=/etc/passwd", "Form=sub/941", "Form=..",
        "DataFile=" + up + "/payroll.wqd", "DataFile=..\\payroll.wqd", "DataFile=pay..wqd", "DataFile=/tmp/x.wqx",
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        restart();
        presenter.clear();
        const QString config = line.startsWith("Form") ? line + "\nDataFile=" + up + "/payroll.wqd" : "Form=941\n" + line;
        writeConfig(config.toUtf8());
        put("payroll.wqd");
        ASSERT_TRUE(launch());
        EXPECT_TRUE(windows().empty());
        EXPECT_EQ(previousFormsAsked, 0);
        // The user is told, and no decryption was tried.
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Form not opened!"});
        // No window opens from it, so its own files go; nothing outside the folder is touched.
        EXPECT_FALSE(QFileInfo::exists(ZPRConfigFile::configFilePath()));
        EXPECT_TRUE(QFileInfo::exists(outside + "/payroll.wqd"));
        EXPECT_TRUE(QFileInfo::exists(inFolder("payroll.wqd")));
    }
    const auto log = platform::readWholeFile(platform::systemLogPath());
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->contains("The launch configuration's Form is not a file name inside its folder; nothing is opened."));
    EXPECT_TRUE(log->contains("The launch configuration's DataFile is not a file name inside its folder; nothing is opened."));
}

// Closed by its close box or by quitting, which closes every window as its close box would.
TEST_F(LaunchConfig, TheFilesGoWhenTheWindowOpenedFromThemClosesUnlessTheyAreKept)
{
    for (const bool quit : {false, true})
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(testing::Message() << (quit ? "quit" : "close box") << (keep ? ", dontDeleteWQD" : ", removed"));
            restart();
            platform::UserDefaults::standard().setString("dontDeleteWQD", keep ? "1" : "0");
            writeConfig("Form=W-2\nDataFile=payroll.wqd");
            put("payroll.wqd");
            put("unrelated.wqd");
            ASSERT_TRUE(launch());
            ASSERT_EQ(windows().size(), 1u);
            ZPRFormWindowController* configured = windows()[0].get();
            ZPRFormWindowController* other = ZPRMainLoops::sharedInstance().openForm(forms + "941.ydl");
            ASSERT_TRUE(other);
            // What the program keeps of the hand-off is its user's alone.
            for (const QString& name : {QStringLiteral("KestrinConfig.ini"), QStringLiteral("payroll.wqd")})
                EXPECT_EQ(QFile::permissions(inFolder(name)) & ~(QFile::ReadUser | QFile::WriteUser),
                          QFile::ReadOwner | QFile::WriteOwner) << qPrintable(name);

            if (quit) {
                int closed = 0;
                for (const auto& window : windows())
                    QObject::connect(window.get(), &ZPRFormWindowController::windowClosed, [&closed] { ++closed; });
                delegate->requestQuit();
                ASSERT_TRUE(delegate->isQuitting());
                shell_test::deliverDeferredDeletes();
                EXPECT_EQ(closed, 2);
            } else {
                // Another window's close leaves the data file that the W-2 set reads again when it is filed.
                closeWindow(other);
                EXPECT_EQ(windows().size(), 1u);
                EXPECT_EQ(folderEntries(), (QStringList{"KestrinConfig.ini", "payroll.wqd", "unrelated.wqd"}));
                closeWindow(configured);
            }
            EXPECT_TRUE(windows().empty());
            const QStringList left = keep ? QStringList{"KestrinConfig.ini", "payroll.wqd", "unrelated.wqd"}
                                          : QStringList{"unrelated.wqd"};
            EXPECT_EQ(folderEntries(), left);
        }
}

// A configuration an earlier run left behind names a data file that is gone: the user is told,
// no empty set opens, and the configuration goes.
TEST_F(LaunchConfig, AConfigurationWhoseDataFileIsMissingIsToldAndOpensNothing)
{
    for (const char* data : {"payroll.wqd", "payroll.wqx"}) {
        SCOPED_TRACE(data);
        restart();
        presenter.clear();
        writeConfig(QByteArray("Form=941\nDataFile=") + data);
        ASSERT_TRUE(launch());
        EXPECT_TRUE(windows().empty());
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Data file not read!");
        EXPECT_EQ(presenter.alerts()[0].text,
                  QString("The data file \"%1\" could not be read: there is no such file. The form is not opened.").arg(data));
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

TEST_F(LaunchConfig, FilesThatNoWindowHoldsGoWhenThatIsKnownOrAtTheNextRead)
{
    // The form set could not be read: its window is dropped, and the files go at once.
    NotingController::s_openAnswer = false;
    writeConfig("Form=941\nDataFile=a.wqd");
    put("a.wqd");
    ASSERT_TRUE(launch());
    EXPECT_TRUE(windows().empty());
    EXPECT_TRUE(folderEntries().isEmpty());

    // History mode opens no window at launch; the next configuration handed over ends the first.
    NotingController::s_openAnswer = true;
    restart();
    writeConfig("Mode=History\nForm=941\nDataFile=a.wqd");
    put("a.wqd");
    ASSERT_TRUE(launch());
    EXPECT_EQ(folderEntries(), (QStringList{"KestrinConfig.ini", "a.wqd"}));
    writeConfig("Form=941\nDataFile=b.wqd");
    put("b.wqd");
    delegate->openFile(QStringLiteral("KestrinConfig.ini"));
    EXPECT_EQ(folderEntries(), (QStringList{"KestrinConfig.ini", "b.wqd"}));
    ASSERT_EQ(windows().size(), 1u);
    closeWindow(windows()[0].get());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(LaunchConfig, TheVendorCodeReachesTheFormWindow)
{
    const auto& vendorCode = FormWindowServices::shared().launchVendorCode;
    ASSERT_TRUE(vendorCode);
    EXPECT_EQ(vendorCode(), QString());
    writeConfig("VendorCode=QB2024");
    ASSERT_TRUE(ZPRConfigFile::sharedInstance().readConfigFile());
    EXPECT_EQ(vendorCode(), "QB2024");
}

} // namespace

// A hand-off folder that is a symbolic link, or a folder of another user, is refused with a log
// line: nothing in it is read, and nothing is removed through it, also when the folder is
// replaced by a link while a window opened from it is still open.
TEST_F(LaunchConfig, AHandOffFolderThatIsALinkOrAnotherUsersIsRefusedAndNothingIsRemovedThroughIt)
{
    const QString target = testing_support::makeTempFolder(QStringLiteral("elsewhere"));
    const auto fillTarget = [&] {
        shell_test::writeFile(target + "/KestrinConfig.ini", "Form=941\nDataFile=payroll.wqd");
        shell_test::writeFile(target + "/payroll.wqd", "data");
    };
    const QStringList kept{"KestrinConfig.ini", "payroll.wqd"};
    const auto logText = [] { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); };

    // Linked before the start.
    fillTarget();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(target, folder));
    EXPECT_TRUE(launch());
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), kept);
    EXPECT_TRUE(logText().contains(QStringLiteral("The hand-off folder %1 is refused, because it is a symbolic link; "
                                                  "nothing in it is read or removed.").arg(folder)));

    // Read from a real folder, which is then replaced by a link before the window closes.
    restart();
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeConfig("Form=941\nDataFile=payroll.wqd");
    put("payroll.wqd");
    ASSERT_TRUE(launch());
    ASSERT_EQ(windows().size(), 1u);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    fillTarget();
    ASSERT_TRUE(QFile::link(target, folder));
    closeWindow(windows()[0].get());
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), kept);

    // A real folder of another user.
    if (geteuid() == 0) {
        restart();
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeConfig("Form=941\nDataFile=payroll.wqd");
        put("payroll.wqd");
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), testing_support::kUnprivilegedId, testing_support::kUnprivilegedId), 0);
        EXPECT_TRUE(launch());
        EXPECT_TRUE(windows().empty());
        EXPECT_EQ(folderEntries(), kept);
        EXPECT_TRUE(logText().contains("because it is not owned by the user"));
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    }
}

namespace {

// Each refused hand-off is told by one alert naming what was refused, at the start and when it is
// handed to the running program; nothing opens from it, and what the program may remove of it goes.
TEST_F(LaunchConfig, EachRefusedHandOffIsToldOnceNamingWhatWasRefused)
{
    const QString elsewhere = testing_support::makeTempFolder(QStringLiteral("elsewhere"));
    const QString refusedFolder = QStringLiteral("The hand-off folder \"%1\" is refused, because %2, so nothing in it is "
                                                 "read or removed. Please contact Technical Support.");
    const QString emptyConfig = QStringLiteral("The launch configuration \"KestrinConfig.ini\" is empty or not UTF-8 "
                                               "text, so nothing is opened from it. Please contact Technical Support.");
    struct Case {
        const char* label;
        std::function<void()> prepare;
        QString text;
        QStringList left;   // in the hand-off folder afterwards (through a link: in its target)
    };
    const auto linked = [&] {
        shell_test::writeFile(elsewhere + "/KestrinConfig.ini", "Form=941\nDataFile=payroll.wqd");
        shell_test::writeFile(elsewhere + "/payroll.wqd", "data");
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QFile::link(elsewhere, folder));
    };
    const auto fileInPlace = [&] {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        shell_test::writeFile(folder, "not a folder");
    };
    std::vector<Case> cases{
        {"a link", linked, refusedFolder.arg(folder, "it is a symbolic link"), {"KestrinConfig.ini", "payroll.wqd"}},
        {"a file in place of the folder", fileInPlace, refusedFolder.arg(folder, "it is not a folder"), {}},
        {"an empty configuration", [&] { writeConfig(""); put("payroll.wqd"); }, emptyConfig, {"payroll.wqd"}},
        {"a configuration of no key", [&] { writeConfig("\r\n[Payroll]\r\n"); }, emptyConfig, {}},
    };
    if (geteuid() == 0)
        cases.push_back({"another user's folder",
                         [&] {
                             writeConfig("Form=941\nDataFile=payroll.wqd");
                             put("payroll.wqd");
                             ASSERT_EQ(chown(QFile::encodeName(folder).constData(), testing_support::kUnprivilegedId,
                                             testing_support::kUnprivilegedId), 0);
                         },
                         refusedFolder.arg(folder, "it is not owned by the user"), {"KestrinConfig.ini", "payroll.wqd"}});
    for (const bool running : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << (running ? ", handed to the running program" : ", at the start"));
            restart();
            QFile::remove(folder);
            QDir(folder).removeRecursively();
            QDir(elsewhere).removeRecursively();
            QDir().mkpath(elsewhere);
            QDir().mkpath(folder);
            if (running) {
                ASSERT_TRUE(launch());
            }
            c.prepare();
            presenter.clear();
            if (running) {
                delegate->openFile(folder + "/KestrinConfig.ini");
            } else {
                ASSERT_TRUE(launch());
            }
            EXPECT_TRUE(windows().empty());
            EXPECT_EQ(presenter.alertTitles(), QStringList{"Form not opened!"});
            if (!presenter.alerts().empty()) {
                EXPECT_EQ(presenter.alerts()[0].text, c.text);
            }
            const QString seen = QFileInfo(folder).isSymLink() ? elsewhere : folder;
            EXPECT_EQ(QFileInfo(seen).isDir() ? QDir(seen).entryList(QDir::Files, QDir::Name) : QStringList(), c.left);
            if (geteuid() == 0) {
                EXPECT_EQ(chown(QFile::encodeName(folder).constData(), 0, 0), 0);
            }
        }
    }
    QFile::remove(folder);
    QDir().mkpath(folder);
}

// A hand-off made while the start waits on an alert, before or after it read the configuration
// (the second is taken at once, before a third could write over it), opens after the first, each
// with its own data file; a quit before they open removes their files.
TEST_F(LaunchConfig, AHandOffMadeWhileTheStartWaitsOnAnAlertOpensAfterTheFirst)
{
    const auto handOffAgain = [this] {
        writeConfig("Form=W-2\nDataFile=second.wqd\nVendorCode=QB2");
        put("second.wqd");
        delegate->openFile(QStringLiteral("KestrinConfig.ini"));
    };
    enum Moment { BeforeTheRead, WhileTheFirstOpens, ThenAQuit };
    for (const Moment moment : {BeforeTheRead, WhileTheFirstOpens, ThenAQuit}) {
        SCOPED_TRACE(moment);
        restart();
        ShellServices& s = ShellServices::shared();
        // A launch step, or the first window's open, that waits on an alert while the second comes.
        s.loadCompanyStore = [&] {
            if (moment == BeforeTheRead || moment == ThenAQuit)
                handOffAgain();
            if (moment == ThenAQuit)
                delegate->requestQuit();
        };
        QStringList vendorCodes;
        bool handedOff = false;
        NotingController::s_whileOpening = [&] {
            vendorCodes << FormWindowServices::shared().launchVendorCode();
            if (moment == WhileTheFirstOpens && !std::exchange(handedOff, true))
                handOffAgain();
        };
        writeConfig("Form=941\nDataFile=first.wqd\nVendorCode=QB1");
        put("first.wqd");

        const bool launched = launch();
        NotingController::s_whileOpening = {};
        s.loadCompanyStore = {};
        if (moment == ThenAQuit) {
            EXPECT_FALSE(launched);
            EXPECT_TRUE(windows().empty());
            EXPECT_TRUE(folderEntries().isEmpty());
            continue;
        }
        ASSERT_TRUE(launched);
        ASSERT_EQ(windows().size(), 2u);
        EXPECT_EQ(windows()[0]->returnPathToForm(), forms + "941.ydl");
        EXPECT_EQ(windows()[0]->returnPathToWQD(), inFolder("first.wqd"));
        EXPECT_EQ(windows()[1]->returnPathToForm(), forms + "W-2.ydl");
        EXPECT_EQ(windows()[1]->returnPathToWQD(), inFolder("second.wqd"));
        EXPECT_EQ(vendorCodes, (QStringList{"QB1", "QB2"}));
        EXPECT_TRUE(presenter.alerts().empty());
        // Each window's close removes its own data file; the configuration goes with the last.
        closeWindow(windows()[0].get());
        EXPECT_EQ(folderEntries(), (QStringList{"KestrinConfig.ini", "second.wqd"}));
        closeWindow(windows()[0].get());
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

// With the preference that reopens the open forms at start, a set opened from a hand-off is not
// stored at quit: its data file is gone by the next start, which would reopen it empty.
TEST_F(LaunchConfig, ASetOpenedFromAHandOffIsNotReopenedAtTheNextStart)
{
    ShellServices& s = ShellServices::shared();
    s.saveFormsForRestore = &ZPRPreferencesWindowController::saveFormsForRestore;
    s.restoreForms = &ZPRPreferencesWindowController::restoreForms;
    platform::UserDefaults::standard().setInteger("restoreFormsFromPreviousSession", 1);
    ASSERT_TRUE(QDir().mkpath(forms));
    shell_test::writeFile(forms + "941.ydl");
    shell_test::writeFile(forms + "W-3.ydl");
    writeConfig("Form=941\nDataFile=payroll.wqd");
    put("payroll.wqd");
    ASSERT_TRUE(launch());
    ASSERT_EQ(windows().size(), 1u);
    ASSERT_TRUE(ZPRMainLoops::sharedInstance().openForm(forms + "W-3.ydl"));
    delegate->requestQuit();
    shell_test::deliverDeferredDeletes();
    EXPECT_TRUE(folderEntries().isEmpty());

    restart();
    ASSERT_TRUE(launch());
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0]->returnPathToForm(), forms + "W-3.ydl");
    EXPECT_EQ(windows()[0]->returnPathToWQD(), QString());
}

} // namespace
