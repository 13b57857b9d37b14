// The e-file run of a set against a stand-in upload client that ends as each test tells it: the
// package it is handed, its arguments and environment, the history entry of a confirmed upload
// only, and no work file left on any way out.
#include "tests/efile/FilingFixture.h"

#include "base/DirectoryLocations.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFileSigningStep.h"
#include "form/ZPRForm.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace filing_fixture;

namespace {

// Records what the e-filer asks of the signing window.
class FakeSigning : public ZPREFileSigningStep {
public:
    // Only counts. With no real window, efileForm returns while the filing still waits, and the
    // test plays the signer's answer itself through startEFileProcess or abortEFileProcess.
    void openSigningWindow(QWidget*) override { ++opened; }
    qint64 getResult(ZPREFiling* c) override
    {
        // Kept so that a test can check that the e-filer passed itself; the -10 returned below is
        // what signatureResult() gives while the signature is awaited.
        caller = c;
        return -10;
    }
    void cancelRunOf(ZPREFiling*) override {}
    int opened = 0;
    ZPREFiling* caller = nullptr;
};

class EFileRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        // The shared manager outlives a test, so without this the history held in memory would
        // carry over into the next one.
        ZPRArchiveManager::resetSharedInstance();
        storeFilingCompany();
        folder = testing_support::makeTempFolder(QStringLiteral("client"));
        client = folder + "/sendwick";
        // A private copy, because the side files take their names from the client's path; a shared
        // one would mix the reports of different tests.
        ASSERT_TRUE(QFile::copy(QStringLiteral(SENDWICK_STANDIN), client));
        QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::UserDefaults::standard().setString(ZPREFiling::kSendwickPathSetting, client);
        // Both hooks capture this fixture and sit in a process-wide object, so TearDown must clear
        // them before the fixture is destroyed. They are evaluated when called: a test may still
        // change logging after SetUp.
        ZPREFilingServices::shared().signingStep = [this]() -> ZPREFileSigningStep* { return &signing; };
        ZPREFilingServices::shared().enableEfileLogging = [this] { return logging; };
    }
    void TearDown() override { ZPREFilingServices::shared() = {}; }

    // A failed ASSERT here leaves only this helper: the test is marked as failed but runs on with
    // the old script or none.
    void script(const QByteArray& text) { ASSERT_TRUE(platform::writeFileAtomically(client + ".script", text)); }
    QString report() const { return QString::fromUtf8(fileBytes(client + ".report")); }
    // The "(none)" entry keeps a payload that is missing or unreadable apart from an archive that
    // opens but is empty.
    QStringList payloadEntries() const { return platform::zipEntryNames(client + ".payload").value_or(QStringList{"(none)"}); }

    // Gives the e-filer its set, EIN, vendor code and title, but no form state: a test that needs
    // one sets it afterwards. The set must have at least one page, since the title comes from the
    // first.
    void prepare(ZPREFiling& efiler, const PageSet& set)
    {
        // The history keeps a copy of each form file.
        for (ZPRForm* page : set.pages) {
            page->pathToForm = folder + "/" + page->fileName;
            platform::writeFileAtomically(page->pathToForm, "form");
        }
        efiler.setFormSet(set.pages);
        efiler.setEin(QStringLiteral("12-3456789"));
        efiler.setVendorCode(QStringLiteral("ZEL318"));
        efiler.setFormTitle(set.pages.first()->secondaryTitle);
    }

    // Nothing of a run is left: no work folder, no configuration.
    void expectNoWorkFiles()
    {
        // NoDotAndDotDot is needed because the folder's own dot entries would otherwise count as
        // content; Hidden makes a leftover dot file fail the check too.
        EXPECT_TRUE(QDir(ZPRArchiveManager::pathToWorkDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_FALSE(QFileInfo::exists(*DirectoryLocations::efileClientConfigurationPath()));
    }

    platform::ScriptedPresenter presenter;
    FakeSigning signing;
    bool logging = false;
    QString folder, client;
};

TEST_F(EFileRun, OnlyAnUploadTheClientConfirmsIsArchivedAsEFiled)
{
    struct Case {
        const char* script;
        bool filed;
        const char* told;   // the informative text of the alert, when there is one
    };
    // Filing takes both a non-empty KFID and a normal exit with 0. The second row has a good
    // status but exits with 1, the fifth exits with 0 but has an empty KFID, and neither is filed.
    // The last row has a good status too, but the client dies by a signal the program did not ask
    // for.
    const Case cases[] = {
        {"status KFID = K123, Invoice = 45.50\nexit 0\n", true, nullptr},
        {"status KFID = K123, Invoice = 45.50\nexit 1\n", false, "KFID = K123, Invoice = 45.50"},
        {"status CANCELLED\nexit 0\n", false, "CANCELLED"},
        {"status ERROR - Session key error\nexit 1\n", false, "ERROR - Session key error"},
        {"status KFID = , Invoice = 0.00\nexit 0\n", false, "KFID = , Invoice = 0.00"},
        {"exit 0\n", false, "The Kestrin eFile client reported no result."},
        {"status KFID = K123, Invoice = 45.50\nsignal 9\n", false, "The Kestrin eFile client ended unexpectedly."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ZPRArchiveManager::resetSharedInstance();
        // The entry has to go from the disk as well as from memory; otherwise the one filed by the
        // first row would be read back and counted in the second.
        QFile::remove(ZPRArchiveManager::pathToHistoryDir() + "/history.plist");
        presenter.clear();
        script(c.script);
        PageSet set = w2Set();
        // A new e-filer for each row, so that lastError() and lastFiled() can only come from this
        // run.
        ZPREFiling efiler;
        prepare(efiler, set);
        efiler.efileForm(1);

        // Fetched after the run; the reference belongs to the current shared instance and must not
        // be used past the next reset.
        const QList<HistoryEntry>& history = ZPRArchiveManager::sharedInstance().history();
        if (c.filed) {
            ASSERT_EQ(history.size(), 1);
            EXPECT_EQ(history[0].status, "EFiled");
            // The history holds the plain name, with the ampersand unescaped and the accented
            // letter intact.
            EXPECT_EQ(history[0].company, "Smith & Sons \u00E9");
            EXPECT_EQ(efiler.lastError(), 0);
            // The clerk is told the return went, and its identifier.
            ASSERT_EQ(presenter.alerts().size(), 1u);
            EXPECT_EQ(presenter.alerts()[0].title, "The return was e-filed.");
            EXPECT_TRUE(presenter.alerts()[0].text.contains("Its filing identifier is K123.")) << presenter.alerts()[0].text.toStdString();
            // Fatal on purpose, since the next line dereferences the result.
            ASSERT_TRUE(efiler.lastFiled());
            EXPECT_EQ(efiler.lastFiled()->identifier, "K123");
        } else {
            EXPECT_TRUE(history.isEmpty());
            EXPECT_EQ(efiler.lastError(), -1);
            ASSERT_EQ(presenter.alerts().size(), 1u);
            EXPECT_EQ(presenter.alerts()[0].title, "The filing was not e-filed.");
            // A client that exits by itself has its status line shown word for word. Death by a
            // signal takes precedence: the last row wrote a status, yet the alert speaks of the
            // unexpected end.
            EXPECT_EQ(presenter.alerts()[0].text, c.told);
        }
        expectNoWorkFiles();
    }
}

// A click on E-File and a key made while the client runs reach the program's queue; once the
// client has ended they are dropped: one upload, one entry. A quit signal that comes while it
// runs ends the client at once, and only an upload it had confirmed is kept.
TEST_F(EFileRun, WhatComesWhileTheClientRunsStartsNoSecondFilingAndAQuitEndsTheClient)
{
    // The sleep keeps the client alive long enough for the other thread to notice its report and
    // post the events during the run.
    script("status KFID = K123, Invoice = 45.50\nsleep 1500\n");
    PageSet set = w2Set();
    ZPREFiling efiler;
    prepare(efiler, set);
    QPushButton button(QStringLiteral("E-File"));
    button.show();
    button.setFocus();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        efiler.efileForm(1);
    });
    // efileForm holds the main thread until the client ends, so the input has to come from another
    // thread; postEvent may be called from any thread. The wait for the report, which shows that
    // the client has started, is bounded at 500 x 10 ms, about 5 seconds.
    std::thread user([&] {
        for (int i = 0; i < 500 && !QFileInfo::exists(client + ".report"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const QPointF at(5, 5);
        // A push button emits clicked on the release that follows a press, so both events are
        // needed. The same goes for the Space key below; half a pair would leave clicks at 0
        // whatever the run did.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(&button, new QMouseEvent(type, at, button.mapToGlobal(at), Qt::LeftButton,
                                                                 Qt::LeftButton, Qt::NoModifier));
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(&button, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    });
    efiler.efileForm(1);
    // Joined before the queue is processed, so that all four events have been posted by then. A
    // count of 0 after processEvents then means they were dropped, not that they were still to
    // come.
    user.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(fileBytes(client + ".runs"), "run\n");
    ASSERT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 1);
    // What the user does afterwards is acted on as ever.
    script("status ERROR - Session key error\nexit 1\n");
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(fileBytes(client + ".runs"), "run\nrun\n");

    // The quit: a byte on the quit descriptor, as the program's signal handler writes it.
    int quit[2];
    // A connected pair: the test writes into quit[0] as the signal handler would, and the run
    // watches quit[1].
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quit), 0);
    platform::setQuitSignalDescriptor(quit[1]);
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        ZPRArchiveManager::resetSharedInstance();
        QFile::remove(ZPRArchiveManager::pathToHistoryDir() + "/history.plist");
        presenter.clear();
        // The 60 second sleep is twice the 30 second limit checked below, so a run that waited for
        // the client to finish by itself cannot pass.
        script(confirmed ? "status KFID = K9, Invoice = 1.00\nsleep 60000\n" : "sleep 60000\n");
        // The previous run's report would otherwise let the thread send the quit before this
        // client has started.
        QFile::remove(client + ".report");
        // The signal comes once the client runs, and has confirmed the upload where it does.
        const QString status = ZPREFiling::pathToASF() + "/efileResponse.txt";
        std::thread logout([&] {
            // In the confirmed round the report is not enough: the quit must also wait until the
            // response file has content, or the client could be ended before it has confirmed
            // anything.
            for (int i = 0; i < 500 && !(QFileInfo::exists(client + ".report") && (!confirmed || QFileInfo(status).size() > 0)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const char byte = 1;
            EXPECT_EQ(::write(quit[0], &byte, 1), 1);
        });
        QElapsedTimer clock;
        clock.start();
        efiler.efileForm(1);
        logout.join();
        EXPECT_LT(clock.elapsed(), 30000) << "the run waited for the client";
        // The byte stays for the program's loop, which quits.
        char byte = 0;
        // MSG_DONTWAIT turns a missing byte into a failure instead of a hang. Reading it here also
        // empties the socket, so the second round does not begin with a quit already pending.
        EXPECT_EQ(::recv(quit[1], &byte, 1, MSG_DONTWAIT), 1);
        // A quit shows no alert in either round, not even the usual notice of a successful filing.
        EXPECT_TRUE(presenter.alerts().empty()) << presenter.alertTitles().join(", ").toStdString();
        EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), confirmed ? 1 : 0);
        EXPECT_EQ(efiler.lastError(), confirmed ? 0 : -1);
        expectNoWorkFiles();
    }
    // Unset before the sockets are closed, so that later runs do not watch a closed or reused
    // descriptor number.
    platform::setQuitSignalDescriptor(-1);
    ::close(quit[0]);
    ::close(quit[1]);
}

TEST_F(EFileRun, TheClientGetsItsPathTheLoggingSwitchTheConfigurationAndThePayload)
{
    script("status KFID = K1, Invoice = 1.00\n");
    logging = true;
    PageSet set = w2Set();
    ZPREFiling efiler;
    prepare(efiler, set);
    efiler.efileForm(1);
    ASSERT_EQ(efiler.lastError(), 0);
    // prepare() sets no state, so "FE" was filled in by the run itself.
    EXPECT_EQ(efiler.formState(), "FE");

    const QStringList lines = report().split('\n', Qt::SkipEmptyParts);
    // The client sees two arguments, its own path and "1", and its standard input is already at
    // its end, so it cannot wait for typing.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"argc=2", "arg=" + client, "arg=1", "stdin=end"}));
    const QStringList allowed = {"HOME", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
                                 "QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"};
    for (const QString& line : lines.mid(4)) {
        // Drops the four-character prefix in front of the variable's name; only names are
        // compared, not values.
        const QString name = line.mid(4);
        // XDG_CONFIG_HOME passes by the pattern, while XDG_RUNTIME_DIR does not end in _HOME and
        // needs its place in the list. Anything else inherited from the program's environment
        // fails.
        EXPECT_TRUE(allowed.contains(name) || (name.startsWith("XDG_") && name.endsWith("_HOME"))) << line.toStdString();
    }

    // The configuration, byte for byte; its paths lie in the run's private folder.
    const QString config = QString::fromLatin1(fileBytes(client + ".cfg"));
    // The e-filer still knows the header's path after the run, although the folder is gone by
    // then; this is how the test learns the folder's name.
    const QString work = QFileInfo(efiler.pathToHeaderFile()).path();
    EXPECT_EQ(QFileInfo(work).path(), ZPRArchiveManager::pathToWorkDir());
    const QString support = ZPREFiling::pathToASF();
    // Lines end in a bare carriage return. The header and payload lie in the folder that is
    // removed after the run, the log and the response in the support folder, which stays.
    EXPECT_EQ(config, "<config>\r\t<id>\r\t\t<ein value=\"12-3456789\" />\r\t\t<vendor value=\"ZEL318\" />\r"
                      "\t\t<isTest value=\"false\" />\r\t</id>\r\t<files>\r"
                      "\t\t<header value=\"" + work + "/header.xml\" />\r"
                      "\t\t<payload value=\"" + work + "/payload.zip\" />\r"
                      "\t\t<enablelogging value=\"true\" />\r"
                      "\t\t<logfilepath value=\"" + support + "/efilelog.txt\" />\r"
                      "\t\t<outputfilepath value=\"" + support + "/efileResponse.txt\" />\r"
                      "\t</files>\r</config>\r");
    EXPECT_TRUE(fileBytes(client + ".header").startsWith("<"));
    EXPECT_EQ(payloadEntries(), QStringList{"efile_content.xml"});
    // Neither the group nor others may read the client's response.
    EXPECT_EQ(QFileInfo(support + "/efileResponse.txt").permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    expectNoWorkFiles();
}

TEST_F(EFileRun, A941WaitsForItsSignatureWhichTravelsInThePayloadOfThatRunOnly)
{
    script("status KFID = K7, Invoice = 2.00\n");
    PageSet set = quarterlySet();
    ZPREFiling efiler;
    prepare(efiler, set);
    efiler.efileForm(1);
    // The signing window is open; nothing is written until it answers.
    EXPECT_EQ(signing.opened, 1);
    EXPECT_EQ(signing.caller, &efiler);
    EXPECT_EQ(efiler.signatureResult(), -10);
    EXPECT_FALSE(QFileInfo::exists(client + ".report"));
    EXPECT_TRUE(QDir(ZPRArchiveManager::pathToWorkDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));

    // Resumes the filing that efileForm left waiting, now with the signature's bytes;
    // signatureResult() goes from -10 to 1.
    efiler.startEFileProcess(1, QByteArray("\x89PNG signature"));
    ASSERT_EQ(efiler.lastError(), 0);
    EXPECT_EQ(efiler.signatureResult(), 1);
    EXPECT_EQ(payloadEntries(), (QStringList{"efileSignature.png", "efile_content.xml"}));   // in name order
    const QString work = QFileInfo(efiler.pathToHeaderFile()).path();
    EXPECT_TRUE(fileBytes(client + ".cfg").contains(
        ("\t\t<EfileSignatureFile value=\"" + work + "/ZPR_Payload/efileSignature.png\" />\r").toUtf8()));
    expectNoWorkFiles();

    // The next run of the same e-filer, of a set that is not signed, carries no signature.
    PageSet w2 = w2Set();
    // The same e-filer is prepared again without being cleared, so a signature kept from the 941
    // run would show up in this payload.
    prepare(efiler, w2);
    efiler.efileForm(1);
    ASSERT_EQ(efiler.lastError(), 0);
    EXPECT_EQ(payloadEntries(), QStringList{"efile_content.xml"});
    EXPECT_FALSE(fileBytes(client + ".cfg").contains("EfileSignatureFile"));
    // One entry for the 941 and one for the W-2; the history is not reset in between.
    EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 2);

    // A cancelled signature writes nothing.
    QFile::remove(client + ".report");
    efiler.setFormSet(set.pages);
    efiler.efileForm(1);
    efiler.abortEFileProcess(QStringLiteral("User cancelled efile signature process."));
    EXPECT_EQ(efiler.lastError(), -1);
    EXPECT_EQ(efiler.lastErrorReason(), "User cancelled efile signature process.");
    EXPECT_FALSE(QFileInfo::exists(client + ".report"));
}

TEST_F(EFileRun, AStateFormWhoseTitleNames941IsNotSignedAndKeepsItsState)
{
    script("status KFID = K8, Invoice = 2.00\n");
    PageSet set = quarterlySet();
    // Only the form type changes; the titles still name 941. The decision to ask for a signature
    // must therefore not rest on the title alone.
    for (ZPRForm* page : set.pages)
        page->dcnData.formType = 1;
    ZPREFiling efiler;
    prepare(efiler, set);
    efiler.setFormState(QStringLiteral("OR"));
    efiler.efileForm(1);
    EXPECT_EQ(signing.opened, 0);
    EXPECT_EQ(efiler.formState(), "OR");
    EXPECT_EQ(efiler.lastError(), 0);
    // efileForm was given 1 here as well, so the client's argument is not simply that number
    // passed on: this state form gets 0 where the W-2 run gets 1.
    EXPECT_TRUE(report().contains("arg=0\n"));
}

TEST_F(EFileRun, AClientThatIsNoProgramStopsTheRunAndAnOldConfigurationGoes)
{
    const QString notExecutable = folder + "/plain";
    ASSERT_TRUE(platform::writeFileAtomically(notExecutable, "#!/bin/sh\n"));
    // Nothing at the path, a file without execute permission, and a folder. The folder matters
    // because its execute bit only means it may be entered, so a check of permissions alone would
    // accept it.
    for (const QString& path : {folder + "/missing", notExecutable, folder}) {
        SCOPED_TRACE(path.toStdString());
        presenter.clear();
        // A configuration an ended program left behind (another company's, maybe).
        const QString config = *DirectoryLocations::efileClientConfigurationPath();
        // The configuration lies outside the run's work folder, so removing that folder would not
        // take it along. expectNoWorkFiles() at the end of the loop shows that it goes even when
        // no client is started.
        ASSERT_TRUE(platform::writeFileAtomically(config, "<config>stale</config>"));
        platform::UserDefaults::standard().setString(ZPREFiling::kSendwickPathSetting, path);
        PageSet set = w2Set();
        ZPREFiling efiler;
        prepare(efiler, set);
        efiler.efileForm(1);
        EXPECT_EQ(efiler.lastError(), -1);
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Error!"});
        EXPECT_EQ(presenter.alerts()[0].text, "The Kestrin eFile client component is missing. Please contact technical support.");
        EXPECT_TRUE(ZPRArchiveManager::sharedInstance().history().isEmpty());
        expectNoWorkFiles();
    }

    // An executable file the system cannot start fails the launch; it is no exit of the client.
    const QString broken = folder + "/broken";
    // The file exists and is executable, so it gets past the check for a missing component; the
    // launch then fails because the interpreter named in its first line does not exist.
    ASSERT_TRUE(platform::writeFileAtomically(broken, "#!/no/such/interpreter\n"));
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::UserDefaults::standard().setString(ZPREFiling::kSendwickPathSetting, broken);
    presenter.clear();
    PageSet set = w2Set();
    ZPREFiling efiler;
    prepare(efiler, set);
    efiler.efileForm(1);
    EXPECT_EQ(efiler.lastError(), -1);
    // The reason names the launch, which keeps this case apart from a client that ran and exited
    // with an error.
    EXPECT_EQ(efiler.lastErrorReason(), "pid less than zero, error occured during eFile client launch.");
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Error!"});
    EXPECT_TRUE(ZPRArchiveManager::sharedInstance().history().isEmpty());
    expectNoWorkFiles();
}

} // namespace
