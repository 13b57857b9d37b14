// The sample 941 set, filled from the sample payroll data, e-filed through the program's own
// hooks: its window's e-filer opens the signing window, a new signature is drawn and stored,
// and the real upload client sends the package to the local e-file server. One "EFiled" filing
// is left in the history, and no work file anywhere.
#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "base/DirectoryLocations.h"
#include "company/ZPRCompanyData.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "efile/ui/SignatureView.h"
#include "efile/ui/SigningWindows.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "platform/Files.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/servers/TestEfileServer.h"
#include "uploader/SendwickSettings.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(EFileEndToEnd, TheSample941IsSignedUploadedAndArchivedAsEFiled)
{
    testing_support::resetUserFolders();
    ZPRCompanyData::resetSharedInstance();
    ZPRArchiveManager::resetSharedInstance();
    SignatureSelectWindowController::resetSharedInstance();
    ShellServices::resetShared();   // the program's hooks: the real signing window
    platform::ScriptedPresenter presenter;

    const test_servers::TestCertificate* certificate = test_servers::TestCertificate::shared();
    ASSERT_TRUE(certificate);
    test_servers::TestEfileServer server(*certificate);
    ASSERT_TRUE(server.start());
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(sendwick::baseAddressKey, server.baseUrl());
    defaults.setString(platform::UrlLoader::caBundleKey, certificate->certPath);
    // The tests' build of the client: its alerts answer themselves and are noted in its folder.
    const QString clientAlerts = *DirectoryLocations::efilingApplicationSupportDirectory() + "/SendwickAlerts.txt";
    defaults.setString(ZPREFiling::kSendwickPathSetting, QStringLiteral(SENDWICK_SCRIPTED));

    const QString data = testing_support::makeTempFolder(QStringLiteral("data")) + "/Sample_941.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd"), data));
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", data, false, 0));
    window.setupEFiler();
    ASSERT_NE(window.efiler(), nullptr);
    window.efiler()->efileForm(1);

    // The signing window waits for a signature: a new one, drawn on the pad.
    ZPREFileSigningWindowController& signing = ZPREFileSigningWindowController::sharedInstance();
    EXPECT_EQ(signing.selection(), -10);
    signing.handleSignButton();
    SignatureSelectWindowController::sharedInstance().handleOKButton();   // "new signature"
    NewSignatureWindowController& fresh = NewSignatureWindowController::sharedInstance();
    fresh.name()->setText(QStringLiteral("Mara Pine"));
    fresh.title()->setText(QStringLiteral("Owner"));
    fresh.pin1()->setText(QStringLiteral("4821"));
    fresh.pin2()->setText(QStringLiteral("4821"));
    fresh.handleSignButton();
    SignatureView& pad = *SignatureWindowController::sharedInstance().signatureView();
    pad.mouseDown(QPointF(30, 60));
    for (int i = 1; i <= 12; ++i)
        pad.mouseDragged(QPointF(30 + 25 * i, 60 + (i % 3) * 12));
    pad.mouseUp();
    SignatureWindowController::sharedInstance().handleSignButton();
    fresh.handleOKButton();
    ASSERT_EQ(signing.selection(), 1);
    signing.handleOKButton();   // the upload runs; the program waits for the client

    EXPECT_FALSE(QFileInfo::exists(clientAlerts)) << platform::readWholeFile(clientAlerts).value_or("").toStdString();
    const QList<HistoryEntry>& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1) << presenter.alertTitles().join(", ").toStdString();
    EXPECT_EQ(history[0].status, "EFiled");
    EXPECT_EQ(history[0].company, "Harrow & Pine Woodworks LLC");
    EXPECT_EQ(QString::fromUtf8(*platform::readWholeFile(ZPREFiling::pathToASF() + "/efileResponse.txt")),
              "KFID = K123, Invoice = 45.50");

    // The server got the header and the payload, which holds the contents and the signature.
    EXPECT_FALSE(server.requestsFor(test_servers::TestEfileServer::headerPath).empty());
    QByteArray uploaded;
    for (const auto& chunk : server.requestsFor(test_servers::TestEfileServer::chunkPath))
        uploaded += chunk.parts.value(0).content;
    const QString received = testing_support::makeTempFolder(QStringLiteral("received")) + "/payload.zip";
    ASSERT_TRUE(platform::writeFileAtomically(received, uploaded));
    EXPECT_EQ(platform::zipEntryNames(received), (QStringList{"efileSignature.png", "efile_content.xml"}));
    const QByteArray contents = platform::readZipEntry(received, QStringLiteral("efile_content.xml")).value_or(QByteArray());
    EXPECT_TRUE(contents.contains("93-4827150"));

    EXPECT_TRUE(QDir(ZPRArchiveManager::pathToWorkDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFileInfo::exists(*DirectoryLocations::efileClientConfigurationPath()));

    // The clerk is told the return went, with the identifier the server gave.
    const auto alerts = presenter.alerts();
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().title, "The return was e-filed.");
    EXPECT_TRUE(alerts.back().text.contains("Its filing identifier is K123.")) << alerts.back().text.toStdString();
    EXPECT_TRUE(alerts.back().text.contains("\"EFiled\"")) << alerts.back().text.toStdString();

    // A second E-File of the window asks first, naming the filing; Cancel, the default, files nothing.
    const qsizetype requests = server.paths().size();
    presenter.clear();
    window.handleEFile();
    ASSERT_EQ(presenter.alerts().size(), 1u) << presenter.alertTitles().join(", ").toStdString();
    const auto asked = presenter.alerts()[0];
    EXPECT_EQ(asked.title, "This return was already e-filed.");
    EXPECT_TRUE(asked.text.contains("with the filing identifier K123.")) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QDate::currentDate().toString("MM/dd/yyyy"))) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, (QStringList{"Cancel", "E-File Again"}));
    EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 1);
    EXPECT_EQ(server.paths().size(), requests);

    // The history keeps the identifier and the time filed: in a later run of the program the same
    // return opened again from its data file, and the set reopened from the history, are asked
    // about the same way, and Cancel files nothing.
    ZPRArchiveManager::resetSharedInstance();
    ASSERT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 1);
    EXPECT_EQ(ZPRArchiveManager::sharedInstance().history()[0].filingIdentifier, "K123");
    {
        ZPRFormWindowController again;
        ASSERT_TRUE(again.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", data, false, 0));
        presenter.clear();
        again.handleEFile();
        ASSERT_EQ(presenter.alerts().size(), 1u) << presenter.alertTitles().join(", ").toStdString();
        EXPECT_EQ(presenter.alerts()[0].text, asked.text);
        EXPECT_EQ(presenter.alerts()[0].buttons, (QStringList{"Cancel", "E-File Again"}));
        EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 1);
        EXPECT_EQ(server.paths().size(), requests);
    }
    const auto askedOnReopen = [&](const char* what) -> std::optional<platform::ScriptedPresenter::Record> {
        presenter.clear();
        ZPRArchiveWindow::sharedInstance().handleViewHistoryButton(0);
        auto& loops = ZPRMainLoops::sharedInstance();
        if (loops.formWindows().size() != 1u) {
            ADD_FAILURE() << what << ": not reopened " << presenter.alertTitles().join(", ").toStdString();
            return std::nullopt;
        }
        ZPRFormWindowController& reopened = *loops.formWindows().front();
        reopened.handleEFile();
        const auto alerts = presenter.alerts();
        reopened.returnFormWindow()->close();
        EXPECT_EQ(alerts.size(), 1u) << what << ": " << presenter.alertTitles().join(", ").toStdString();
        EXPECT_EQ(ZPRArchiveManager::sharedInstance().history().size(), 1) << what;
        EXPECT_EQ(server.paths().size(), requests) << what;
        if (alerts.empty())
            return std::nullopt;
        EXPECT_EQ(alerts[0].title, "This return was already e-filed.") << what;
        EXPECT_EQ(alerts[0].buttons, (QStringList{"Cancel", "E-File Again"})) << what;
        return alerts[0];
    };
    if (const auto reopenedAsk = askedOnReopen("reopened")) {
        EXPECT_EQ(reopenedAsk->text, asked.text);
    }

    // An entry stored before identifiers were kept still opens, and is asked about with its date.
    const QString list = ZPRArchiveManager::pathToHistoryDir() + "/history.plist";
    QString xml = QString::fromUtf8(platform::readWholeFile(list).value_or(QByteArray()));
    const QRegularExpression kept(QStringLiteral("\\s*<key>(filingIdentifier|filedDate|ein|firstDate|lastDate)</key>\\s*<string>[^<]*</string>"));
    ASSERT_TRUE(xml.contains(kept));
    xml.remove(kept);
    ASSERT_TRUE(platform::writeFileAtomically(list, xml.toUtf8()));
    ZPRArchiveManager::resetSharedInstance();
    const HistoryEntry old = ZPRArchiveManager::sharedInstance().history().value(0);
    EXPECT_TRUE(old.filingIdentifier.isEmpty());
    if (const auto oldAsk = askedOnReopen("stored without identifier")) {
        EXPECT_TRUE(oldAsk->text.contains("its filing identifier was not kept")) << oldAsk->text.toStdString();
        EXPECT_TRUE(oldAsk->text.contains(old.date.left(10))) << oldAsk->text.toStdString();
    }
    ZPRMainLoops::resetSharedInstance();
    ZPRArchiveManager::resetSharedInstance();
    FormWindowServices::resetShared();
}

} // namespace
