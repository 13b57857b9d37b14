// The decryption hand-off: an encrypted data file goes through the outside tool (here the tests'
// stand-in) before its window reads the plain file, and only a complete plain file is read.
#include "tests/app/ConfigTestSupport.h"

#include "platform/Folders.h"
#include "platform/SystemLog.h"

#include <QRegularExpression>

using namespace config_test;

namespace {

const QByteArray kPlain = "VER\t3.1\r\nCMP\tSample Company\r\n" + QByteArray(4000, 'x');
const QString kDecryptionFailed = "The payroll data file could not be decrypted. Please contact technical support.";

struct StandIn {
    int delay = 0;
    int exit = 0;
    int written = 100;
    bool report = false;
};

// The stand-in's test format: a header line, then the plain bytes XOR the key.
QByteArray encrypted(const QByteArray& key, StandIn run = {}, const QByteArray& plain = kPlain)
{
    QByteArray bytes = QStringLiteral("CYPHREL-TEST delay=%1 exit=%2 written=%3 report=%4\n")
                           .arg(run.delay).arg(run.exit).arg(run.written).arg(run.report ? 1 : 0).toLatin1();
    for (qsizetype i = 0; i < plain.size(); ++i)
        bytes += char(plain[i] ^ key[i % key.size()]);
    return bytes;
}

QByteArray contents(const QString& path) { return platform::readWholeFile(path).value_or("<missing>"); }

class Cyphrel : public LaunchConfig {
protected:
    void SetUp() override
    {
        LaunchConfig::SetUp();
        platform::UserDefaults::standard().setString("cyphrelPath", QStringLiteral(CYPHREL_STANDIN));
    }
    // Launches with a configuration for 941 and the encrypted data file `name`.
    void launchWith(const QString& name, const QByteArray& bytes)
    {
        writeConfig("Form=941\nDataFile=" + name.toUtf8() + "\nKey=k3y!");
        put(name, bytes);
        ASSERT_TRUE(launch());
        ASSERT_EQ(windows().size(), 1u);
    }
};

TEST_F(Cyphrel, TheToolWritesThePlainFileBeforeTheWindowReadsIt)
{
    const std::vector<std::pair<QString, QString>> names{{"data.WQX", "data.wqd"},
                                                         {"co.wqx.2024.wqx", "co.wqx.2024.wqd"}};
    for (const auto& [name, plain] : names) {
        SCOPED_TRACE(name.toStdString());
        restart();
        launchWith(name, encrypted("k3y!", {.delay = 200, .report = true}));
        EXPECT_EQ(windows()[0]->returnPathToWQD(), inFolder(plain));
        EXPECT_EQ(contents(inFolder(plain)), kPlain);   // complete: the launch waited for the tool
        EXPECT_TRUE(presenter.alerts().empty());

        // The tool's own argument vector, an empty standard input and only the variables every child
        // gets: display, home and the web engine's.
        const QStringList report = QString::fromUtf8(contents(inFolder(plain + ".report"))).split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(report.size(), 3);
        EXPECT_EQ(report[0], "argc=3");
        EXPECT_EQ(report[1], "stdin=end");
        const QRegularExpression allowed("^(HOME|DISPLAY|WAYLAND_DISPLAY|XAUTHORITY|XDG_RUNTIME_DIR|QT_QPA_PLATFORM|"
                                         "QTWEBENGINE_CHROMIUM_FLAGS|QTWEBENGINE_DISABLE_SANDBOX|XDG_\\w+_HOME)$");
        for (const QString& variable : report.mid(2))
            EXPECT_TRUE(allowed.match(variable).hasMatch()) << variable.toStdString();
        EXPECT_TRUE(report.contains("HOME"));

        // Closing the window removes the configuration, the encrypted and the plain file.
        closeWindow(windows()[0].get());
        EXPECT_EQ(folderEntries(), QStringList{plain + ".report"});
        QFile::remove(inFolder(plain + ".report"));
    }
    EXPECT_FALSE(platform::readWholeFile(platform::systemLogPath()).value_or("").contains("k3y!"));
}

TEST_F(Cyphrel, AFailedDecryptionIsToldAndNoPlainFileIsRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        long long timeout = 30;
    };
    const std::vector<Case> cases{
        {"status 3 after half the file", encrypted("k3y!", {.exit = 3, .written = 50})},
        {"status 0 and no file", encrypted("k3y!", {.written = 0})},
        {"not the tool's format", "plain text"},
        {"too slow", encrypted("k3y!", {.delay = 10000, .written = 50}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        presenter.clear();
        platform::UserDefaults::standard().setInteger("cyphrelTimeout", c.timeout);
        put("data.wqd", "an earlier run's plain file");
        launchWith("data.wqx", c.bytes);
        const auto alerts = presenter.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "Error!");
        EXPECT_EQ(alerts[0].text, kDecryptionFailed);
        // The window still opens, with a plain file that does not exist.
        EXPECT_EQ(windows()[0]->returnPathToWQD(), inFolder("data.wqd"));
        EXPECT_FALSE(QFileInfo::exists(inFolder("data.wqd")));
        // The key stays out of the log whatever went wrong, the timeout included.
        const QString log = QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(""));
        EXPECT_TRUE(log.contains("Cyphrel: ")) << qPrintable(log);
        EXPECT_FALSE(log.contains("k3y!"));
    }
}

TEST_F(Cyphrel, AMissingToolIsToldAndTheWindowStillOpens)
{
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting ? "the setting's path" : "the bundle resource");
        restart();
        presenter.clear();
        if (setting) {
            platform::UserDefaults::standard().setString("cyphrelPath", folder + "/no such tool");
        } else {
            platform::UserDefaults::standard().remove("cyphrelPath");
            platform::setBundleResourcesForTests(testing_support::makeTempFolder(QStringLiteral("bundle")));
        }
        launchWith("data.wqx", encrypted("k3y!"));
        platform::setBundleResourcesForTests(QString());
        const auto alerts = presenter.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "Error!");
        EXPECT_EQ(alerts[0].text, "The Kestrin Cyphrel component is missing. Please contact technical support.");
        EXPECT_EQ(alerts[0].buttons, QStringList{"Cancel"});
        EXPECT_EQ(windows()[0]->returnPathToWQD(), inFolder("data.wqd"));
        EXPECT_FALSE(QFileInfo::exists(inFolder("data.wqd")));
    }
    EXPECT_FALSE(platform::readWholeFile(platform::systemLogPath()).value_or("").contains("k3y!"));
}

TEST_F(Cyphrel, AMergeFileIsDecryptedWithTheConfigurationsKey)
{
    writeConfig("Key=k3y!");
    ASSERT_TRUE(ZPRConfigFile::sharedInstance().readConfigFile());
    const QString chosen = testing_support::makeTempFolder(QStringLiteral("merge"));
    shell_test::writeFile(chosen + "/second.WQX", encrypted("k3y!"));
    EXPECT_EQ(delegate->convertWQXFromMerge(chosen + "/second.WQX"), chosen + "/second.wqd");
    EXPECT_EQ(contents(chosen + "/second.wqd"), kPlain);
    // A plain file is read as it is.
    EXPECT_EQ(delegate->convertWQXFromMerge(chosen + "/plain.wqd"), chosen + "/plain.wqd");
    EXPECT_TRUE(presenter.alerts().empty());

    // A failed merge reads nothing, and a plain file the user had beside it stays.
    shell_test::writeFile(chosen + "/third.wqx", encrypted("k3y!", {.exit = 1, .written = 0}));
    shell_test::writeFile(chosen + "/third.wqd", "the user's own");
    EXPECT_EQ(delegate->convertWQXFromMerge(chosen + "/third.wqx"), std::nullopt);
    EXPECT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(contents(chosen + "/third.wqd"), "the user's own");
}

} // namespace
