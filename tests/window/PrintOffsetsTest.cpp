// The print offsets: how typed texts read, what the dialog stores, and what a new start reads.
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRPrintOverridesWindowController.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives the print offsets controller as a user would and checks what reaches the user defaults. A
// scripted presenter answers the dialog and records the alerts. typeAndPressOK queues that answer,
// opens the dialog and reports whether OK closed it. The controller is a shared instance that
// reads the stored offsets when it starts, so dropping it stands for a restart of the program, and
// a test that needs a clean start must also empty the user folders.
const QString kHKey = QStringLiteral("printOverridesHOffset");
const QString kVKey = QStringLiteral("printOverridesVOffset");

class PrintOffsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders go first, so that a controller made afterwards finds no offsets left by an
        // earlier test.
        testing_support::resetUserFolders();
        ZPRPrintOverridesWindowController::resetSharedInstance();
    }
    void TearDown() override { ZPRPrintOverridesWindowController::resetSharedInstance(); }

    // A missing key comes back as no value, which lets the refusal cases tell "nothing stored"
    // from a stored zero.
    static std::optional<QString> stored(const QString& key) { return platform::UserDefaults::standard().string(key); }

    // Opens the dialog, notes what it shows, types the texts and presses OK, then Cancel when the
    // dialog is still open. Answers whether OK closed it.
    bool typeAndPressOK(const QString& h, const QString& v)
    {
        bool closedByOK = false;
        // The answer has to be queued before the dialog opens. It captures h, v and closedByOK by
        // reference, so it must run inside displayPrintOverrides below, while they still exist.
        presenter.answerDialog([&](QDialog& dialog) {
            auto* hText = dialog.findChild<QLineEdit*>(QStringLiteral("horizontalText"));
            auto* vText = dialog.findChild<QLineEdit*>(QStringLiteral("verticalText"));
            // Read before the texts are replaced, so shown holds what the dialog opened with.
            shown = {hText->text(), vText->text()};
            hText->setText(h);
            vText->setText(v);
            dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
            // The click runs its handlers before it returns, so a dialog that is still visible
            // here has refused the texts.
            closedByOK = !dialog.isVisible();
            if (!closedByOK) {
                // The dialog stays open with what was typed.
                EXPECT_EQ(hText->text(), h);
                EXPECT_EQ(vText->text(), v);
                // A refused dialog is cancelled, so that no case leaves it open.
                dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
            }
            return dialog.result();
        });
        ZPRPrintOverridesWindowController::sharedInstance().displayPrintOverrides();
        return closedByOK;
    }

    platform::ScriptedPresenter presenter;
    QStringList shown;
};

TEST_F(PrintOffsetsTest, TextsThatAreWhollyANumberAreReadAndTheRestOrNonFiniteValuesAreRefused)
{
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // Empty text means zero, and spaces around a number are dropped while a space inside it
    // refuses the text. 1e39 is refused because a float ends near 3.4e38. 3.01 is read here
    // although the dialog refuses it: the limit of 3 inches is not checked by offsetFromText.
    const Case cases[] = {
        {"", 0.0f},     {"3", 3.0f},    {"-3", -3.0f},         {"3.01", 3.01f},       {"abc", std::nullopt}, {"-", std::nullopt},
        {"2x", std::nullopt}, {" 1.5 ", 1.5f}, {".25", 0.25f}, {"nan", std::nullopt}, {"-NaN", std::nullopt},
        {"inf", std::nullopt}, {"+Infinity", std::nullopt}, {"1e39", std::nullopt}, {"1e2", 100.0f},
        {"1/4", std::nullopt}, {"0.25in", std::nullopt}, {"0.25 in", std::nullopt}, {"1,5", std::nullopt},
        {"0.25\"", std::nullopt}, {"1.", 1.0f}, {"+0.5", 0.5f}, {"1 2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZPRPrintOverridesWindowController::offsetFromText(QLatin1String(c.text)), c.value) << c.text;
}

TEST_F(PrintOffsetsTest, OKStoresValuesInRangeAndRefusesTheRestWithTheAlert)
{
    struct Case {
        const char* h;
        const char* v;
        const char* storedH;   // null: refused, nothing stored
        const char* storedV;
        bool numberNeeded = false;   // refused as no number rather than out of range
    };
    // Both limits are inclusive: 3 and -3 are stored, 3.01 and -4 are not. One bad text refuses
    // the pair, so the 1 beside -4 is not stored either. 1e39 gets the range alert although
    // offsetFromText gives no value for it, whereas inf and nan get the number alert.
    const Case cases[] = {
        {"", "", "0.000000", "0.000000"},     {"3", "-3", "3.000000", "-3.000000"},
        {"0", "2x", nullptr, nullptr, true},   {"abc", "0", nullptr, nullptr, true},
        {"1/4", "0", nullptr, nullptr, true},  {"0", "0.25in", nullptr, nullptr, true},
        {" 0.25 ", "-0.1", "0.250000", "-0.100000"},
        {"1", " x1", nullptr, nullptr, true},  {"3.01", "0", nullptr, nullptr},
        {"nan", "0", nullptr, nullptr, true},  {"1", "-4", nullptr, nullptr},
        {"inf", "1", nullptr, nullptr, true},  {"-", "0", nullptr, nullptr, true},
        {"1e39", "0", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Values or alerts left by the case before would break the checks for an absent key and
        // for exactly one alert.
        testing_support::resetUserFolders();
        ZPRPrintOverridesWindowController::resetSharedInstance();
        presenter.clear();
        const bool closed = typeAndPressOK(QLatin1String(c.h), QLatin1String(c.v));
        EXPECT_EQ(closed, c.storedH != nullptr) << c.h << " " << c.v;
        if (c.storedH) {
            EXPECT_EQ(stored(kHKey), QLatin1String(c.storedH)) << c.h;
            EXPECT_EQ(stored(kVKey), QLatin1String(c.storedV)) << c.v;
            EXPECT_TRUE(presenter.alerts().empty());
        } else {
            EXPECT_FALSE(stored(kHKey).has_value()) << c.h;
            EXPECT_FALSE(stored(kVKey).has_value()) << c.v;
            // A refusal must leave the running controller unchanged too, not just the stored
            // texts.
            EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().hOffset(), 0.0f);
            // An assertion that stops the test, because the lines below index the first alert.
            ASSERT_EQ(presenter.alerts().size(), 1u) << c.h;
            EXPECT_EQ(presenter.alerts()[0].title, "Input error!");
            EXPECT_EQ(presenter.alerts()[0].text,
                      c.numberNeeded ? "Each offset must be a number of inches, such as 0.25 or -0.1."
                                     : "Values for these settings are limited to 3 inches. If your form is printing "
                                       "outside of that range, please contact Technical Support.")
                << c.h << " " << c.v;
            EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});
        }
    }
}

TEST_F(PrintOffsetsTest, StoredValuesAreShownAndReadAgainAtTheNextStart)
{
    ASSERT_TRUE(typeAndPressOK(QStringLiteral("1.5"), QStringLiteral("0.25")));
    EXPECT_EQ(shown, QStringList({"0.000000", "0.000000"}));   // nothing stored yet
    EXPECT_EQ(stored(kHKey), "1.500000");
    EXPECT_EQ(stored(kVKey), "0.250000");
    // OK changes the running instance as well as the stored text, so the next print needs no
    // restart.
    EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().hOffset(), 1.5f);

    // The user folders are kept this time, so the new instance can get 1.5 and 0.25 from nowhere
    // but the stored texts.
    ZPRPrintOverridesWindowController::resetSharedInstance();
    EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().hOffset(), 1.5f);
    EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().vOffset(), 0.25f);

    // Cancel after typing changes nothing; the next opening shows the stored values.
    presenter.answerDialog([](QDialog& dialog) {
        // 2 is within the limits and OK would store it, so an offset that stays 1.5 is due to
        // Cancel.
        dialog.findChild<QLineEdit*>(QStringLiteral("horizontalText"))->setText(QStringLiteral("2"));
        dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
        return dialog.result();
    });
    ZPRPrintOverridesWindowController::sharedInstance().displayPrintOverrides();
    EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().hOffset(), 1.5f);
    EXPECT_EQ(stored(kHKey), "1.500000");
    // This call is made for its side effect on shown, which now holds the texts the dialog opened
    // with after the cancelled edit.
    ASSERT_TRUE(typeAndPressOK(QStringLiteral("-1"), QStringLiteral("0")));
    EXPECT_EQ(shown, QStringList({"1.500000", "0.250000"}));
}

TEST_F(PrintOffsetsTest, UnreadableStoredValuesReadAsZero)
{
    // The texts are written before the first use of the controller, since an instance already
    // running would have read its offsets. "nan" is tried because number parsers commonly accept
    // it.
    platform::UserDefaults::standard().setString(kHKey, QStringLiteral("nan"));
    platform::UserDefaults::standard().setString(kVKey, QStringLiteral("junk"));
    EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().hOffset(), 0.0f);
    EXPECT_EQ(ZPRPrintOverridesWindowController::sharedInstance().vOffset(), 0.0f);
}

} // namespace
