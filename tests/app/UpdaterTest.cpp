// Form-release updates against a local HTTPS update server: releases published by the test from
// form texts, in password-protected zips.
#include "tests/app/ShellFakes.h"

#include "app/ShellServices.h"
#include "app/ZPRAppDelegate.h"
#include "app/ZPRFormUpdater.h"
#include "base/DirectoryLocations.h"
#include "form/FormDefinitionText.h"
#include "form/FormFileCodec.h"
#include "form/FormHooks.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"
#include "tests/common/TestSupport.h"
#include "tests/servers/TestHttpsServer.h"
#include "window/FormWindowServices.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QPushButton>

using platform::ZipEncryption;
using Outcome = ZPRFormUpdater::Outcome;
using testing_support::ChildOutcome;

namespace {

// Prefix of the paths the tests serve and of the requests they expect. It ends in a slash, so
// names are appended as they are; SetUp joins it to the server's own address and stores the result
// as the updater's base address.
const QString kBase = QStringLiteral("/KestrinReleases/ZEL318.0/");

// A page of a form set: its size, its title, the page that follows, and a byte that Mac Roman
// and Latin-1 read differently.
QByteArray pageText(const QString& title, const QString& next, const char* edition)
{
    // Builds one page as tab-separated records, each ended by a carriage return. The edition and
    // the byte 0xE9 are appended after toLatin1(), so that byte reaches the file unchanged. With
    // "None" as `next` the page is the last of its set. The closing carriage return matters:
    // largePage() cuts it off and puts it back behind its filler.
    return ("VER\t10\rPGP\t8.50\t11.00\t72\t72\t1\rPGV" + QString("\t0").repeated(15) + "\t" + next + "\tNone\rDCN\t" + title + "\rNTS\t").toLatin1()
           + edition + " caf\xe9\r";
}

// One file of a published release: its name as the index lists it, its unscrambled text and its
// file type. An update installs the files of type "3" and leaves out "2", as NOTES.TXT shows,
// while updateForm() takes a form of type "2" as well.
struct Form {
    QString name;
    QByteArray text;
    QString type = QStringLiteral("3");
};

// A test calls publish() for its releases, then updater(), which serves the finished index and
// gives the shared updater, then starts an update and runs the event loop in waitForEnd(). The
// updater reads the index once, when it is created, so a release published later stays unseen
// until resetSharedInstance(). Forms are compared as plain text through installed().
class Updater : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRFormUpdater::resetSharedInstance();
        ShellServices::resetShared();
        // The clock is fixed so that the recorded installation date is known: 2 April 2024 is
        // expected back as "04/02/2024".
        platform::setNowForTests(QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
        const auto* certificate = test_servers::TestCertificate::shared();
        ASSERT_TRUE(certificate) << "openssl could not make a test certificate";
        server = std::make_unique<test_servers::TestHttpsServer>(*certificate);
        ASSERT_TRUE(server->start());
        // Both settings have to be there before the first updater is created, because the index is
        // fetched at creation: one says where the releases are, the other makes the loader accept
        // the test certificate.
        defaults().setString(ZPRFormUpdater::baseAddressKey, server->baseUrl() + kBase);
        defaults().setString(platform::UrlLoader::caBundleKey, certificate->certPath);
        // Kept without a closing slash, because the tests also name the folders beside it by
        // adding a suffix, as in formsDir + ".staging".
        formsDir = *DirectoryLocations::applicationSupportDirectory() + "/Forms";
        ASSERT_TRUE(QDir().mkpath(formsDir));
        key = FormFileCodec::scrambleKey();
    }
    void TearDown() override
    {
        // The updater goes before the server stops, so no updater outlives the server it was
        // pointed at.
        ZPRFormUpdater::resetSharedInstance();
        server->stop();
        ShellServices::resetShared();
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static QString zipPath(qint64 release, const QString& name)
    {
        // Release 5 with "B.YDL" gives /KestrinReleases/ZEL318.0/ZEL318.0.5/B.YDL.ZIP. The name is
        // not escaped here: a form with a blank is served under the blank, though its request is
        // listed with %20.
        return kBase + QStringLiteral("ZEL318.0.%1/%2.ZIP").arg(release).arg(name);
    }
    static QByteArray zipOf(const std::vector<platform::ZipItem>& items, const QString& password,
                            ZipEncryption encryption = ZipEncryption::Aes256)
    {
        // The archive goes through a real file because writeZip() writes to a path; the server
        // then gets the bytes. If the writing fails, the expectation reports it and the result may
        // be an empty array.
        const QString path = testing_support::makeTempFolder(QStringLiteral("zip")) + "/release.zip";
        EXPECT_TRUE(platform::writeZip(path, items, password, encryption));
        return platform::readWholeFile(path).value_or(QByteArray());
    }
    static QString passwordOf(const QString& date, qsizetype files)
    {
        // The date is taken in the index's own spelling, such as "03-15-2024", and the count as
        // decimal text. A different spelling or count gives another password than the one the
        // updater derives from the index.
        return *ZPRReleaseData::buildPassword(ZPRReleaseData::passwordPrefix(), date, QString::number(files));
    }

    // Adds a release to the index and serves its zips and its list file.
    void publish(qint64 release, const QString& date, const QList<Form>& forms,
                 ZipEncryption encryption = ZipEncryption::Aes256)
    {
        // One password serves the whole release and is built from the same date and count that go
        // into the index below. The count is that of the listed forms: two forms give "2",
        // although FORMS.TXT is served as a third zip.
        const QString password = passwordOf(date, forms.size());
        index += QStringLiteral("<Release ReleaseID=\"%1\" FileCount=\"%2\" ReleaseDate=\"%3\">\n").arg(release).arg(forms.size()).arg(date);
        for (const Form& form : forms) {
            // The name is escaped because it stands in an XML attribute. Passing both values in
            // one arg() call fills the markers in a single pass, so a percent sign in a name is
            // not taken for a marker.
            index += QStringLiteral("  <File Filename=\"%1\" Description=\"\" FileType=\"%2\" Destination=\"Forms\" "
                                    "UpdateAction=\"Replace\" Signature=\"\"/>\n").arg(form.name.toHtmlEscaped(), form.type);
            // The zip's path adds ".ZIP" to the form's name, but the entry inside carries the bare
            // name. A test that wants a faulty zip serves another body on the same path after
            // publish() has run.
            server->serve(zipPath(release, form.name), zipOf({{form.name, form.text}}, password, encryption));
        }
        index += "</Release>\n";
        // An update asks for this list before the forms of the release, so it needs the same
        // password and encryption as they have. It is not listed in the index and not counted
        // there.
        server->serve(zipPath(release, "FORMS.TXT"), zipOf({{"FORMS.TXT", "list"}}, password, encryption));
    }
    ZPRFormUpdater& updater()
    {
        // The root element is added here, so `index` can go on growing between calls. Serving
        // comes before sharedInstance(), since creating the updater fetches the index; a later
        // call returns the same updater, which keeps the releases it has read.
        server->serve(kBase + "releaseindex.xml", ("<Releases>\n" + index + "</Releases>\n").toUtf8());
        return ZPRFormUpdater::sharedInstance();
    }
    std::optional<Outcome> waitForEnd(ZPRFormUpdater& u)
    {
        std::optional<Outcome> outcome;
        // Connected only now, so an end signalled before this call would be missed: call it
        // directly after checkForUpdates(), or while the server still holds a request. The lambda
        // writes to a local variable, hence the disconnect before returning.
        const auto connection = QObject::connect(&u, &ZPRFormUpdater::updateEnded, [&outcome](Outcome o) { outcome = o; });
        QElapsedTimer clock;
        clock.start();
        // The update advances in this thread's event loop, so the wait has to process events
        // rather than sleep. After 30 seconds the result stays empty, which fails a comparison
        // with any Outcome instead of hanging the run.
        while (!outcome && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QObject::disconnect(connection);
        return outcome;
    }
    void install(const QString& name, const QByteArray& text)
    {
        // Stored scrambled, as the updater itself leaves a form, so that installed() can treat old
        // and new files alike. A failed assertion returns from this helper but does not stop the
        // calling test.
        ASSERT_TRUE(platform::writeFileAtomically(formsDir + "/" + name, ZPRFormUpdater::convertTXTtoYDL(text, key)));
    }
    // The Forms folder, every file unscrambled.
    QMap<QString, QByteArray> installed() const
    {
        QMap<QString, QByteArray> files;
        // Hidden files are listed too, so a leftover with a leading dot would show up as a
        // difference. The map sorts by name, which makes comparisons independent of the order of
        // the listing.
        for (const QString& name : QDir(formsDir).entryList(QDir::Files | QDir::Hidden)) {
            QByteArray bytes = platform::readWholeFile(formsDir + "/" + name).value_or(QByteArray());
            // Scrambling is its own inverse: applied with the same key to the stored bytes, it
            // gives back the text that pageText() made.
            FormFileCodec::scramble(bytes, key);
            files[name] = bytes;
        }
        return files;
    }
    static QString log() { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(QByteArray())); }
    // The dot at the end of the filter tells releases from the index: "/ZEL318.0.5/A.YDL.ZIP"
    // matches, while "/ZEL318.0/releaseindex.xml" does not.
    QStringList releaseRequests() const { return server->requests().filter("/ZEL318.0."); }

    platform::ScriptedPresenter presenter;
    std::unique_ptr<test_servers::TestHttpsServer> server;
    // The Release elements in order of publishing, without the root. A test that publishes anew in
    // a loop clears it first, or the releases of the earlier passes would be listed again.
    QString index;
    QString formsDir;
    QByteArray key;
};

// With release 4 recorded and 6, 5 and 4 in the index, the update has to run 5 and then 6. Both
// publish UPD_941.YDL, so the wrong order would leave the older copy in place. Automatic updating
// is on, so no dialog answer is set up.
TEST_F(Updater, AnAutomaticUpdateInstallsEveryNewerReleaseOldestFirstAndTheSetOpens)
{
    defaults().setString("formsRelease", "4");
    defaults().setString("autoUpdateOn", "1");
    install("OTHER.YDL", pageText("Other", "None", "kept"));
    const QByteArray first = pageText("Updated 941", "UPD_941_P2", "release 6");
    const QByteArray second = pageText("Updated 941 page 2", "None", "release 6");
    // The index lists the newest release first; release 4 is installed already.
    publish(6, "04-01-2024", {{"UPD_941.YDL", first}, {"UPD_941_P2.YDL", second}}, ZipEncryption::TraditionalPkware);
    // This release uses the default AES encryption and release 6 the traditional one, so a single
    // update has to open both kinds. NOTES.TXT is of type 2 and must be neither requested nor
    // installed.
    publish(5, "03-15-2024", {{"UPD_941.YDL", pageText("Old 941", "UPD_941_P2", "release 5")},
                              {"NOTES.TXT", "notes", "2"}, {"1099-NEC PAYER.YDL", pageText("Payer", "None", "5")}});
    publish(4, "02-01-2024", {{"UPD_941.YDL", pageText("Older 941", "None", "release 4")}});

    ZPRFormUpdater& u = updater();
    // The call returns true once the update has started; the downloads follow in the event loop.
    // That is why the panel can be looked at before waitForEnd() and is gone after it.
    EXPECT_TRUE(u.checkForUpdates(false, false));
    EXPECT_TRUE(u.isUpdating());
    ASSERT_NE(u.progressPanel(), nullptr);
    EXPECT_EQ(waitForEnd(u), Outcome::Completed);

    EXPECT_EQ(u.progressPanel(), nullptr);
    EXPECT_TRUE(presenter.alerts().empty());
    const auto forms = installed();
    EXPECT_EQ(forms.keys(), (QStringList{"1099-NEC PAYER.YDL", "OTHER.YDL", "UPD_941.YDL", "UPD_941_P2.YDL"}));
    EXPECT_EQ(forms["UPD_941.YDL"], first);   // release 5's copy did not overwrite release 6's
    EXPECT_EQ(forms["UPD_941_P2.YDL"], second);
    EXPECT_EQ(forms["OTHER.YDL"], pageText("Other", "None", "kept"));

    // The exact list checks several rules at once: release 5 before 6, the list file first in each
    // release, forms in index order, nothing of release 4, and no request for NOTES.TXT.
    EXPECT_EQ(releaseRequests(), (QStringList{
        "GET " + kBase + "ZEL318.0.5/FORMS.TXT.ZIP", "GET " + kBase + "ZEL318.0.5/UPD_941.YDL.ZIP",
        "GET " + kBase + "ZEL318.0.5/1099-NEC%20PAYER.YDL.ZIP",
        "GET " + kBase + "ZEL318.0.6/FORMS.TXT.ZIP", "GET " + kBase + "ZEL318.0.6/UPD_941.YDL.ZIP",
        "GET " + kBase + "ZEL318.0.6/UPD_941_P2.YDL.ZIP"}));
    EXPECT_EQ(defaults().string("formsRelease"), "6");
    // This is the day of the installation, from the fixed clock, and not the release's own date,
    // which is 04-01-2024.
    EXPECT_EQ(defaults().string("formsReleaseDate"), "04/02/2024");
    EXPECT_EQ(defaults().string("autoUpdateOn"), "1");
    EXPECT_EQ(u.lastReleaseInstalled(), "6");
    EXPECT_EQ(u.lastUpdatesInstalled(), "04/02/2024");

    // The installed files read as the chain of a form set.
    QString pageFile = "UPD_941.YDL";
    QStringList titles;
    // Follows the set as a reader would: page one names UPD_941_P2, so ".YDL" is added and that
    // file is read next. The second page's "None" has to come back as an empty name, or the loop
    // would look for a file called None.YDL.
    while (!pageFile.isEmpty()) {
        ZPRForm page;
        page.initFormVariables(nullptr);
        const auto bytes = platform::readWholeFile(*platform::findFileIgnoringCase(formsDir, pageFile));
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(FormDefinitionText::read(page, FormFileCodec::decode(*bytes, key), false));
        titles << page.internalTitle;
        EXPECT_EQ(page.designerNotes.value(0), QString::fromUtf8("release 6 caf\u00c8"));   // Mac Roman 0xE9
        pageFile = page.fileNameOfNextPage.isEmpty() ? QString() : page.fileNameOfNextPage + ".YDL";
    }
    EXPECT_EQ(titles, (QStringList{"Updated 941", "Updated 941 page 2"}));

    // Nothing of the downloads stays but the list file, and no password reaches the log.
    EXPECT_EQ(QDir(ZPRFormUpdater::pathToDownloadDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"FORMS.TXT"});
    EXPECT_FALSE(log().contains(ZPRReleaseData::passwordPrefix()));
}

// Releases 5 and 6 are offered while 6 is recorded, so the check has to answer false without a
// dialog, an alert or a zip request. An empty stored date must read as "Never", just like an
// absent one.
TEST_F(Updater, NoNewerReleaseMeansNoQuestionNoDownloadAndTheRecordStays)
{
    publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "5")}});
    publish(6, "04-01-2024", {{"A.YDL", pageText("A", "None", "6")}});
    ZPRFormUpdater& u = updater();
    EXPECT_EQ(u.lastReleaseInstalled(), "");
    EXPECT_EQ(u.lastUpdatesInstalled(), "Never");
    defaults().setString("formsReleaseDate", "");
    EXPECT_EQ(u.lastUpdatesInstalled(), "Never");

    // The record is changed after the updater was created, so this also checks that the installed
    // release is read from the settings at the time of the check.
    defaults().setString("formsRelease", "6");
    EXPECT_FALSE(u.checkForUpdates(false, false));
    EXPECT_FALSE(u.isUpdating());
    EXPECT_TRUE(presenter.records().empty());
    EXPECT_TRUE(releaseRequests().isEmpty());
    EXPECT_EQ(server->requests(), QStringList{"GET " + kBase + "releaseindex.xml"});   // fetched once, at creation
    EXPECT_EQ(u.lastReleaseInstalled(), "6");
}

// Both passes use one index and one updater: declining must not keep the same release from being
// offered again in that run. The box is ticked in both, so the declined pass shows that its tick
// is dropped with the dialog.
TEST_F(Updater, TheQuestionNamesTheNewestReleaseAndItsAnswerDecides)
{
    publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "5")}});
    struct Case { const char* name; bool accept; bool tickAutomatic; };
    for (const Case c : {Case{"declined", false, true}, Case{"accepted, automatic from now on", true, true}}) {
        SCOPED_TRACE(c.name);
        QString label;
        presenter.answerDialog([&](QDialog& dialog) {
            // The label is copied out while the dialog exists, inside the callback that
            // checkForUpdates() reaches; the comparison comes after that call has returned.
            label = dialog.findChild<QLabel*>("formsReleaseInfoLabel")->text();
            dialog.findChild<QCheckBox*>("autoUpdateCheckbox")->setChecked(c.tickAutomatic);
            return c.accept ? QDialog::Accepted : QDialog::Rejected;
        });
        ZPRFormUpdater& u = updater();
        EXPECT_EQ(u.checkForUpdates(false, false), c.accept);
        EXPECT_EQ(label, "ID 5, dated 03-15-2024");
        // A declined question starts no update, so there would be no end to wait for and
        // waitForEnd() would run into its time limit.
        if (c.accept) {
            EXPECT_EQ(waitForEnd(u), Outcome::Completed);
        }
        EXPECT_EQ(installed().contains("A.YDL"), c.accept);
        EXPECT_EQ(defaults().string("autoUpdateOn"), c.accept ? std::optional<QString>("1") : std::nullopt);
        EXPECT_EQ(defaults().string("formsRelease"), c.accept ? std::optional<QString>("5") : std::nullopt);
    }
}

// The second of three files is held on the server, which pins the update at a known point: A is
// already downloaded, B is under way, and C has not been asked for. The downloaded A must still
// not replace the old one.
TEST_F(Updater, CancelStopsBeforeTheNextFileAndLeavesTheInstalledFormsAsTheyWere)
{
    install("A.YDL", pageText("A", "None", "old"));
    publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "new")}, {"B.YDL", pageText("B", "None", "new")},
                              {"C.YDL", pageText("C", "None", "new")}});
    const auto before = installed();
    server->hold(zipPath(5, "B.YDL"));
    ZPRFormUpdater& u = updater();
    ASSERT_TRUE(u.checkForUpdates(true, false));
    ASSERT_TRUE(server->waitForHeldRequest(zipPath(5, "B.YDL")));
    QCoreApplication::processEvents();
    EXPECT_EQ(u.progressPanel()->findChild<QLabel*>("updateReleaseLabel")->text(), "Installing forms release 5");
    // The click comes while B is still held and the answer is let go only afterwards. In the other
    // order the update could ask for C before it learned of the cancel.
    u.progressPanel()->findChild<QPushButton*>("cancelDownloadButton")->click();
    server->release(zipPath(5, "B.YDL"));

    EXPECT_EQ(waitForEnd(u), Outcome::Cancelled);
    EXPECT_EQ(installed(), before);
    EXPECT_FALSE(releaseRequests().contains("GET " + zipPath(5, "C.YDL")));
    EXPECT_FALSE(defaults().contains("formsRelease"));
    EXPECT_FALSE(defaults().contains("formsReleaseDate"));
    EXPECT_EQ(u.progressPanel(), nullptr);
    // The same release is offered again.
    EXPECT_TRUE(u.checkForUpdates(true, false));
    EXPECT_EQ(waitForEnd(u), Outcome::Completed);
    EXPECT_EQ(installed()["C.YDL"], pageText("C", "None", "new"));
}

// Each case breaks the second of two files, so that A has arrived in good order when the failure
// is met. The folder must still hold the old A and B, which shows that a release goes in whole or
// not at all.
TEST_F(Updater, EachServerFailureEndsTheUpdateAsFailedAndLeavesTheFormsFolderAsItWas)
{
    const QString date = QStringLiteral("03-15-2024");
    const QByteArray b = pageText("B", "None", "new");
    // Counts two files because each case publishes two forms. The spoiled zips are made with this
    // password, so they fail for the reason under test and not because they cannot be opened; the
    // wrong-password case adds an "x" to it on purpose.
    const QString password = passwordOf(date, 2);
    struct Case {
        const char* name;
        // Runs after publish() and before the update starts, so what it serves replaces the proper
        // zip. `secondName` is instead what the index lists, for the case where the name itself is
        // at fault.
        std::function<void(test_servers::TestHttpsServer&)> spoil;
        QString secondName = QStringLiteral("B.YDL");
    };
    // The zip with the climbing entry also holds a proper B.YDL, so it has to be refused for the
    // extra entry. The climbing index name needs no spoiling: publish() serves a matching zip, yet
    // the update must fail without requesting it.
    const Case cases[] = {
        {"missing zip", [](auto& s) { s.serve(zipPath(5, "B.YDL"), "no such file", 404); }},
        {"cut body", [&](auto& s) { s.serveCut(zipPath(5, "B.YDL"), zipOf({{"B.YDL", b}}, password), 40); }},
        {"wrong password", [&](auto& s) { s.serve(zipPath(5, "B.YDL"), zipOf({{"B.YDL", b}}, password + "x")); }},
        {"zip without the form", [&](auto& s) { s.serve(zipPath(5, "B.YDL"), zipOf({{"Other.YDL", b}}, password)); }},
        {"not a form file", [&](auto& s) { s.serve(zipPath(5, "B.YDL"), zipOf({{"B.YDL", "<html>Server error</html>"}}, password)); }},
        {"entry leaving the folder",
         [&](auto& s) { s.serve(zipPath(5, "B.YDL"), zipOf({{"../../B.YDL", "evil"}, {"B.YDL", b}}, password)); }},
        {"index name leaving the folder", [](auto&) {}, QStringLiteral("../B.YDL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with fresh user folders, so the settings and the Forms folder that
        // SetUp made are set up again. The server lives on through all cases, which is why the
        // index and the request list are cleared separately.
        testing_support::resetUserFolders();
        ZPRFormUpdater::resetSharedInstance();
        defaults().setString(ZPRFormUpdater::baseAddressKey, server->baseUrl() + kBase);
        defaults().setString(platform::UrlLoader::caBundleKey, test_servers::TestCertificate::shared()->certPath);
        defaults().setString("formsRelease", "4");
        ASSERT_TRUE(QDir().mkpath(formsDir));
        install("A.YDL", pageText("A", "None", "old"));
        install("B.YDL", pageText("B", "None", "old"));
        const auto before = installed();
        index.clear();
        publish(5, date, {{"A.YDL", pageText("A", "None", "new")}, {c.secondName, b}});
        c.spoil(*server);
        server->clearRequests();

        ZPRFormUpdater& u = updater();
        ASSERT_TRUE(u.checkForUpdates(true, false));
        EXPECT_EQ(waitForEnd(u), Outcome::Failed);
        EXPECT_EQ(installed(), before);
        EXPECT_EQ(defaults().string("formsRelease"), "4");
        EXPECT_TRUE(log().contains("******* Tallisk Update Error *******"));
        EXPECT_FALSE(log().contains(password));
        // No request may contain "..", so a climbing name from the index has to be turned down
        // before it becomes part of an address.
        EXPECT_TRUE(server->requests().filter("..").isEmpty());
        EXPECT_TRUE(QDir(ZPRFormUpdater::pathToDownloadDir()).entryList({"*.ZIP"}).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(platform::cachesFolder() + "/B.YDL"));
    }
}

// The elements are never closed, but the attributes of release 5 are complete, so a lenient reader
// could still offer it. The index is served directly, since updater() would replace it with a
// well-formed one. One request in total shows that neither call fetches it again.
TEST_F(Updater, AnIndexThatIsNotXmlOffersNothing)
{
    install("A.YDL", pageText("A", "None", "old"));
    const auto before = installed();
    server->serve(kBase + "releaseindex.xml", "<Releases><Release ReleaseID=\"5\" FileCount=\"1\" ReleaseDate=\"03-15-2024\">");
    ZPRFormUpdater& u = ZPRFormUpdater::sharedInstance();
    EXPECT_TRUE(u.releaseData().releases().isEmpty());
    EXPECT_FALSE(u.checkForUpdates(true, true));
    EXPECT_FALSE(u.updateForm("A.YDL", formsDir));
    EXPECT_EQ(installed(), before);
    EXPECT_EQ(server->requests().size(), 1);
}

// updateForm() gives its result directly, without waitForEnd(). It matches names loosely but saves
// under the index's spelling: "1099 NEC.YDL" finds and writes 1099_nec.YDL. BROKEN is listed, so
// it is requested and fails; MISSING is not listed and causes no request.
TEST_F(Updater, AMissingFormComesFromTheNewestReleaseThatListsItWhateverItsType)
{
    publish(6, "04-01-2024", {{"UPD_941_P2.YDL", pageText("P2", "None", "6")}});
    publish(5, "03-15-2024", {{"UPD_941_P2.YDL", pageText("P2", "None", "5")}, {"1099_nec.YDL", pageText("NEC", "None", "5"), "2"},
                              {"BROKEN.YDL", pageText("Broken", "None", "5")}});
    // Has to follow publish(), which served a proper zip on this path.
    server->serve(zipPath(5, "BROKEN.YDL"), "gone", 404);
    const QString folder = testing_support::makeTempFolder(QStringLiteral("set"));
    ZPRFormUpdater& u = updater();

    EXPECT_TRUE(u.updateForm("upd_941_p2.ydl", folder));
    EXPECT_TRUE(u.updateForm("1099 NEC.YDL", folder));   // blanks read as "_", any letter case, type 2
    EXPECT_FALSE(u.updateForm("BROKEN.YDL", folder));
    EXPECT_FALSE(u.updateForm("MISSING.YDL", folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"1099_nec.YDL", "UPD_941_P2.YDL"}));
    QByteArray bytes = *platform::readWholeFile(folder + "/UPD_941_P2.YDL");
    FormFileCodec::scramble(bytes, key);
    EXPECT_EQ(bytes, pageText("P2", "None", "6"));
    // Three requests for four calls, and no FORMS.TXT among them: a single form is fetched without
    // the release's list file. UPD_941_P2 comes from release 6 although release 5 lists it too.
    EXPECT_EQ(releaseRequests(), (QStringList{"GET " + zipPath(6, "UPD_941_P2.YDL"), "GET " + zipPath(5, "1099_nec.YDL"),
                                              "GET " + zipPath(5, "BROKEN.YDL")}));
    EXPECT_TRUE(log().contains("******* Tallisk Update Error *******"));
}

// Two calls come before events are processed and one after, so both a question still waiting and
// one already answered have to keep a second from being asked.
TEST_F(Updater, TheFontQuestionIsAskedOncePerRun)
{
    ZPRFormUpdater& u = updater();
    u.installFonts();
    u.installFonts();
    QCoreApplication::processEvents();
    u.installFonts();
    QCoreApplication::processEvents();
    const auto alerts = presenter.alerts();
    ASSERT_EQ(alerts.size(), 1u);   // and "No", the first button, installed nothing
    EXPECT_EQ(alerts[0].title, "Missing required resources!");
    EXPECT_EQ(alerts[0].text, "One of more required fonts are missing from your computer. Do you want to install them now?");
    EXPECT_EQ(alerts[0].buttons, (QStringList{"No", "Yes"}));
    EXPECT_TRUE(u.fontWarningGiven());
}

// Runs the launch twice, once with a configured form and once in history mode, where no form
// window may open at all. In both, forms stay back while the automatic update runs and are let
// through when it ends.
TEST_F(Updater, TheLaunchHoldsFormWindowsBackUntilTheUpdateEndsAndOpensThemOnce)
{
    publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "5")}});
    defaults().setString("autoUpdateOn", "1");
    const QString form = shell_test::writeFile(testing_support::makeTempFolder(QStringLiteral("cfg")) + "/941.ydl");
    for (const bool history : {false, true}) {
        SCOPED_TRACE(history ? "history mode" : "configured form");
        // The first pass recorded release 5. Without removing that record the second launch would
        // find nothing newer and start no update.
        defaults().remove("formsRelease");
        ZPRFormUpdater::resetSharedInstance();
        ShellServices& s = ShellServices::shared();
        s.licenceAccepted = [] { return true; };
        s.historyMode = [history] { return history; };
        s.configuredForm = [form] { return std::optional<ShellServices::FormToOpen>({form, QString()}); };
        auto delegate = std::make_unique<ZPRAppDelegate>();
        shell_test::useFakeControllers();
        // Serves the index and creates the updater ahead of the launch, which starts the automatic
        // update through that shared instance.
        updater();
        ASSERT_TRUE(delegate->applicationDidFinishLaunching());
        // A reference to the live list, not a copy: it is empty here, and the size checks below
        // see the windows that are opened later.
        const auto& windows = ZPRMainLoops::sharedInstance().formWindows();
        EXPECT_TRUE(windows.empty());
        EXPECT_FALSE(delegate->showFormsDuringOpen());
        EXPECT_EQ(waitForEnd(ZPRFormUpdater::sharedInstance()), Outcome::Completed);
        EXPECT_TRUE(delegate->showFormsDuringOpen());
        EXPECT_EQ(windows.size(), history ? 0u : 1u);

        // A forms reset later in the run downloads again but opens nothing more.
        QDir(formsDir).removeRecursively();
        // Release 5 is recorded as installed by now; true as the second argument makes the updater
        // fetch it again all the same, which restores the Forms folder removed above.
        ASSERT_TRUE(ZPRFormUpdater::sharedInstance().checkForUpdates(true, true));
        EXPECT_FALSE(ZPRFormUpdater::sharedInstance().checkForUpdates(true, true));   // one update at a time
        EXPECT_EQ(waitForEnd(ZPRFormUpdater::sharedInstance()), Outcome::Completed);
        EXPECT_EQ(windows.size(), history ? 0u : 1u);
        EXPECT_TRUE(installed().contains("A.YDL"));

        ZPRFormUpdater::resetSharedInstance();
        delegate.reset();
        shell_test::deliverDeferredDeletes();
    }
}

// The program's own services (the hooks the shell installs), not hooks of the test.
TEST_F(Updater, ASetWhoseSecondPageIsMissingOpensWholeAfterUpdate)
{
    // A page that is well formed but for its version: 11 in place of 10, which the reader does not
    // accept. It is listed in the index like any other form, so the refusal can come only after
    // the download.
    QByteArray newer = pageText("Newer page 2", "None", "5");
    newer.replace("VER\t10\r", "VER\t11\r");
    publish(5, "03-15-2024", {{"SET_P2.YDL", pageText("Set page 2", "None", "5")}, {"NEWER_P2.YDL", newer}});
    updater();
    FormWindowServices::resetShared();
    ShellServices::resetShared();
    const QString folder = testing_support::makeTempFolder(QStringLiteral("set"));
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/SET.ydl",
                                              ZPRFormUpdater::convertTXTtoYDL(pageText("Set", "SET_P2", "1"), key)));
    auto delegate = std::make_unique<ZPRAppDelegate>();
    // No launch takes place in this test, so nothing else would let windows show; the set's window
    // is expected to be visible as soon as it is open.
    delegate->setShowFormsDuringOpen(true);
    // Set before openForm(), because the question about the absent page is asked and answered
    // inside that call.
    presenter.answerAlertWith("Update");
    ZPRFormWindowController* window = ZPRMainLoops::sharedInstance().openForm(folder + "/SET.ydl", QString());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->maxPages(), 2);
    ASSERT_EQ(window->formSet().size(), 2);
    EXPECT_EQ(window->formSet()[1]->internalTitle, "Set page 2");
    EXPECT_TRUE(window->returnFormWindow()->isVisible());
    // Alerts are picked by title, so that others raised while the form opens do not disturb the
    // comparison. The question names the page with the first page's ".ydl", while the request uses
    // the index's ".YDL".
    QStringList missing;
    for (const auto& alert : presenter.alerts())
        if (alert.title == "Missing form!")
            missing << alert.text;
    EXPECT_EQ(missing, QStringList{"The form \"SET_P2.ydl\", which is required to continue, is missing. Do you want "
                                   "to connect to the update server to download it?"});
    EXPECT_EQ(releaseRequests(), QStringList{"GET " + zipPath(5, "SET_P2.YDL")});

    // A form no release lists is not on the server.
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/LONE.ydl",
                                              ZPRFormUpdater::convertTXTtoYDL(pageText("Lone", "LONE_P2", "1"), key)));
    // Drops the alerts of the first set. The checks below look at the last alert, since the
    // message about the outcome comes after any question.
    presenter.clear();
    EXPECT_EQ(ZPRMainLoops::sharedInstance().openForm(folder + "/LONE.ydl", QString()), nullptr);
    ASSERT_FALSE(presenter.alerts().empty());
    EXPECT_EQ(presenter.alerts().back().text, "Sorry, the missing file could not be downloaded, because it is not on "
                                              "the Update Server. Please contact Technical Support.");

    // A form the server has, of a version this program does not read, is said to need a newer program.
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/AHEAD.ydl",
                                              ZPRFormUpdater::convertTXTtoYDL(pageText("Ahead", "NEWER_P2", "1"), key)));
    presenter.clear();
    EXPECT_EQ(ZPRMainLoops::sharedInstance().openForm(folder + "/AHEAD.ydl", QString()), nullptr);
    ASSERT_FALSE(presenter.alerts().empty());
    EXPECT_EQ(presenter.alerts().back().text, "Sorry, the missing file could not be installed, because it needs a newer "
                                              "version of Tallisk. Please update Tallisk, then open the form again.");
    // The refused page must not stay beside the set, or the next opening would find a file that it
    // cannot read.
    EXPECT_FALSE(QFileInfo::exists(folder + "/NEWER_P2.YDL"));
    delegate.reset();
    shell_test::deliverDeferredDeletes();
}

// Holding the only form of release 5 keeps the update running for as long as the test needs. A
// window opened meanwhile is created and returned but stays hidden, without its startup panel; the
// end of the update shows it and brings the panel.
TEST_F(Updater, AWindowOpenedWhileAnUpdateRunsIsHeldBackUntilItEnds)
{
    publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "5")}});
    defaults().setString("autoUpdateOn", "1");
    server->hold(zipPath(5, "A.YDL"));
    ShellServices& s = ShellServices::shared();
    s.licenceAccepted = [] { return true; };
    // No configured form and none to restore, so the launch brings no form window of its own and
    // the one examined below is the one the test opens.
    s.configuredForm = [] { return std::optional<ShellServices::FormToOpen>(); };
    s.restoreForms = [] { return std::optional<QStringList>(); };
    auto delegate = std::make_unique<ZPRAppDelegate>();
    updater();
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    ASSERT_TRUE(ZPRFormUpdater::sharedInstance().isUpdating());

    const QString folder = testing_support::makeTempFolder(QStringLiteral("set"));
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/ONE.ydl",
                                              ZPRFormUpdater::convertTXTtoYDL(pageText("One", "None", "1"), key)));
    ZPRFormWindowController* window = ZPRMainLoops::sharedInstance().openForm(folder + "/ONE.ydl", QString());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->returnFormWindow()->isVisible());
    EXPECT_TRUE(window->heldBack());
    EXPECT_EQ(window->startupPanel(), nullptr);

    server->release(zipPath(5, "A.YDL"));
    EXPECT_EQ(waitForEnd(ZPRFormUpdater::sharedInstance()), Outcome::Completed);
    EXPECT_TRUE(window->returnFormWindow()->isVisible());
    EXPECT_FALSE(window->heldBack());
    EXPECT_NE(window->startupPanel(), nullptr);
    EXPECT_FALSE(delegate->window()->isVisible());
    ZPRFormUpdater::resetSharedInstance();
    delegate.reset();
    shell_test::deliverDeferredDeletes();
}

// A form text whose font exists nowhere asks through the shell's hook; only "Yes" installs.
TEST_F(Updater, AMissingFontAsksOnceAndOnlyYesRunsTheInstaller)
{
    updater();
    ShellServices::resetShared();
    // Points to a program that does not exist, in a new empty folder. "Yes" therefore leads
    // through the installer's alert to its error alert, and no font tool of the machine is run.
    defaults().setString("fontInstallerPath", testing_support::makeTempFolder(QStringLiteral("none")) + "/fc-cache");
    auto delegate = std::make_unique<ZPRAppDelegate>();
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        // The updater remembers that the font question was asked, so each answer needs a new one;
        // otherwise the "Yes" pass would see no alert.
        ZPRFormUpdater::resetSharedInstance();
        updater();
        presenter.clear();
        presenter.answerAlertWith(answer);
        FormHooks::installFonts();
        FormHooks::installFonts();
        QCoreApplication::processEvents();
        FormHooks::installFonts();
        QCoreApplication::processEvents();
        // Three calls to the hook give one question in either pass. "No" ends there; "Yes" adds
        // the two alerts of the installer that cannot be started.
        const QStringList expected = QString(answer) == "No"
                                         ? QStringList{"Missing required resources!"}
                                         : QStringList{"Missing required resources!", "Install fonts", "Install fonts error"};
        EXPECT_EQ(presenter.alertTitles(), expected);
    }
    EXPECT_FALSE(delegate->isQuitting());
    delegate.reset();
    shell_test::deliverDeferredDeletes();
}

} // namespace

namespace {

// Records end in carriage returns, so after this change the text holds no record end at all, which
// the installer reports as a last record without an end.
QByteArray withLineFeeds(QByteArray text) { return text.replace('\r', '\n'); }
// A page whose note makes its file `size` bytes or more; it zips small.
QByteArray largePage(const QString& title, qsizetype size)
{
    // Takes off the closing carriage return and sets it behind the filler, so the x's belong to
    // the note and the page remains a valid form. The repeated letter compresses well: the zip
    // stays small while the unpacked form passes a size limit.
    return pageText(title, "None", "large").chopped(1) + QByteArray(size, 'x') + '\r';
}

} // namespace

// A release the form window would not read opens as "Damaged form!" (its lines end in line feeds)
// or as nothing at all (a form version above what the reader takes): the installer applies the
// window's own rule to each file before anything is replaced, keeps the installed forms, does not
// record the release, and says why. The missing-form download refuses the same files.
TEST_F(Updater, AReleaseTheFormWindowWouldRefuseIsNotInstalledAndNotRecorded)
{
    // A is valid in each case and only B is refused, so an unchanged A shows that files are
    // checked before any is put in place. The user folders are not reset between cases, hence the
    // record and the old forms are written again in each pass.
    QByteArray newer = pageText("B", "None", "new");
    // The comma is ignored when the number is read: "1,1" counts as 11, as the expected message
    // says, and is therefore above the version the reader takes.
    newer.replace("VER\t10\r", "VER\t1,1\r");
    const struct {
        QByteArray text;
        QString why;
    } cases[] = {
        {withLineFeeds(pageText("B", "None", "new")), "is damaged: its last record has no end"},
        {newer, "is of form version 11, newer than this version of Tallisk reads"},
        // A later VER record stops the page's read as the first would.
        {pageText("B", "None", "new") + "VER\t11\r", "is of form version 11, newer than this version of Tallisk reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        ZPRFormUpdater::resetSharedInstance();
        presenter.clear();
        index.clear();
        defaults().setString("formsRelease", "4");
        install("A.YDL", pageText("A", "None", "old"));
        install("B.YDL", pageText("B", "None", "old"));
        const auto before = installed();
        publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "new")}, {"B.YDL", c.text}});

        ZPRFormUpdater& u = updater();
        ASSERT_TRUE(u.checkForUpdates(true, false));
        EXPECT_EQ(waitForEnd(u), Outcome::Failed);
        EXPECT_EQ(installed(), before);
        EXPECT_EQ(defaults().string("formsRelease"), "4");
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Forms not updated!"});
        EXPECT_EQ(presenter.alerts()[0].text, "The form file \"B.YDL\" of release 5 " + c.why + ". The release was not "
                                              "installed. Please contact technical support. The installed forms are as they were.");
        // The suffixes name the folders an install uses beside Forms. None may remain after a
        // refusal, or the next start would find an install to finish or roll back.
        for (const char* state : {".staging", ".ready", ".previous"})
            EXPECT_FALSE(QFileInfo::exists(formsDir + state)) << state;
        // The same file on the missing-form road is refused as well, into the Forms folder or a new one.
        EXPECT_FALSE(u.updateForm("B.YDL", formsDir));
        EXPECT_EQ(installed(), before);
        const QString folder = testing_support::makeTempFolder(QStringLiteral("missing"));
        EXPECT_FALSE(u.updateForm("B.YDL", folder));
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    }
}

// A full disk while a release is installed is told; the installed forms stay whole.
TEST_F(Updater, AFullDiskDuringAnInstallIsToldAndTheFormsStay)
{
    install("A.YDL", pageText("A", "None", "old"));
    const auto before = installed();
    publish(5, "03-15-2024", {{"A.YDL", pageText("A", "None", "new")}, {"B.YDL", largePage("B", 64 << 10)}});
    ZPRFormUpdater& u = updater();
    // The limit is 16384 bytes and B holds more than 65536, so A can be written and B cannot. The
    // update runs in a child, so its alerts have to be checked inside the lambda; the parent then
    // looks at what is left on disk.
    EXPECT_EQ(testing_support::runOnFullDisk(16 << 10, [&] {
                  if (!u.checkForUpdates(true, false) || waitForEnd(u) != Outcome::Failed)
                      return false;
                  return presenter.alertTitles() == QStringList{"Forms not updated!"}
                         && presenter.alerts()[0].text.startsWith("The form file \"B.YDL\" could not be written. File too large");
              }),
              ChildOutcome::Succeeded);
    EXPECT_EQ(installed(), before);
    EXPECT_FALSE(defaults().contains("formsRelease"));
}

// A program killed at any file of an install (the copy of the installed forms, then each file of
// the release) leaves the installed release whole once the next start has looked; an install that
// runs to its end puts the whole new release in place.
TEST_F(Updater, AnInstallKilledAtAnyFileLeavesTheInstalledReleaseWhole)
{
    // Files made to pass this limit carry 32768 filler bytes, twice as many, while the ordinary
    // pages stay far below it. The size of one chosen file thus decides at which write the child
    // is killed.
    constexpr qint64 kLimit = 16 << 10;
    const QList<Form> release{{"A.YDL", pageText("A", "None", "new")}, {"B.YDL", pageText("B", "None", "new")},
                              {"C.YDL", pageText("C", "None", "new")}};
    struct Case {
        QString label;
        // An index into `release`. With -1 the new files are all small and the large one is the
        // installed OLD.YDL, so the kill comes while the installed forms are being copied, before
        // the release's own files.
        int largeFile;       // the file of the release that passes the limit, or -1
        bool largeInstalled; // an installed form that passes it
    };
    const Case cases[] = {{"copying the installed forms", -1, true}, {"file A", 0, false}, {"file B", 1, false}, {"file C", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        QDir(formsDir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(formsDir));
        ZPRFormUpdater::resetSharedInstance();
        install("A.YDL", pageText("A", "None", "old"));
        install("OLD.YDL", c.largeInstalled ? largePage("Old", kLimit * 2) : pageText("Old", "None", "old"));
        const auto before = installed();
        QList<Form> forms = release;
        if (c.largeFile >= 0)
            forms[c.largeFile].text = largePage(forms[c.largeFile].name, kLimit * 2);
        index.clear();
        publish(5, "03-15-2024", forms);
        ZPRFormUpdater& u = updater();
        EXPECT_EQ(testing_support::runKilledDuringWrite(kLimit, [&] {
                      return u.checkForUpdates(true, false) && waitForEnd(u) == Outcome::Completed;
                  }),
                  ChildOutcome::Killed);
        // Shows that the kill struck during the building of the new folder. The next call stands
        // for the following start, which has to throw that folder away.
        EXPECT_TRUE(QFileInfo(formsDir + ".staging").isDir());
        ZPRFormUpdater::finishUnfinishedInstall(formsDir);
        EXPECT_EQ(installed(), before);
        EXPECT_FALSE(QFileInfo::exists(formsDir + ".staging"));

        // Run to its end, the release goes in whole.
        ASSERT_TRUE(u.checkForUpdates(true, false));
        ASSERT_EQ(waitForEnd(u), Outcome::Completed);
        // An install adds to the forms and replaces those of the same name, so the expected result
        // is the old set with the release laid over it: OLD.YDL remains.
        auto expected = before;
        for (const Form& form : forms)
            expected[form.name] = form.text;
        EXPECT_EQ(installed(), expected);
        EXPECT_EQ(defaults().string("formsRelease"), "5");
        // The finished install recorded release 5. The next case publishes 5 again, which would
        // not count as newer with the record in place.
        defaults().remove("formsRelease");
    }
}

// An install cut short between its steps: the next start rolls back one still being built,
// finishes one that was whole, and removes what killed writes left in the Forms folder.
TEST_F(Updater, AStartFinishesOrRollsBackAnInstallCutShort)
{
    using Files = QMap<QString, QByteArray>;
    // The new set is what a finished install holds: A replaced, C added, and B carried over from
    // the old forms because the release does not contain it.
    const Files oldForms{{"A.YDL", pageText("A", "None", "old")}, {"B.YDL", pageText("B", "None", "old")}};
    const Files newForms{{"A.YDL", pageText("A", "None", "new")}, {"B.YDL", pageText("B", "None", "old")},
                         {"C.YDL", pageText("C", "None", "new")}};
    // Writes the files scrambled, as an install would, so that installed() can read back whichever
    // folder ends up as Forms. The assertions leave this lambda, not the test.
    const auto fill = [&](const QString& folder, const Files& files) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (auto it = files.begin(); it != files.end(); ++it)
            ASSERT_TRUE(platform::writeFileAtomically(folder + "/" + it.key(), ZPRFormUpdater::convertTXTtoYDL(it.value(), key)));
    };
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, Files>> folders;   // beside-Forms suffix ("" for Forms) and files
        Files expected;
    };
    const Files half{{"A.YDL", pageText("A", "None", "new")}};
    // The cases follow the steps of an install. A .staging folder is incomplete and is dropped. A
    // .ready folder is whole and wins, whether Forms is still there or has already been renamed to
    // .previous. Once the new Forms is in place, .previous is only a remainder to be removed.
    const Case cases[] = {
        {"killed while it was built", {{"", oldForms}, {".staging", half}}, oldForms},
        {"killed once it was whole", {{"", oldForms}, {".ready", newForms}}, newForms},
        {"killed between the renames", {{".previous", oldForms}, {".ready", newForms}}, newForms},
        {"killed while the old forms went", {{"", newForms}, {".previous", oldForms}}, newForms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The empty suffix is Forms itself. It is removed too, because the case between the
        // renames has to start without a Forms folder.
        for (const char* state : {"", ".staging", ".ready", ".previous"})
            QDir(formsDir + state).removeRecursively();
        for (const auto& [state, files] : c.folders)
            fill(formsDir + state, files);
        ZPRFormUpdater::finishUnfinishedInstall(formsDir);
        EXPECT_EQ(installed(), c.expected);
        for (const char* state : {".staging", ".ready", ".previous"})
            EXPECT_FALSE(QFileInfo::exists(formsDir + state)) << state;
    }

    // A form file killed between its link and its rename; the user's copy beside it stays.
    ASSERT_TRUE(platform::writeFileAtomically(formsDir + "/A.YDL.writing-Ab3dE9", "cut"));
    ASSERT_TRUE(platform::writeFileAtomically(formsDir + "/A.YDL.backup", "mine"));
    // No install folder exists at this point, so the leftovers of killed writes have to be removed
    // even when there is no install to finish. The name decides: ".writing-" with its ending goes,
    // ".backup" stays.
    ZPRFormUpdater::finishUnfinishedInstall(formsDir);
    EXPECT_FALSE(QFileInfo::exists(formsDir + "/A.YDL.writing-Ab3dE9"));
    EXPECT_TRUE(QFileInfo::exists(formsDir + "/A.YDL.backup"));
}
