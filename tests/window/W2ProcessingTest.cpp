// W-2 and 1099 processing in the form window: the wizard's steps by option, the copies each
// step prints, the W-3 and 1096 fills, the state forms of a W-2 set and the e-file item's road.
#include "company/ZPRStateListDATSupport.h"
#include "platform/Files.h"
#include "tests/window/PrintTestSupport.h"
#include "tests/window/ProcessingTestSupport.h"
#include "tests/window/WindowTestSupport.h"
#include "window/ProgressWindow.h"
#include "window/ZPRW2PrintWindowController.h"

#include <QComboBox>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

using namespace processing_test;

namespace {

QString contents(const ZPRForm& page, const QString& title) { return page.returnNamedFieldContents(title).value_or("<none>"); }

// The steps the wizard shows, in order, walking it with Next; at each step the masking
// choice's visibility and the Next button's title are noted.
struct Walk {
    // Holds step numbers from 0 to 5, found by comparing the shown title with the titles of all
    // six steps.
    std::vector<int> steps;
    // Gets one entry for each turn of the walk. It runs parallel to steps, so masking[i] belongs
    // to steps[i], as long as each shown title matches exactly one step.
    std::vector<bool> masking;
    // Overwritten at each step, so after the walk it holds the title the button had just before
    // the last click.
    QString lastButton;
};

// Lays down the answer for a wizard that opens later, so call it before the code that opens the
// wizard. The walk is captured by reference and must live until the dialog has run; its lists are
// appended to and not cleared.
void walkWizard(platform::ScriptedPresenter& presenter, bool ten99, Walk& walk)
{
    presenter.answerDialog([&walk, ten99](QDialog& dialog) {
        auto* label = dialog.findChild<QLabel*>("stageLabel");
        auto* next = dialog.findChild<QPushButton*>("nextDoneButton");
        // Six steps need at most six clicks. The limit of ten ends the loop if the dialog does not
        // close, so a broken wizard gives a wrong list and not a hanging test.
        for (int guard = 0; dialog.isVisible() && guard < 10; ++guard) {
            // The dialog is asked for its title because that is what the user sees. An unknown
            // title adds no step, which makes the list differ from the expected one.
            for (int s = 0; s <= 5; ++s)
                if (label->text() == ZPRW2PrintWindowController::stageTitle(s, ten99))
                    walk.steps.push_back(s);
            walk.masking.push_back(dialog.findChild<QComboBox*>("maskingOption")->isVisible());
            // Read before the click, since the click moves to the next step or closes the dialog.
            walk.lastButton = next->text();
            next->click();
        }
        return dialog.result();
    });
}

} // namespace

// Runs the shared wizard once for each option code and compares the steps it shows. The same code
// can give different steps by form: option 1 walks 0, 2, 3 for a W-2 and 0, 2, 3, 4 for a 1099.
TEST_F(ProcessingTest, TheOptionCodeDecidesTheWizardsSteps)
{
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    const struct {
        bool ten99;
        qint64 option;
        std::vector<int> steps;
    } cases[] = {
        {false, 0, {0, 1, 2, 3, 4, 5}}, {false, 1, {0, 2, 3}}, {false, 2, {0, 1, 3, 5}},
        {false, 3, {0, 3}},             {false, 15, {0}},      {true, 0, {0, 1, 2, 3, 4, 5}},
        {true, 1, {0, 2, 3, 4}},
    };
    // One wizard object serves all cases, so mode, files and parent are set anew in each round
    // before it opens.
    auto& wizard = ZPRW2PrintWindowController::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.ten99 ? "1099 " : "W-2 ") << c.option);
        window().setEfilerOption(c.option);
        wizard.setTen99Mode(c.ten99);
        wizard.setW2Forms(ZPRFormWindowController::w2StepFiles());
        wizard.setParentWindowController(&window());
        Walk walk;
        walkWizard(presenter, c.ten99, walk);
        EXPECT_TRUE(wizard.openW2PrintWindow());
        EXPECT_EQ(walk.steps, c.steps);
        // The masking choice belongs to one place, step 3 of a W-2 run. In the 1099 runs it must
        // stay hidden at step 3 too.
        for (size_t i = 0; i < walk.steps.size(); ++i)
            EXPECT_EQ(walk.masking[i], !c.ten99 && walk.steps[i] == 3) << "step " << walk.steps[i];
        // The button reads "Done" at step 5 and not simply at the last step shown. Option 1 of a
        // W-2 ends at step 3, where it still reads "Next".
        EXPECT_EQ(walk.lastButton, c.steps.back() == 5 ? "Done" : "Next");
    }
    // The numbers just outside 0 to 5 belong to no step for either kind of form.
    for (int stage : {6, 7, -1}) {
        EXPECT_FALSE(window().thisStageIncludedW2(stage));
        EXPECT_FALSE(window().thisStageIncluded1099(stage));
    }

    // Cancelling at the first step must make openW2PrintWindow return false, which tells the
    // caller to go no further.
    presenter.answerDialog([](QDialog& dialog) {
        dialog.findChild<QPushButton*>("cancelButton")->click();
        return dialog.result();
    });
    EXPECT_FALSE(wizard.openW2PrintWindow());
    // The shared wizard outlives this test's window, so the pointer given to it above is taken
    // back.
    wizard.setParentWindowController(nullptr);
}

// Prints the five copy steps directly through prepareW2, without the wizard, and counts the sheets
// of each job.
TEST_F(ProcessingTest, EachCopyStepPrintsItsSheetsOfFiveStatements)
{
    std::vector<Statement> five;
    for (int i = 1; i <= 5; ++i)
        five.push_back(employee(i));
    ASSERT_TRUE(open("W-2.ydl", five));
    // Two statements share a page, so five of them take three pages: 2 + 2 + 1.
    ASSERT_EQ(window().formSet().size(), 3);
    ASSERT_EQ(window().statementsCount(), 5);
    const qint64 employees = window().employeeCount();
    EXPECT_EQ(employees, 5);

    const QStringList files = ZPRFormWindowController::w2StepFiles();
    // Five statements take 2 sheets at four a sheet (4 + 1), 3 sheets at two a sheet (2 + 2 + 1)
    // and 5 sheets at one a sheet. The last step is expected to print one sheet for each employee.
    const struct {
        int stage;
        int sheets;
    } steps[] = {{0, 2}, {1, 3}, {2, 2}, {3, 5}, {4, int(employees)}};
    // The last argument picks the masking: with 1 the employee copies show "***-**-", and with 2,
    // used further down, "XXX-XX-".
    for (const auto& step : steps)
        window().prepareW2(files[step.stage], step.stage, 1);
    std::vector<int> expected;
    for (const auto& step : steps)
        expected.push_back(step.sheets);
    // Compares the order as well as the numbers. This is what allows jobs()[3] below to stand for
    // the copies of stage 3.
    EXPECT_EQ(jobSheets(), expected);

    // The employee copies show the masked SSN; the set's own pages are untouched.
    const QString employeeCopies = pdfText(pdf->jobs()[3].path);
    EXPECT_TRUE(employeeCopies.contains("***-**-6781")) << employeeCopies.toStdString();
    EXPECT_FALSE(employeeCopies.contains("123-45-6781"));
    // The job is the sixth, so it is read with back(). 6785 ends the number of the fifth
    // statement, which shows that the mask reaches the last sheet too.
    window().prepareW2(files[3], 3, 2);
    EXPECT_TRUE(pdfText(pdf->jobs().back().path).contains("XXX-XX-6785"));
    // Checked after both masked prints: the masks go on the copies, and the set keeps the full
    // number.
    EXPECT_EQ(contents(*window().formSet()[0], "SSN"), "123-45-6781");

    // A missing layout, or a step past the last, prints nothing.
    const qsizetype jobs = pdf->jobs().size();
    window().prepareW2("W-2_NOWHERE.YDL", 0, 0);
    window().prepareW2(files[0], 6, 0);
    EXPECT_EQ(pdf->jobs().size(), size_t(jobs));
}

// Gives the copy code fewer sheets than the statements need. The sheets are made by hand here,
// because the normal road would load enough of them.
TEST_F(ProcessingTest, StatementsBeyondTheSheetsAlertOnceAndAreLeftOut)
{
    std::vector<Statement> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(employee(i));
    ASSERT_TRUE(open("W-2.ydl", nine));
    // Collating turns the pages, which hold two statements each, into one entry for each of the
    // nine statements.
    ASSERT_EQ(window().collateFormsBeforeClone().size(), 9);
    std::vector<std::unique_ptr<ZPRForm>> owned;
    ZPRFormArray sheets;
    // Two sheets of four places hold eight statements, so the ninth is left over.
    for (int i = 0; i < 2; ++i) {
        ZPRForm* page = nullptr;
        ASSERT_TRUE(window().readFormFile(false, &page, forms + "/W-2_EMPLOYER.ydl", ZPRFormWindowController::kTemplatePage, false));
        // Ownership of the page moves into owned, while sheets keeps the plain pointer. owned must
        // therefore live as long as sheets is used.
        owned.push_back(window().takeTemplatePage(page));
        sheets.append(page);
    }
    window().cloneToFourPerPage(sheets, false);
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Data inconsistency error!"});
    // All four places of the last sheet are there, so the surplus statement cost none of those
    // that fit.
    const QList<ZPRFieldValues> last = sheets[1]->returnFormFieldsAsArray();
    ASSERT_EQ(last.size(), 4);

    presenter.clear();
    window().cloneToOnePerPage(sheets, 0);   // one a sheet: the surplus goes without a word
    EXPECT_TRUE(presenter.alertTitles().isEmpty());
}

// Fills a W-3 from three statements on two pages, once for each kind of employer. The second
// statement names Washington as its other state, which makes the set one of several states.
TEST_F(ProcessingTest, TheW3AddsUpTheSetAndCarriesTheOptions)
{
    Statement second = employee(2);
    second["E2State*"] = "WA";
    ASSERT_TRUE(open("W-2.ydl", {employee(1), second, employee(3)}));
    window().setEfilerOption(0);
    sheets.w3.payer944 = true;
    sheets.w3.employmentCode = "F";
    sheets.w3.contact = "Pat Doe";
    sheets.w3.email = "pat@example.com";
    sheets.w3.establishmentNumber = "0042";

    const struct {
        qint64 kindOfEmployer;
        // A null means that no box may be ticked; the number 7, which has no box of its own,
        // stands for that case.
        const char* ticked;   // null: none
    } kinds[] = {{0, "CB_KOE_None"},
                 {1, "CB_KOE_501c_Non-Govt"},
                 {2, "CB_KOE_State_Local_Non-501c"},
                 {3, "CB_KOE_State_Local_501c"},
                 {4, "CB_KOE_Federal_Govt"},
                 {7, nullptr}};
    const QStringList boxes{"CB_KOE_None", "CB_KOE_501c_Non-Govt", "CB_KOE_State_Local_Non-501c",
                            "CB_KOE_State_Local_501c", "CB_KOE_Federal_Govt"};
    // Each round sets the kind, shows the options sheet and then fills a new W-3. The fill is
    // given just the layout's name, so the options have to be in place before it.
    for (const auto& kind : kinds) {
        sheets.w3.kindOfEmployer = kind.kindOfEmployer;
        ASSERT_TRUE(sheets.showW3Options(nullptr, window().ein()));
        const std::unique_ptr<ZPRForm> w3 = window().loadAndFillW3("W-3_SSA.YDL");
        ASSERT_NE(w3, nullptr);
        // All five boxes are looked at in each round, so a second tick is caught as well as a
        // missing one. The null test comes first, because box cannot be compared with a null
        // pointer.
        for (const QString& box : boxes)
            EXPECT_EQ(w3->fieldsTitled(box).first()->isChecked(), kind.ticked && box == kind.ticked)
                << box.toStdString() << " for " << kind.kindOfEmployer;
        // The checks below do not depend on the kind of employer, so one round is enough for them.
        if (kind.kindOfEmployer != 0)
            continue;
        EXPECT_TRUE(w3->fieldsTitled("CB_944 W2").first()->isChecked());
        EXPECT_FALSE(w3->fieldsTitled("CB_941 W2").first()->isChecked());
        // The commas are taken out and the amounts compared as decimals, so "6,000.75" and
        // "6000.75" count as equal.
        EXPECT_EQ(platform::Decimal::fromString(contents(*w3, "Federal Wages").remove(',')),
                  platform::Decimal::fromString(u"6000.75"));
        EXPECT_EQ(platform::Decimal::fromString(contents(*w3, "SS Wages").remove(',')),
                  platform::Decimal::fromString(u"6000.30"));
        EXPECT_EQ(contents(*w3, "CContact"), "Pat Doe");
        EXPECT_EQ(contents(*w3, "Establishment Number"), "0042");
        // Statements of Oregon and Washington: box 15 is an "X", without an ID.
        EXPECT_EQ(contents(*w3, "C1State"), "X");
        EXPECT_EQ(contents(*w3, "C1StateID"), "");
        // A second state on a page makes the E2 amounts count too: 3 x 100.05 + 3 x 7.00.
        EXPECT_EQ(platform::Decimal::fromString(contents(*w3, "State Wages").remove(',')),
                  platform::Decimal::fromString(u"321.15"));
        // The employment code must reach the set's own pages and not just the W-3.
        EXPECT_EQ(contents(*window().formSet()[0], "Employment Code"), "F");
        // The spare place beside the third statement gets no code.
        EXPECT_EQ(window().formSet()[1]->returnNamedFieldContents("Employment Code", 1).value_or("<none>"), "");
    }
}

// Covers three cases: the second state equals the first, names another one, or is left empty.
TEST_F(ProcessingTest, StatesDifferOnlyWhenAPageNamesAnotherOrLeavesOneEmpty)
{
    const struct {
        const char* e2;   // E2State of the second statement's page, null: not typed
        // "or" counts as the same state as "OR", so case makes no difference.
        bool differ;
    } cases[] = {{"or", false}, {"WA", true}};
    for (const auto& c : cases) {
        // googletest calls SetUp once for a test. It is called again by hand so that each case
        // opens its set on a newly prepared fixture.
        SetUp();
        Statement one = employee(1);
        if (c.e2)
            one["E2State*"] = c.e2;
        ASSERT_TRUE(open("W-2.ydl", {one}));
        QString state, id;
        // The state and its ID come back through the two arguments. They hold the first state even
        // when the answer is that the states differ.
        EXPECT_EQ(window().checkForMultipleStatesOnW2(state, id), c.differ) << c.e2;
        EXPECT_EQ(state, "OR");
        EXPECT_EQ(id, "4827150-3");
    }
    // A page with a first state and an empty second one names two states.
    SetUp();
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    QString state, id;
    EXPECT_TRUE(window().checkForMultipleStatesOnW2(state, id));
}

// The NEC half checks which boxes are added together, and the MISC half checks that several boxes
// are summed and the payer's name is split into its fields.
TEST_F(ProcessingTest, The1096ReportsNecOrTheElevenMiscTotals)
{
    // The middle name begins with a letter outside ASCII, so the initial expected further down,
    // "É", shows that a whole character is taken and not one byte.
    read.payer = PayrollDataReader::Payer{"1", "Ana", "\u00c9lise", "Moreno"};
    ASSERT_TRUE(open("1099-NEC.ydl", {}));
    // Rows 0 and 1 get 1500.50 each, and row 1 gets 250.25 more below: 2 x 1500.50 + 250.25 =
    // 3251.25. The 99.99 withheld must not be part of that sum.
    for (ZPRFormField* field : window().formSet()[0]->fieldsNamed("NEC Nonemployee"))
        if (field->matrixIndex < 2)
            field->setContents("1500.50", true);
    // Box 3 counts with box 1; box 4 is reported on its own.
    for (ZPRFormField* field : window().formSet()[0]->fieldsNamed("NEC Golden Parachute"))
        if (field->matrixIndex == 1)
            field->setContents("250.25", true);
    for (ZPRFormField* field : window().formSet()[0]->fieldsNamed("NEC Federal Withheld"))
        if (field->matrixIndex == 0)
            field->setContents("99.99", true);
    ASSERT_TRUE(sheets.show1096Options(nullptr, window().ein()));
    std::unique_ptr<ZPRForm> page = window().loadAndFill1096("1096_FEDERAL_FORM.YDL");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->fieldsTitled("CB_1099-NEC").first()->isChecked());
    EXPECT_EQ(platform::Decimal::fromString(contents(*page, "1096 Total Amount Reported").remove(',')),
              platform::Decimal::fromString(u"3251.25"));
    EXPECT_EQ(platform::Decimal::fromString(contents(*page, "1096 Federal Withheld").remove(',')),
              platform::Decimal::fromString(u"99.99"));
    EXPECT_EQ(contents(*page, "Payer1096EIN"), "93-4827150");
    EXPECT_EQ(contents(*page, "PayerContact"), "Pat Doe");

    // The MISC variant, read while a page other than the NEC form is shown.
    SetUp();
    read.payer = PayrollDataReader::Payer{"1", "Ana", "\u00c9lise", "Moreno"};
    ASSERT_TRUE(open("1099-MISC.ydl", {}));
    // Three different boxes of one recipient get the same amount: 3 x 10.01 = 30.03. A box left
    // out of the total would show as 20.02.
    for (const char* name : {"Misc Rents", "Misc Royalties", "Misc Fish Resale"})
        for (ZPRFormField* field : window().formSet()[0]->fieldsNamed(name))
            if (field->matrixIndex == 0)
                field->setContents("10.01", true);
    ASSERT_TRUE(sheets.show1096Options(nullptr, window().ein()));
    page = window().loadAndFill1096("1096_FEDERAL_FORM.YDL");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(contents(*page, "CB_1099-MISC"), "X");
    EXPECT_EQ(platform::Decimal::fromString(contents(*page, "1096 Total Amount Reported").remove(',')),
              platform::Decimal::fromString(u"30.03"));
    EXPECT_EQ(contents(*page, "Payer MI"), "\u00c9");
    EXPECT_EQ(contents(*page, "Payer Last"), "Moreno");

    // Without a middle name the initial stays as it was.
    read.payer = PayrollDataReader::Payer{"1", "Ana", "", "Moreno"};
    // The 1096 is filled again without showing the options sheet a second time. The new payer is
    // used all the same, so the payer is read at each fill.
    page = window().loadAndFill1096("1096_FEDERAL_FORM.YDL");
    EXPECT_EQ(contents(*page, "Payer MI"), "");
}

// Without a payer record the 1096 keeps the payer's names it took from page 1.
TEST_F(ProcessingTest, The1096WithoutAPayerRecordKeepsThePayerNamesOfPageOne)
{
    // The 1099-MISC form with the 1096's payer-name fields on its page.
    const QString source = testing_support::sourceDir() + "/resources/forms/src/";
    // The form is put together as text: the 1099-MISC source, one record a line, with a few field
    // records of the 1096 added at its end.
    QStringList misc = QString::fromUtf8(*platform::readWholeFile(source + "1099-MISC.txt")).split('\n');
    for (const QString& line : QString::fromUtf8(*platform::readWholeFile(source + "1096_FEDERAL_FORM.txt")).split('\n'))
        for (const char* name : {"PayerTinType", "Payer First", "Payer Middle", "Payer MI", "Payer Last"})
            if (line.startsWith(QStringLiteral("FLD\t%1\t").arg(QLatin1String(name))))
                misc.append(line);
    // Saved under a name of its own, so the installed 1099-MISC form stays as it is for the tests
    // that open it.
    window_test::writeForm(forms, "1099-MISC Names.ydl", misc.join('\n'));
    ASSERT_TRUE(open("1099-MISC Names.ydl", {}));
    ZPRForm& first = *window().formSet()[0];
    const std::map<QString, QString> names = {{"PayerTinType", "2"}, {"Payer First", "Ana"}, {"Payer Middle", "Lucia"},
                                              {"Payer MI", "L"}, {"Payer Last", "Moreno Trust"}};
    for (const auto& [name, value] : names) {
        // Proves that the added records were read as fields. It stops the test if not, because
        // first() needs at least one entry.
        ASSERT_FALSE(first.fieldsTitled(name).isEmpty()) << name.toStdString();
        first.fieldsTitled(name).first()->setContents(value, true);
    }
    ASSERT_TRUE(sheets.show1096Options(nullptr, window().ein()));
    // Emptied after the options sheet was shown and before the fill, so the fill finds no payer
    // and has just the page's values to go by.
    read.payer.reset();
    std::unique_ptr<ZPRForm> page = window().loadAndFill1096("1096_FEDERAL_FORM.YDL");
    ASSERT_NE(page, nullptr);
    for (const auto& [name, value] : names)
        EXPECT_EQ(contents(*page, name), value) << name.toStdString();

    // A payer record's names take their places.
    read.payer = PayrollDataReader::Payer{"1", "Rui", "", "Costa"};
    page = window().loadAndFill1096("1096_FEDERAL_FORM.YDL");
    EXPECT_EQ(contents(*page, "PayerTinType"), "1");
    EXPECT_EQ(contents(*page, "Payer First"), "Rui");
    EXPECT_EQ(contents(*page, "Payer Last"), "Costa");
}

// Adds a small state list to the processing fixture: Oregon has a form to add and Texas has none.
// The tests can so tell a state that brings a page from one that is merely named.
class StateForms : public ProcessingTest {
protected:
    void SetUp() override
    {
        ProcessingTest::SetUp();
        // The list is one shared object for the whole program. It is dropped before the two states
        // are set, so nothing from an earlier test is left in it.
        ZPRStateListDATSupport::resetSharedInstance();
        ZPRStateList oregon;
        oregon.formState = "OR";
        oregon.formA = "OR_WR_EFile";
        ZPRStateList texas;
        texas.formState = "TX";
        // "None" in the form's place marks a state without a form. The first test below expects
        // Texas to add no page.
        texas.formA = "None";
        ZPRStateListDATSupport::sharedInstance().setStateList({oregon, texas});
    }
    void TearDown() override
    {
        // Dropped again before the base fixture is taken down, so later tests do not find Oregon
        // and Texas in the list.
        ZPRStateListDATSupport::resetSharedInstance();
        ProcessingTest::TearDown();
    }
    // One statement with both states: Oregon, which employee() fills in as the first, and Texas as
    // the second.
    Statement oregonAndTexas()
    {
        Statement s = employee(1);
        s["E2State*"] = "TX";
        return s;
    }
};

// Two states are named and one has a form, so exactly one page is added. A second call must change
// nothing and answer false.
TEST_F(StateForms, AStateWithAFormGetsItsPagesFilledOnceAndNoneGoesToTheStateList)
{
    ASSERT_TRUE(open("W-2.ydl", {oregonAndTexas()}));
    const qsizetype before = window().formSet().size();
    read.stateCount = 7;
    EXPECT_TRUE(window().processStateList());
    // Asserted, because last() below is taken to be the new page and would otherwise be a page of
    // the W-2 itself.
    ASSERT_EQ(window().formSet().size(), before + 1);
    ZPRForm* added = window().formSet().last();
    EXPECT_EQ(added->fileName.toLower(), "or_wr_efile.ydl");
    EXPECT_TRUE(added->efileInNewDocument);
    // The payroll data is read once, for the one page that was added; Texas causes no read.
    EXPECT_EQ(read.stateReads, 1);
    EXPECT_TRUE(read.processing && read.filling);
    EXPECT_EQ(read.pagesGiven, 1);
    // Both states are listed, the one without a form included, in the order of the statement.
    EXPECT_EQ(window().stateStrings(), (QStringList{"OR", "TX"}));
    EXPECT_EQ(presenter.alerts().back().text,
              "In order to eFile your state W2s, the form \"OR_WR_EFile\" was added.  Please review it before eFiling.");

    // Added again: the form is in the set already.
    EXPECT_FALSE(window().processStateList());
    EXPECT_EQ(window().formSet().size(), before + 1);

    // The state page counts as a page, not as statements.
    window().handleCounts();
    EXPECT_EQ(window().statementsCount(), 1);
    EXPECT_EQ(window().employeeCount(), 1);
    EXPECT_EQ(window().pagesCount(), before + 1);
}

// Takes away the payroll data in two ways: a reader that fails, and no reader at all. In both
// cases the set must be as it was, without an empty state page left at its end.
TEST_F(StateForms, AStateFormIsNotAddedWithoutReadableData)
{
    read.answer = false;   // the data file can no longer be read
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    const qsizetype before = window().formSet().size();
    EXPECT_FALSE(window().processStateList());
    EXPECT_EQ(window().formSet().size(), before);
    // The window's own page count is checked beside the list, since the two could come apart if a
    // page were added and then taken out again.
    EXPECT_EQ(window().maxPages(), before);

    // A set without payroll data has nothing to fill the form with.
    SetUp();
    FormWindowServices::shared().makePayrollDataReader = nullptr;
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}, false));
    EXPECT_FALSE(window().processStateList());
    EXPECT_EQ(window().formSet().size(), 1);
    ASSERT_FALSE(presenter.alertTitles().isEmpty());
    EXPECT_EQ(presenter.alertTitles().back(), "State form not added!");
}

// Follows the E-File item through four presses: the first adds the state form, the second is held
// back by empty fields, the third files and the fourth files again without asking.
TEST_F(StateForms, TheEFileItemAddsStateFormsThenFilesAtTheNextPress)
{
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    sheets.w2Option = 3;
    sheets.w3.payer941 = true;
    Walk walk;
    // Has to be laid down before the first press, which shows the option sheet and then the
    // wizard.
    walkWizard(presenter, false, walk);
    window().handleEFile();
    EXPECT_EQ(sheets.shown, QStringList{"W-2"});
    EXPECT_TRUE(window().insertedStateForm());
    EXPECT_TRUE(efiled.options.empty());

    // Required fields left empty hold the filing back until they are filled.
    window().handleEFile();
    EXPECT_EQ(presenter.alertTitles().back(), "Missing required data!");
    EXPECT_TRUE(efiled.options.empty());
    for (ZPRForm* page : window().formSet()) {
        QString name;
        // checkRedFields writes the name of a field that is still missing into name, and all
        // fields of that name are then filled. The value has nine digits, so it also serves for an
        // EIN or SSN. The limit of 40 ends the loop if a field cannot be satisfied.
        for (int guard = 0; !page->checkRedFields(name) && guard < 40; ++guard)
            for (ZPRFormField* field : page->fieldsNamed(name))
                field->setContents(QStringLiteral("12-3456789"), true);
    }
    window().handleEFile();
    // The W-3 options are asked for at this press, once the fields are complete, and not at the
    // first one.
    EXPECT_EQ(sheets.shown, (QStringList{"W-2", "W-3"}));
    ASSERT_EQ(efiled.options, std::vector<qint64>{3});
    ASSERT_NE(efiled.optionalForm, nullptr);
    // The filing gets the window's own transmittal page, not a copy of it.
    EXPECT_EQ(efiled.optionalForm, window().transmittalPage());
    EXPECT_EQ(efiled.pages, window().formSet().size());   // set up again, with the state page
    EXPECT_EQ(efiled.states, QStringList{"OR"});

    // Later presses go straight to the e-filer.
    window().handleEFile();
    EXPECT_EQ(sheets.shown, (QStringList{"W-2", "W-3"}));
    EXPECT_EQ(efiled.options, (std::vector<qint64>{3, 3}));
}

// A state whose form cannot be had (the clerk cancels its download) is never named by the
// filing: the run stops and says so, and the next press asks how to file again.
TEST_F(StateForms, AStateFormTheClerkDoesNotDownloadKeepsTheStateOutOfTheFiling)
{
    // With the file gone from the folder, adding the Oregon page leads to the question about a
    // download, which is answered with Cancel below.
    ASSERT_TRUE(QFile::remove(forms + "/OR_WR_EFile.ydl"));
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    const qsizetype pages = window().formSet().size();
    sheets.w2Option = 3;
    sheets.w3.payer941 = true;
    Walk walk;
    walkWizard(presenter, false, walk);
    presenter.answerAlertWith("Cancel");   // "Missing form!": no download
    window().handleEFile();
    EXPECT_TRUE(efiled.options.empty());
    EXPECT_EQ(window().formSet().size(), pages);
    ASSERT_FALSE(presenter.alerts().empty());
    EXPECT_EQ(presenter.alerts().back().title, "State form not added!");
    EXPECT_EQ(presenter.alerts().back().text, "The W-2s are not e-filed with OR, since its state form is not in this set. "
                                              "Press E-File again to choose how to file them.");
    // Back at 0, which makes the next press start over with the option sheet. Had 3 stayed, the
    // run would have gone on with a state it has no form for.
    EXPECT_EQ(window().efilerOption(), 0);
    EXPECT_FALSE(window().insertedStateForm());

    // Asked again, the clerk files federal only.
    sheets.w2Option = 1;
    walkWizard(presenter, false, walk);
    window().handleEFile();
    EXPECT_EQ(sheets.shown.count("W-2"), 2);
    EXPECT_EQ(efiled.options, std::vector<qint64>{1});
}

// A 1099 set whose recipient copies were printed is kept as printed when its e-file then fails,
// in the entry a save of its window made, if one did; one that files, or printed no recipient
// copies, is not stored.
TEST_F(ProcessingTest, A1099SetWithPrintedRecipientCopiesIsStoredAsPrintedWhenItsEFileFails)
{
    // One call of the history service, reduced to the two values the cases compare: the status
    // written and the entry it went to. An empty archive means that a new entry was asked for.
    struct Stored {
        QString status, archive;
        bool operator==(const Stored&) const = default;
    };
    struct Case {
        const char* name;
        bool printRecipients, savedFirst;
        qint64 lastError;
        std::vector<Stored> stored;
    };
    // In the second case the save makes entry "ID1", and the failed filing must write to that same
    // entry and not make another. The last two cases expect no entry: one filed, the other printed
    // no recipient copies.
    const Case cases[] = {
        {"printed, failed", true, false, -1, {{"Printed", ""}}},
        {"saved, printed, failed", true, true, -1, {{"Not processed", ""}, {"Printed", "ID1"}}},
        {"printed, filed", true, false, 0, {}},
        {"not printed, failed", false, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is already set up when the first case begins, so it is taken down before
        // being set up again.
        TearDown();
        SetUp();
        efiled = {};
        efiled.lastError = c.lastError;
        std::vector<Stored> stored;
        // Stands in for the history. An empty archive gets a new ID from the number of calls so
        // far, so the first is "ID1"; a given archive is handed back unchanged. The caller may
        // pass null when it does not need the ID.
        FormWindowServices::shared().storeInHistory = [&stored](ZPRFormWindowController&, const QString&, const QString& status,
                                                                const QString& archive, QString* made) {
            stored.push_back({status, archive});
            if (made)
                *made = archive.isEmpty() ? QStringLiteral("ID%1").arg(stored.size()) : archive;
            return true;
        };
        ASSERT_TRUE(open("1099-NEC.ydl", {}));
        for (ZPRFormField* field : window().formSet()[0]->fieldsNamed("RecptName1"))
            if (field->matrixIndex < 2)
                field->setContents(field->matrixIndex == 0 ? "Alder Cole" : "Birch Dunn", true);
        // The names were set straight on the fields, so the counts have to be brought up to date
        // before the run: two rows filled, two recipients.
        window().handleCounts();
        ASSERT_EQ(window().employeeCount(), 2);
        // The save comes before the run, so its entry exists by the time the filing fails.
        if (c.savedFirst)
            window().saveToArchive(false);
        sheets.ten99Option = 1;
        const bool printRecipients = c.printRecipients;
        presenter.answerDialog([printRecipients](QDialog& dialog) {
            auto* label = dialog.findChild<QLabel*>("stageLabel");
            for (int guard = 0; dialog.isVisible() && guard < 10; ++guard) {
                // Print is pressed at step 3 alone, the recipient copies. The other steps are
                // passed with Next, so one job at most is made.
                if (printRecipients && label->text() == ZPRW2PrintWindowController::stageTitle(3, true))
                    dialog.findChild<QPushButton*>("printButton")->click();
                dialog.findChild<QPushButton*>("nextDoneButton")->click();
            }
            return dialog.result();
        });
        window().handleEFile();
        EXPECT_EQ(efiled.options, std::vector<qint64>{1});
        EXPECT_TRUE(stored == c.stored) << stored.size();
        EXPECT_EQ(pdf->jobs().size(), c.printRecipients ? 1u : 0u);
        // A second failed press prints nothing and stores nothing more.
        window().handleEFile();
        // Without this check a user who presses E-File again after a failure could get a second
        // entry for the same set.
        EXPECT_EQ(stored.size(), c.stored.size());
    }
}

// Three ways to leave without filing: -1 cancels the option sheet, 1 goes on to a wizard that is
// cancelled, and 0 prints through to the end. Each must leave the option at 0 so that the next
// press asks again.
TEST_F(ProcessingTest, CancelledOrPrintOnlyRunsFileNothing)
{
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    const struct {
        qint64 option;
        bool cancelWizard;
    } cases[] = {{-1, false}, {1, true}, {0, false}};
    // Serves all cases and is not compared; it is needed just because walkWizard writes into one.
    Walk walk;
    for (const auto& c : cases) {
        sheets.w2Option = c.option;
        if (c.cancelWizard)
            presenter.answerDialog([](QDialog& dialog) {
                dialog.findChild<QPushButton*>("cancelButton")->click();
                return dialog.result();
            });
        else if (c.option != -1)   // a cancelled option sheet shows no wizard
            walkWizard(presenter, false, walk);
        window().handleEFile();
        EXPECT_EQ(window().efilerOption(), 0) << c.option;
    }
    EXPECT_TRUE(efiled.options.empty());

    // Another set goes to the e-filer with option 1 at once.
    SetUp();
    // The records of the W-2 runs are emptied, so what is found below comes from the 941 alone.
    sheets.shown.clear();
    efiled = {};
    ASSERT_TRUE(open("941_Form.ydl", {}));
    window().handleEFile();
    EXPECT_TRUE(sheets.shown.isEmpty());
    EXPECT_EQ(efiled.options, std::vector<qint64>{1});
    // A 941 has no transmittal, so the filing gets a null in its place.
    EXPECT_EQ(efiled.optionalForm, nullptr);
}

// A copy job of an E-File run shows the copies it prints, sheet by sheet; cancelled, it stops
// after the sheet last printed, its progress goes, it says so and that the file holds only those
// sheets, and the wizard stays at its step with nothing filed or stored, until the user goes on.
TEST_F(ProcessingTest, ACancelledCopyJobStopsAfterItsSheetAndTheWizardStaysAtItsStep)
{
    // Nine statements at four a sheet take three sheets (4 + 4 + 1), which leaves one to be
    // stopped after the second.
    std::vector<Statement> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(employee(i));
    ASSERT_TRUE(open("W-2.ydl", nine));
    int stored = 0;
    FormWindowServices::shared().storeInHistory = [&stored](ZPRFormWindowController&, const QString&, const QString&,
                                                            const QString&, QString*) { return ++stored, true; };
    sheets.w2Option = EFileOptionSheets::kFederal;
    QStringList shown;
    QString stopping;
    // Stays at -1 until the progress window is hidden, then becomes 1 if the alert had not been
    // shown yet and 0 if it had. The value -1 at the check would mean that the hiding was not
    // seen.
    int goneBeforeTold = -1;
    // Called after each sheet while the job is still running, which is the moment at which a user
    // could press Cancel. It refers to local variables, so it may run only while this test does.
    pdf->sheetPrinted = [&](const ZPRPdfPrintService::Record& record, const ZPRForm&) {
        ProgressWindow* progress = ProgressWindow::current();
        ASSERT_NE(progress, nullptr);
        shown << progress->text();
        // The first job is cancelled once its second sheet of three is printed.
        if (&record == &pdf->jobs().front() && shown.size() == 2) {
            progress->cancelButton()->click();
            // Read straight after the click, before the job has come back to its loop, to catch
            // the text shown while it is stopping.
            stopping = progress->text();
            // Shown as on the screen, to see it go before the word on the file comes.
            progress->show();
            // The window handle exists once the widget has been shown, so show() comes before the
            // connection.
            QObject::connect(progress->windowHandle(), &QWindow::visibleChanged, [&](bool visible) {
                if (!visible && goneBeforeTold < 0)
                    goneBeforeTold = presenter.alertTitles().contains("Printing stopped.") ? 0 : 1;
            });
        }
    };
    // Set near the end of the dialog's answer. Without it the test would pass if the wizard did
    // not open, since the checks inside would simply not run.
    bool checked = false;
    presenter.answerDialog([&](QDialog& dialog) {
        auto* label = dialog.findChild<QLabel*>("stageLabel");
        const QString step = label->text();
        EXPECT_EQ(step, ZPRW2PrintWindowController::stageTitle(0, false));
        // The click returns when the job has ended, so the lines below can look at the result at
        // once.
        dialog.findChild<QPushButton*>("printButton")->click();
        EXPECT_EQ(shown, (QStringList{"Printing Employer Records copies\nSheet 1 of 3",
                                      "Printing Employer Records copies\nSheet 2 of 3"}));
        // The file holds the two finished sheets; the third was not started.
        EXPECT_EQ(jobSheets(), std::vector<int>{2});
        EXPECT_EQ(stopping, "Printing Employer Records copies\nStopping after sheet 2...");
        EXPECT_EQ(QFileInfo(pdf->jobs().front().path).fileName(), "job-1.pdf");
        EXPECT_TRUE(presenter.alertTitles().contains("Printing stopped."));
        EXPECT_EQ(goneBeforeTold, 1) << "the stopped job's progress stood over its alert";
        for (const auto& alert : presenter.alerts())
            if (alert.title == "Printing stopped.")
                EXPECT_EQ(alert.text, "Printing was stopped after sheet 2 of 3. The file \"job-1.pdf\" holds only those 2 sheets.");
        // A stopped job does not count as printed even though its file exists with two sheets in
        // it.
        EXPECT_FALSE(pdf->jobs().front().printed);
        // Where it was, open, with nothing filed or stored.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(label->text(), step);
        EXPECT_TRUE(efiled.options.empty());
        EXPECT_EQ(stored, 0);
        // Printed again, the step prints whole.
        dialog.findChild<QPushButton*>("printButton")->click();
        // The second print makes a job of its own with all three sheets and leaves the stopped one
        // as it was.
        EXPECT_EQ(jobSheets(), (std::vector<int>{2, 3}));
        EXPECT_TRUE(pdf->jobs().back().printed);
        checked = true;
        // The user goes on with Next to the end. The filing expected after the dialog shows that
        // the cancelled job did not cancel the run.
        for (int guard = 0; dialog.isVisible() && guard < 10; ++guard)
            dialog.findChild<QPushButton*>("nextDoneButton")->click();
        return dialog.result();
    });
    window().handleEFile();
    EXPECT_TRUE(checked);
    EXPECT_EQ(efiled.options, std::vector<qint64>{EFileOptionSheets::kFederal});
    EXPECT_EQ(ProgressWindow::current(), nullptr);
}

// These texts come from static functions, so no window or fixture is needed. The last argument is
// the number of statements on a page of the set.
TEST(PrintWizardTexts, The1099CopiesGoToTheIrsAsManyToAPageAsTheSetsPagesHold)
{
    for (qint32 stage = 0; stage <= 5; ++stage) {
        // Title and description are joined so that one search covers both.
        const QString text = ZPRW2PrintWindowController::stageTitle(stage, true) + " "
                             + ZPRW2PrintWindowController::stageDescription(stage, true, 3);
        EXPECT_FALSE(text.contains("Social Security") || text.contains("SSA")) << text.toStdString();
    }
    EXPECT_TRUE(ZPRW2PrintWindowController::stageDescription(1, true, 3).contains("3 recipients per page"));
    EXPECT_TRUE(ZPRW2PrintWindowController::stageDescription(1, true, 2).contains("2 recipients per page"));
    EXPECT_TRUE(ZPRW2PrintWindowController::stageDescription(1, true, 3).contains("Internal Revenue Service"));
    // The recipient copies are printed one a page even when the set's pages hold three, so the
    // given number must not show up here.
    EXPECT_TRUE(ZPRW2PrintWindowController::stageDescription(3, true, 3).contains("1 recipient per page"));
    // The W-2 copies still go to the Social Security Administration.
    EXPECT_TRUE(ZPRW2PrintWindowController::stageDescription(1, false, 2).contains("Social Security Administration"));
    EXPECT_TRUE(ZPRW2PrintWindowController::stageDescription(1, false, 2).contains("2 employees per page"));
    EXPECT_EQ(ZPRW2PrintWindowController::stageTitle(5, false), "Print Federal W-3");
}

// The W-3 of a set whose employer has a long legal name prints it smaller, on one line inside
// its box.
TEST_F(ProcessingTest, TheW3PrintsALongEmployerNameInsideItsBox)
{
    const QString name = "Harrow and Pine Fine Woodworking and Restoration Cooperative LLC";
    ASSERT_TRUE(open("W-2.ydl", {employee(1)}));
    // Written to every page and every place of the name, so the W-3 finds the long name whichever
    // one it takes it from.
    for (ZPRForm* page : window().formSet())
        for (ZPRFormField* field : page->fieldsNamed(QStringLiteral("CName")))
            field->setContents(name, true);
    ASSERT_TRUE(sheets.showW3Options(nullptr, window().ein()));
    // This copy is not the one that is printed. It is loaded to learn the width of the name's box
    // and to see that the full name was filled in.
    const std::unique_ptr<ZPRForm> layout = window().loadAndFillW3("W-3_SSA.YDL");
    ASSERT_NE(layout, nullptr);
    ASSERT_FALSE(layout->fieldsNamed(QStringLiteral("CName")).isEmpty());
    const ZPRFormField& box = *layout->fieldsNamed(QStringLiteral("CName")).first();
    ASSERT_EQ(box.returnContents(), name);

    window().prepareW3("W-3_SSA.YDL", nullptr);
    ASSERT_FALSE(pdf->jobs().empty());
    // Looks for the name's words in a row on page 1 of the PDF and gives the first and the last of
    // them; an empty result means that a part of the name was cut off.
    const auto run = print_test::pdfRun(print_test::pdfWords(pdf->jobs().back().path, 1), name);
    ASSERT_TRUE(run) << "the name is not printed whole";
    const auto& [left, right] = *run;
    // From the start of the first word to the end of the last, the name must fit the box less 2
    // for its edges, with 0.5 allowed for rounding.
    EXPECT_LE(right.xMax - left.xMin, box.frameRect.width() - 2 + 0.5);
    // First and last word have the same lower edge, so the name was not wrapped onto a second
    // line.
    EXPECT_NEAR(right.yMax, left.yMax, 0.5);
    // Sets a floor for the shrinking: text made too small to read would fit the box as well.
    EXPECT_GE(left.yMax - left.yMin, 5.5);
}
