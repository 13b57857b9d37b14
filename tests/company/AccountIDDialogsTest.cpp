// The testing window and the account-ID prompt, answered through the scripted presenter.
#include "company/ui/ZPRAccountIDWindowController.h"
#include "company/ZPRTaxTableSupport.h"
#include "company/ui/ZPRTestWindowWindowController.h"
#include "platform/Clock.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/company/RefDataFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Each test gets a new fixture object and with it a new presenter, so alerts and scripted answers
// do not carry over from one test to the next.
class AccountIDDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setNowForTests(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        refdata_fixture::useDatabaseFolder(refdata_fixture::shippedDatabaseFolder());
    }
    platform::ScriptedPresenter presenter;
};

} // namespace

TEST_F(AccountIDDialogs, TestWindowAnswersEveryCaseWithASheet)
{
    // The rows follow the checks in turn: no PIM ID, an unknown one, an accepted account ID, one
    // of the wrong length and an empty one. The empty ID fails although the PIM ID is known, with
    // a message of its own.
    const struct { const char* pim; const char* id; const char* title; const char* text; } cases[] = {
        {"", "123", "Error", "You can leave the Account ID field blank, but the PIM ID is required."},
        {"9999", "123", "Error", "There is no tax type for the entered PIM ID."},
        {"1005", "123-4567-8", "Success!", "The entered Account ID has passed the test."},
        {"1005", "1234", "The entered Account ID has failed the check.",
         "Account ID for state CA variable Withholding has an invalid length - found 4 characters, expected 10 or 8 "
         "characters."},
        {"1005", "", "The entered Account ID has failed the check.",
         "Account ID is missing for state CA variable Withholding."},
    };
    ZPRTestWindowWindowController window;
    window.openWindow();
    for (const auto& c : cases) {
        // The one window serves all the rows, so the alerts of the row before must go, or the
        // count of one below would fail from the second row on.
        presenter.clear();
        window.pimIDField()->setText(c.pim);
        window.accountIDField()->setText(c.id);
        window.validateButton()->click();
        const auto alerts = presenter.alerts();
        // ASSERT leaves the test here, because alerts[0] must not be read from an empty list.
        ASSERT_EQ(alerts.size(), 1u) << c.pim << " " << c.id;
        EXPECT_EQ(alerts[0].title, c.title);
        EXPECT_EQ(alerts[0].text, c.text);
        EXPECT_TRUE(alerts[0].sheet);
    }
}

TEST_F(AccountIDDialogs, PromptStaysOpenUntilTheEntryPassesTheFormats)
{
    ZPRAccountIDWindowController prompt;
    // The script is set before the prompt opens and runs inside openAccountIDEditor, playing the
    // user. That is why it can already find "12", the third argument of the call below, in the
    // field.
    presenter.answerDialog([&](QDialog&) {
        EXPECT_EQ(prompt.accountIDField()->text(), "12");
        prompt.okButton();   // still invalid
        EXPECT_TRUE(prompt.isVisible());
        // Seven digits, a dash and two capitals make the 10 characters that the format expects,
        // where "12" had 2.
        prompt.accountIDField()->setText("1234567-AB");
        prompt.okButton();
        EXPECT_FALSE(prompt.isVisible());
        return prompt.result();
    });
    EXPECT_EQ(prompt.openAccountIDEditor("Account ID for state GA ...", "1010", "12"), "1234567-AB");
    const auto alerts = presenter.alerts();
    // One alert for two presses of OK: the accepted entry closes the prompt without a message.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "The entered Account ID has failed the check.");
    EXPECT_EQ(alerts[0].text, "Account ID for state GA variable Withholding has an invalid length - found 2 "
                              "characters, expected 10 characters.");
    EXPECT_TRUE(alerts[0].sheet);
    EXPECT_FALSE(prompt.isVisible());
}

TEST_F(AccountIDDialogs, PromptAnswersNothingWhenItIsNotConfirmed)
{
    ZPRAccountIDWindowController prompt;
    presenter.answerDialog([&](QDialog&) {
        prompt.accountIDField()->setText("1234567-AB");   // valid, but cancelled
        prompt.cancelButton();
        return prompt.result();
    });
    // The prompt starts with a valid ID, so the empty answer shows that cancelling hands back
    // neither the typed text nor the ID it was opened with.
    EXPECT_EQ(prompt.openAccountIDEditor("", "1010", "1234567-AB"), "");
    // Closing the prompt (no scripted answer: rejected) also answers nothing.
    EXPECT_EQ(prompt.openAccountIDEditor("", "1010", "1234567-AB"), "");
    EXPECT_TRUE(presenter.alerts().empty());
}

// Enter in the field is OK, checked as OK checks; Esc is Cancel.
TEST_F(AccountIDDialogs, PromptTakesEnterAsOKAndEscAsCancel)
{
    ZPRAccountIDWindowController prompt;
    presenter.answerDialog([&](QDialog&) {
        testing_support::typeKey(prompt.accountIDField(), Qt::Key_Return);   // "12" fails its check
        EXPECT_TRUE(prompt.isVisible());
        prompt.accountIDField()->setText("1234567-AB");
        testing_support::typeKey(prompt.accountIDField(), Qt::Key_Return);
        return prompt.result();
    });
    EXPECT_EQ(prompt.openAccountIDEditor("", "1010", "12"), "1234567-AB");
    EXPECT_EQ(presenter.alertTitles(), QStringList{"The entered Account ID has failed the check."});
    // A scripted answer serves one opening, so the second opening needs its own.
    presenter.answerDialog([&](QDialog&) {
        // The key release still reaches the field after Esc has hidden the prompt; this works
        // because the prompt is a local object that outlives the script.
        testing_support::typeKey(prompt.accountIDField(), Qt::Key_Escape);
        EXPECT_FALSE(prompt.isVisible());
        return prompt.result();
    });
    EXPECT_EQ(prompt.openAccountIDEditor("", "1010", "1234567-AB"), "");
}
