// The state list of the reference database and the state form answered for a state: one form
// at once (announced the first time only), two forms through the choice window, "None", case.
#include "company/ui/CompanyWindows.h"
#include "company/ui/ZPRSelectStateListWindowController.h"
#include "company/ZPRStateListDATSupport.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/company/RefDataFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace refdata_fixture;

namespace {

// Each test gets its own support object with a freshly loaded list, so the added marks set by one
// test do not reach another. The scripted presenter answers windows that would otherwise wait for
// a user.
class StateList : public ::testing::Test {
protected:
    void SetUp() override
    {
        CompanyWindows::install();
        useDatabaseFolder(shippedDatabaseFolder());
        support.loadStateListDB();
    }
    // The bundle folder is a program-wide setting that outlives this object, so it is reset here.
    void TearDown() override { platform::setBundleResourcesForTests({}); }

    // Answers the next choice window with form A or B, noting what it offered.
    void choose(int form)
    {
        // Queues one answer, so it must be called before the addForm call that opens the window,
        // and once for each window expected. The cast holds only if the next dialog is the choice
        // window. Five texts are added to offered per window.
        presenter.answerDialog([this, form](QDialog& dialog) {
            auto& window = static_cast<ZPRSelectStateListWindowController&>(dialog);
            offered << window.introductionLabel()->text() << window.formAButton()->text()
                    << window.formALabel()->text() << window.formBButton()->text() << window.formBLabel()->text();
            EXPECT_TRUE(window.formAButton()->isChecked());   // A is offered first every time
            (form == 1 ? window.formAButton() : window.formBButton())->click();
            window.continueButton()->click();
            return window.result();
        });
    }

    platform::ScriptedPresenter presenter;
    ZPRStateListDATSupport support;
    QStringList offered;
};

} // namespace

TEST_F(StateList, LoadsEveryRowOfTheTableInOrder)
{
    const QList<ZPRStateList>& rows = support.stateList();
    // These tests address rows by index: 0 is CA, 3 is NY with two forms, 5 is the PA row without
    // a form. Reordering the shipped rows means changing the indexes too.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0].formState, "CA");
    EXPECT_EQ(rows[0].taxType, 1005);
    EXPECT_TRUE(rows[0].magMedia);
    EXPECT_FALSE(rows[0].miniGridRequired);
    EXPECT_EQ(rows[0].formA, "CA_W2_EFile");
    EXPECT_EQ(rows[0].formB, "");
    EXPECT_EQ(rows[0].electronicInstr, "Uploaded through the EDD portal.");
    EXPECT_EQ(rows[3].formB, "NY_NYS1_EFile");
    EXPECT_EQ(rows[3].formBDesc, "Annual withholding return (NYS-1)");
    EXPECT_TRUE(rows[3].miniGridRequired);
    EXPECT_EQ(rows[5].formState, "PA");
    EXPECT_EQ(rows[5].formA, "");
    EXPECT_TRUE(rows[5].localRequired);
    for (const ZPRStateList& row : rows) {
        // Loading leaves both marks unset; addForm sets them when it answers with a row's form.
        EXPECT_FALSE(row.added);
        EXPECT_EQ(row.formAdded, 0);
    }
}

TEST_F(StateList, OneFormIsAnsweredAtOnceAndAnnouncedTheFirstTimeOnly)
{
    // The order matters, because all cases run on one list and the marks build up. "ca" is not
    // announced because "CA" was answered before it, while "il" is the first request for its row.
    const struct { const char* state; const char* form; bool notify; } cases[] = {
        {"CA", "CA_W2_EFile", true},
        {"CA", "CA_W2_EFile", false},          // the same state again, from any window
        {"ca", "CA_W2_EFile", false},          // case does not matter
        {"il", "IL_W2_EFile", true},
        {"PA", "PA_REV1667_EFile", true},      // the first PA row has no form A: the second answers
        {"TX", "None", true},                  // a row may name "None"
        {"TX", "None", false},
        {"ZZ", "", false},                     // not in the list
        {"", "", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that left the flag untouched
        // would fail, also for states that are not in the list.
        bool notify = !c.notify;
        EXPECT_EQ(support.addForm(c.state, &notify), c.form) << c.state;
        EXPECT_EQ(notify, c.notify) << c.state;
    }
    EXPECT_TRUE(presenter.records().empty());   // no state here has two forms
    // 1 stands for form A and 2 for form B, matching what the choice window returns.
    EXPECT_EQ(support.stateList()[0].formAdded, 1);
    EXPECT_TRUE(support.stateList()[0].added);
    EXPECT_FALSE(support.stateList()[5].added);   // the PA row without a form is never answered

    // An unlisted state gives an empty text and a listed one may give "None", so callers need one
    // test that covers both, in any case.
    for (const char* none : {"", "None", "NONE", "none"})
        EXPECT_TRUE(ZPRStateListDATSupport::namesNoForm(none)) << none;
    EXPECT_FALSE(ZPRStateListDATSupport::namesNoForm("CA_W2_EFile"));
}

TEST_F(StateList, TwoFormsAreOfferedAtEveryCall)
{
    // The queued answers are used in this order: form B for the first call, form A for the second.
    choose(2);
    choose(1);
    // Set to true beforehand so that the false below must come from addForm. A form picked in the
    // window is not announced, not even the first time.
    bool notify = true;
    EXPECT_EQ(support.addForm("ny", &notify), "NY_NYS1_EFile");
    EXPECT_FALSE(notify);
    EXPECT_EQ(support.stateList()[3].formAdded, 2);
    notify = true;
    EXPECT_EQ(support.addForm("NY", &notify), "NY_NYS45_EFile");
    EXPECT_FALSE(notify);
    // The second choice replaces the first, so the row remembers just the latest form.
    EXPECT_EQ(support.stateList()[3].formAdded, 1);
    EXPECT_TRUE(support.stateList()[3].added);

    // Two windows with five texts each. Equal halves show that the earlier choice of B did not
    // change what is offered next. The text names the state as the table spells it, although the
    // first call passed "ny".
    ASSERT_EQ(offered.size(), 10);
    EXPECT_EQ(offered.mid(0, 5),
              (QStringList{"In order to eFile W2s for \"NY\" employees, an additional state form must be added and "
                           "reviewed.  Please select the correct form for your business:",
                           "NY_NYS45_EFile", "Quarterly combined withholding and wage report (NYS-45)",
                           "NY_NYS1_EFile", "Annual withholding return (NYS-1)"}));
    EXPECT_EQ(offered.mid(5), offered.mid(0, 5));
    EXPECT_EQ(presenter.records().size(), 2u);
    EXPECT_EQ(presenter.records()[0].kind, platform::ScriptedPresenter::Record::DialogKind);
}

TEST_F(StateList, TheChoiceWindowEndsOnlyByContinue)
{
    ZPRSelectStateListWindowController window;
    window.show();
    // If this closed the window, addForm could get a result without a choice having been
    // confirmed.
    window.reject();   // Escape and the close box
    EXPECT_TRUE(window.isVisible());
    window.formBButton()->click();
    window.continueButton()->click();
    // The choice is still readable after the window has closed.
    EXPECT_EQ(window.returnValue(), 2);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StateList, AMissingDatabaseGivesAnEmptyListAndNoForm)
{
    useDatabaseFolder(testing_support::makeTempFolder("nodb"));
    // SetUp has already loaded eight rows, so this also shows that a failed load empties the list
    // instead of keeping the old rows.
    support.loadStateListDB();
    EXPECT_TRUE(support.stateList().isEmpty());
    bool notify = true;
    EXPECT_EQ(support.addForm("CA", &notify), "");
    EXPECT_FALSE(notify);
}

TEST_F(StateList, TheNoticeOfAnAddedFormNamesIt)
{
    ZPRStateListDATSupport::showFormAddedNotice("CA_W2_EFile", nullptr);
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title,
              "In order to eFile your state W2s, the form \"CA_W2_EFile\" was added.  Please review it before eFiling.");
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});
}

TEST_F(StateList, TheTextFileReadsTheSameColumns)
{
    const QString folder = testing_support::makeTempFolder("dat");
    // Set directly, since no database is involved here; StateList.dat is looked up in the same
    // bundle folder.
    platform::setBundleResourcesForTests(folder);
    LogWatch log;
    // Unlike the database load, this one reports failure through its result. It also drops the
    // rows from SetUp and logs the error.
    EXPECT_FALSE(support.loadStateListDAT());
    EXPECT_TRUE(support.stateList().isEmpty());
    EXPECT_TRUE(log.added().contains("StateList.dat File Error:  ")) << qPrintable(log.added());

    // The first line holds column names and gives no row. The OR line has 13 fields, with formA at
    // position 8 and its description at 12. The NY line stops after 10, at formB, so its later
    // fields read as empty texts.
    QFile file(folder + "/StateList.dat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines end in LF only; the short row is padded, "\xe9" is Latin-1.
    file.write("formState\ttaxType\n"
               "OR\t1037\tOR\tOregon\t1\t0\t0\t0\tOR_WR_EFile\t\t\t\tReconcili\xe9\n"
               "NY\t1035\tNY\tNew York\t1\t1\t0\t0\tNY_NYS45_EFile\tNY_NYS1_EFile\n");
    // The text must be on disk before the load opens the file by its path.
    file.close();
    ASSERT_TRUE(support.loadStateListDAT());
    ASSERT_GE(support.stateList().size(), 2);
    EXPECT_EQ(support.stateList()[0].formState, "OR");
    // The single byte E9 is not valid UTF-8 at this place, so reading the file as UTF-8 would lose
    // the accented letter.
    EXPECT_EQ(support.stateList()[0].formADesc, QString::fromUtf8("Reconcili\u00e9"));
    EXPECT_EQ(support.stateList()[1].formB, "NY_NYS1_EFile");
    EXPECT_EQ(support.stateList()[1].electronicInstr, "");
}
