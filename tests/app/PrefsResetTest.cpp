// The forms reset of the preferences against a local HTTPS update server: the old forms stay
// aside until every release has been downloaded again and come back when the download fails.
#include "app/ShellServices.h"
#include "app/ZPRFormUpdater.h"
#include "app/ZPRPreferencesWindowController.h"
#include "app/ZPRReleaseData.h"
#include "base/DirectoryLocations.h"
#include "form/FormFileCodec.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"
#include "tests/common/TestSupport.h"
#include "tests/servers/TestHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Drives the reset button of the preferences window from the click to the files on disk. The
// fixture starts an HTTPS server on this machine, points the updater at it through the user
// defaults and puts one old form in the Forms folder. The tests publish or withhold a release,
// press the button through reset() and compare its outcome with the alerts, the folder and the
// requests the server saw. The updater, the preferences and the shell services are shared
// instances, so they are reset around each test.
const QString kBase = QStringLiteral("/KestrinReleases/ZEL318.0/");
const QString kQuestion = QStringLiteral("Are you sure that you want to delete your forms and redownload them? This "
                                         "should generally only be done under advice of Technical Support.");
const QByteArray kOldForm = "VER\t10\rPGP\t8.50\t11.00\t72\t72\t1\rDCN\tOld 941\r";
// The byte e9 followed by a carriage return is not valid UTF-8, so a step that passed the form
// through UTF-8 text would change it and fail the comparison.
const QByteArray kNewForm = "VER\t10\rPGP\t8.50\t11.00\t72\t72\t1\rDCN\tNew 941 caf\xe9\r";

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

class PrefsReset : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRFormUpdater::resetSharedInstance();
        ZPRPreferencesWindowController::resetSharedInstance();
        ShellServices::resetShared();
        const auto* certificate = test_servers::TestCertificate::shared();
        ASSERT_TRUE(certificate) << "openssl could not make a test certificate";
        server = std::make_unique<test_servers::TestHttpsServer>(*certificate);
        ASSERT_TRUE(server->start());
        // Both settings must be stored before the first use of the updater, because it fetches the
        // index as soon as it is made. The certificate is made for the tests, so the loader is
        // given it as its CA bundle.
        defaults().setString(ZPRFormUpdater::baseAddressKey, server->baseUrl() + kBase);
        defaults().setString(platform::UrlLoader::caBundleKey, certificate->certPath);
        support = *DirectoryLocations::applicationSupportDirectory();
        formsDir = support + "/Forms";
        ASSERT_TRUE(QDir().mkpath(formsDir));
        // The old form is written plain, not scrambled like a downloaded one; installed() relies
        // on this.
        ASSERT_TRUE(platform::writeFileAtomically(formsDir + "/OLD_941.YDL", kOldForm));
    }
    void TearDown() override
    {
        ZPRFormUpdater::resetSharedInstance();
        ZPRPreferencesWindowController::resetSharedInstance();
        server->stop();
        ShellServices::resetShared();
    }

    // Release 3 with one form, served as its zip; the index is fetched when the updater is made.
    void publish(bool zipServed = true)
    {
        // The date here must stay equal to ReleaseDate in the index below, since the zip's
        // password is built from it.
        const QString password = *ZPRReleaseData::buildPassword(ZPRReleaseData::passwordPrefix(), "05-01-2024", "1");
        server->serve(kBase + "releaseindex.xml",
                      "<Releases><Release ReleaseID=\"3\" FileCount=\"1\" ReleaseDate=\"05-01-2024\">"
                      "<File Filename=\"NEW_941.YDL\" Description=\"\" FileType=\"3\" Destination=\"\" "
                      "UpdateAction=\"\" Signature=\"\"/></Release></Releases>");
        const QString zip = testing_support::makeTempFolder(QStringLiteral("zip")) + "/release.zip";
        ASSERT_TRUE(platform::writeZip(zip, {{"NEW_941.YDL", kNewForm}}, password));
        // Without the zip the index still announces the form, so the updater knows a release but
        // its download fails.
        if (zipServed)
            server->serve(formZip(), *platform::readWholeFile(zip));
    }
    // The folder name ends in the ReleaseID of the index: release 3 gives ZEL318.0.3.
    static QString formZip() { return kBase + "ZEL318.0.3/NEW_941.YDL.ZIP"; }

    ZPRPreferencesWindowController& prefs() { return ZPRPreferencesWindowController::sharedInstance(); }

    // Opens the preferences and presses the reset button with the answer to the question; the
    // reset's outcome once it has ended.
    std::optional<bool> reset(int answer = 0)
    {
        ShellServices::shared().openPreferences();
        // The answer is queued before the click because the question comes up while the click is
        // handled. It is an index into the buttons: 0 is Yes, 1 is No.
        presenter.answerAlert(answer);
        std::optional<bool> outcome;
        // Connected before the click, so that a reset which ends at once is not missed. The
        // outcome stays nullopt when no reset ran to an end.
        const auto connection = QObject::connect(&prefs(), &ZPRPreferencesWindowController::formsResetEnded,
                                                 [&outcome](bool completed) { outcome = completed; });
        prefs().downloadFormsButton()->click();
        QElapsedTimer clock;
        clock.start();
        // The download needs the event loop to advance. The loop ends on the signal, when no reset
        // is running (answered No or refused), or after 30 seconds.
        while (!outcome && prefs().isResettingForms() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The lambda refers to the local outcome, so it must not outlive this call.
        QObject::disconnect(connection);
        return outcome;
    }
    // The Forms folder: every file unscrambled.
    QMap<QString, QByteArray> installed() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(formsDir).entryList(QDir::Files)) {
            QByteArray bytes = *platform::readWholeFile(formsDir + "/" + name);
            // Downloaded forms lie scrambled on disk, and scrambling them once more gives the
            // plain bytes back. The old form was never scrambled, so the same step would spoil it.
            if (name != "OLD_941.YDL")
                FormFileCodec::scramble(bytes, FormFileCodec::scrambleKey());
            files[name] = bytes;
        }
        return files;
    }
    QStringList supportEntries() const { return QDir(support).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    platform::ScriptedPresenter presenter;
    std::unique_ptr<test_servers::TestHttpsServer> server;
    QString support;
    QString formsDir;
};

TEST_F(PrefsReset, AWorkingServerReplacesEveryFormAndRecordsTheRelease)
{
    publish();
    // Taken before the click, so a folder left aside by the reset would show up as an extra name.
    const QStringList before = supportEntries();
    EXPECT_EQ(reset(), true);

    ASSERT_FALSE(presenter.alerts().empty());
    EXPECT_EQ(presenter.alerts()[0].title, "Forms reset");
    EXPECT_EQ(presenter.alerts()[0].text, kQuestion);
    EXPECT_EQ(presenter.alerts()[0].buttons, (QStringList{"Yes", "No"}));
    // The question is the only alert; success is not announced.
    EXPECT_EQ(presenter.alerts().size(), 1u);
    EXPECT_FALSE(prefs().preferencesWindow()->isVisible());
    EXPECT_EQ(installed(), (QMap<QString, QByteArray>{{"NEW_941.YDL", kNewForm}}));
    EXPECT_EQ(supportEntries(), before);   // nothing left aside
    EXPECT_EQ(defaults().string("formsRelease"), "3");
}

TEST_F(PrefsReset, AFailingDownloadPutsTheOldFormsBackAndSaysSo)
{
    // The two cases fail at different points: the first knows release 3 but gets no zip, the
    // second has no index and so no release to fetch.
    struct Case { const char* name; bool indexServed; };
    for (const Case c : {Case{"the form's zip is missing", true}, Case{"no release is known", false}}) {
        SCOPED_TRACE(c.name);
        // An updater kept from the previous case would still know that case's index.
        ZPRFormUpdater::resetSharedInstance();
        server->removeRoute("GET", kBase + "releaseindex.xml");
        if (c.indexServed)
            publish(/*zipServed*/ false);
        // Alerts pile up over the cases; cleared here, each case counts two: the question and the
        // failure.
        presenter.clear();
        const QStringList before = supportEntries();
        EXPECT_EQ(reset(), false);

        EXPECT_EQ(installed(), (QMap<QString, QByteArray>{{"OLD_941.YDL", kOldForm}}));
        EXPECT_EQ(supportEntries(), before);
        EXPECT_FALSE(defaults().contains("formsRelease"));
        ASSERT_EQ(presenter.alerts().size(), 2u);
        EXPECT_EQ(presenter.alerts()[1].title, "The forms could not be downloaded again.");
        EXPECT_TRUE(presenter.alerts()[1].text.startsWith("Your previous forms have been put back."));
        EXPECT_EQ(presenter.alerts()[1].buttons, QStringList{"OK"});
    }
}

TEST_F(PrefsReset, FormsThatACrashedResetLeftAsideAreTheOnesPutBack)
{
    // This must be the name under which the reset itself sets the forms aside. A reset that took
    // the empty Forms folder for the previous forms would have nothing to put back.
    const QString aside = support + "/Forms before reset";
    ASSERT_TRUE(QDir().rename(formsDir, aside));
    ASSERT_TRUE(QDir().mkpath(formsDir));   // made again, empty, at the next launch
    EXPECT_EQ(reset(), false);               // no release is known
    EXPECT_EQ(installed(), (QMap<QString, QByteArray>{{"OLD_941.YDL", kOldForm}}));
    EXPECT_FALSE(QFileInfo::exists(aside));
}

TEST_F(PrefsReset, AnsweringNoOrAMissingFormsFolderChangesNothing)
{
    publish();
    EXPECT_EQ(reset(/*No*/ 1), std::nullopt);
    EXPECT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(installed(), (QMap<QString, QByteArray>{{"OLD_941.YDL", kOldForm}}));
    // Only the release's folder is checked, since fetching the index is no part of a reset.
    EXPECT_TRUE(server->requests().filter("ZEL318.0.3").isEmpty());

    presenter.clear();
    ASSERT_TRUE(QDir(formsDir).removeRecursively());
    // Answered Yes this time, so the question is followed by the error, and the reset stops
    // without making the folder.
    EXPECT_EQ(reset(), std::nullopt);
    ASSERT_EQ(presenter.alerts().size(), 2u);
    EXPECT_EQ(presenter.alerts()[1].title, "The folder \"Forms\" could not be removed because it does not exist.");
    EXPECT_EQ(presenter.alerts()[1].text, "No recovery suggestion exists for this error.");
    EXPECT_FALSE(QFileInfo::exists(formsDir));
    EXPECT_TRUE(server->requests().filter("ZEL318.0.3").isEmpty());
}

TEST_F(PrefsReset, AResetWhileAnUpdateRunsIsRefusedAndTheUpdateFinishesAlone)
{
    publish();
    // The held request keeps the update running for as long as the test needs it.
    server->hold(formZip());
    ZPRFormUpdater& updater = ZPRFormUpdater::sharedInstance();
    ASSERT_TRUE(updater.checkForUpdates(/*force*/ true, /*reset*/ false));
    ASSERT_TRUE(server->waitForHeldRequest(formZip()));

    EXPECT_EQ(reset(), std::nullopt);
    // The refusal takes the place of the question: same title, but OK is its only button.
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Forms reset");
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(QFileInfo(formsDir + "/OLD_941.YDL").isFile());

    std::optional<ZPRFormUpdater::Outcome> outcome;
    // Connected before the held zip is released, so the end of the update cannot be missed.
    QObject::connect(&updater, &ZPRFormUpdater::updateEnded, [&outcome](ZPRFormUpdater::Outcome o) { outcome = o; });
    server->release(formZip());
    QElapsedTimer clock;
    clock.start();
    while (!outcome && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(outcome, ZPRFormUpdater::Outcome::Completed);
    // An update adds to the installed forms; only a reset removes them.
    EXPECT_EQ(installed(), (QMap<QString, QByteArray>{{"NEW_941.YDL", kNewForm}, {"OLD_941.YDL", kOldForm}}));
    // One request for the zip shows that the refused reset started no download of its own.
    EXPECT_EQ(server->requests().filter("NEW_941.YDL.ZIP").size(), 1);
}

} // namespace
