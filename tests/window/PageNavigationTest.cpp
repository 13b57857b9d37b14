// The form window over its pages: Next, Previous and the jump sheet with the toolbar they leave,
// zoom, optional forms moving in and out of the visible pages, totals and global variables over
// the set, the counts, and the sample set end to end on screen.
#include "tests/window/PageTestSupport.h"
#include "tests/window/WindowTestSupport.h"

#include "platform/widgets/ScriptedPresenter.h"
#include "window/JumpToPageDialog.h"
#include "window/ZPRFormTextView.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRTextField.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

namespace {

using window_test::fieldNamed;
using window_test::pageText;
using window_test::textField;
using window_test::writeForm;

class PageNavigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_test::startWindowTest();
        folder = testing_support::makeTempFolder(QStringLiteral("forms"));
    }
    // Writes the pages (name, next page, records) and opens the first.
    bool open(const QList<std::tuple<QString, QString, QString>>& pages)
    {
        for (const auto& [name, next, records] : pages)
            writeForm(folder, name + ".ydl", pageText(name, records, next));
        return window.openWindowWithPath(folder + "/" + std::get<0>(pages.first()) + ".ydl", QString(), true, 0);
    }
    QStringList pageNames() const
    {
        QStringList names;
        for (const ZPRForm* page : window.formSet())
            names << page->fileName.chopped(4);
        return names;
    }
    bool enabled(ZPRFormWindowController::Item item) const { return window.toolbarItem(item)->isEnabled(); }
    ZPRForm* shown() const { return window.formView()->currentForm(); }

    platform::ScriptedPresenter presenter;
    QString folder;
    ZPRFormWindowController window;
};

using Item = ZPRFormWindowController::Item;

TEST_F(PageNavigation, NextPreviousAndTheJumpSheetWithTheToolbarTheyLeave)
{
    struct State {
        qint64 pageOn;
        bool previous, next;
    };
    const auto expect = [&](const State& state) {
        EXPECT_EQ(window.pageOn(), state.pageOn);
        EXPECT_EQ(window.pageCounterText(), QString("Page %1 of %2").arg(state.pageOn).arg(window.maxPages()));
        EXPECT_EQ(enabled(Item::PreviousPage), state.previous);
        EXPECT_EQ(enabled(Item::NextPage), state.next);
        EXPECT_EQ(shown(), window.formSet().value(state.pageOn - 1));
        EXPECT_EQ(window.pageControls()->page(), shown());
    };
    ASSERT_TRUE(open({{"One", "None", textField("Name", 100, 114, 100, 200)}}));
    expect({1, false, false});
    window.handleNextPage(nullptr);
    window.handlePreviousPage(nullptr);
    expect({1, false, false});

    // The same window reads a set of three.
    ASSERT_TRUE(open({{"P1", "P2", textField("Name", 100, 114, 100, 200)}, {"P2", "P3", ""}, {"P3", "None", ""}}));
    expect({1, false, true});
    window.toolbarItem(Item::NextPage)->trigger();
    expect({2, true, true});
    window.handleNextPage(nullptr);
    expect({3, true, false});
    // A menu command or shortcut at the end does nothing either.
    window.handleNextPage(nullptr);
    expect({3, true, false});

    // The sheet: 0, 4 and an empty text turn its label red and keep it open; "2" jumps.
    QStringList labels;
    presenter.answerDialog([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<JumpToPageDialog&>(dialog);
        labels << sheet.jumpToPageLabel()->text();
        for (const QString text : {"0", "4", ""}) {
            sheet.jumpToPageTextField()->setText(text);
            sheet.handleJumpToPage();
            EXPECT_EQ(sheet.result(), QDialog::Rejected) << text.toStdString();
            EXPECT_EQ(sheet.jumpToPageLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
        sheet.jumpToPageTextField()->setText("2");
        sheet.handleJumpToPage();
        return sheet.result();
    });
    window.showJumpToPage();
    EXPECT_EQ(labels, QStringList{"Jump to page (1-3)"});
    expect({2, true, true});
    // Cancelled, the window stays where it is.
    presenter.answerDialog([](QDialog& dialog) {
        auto& sheet = dynamic_cast<JumpToPageDialog&>(dialog);
        sheet.jumpToPageTextField()->setText("3");
        sheet.handleCancelJump();
        return sheet.result();
    });
    window.showJumpToPage();
    expect({2, true, true});
    // Typed into the field, Esc is Cancel and Enter is Jump.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        presenter.answerDialog([key](QDialog& dialog) {
            auto& sheet = dynamic_cast<JumpToPageDialog&>(dialog);
            sheet.jumpToPageTextField()->setText("3");
            testing_support::typeKey(sheet.jumpToPageTextField(), key);
            EXPECT_FALSE(sheet.isVisible());
            return sheet.result();
        });
        window.showJumpToPage();
    }
    expect({3, true, false});
    window.jumpToPage(2);

    window.handlePreviousPage(nullptr);
    expect({1, false, true});
    window.toolbarItem(Item::PreviousPage)->trigger();
    window.jumpToPage(0);
    window.jumpToPage(4);
    expect({1, false, true});
    window.jumpToPage(3);
    expect({3, true, false});
}

// Showing a page colours its required fields as they stand: a row filled while another page was
// shown makes the row's other columns required when the user comes back.
TEST_F(PageNavigation, ShowingAPageAgainColoursItsRequiredFields)
{
    const std::map<int, QString> rows{{22, "3"}, {23, "20"}};
    ASSERT_TRUE(open({{"One", "Two", textField("Name*", 100, 114, 100, 200, rows) + "\n"
                                         + textField("Pay*", 100, 114, 300, 400, rows)},
                      {"Two", "None", textField("Other", 100, 114, 100, 200)}}));
    ZPRForm& one = *window.formSet()[0];
    const auto cell = [&one](const QString& name, qint64 row) {
        for (const auto& field : one.formFields)
            if (field->originalTitle == name && field->matrixIndex == row)
                return field.get();
        return static_cast<ZPRFormField*>(nullptr);
    };
    ASSERT_NE(cell("Pay*", 0), nullptr);
    ASSERT_TRUE(cell("Pay*", 0)->textField.has_value());
    const QColor clear = cell("Pay*", 0)->textField->background;   // an empty row asks for nothing
    window.jumpToPage(2);
    cell("Name*", 0)->setContents("Ann", true);
    cell("Pay*", 0)->textField->background = clear;
    window.jumpToPage(1);
    EXPECT_NE(cell("Pay*", 0)->textField->background, clear);
    EXPECT_EQ(cell("Pay*", 0)->textField->background.red(), 255);
    EXPECT_EQ(cell("Pay*", 1)->textField->background, clear);   // the row below stays empty
}

TEST_F(PageNavigation, ZoomScalesThePageAndItsControlsInHalfSteps)
{
    ASSERT_TRUE(open({{"Zoomed", "None",
                       "TXT\t0\t8\t0\t0\t0\t0\t0\t0\t0\t0\t1\t20\t30\t40\t140\t0\t0\t0\t0\t0\t0\tHelvetica\t0\t0\t0\tLabel\t0\n"
                           + textField("Name", 100, 114, 100, 200)}}));
    ZPRFormView& view = *window.formView();
    ZPRTextField& name = *window.pageControls()->textField(*fieldNamed(*shown(), "Name"));
    auto* label = view.findChild<ZPRFormTextView*>();
    ASSERT_TRUE(label);
    const QRect nameAtOne = name.geometry(), labelAtOne = label->geometry();
    const auto expectScale = [&](float scale) {
        EXPECT_EQ(window.currentScale(), scale);
        EXPECT_EQ(view.scale(), scale);
        EXPECT_EQ(view.size(), QSize(qRound(612 * scale), qRound(792 * scale)));
        EXPECT_EQ(name.geometry().topLeft(), nameAtOne.topLeft() * scale);
        EXPECT_NEAR(label->geometry().left(), labelAtOne.left() * scale, 1);
    };
    expectScale(1.0f);
    for (float scale : {1.5f, 2.0f, 2.0f}) {
        window.toolbarItem(Item::ZoomIn)->trigger();
        expectScale(scale);
    }
    window.handleZoomOut(nullptr);
    expectScale(1.5f);
    for (float scale : {1.0f, 0.5f, 0.5f}) {
        window.handleZoomOut(nullptr);
        expectScale(scale);
    }
    // The page's controls follow.
    window.handleZoomIn(nullptr);
    EXPECT_EQ(window.pageControls()->scale(), 1.0);
}

// Main and Second are visible; A (with its next page A 2, which names A again) and B are
// optional pages behind them.
class OptionalForms : public PageNavigation {
protected:
    void SetUp() override
    {
        PageNavigation::SetUp();
        const QString opf = "OPF\tA Box\t\t6\t0\tA\t-1\t\t0\t0\nOPF\tB Box\t\t6\t0\tB\t-1\t\t0\t0\n";
        ASSERT_TRUE(open({{"Main", "Second", opf + textField("Name", 100, 114, 100, 200)},
                          {"Second", "None", ""},
                          {"A", "A 2", ""},
                          {"A_2", "A", ""},
                          {"B", "None", ""}}));
        ASSERT_EQ(pageNames(), (QStringList{"Main", "Second", "A", "A_2", "B"}));
        ASSERT_EQ(window.maxPages(), 2);
    }
    QList<bool> visibility() const
    {
        QList<bool> visible;
        for (const ZPRForm* page : window.formSet())
            visible << page->isVisible;
        return visible;
    }
};

TEST_F(OptionalForms, AnInsertedFormAndItsNextPagesStandBehindTheVisiblePages)
{
    ZPRForm* b = window.insertOptionalForm("B.ydl", false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->fileName, "B.ydl");
    EXPECT_EQ(pageNames(), (QStringList{"Main", "Second", "B", "A", "A_2"}));
    EXPECT_EQ(window.maxPages(), 3);
    EXPECT_EQ(window.pageCounterText(), "Page 1 of 3");
    EXPECT_TRUE(enabled(Item::NextPage));

    // A brings its next page along, in chain order; the chain's way back to A ends it.
    ZPRForm* a = window.insertOptionalForm("a.YDL", true);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fileName, "A.ydl");
    EXPECT_EQ(pageNames(), (QStringList{"Main", "Second", "B", "A", "A_2"}));
    EXPECT_EQ(visibility(), (QList<bool>{true, true, true, true, true}));
    EXPECT_EQ(window.maxPages(), 5);
    // Asked to, the window shows the last page made visible.
    EXPECT_EQ(window.pageOn(), 5);
    EXPECT_EQ(shown()->fileName, "A_2.ydl");
    EXPECT_FALSE(enabled(Item::NextPage));

    // A page already visible is not counted again; a name no page has changes nothing.
    EXPECT_EQ(window.insertOptionalForm("B.ydl", false), nullptr);
    EXPECT_EQ(window.insertOptionalForm("None.ydl", false), nullptr);
    EXPECT_EQ(window.maxPages(), 5);
}

TEST_F(OptionalForms, ARemovedFormGoesBackToTheEndAndThePageShownStaysVisible)
{
    window.insertOptionalForm("A.ydl", false);
    window.insertOptionalForm("B.ydl", false);
    ASSERT_EQ(pageNames(), (QStringList{"Main", "Second", "A", "A_2", "B"}));
    window.jumpToPage(5);   // B

    // Pages before the one shown go: it keeps showing, under its new number.
    window.removeOptionalForm("A.ydl");
    EXPECT_EQ(pageNames(), (QStringList{"Main", "Second", "B", "A", "A_2"}));
    EXPECT_EQ(visibility(), (QList<bool>{true, true, true, false, false}));
    EXPECT_EQ(window.maxPages(), 3);
    EXPECT_EQ(shown()->fileName, "B.ydl");
    EXPECT_EQ(window.pageOn(), 3);
    EXPECT_EQ(window.pageCounterText(), "Page 3 of 3");
    EXPECT_FALSE(enabled(Item::NextPage));

    // A hidden page is not hidden twice.
    window.removeOptionalForm("A.ydl");
    EXPECT_EQ(window.maxPages(), 3);
    EXPECT_EQ(pageNames(), (QStringList{"Main", "Second", "B", "A", "A_2"}));

    // The page shown goes: the page at its number, or the last one, shows.
    window.removeOptionalForm("B.ydl");
    EXPECT_EQ(window.maxPages(), 2);
    EXPECT_EQ(window.pageOn(), 2);
    EXPECT_EQ(shown()->fileName, "Second.ydl");
    EXPECT_EQ(window.pageControls()->page(), shown());
    EXPECT_EQ(window.pageCounterText(), "Page 2 of 2");
    EXPECT_FALSE(enabled(Item::NextPage));
    EXPECT_TRUE(enabled(Item::PreviousPage));
}

TEST_F(PageNavigation, SetWideSumsAreAddedInDecimalAndFollowChanges)
{
    // Each page totals its wages into a global add field.
    const QString records = textField("Wages", 100, 114, 100, 200, {{2, "2"}, {3, "3"}, {36, "2"}}) + "\n"
                            + textField("Total", 130, 144, 100, 200, {{2, "2"}, {3, "3"}, {13, "1"}, {15, "5"}, {36, "2"}})
                            + "\nAFS\tWages\n" + textField("Company", 160, 174, 100, 200, {{13, "1"}});
    ASSERT_TRUE(open({{"Page1", "Page2", records}, {"Page2", "None", records}}));
    for (ZPRForm* page : window.formSet()) {
        fieldNamed(*page, "Wages")->setContents("1234567.89", false);
        page->calculateForm(false);
    }
    ASSERT_EQ(fieldNamed(*window.formSet()[1], "Total")->contents, "1234567.89");
    // In single precision the sum would be 2469135.75.
    EXPECT_EQ(window.handleGlobalAddChangedChain("total"), "2469135.78");
    EXPECT_EQ(window.returnNonMatrixTotalAllPages("Wages").toFixed(2), "2469135.78");
    EXPECT_EQ(window.returnMatrixTotalAllPages("Wages").toFixed(2), "0.00");

    ZPRForm& second = *window.formSet()[1];
    fieldNamed(second, "Wages")->setContents("1.00", false);
    second.calculateForm(false);
    EXPECT_EQ(window.handleGlobalAddChangedChain("Total"), "1234568.89");
    EXPECT_EQ(window.returnNonMatrixTotalAllPages("Wages").toFixed(2), "1234568.89");

    // A global value goes to every page.
    window.globalVariableChanged("Acme Corp", "Company");
    for (ZPRForm* page : window.formSet())
        EXPECT_EQ(fieldNamed(*page, "Company")->contents, "Acme Corp");
}

// Pages moving in and out of the visible ones change the set's list in place: a global value
// offered after a move reaches the pages that have its field where they now stand, and the sums
// still count each page once.
TEST_F(PageNavigation, GlobalValuesAndSumsFollowPagesThatMove)
{
    const QString company = textField("Company", 160, 174, 100, 200, {{13, "1"}});
    const QString wages = textField("Wages", 100, 114, 100, 200, {{2, "2"}, {3, "3"}, {36, "2"}});
    const QString opf = "OPF\tA Box\t\t6\t0\tA\t-1\t\t0\t0\nOPF\tB Box\t\t6\t0\tB\t-1\t\t0\t0\n";
    ASSERT_TRUE(open({{"Main", "None", opf + company + "\n" + wages}, {"A", "None", wages}, {"B", "None", company + "\n" + wages}}));
    ASSERT_EQ(pageNames(), (QStringList{"Main", "A", "B"}));
    for (ZPRForm* page : window.formSet()) {
        fieldNamed(*page, "Wages")->setContents("100.25", false);
        page->calculateForm(false);
    }
    window.globalVariableChanged("First", "Company");
    EXPECT_EQ(window.returnNonMatrixTotalAllPages("Wages").toFixed(2), "300.75");

    const auto companies = [&] {
        QStringList values;
        for (const ZPRForm* page : window.formSet())
            values << (fieldNamed(*page, "Company") ? fieldNamed(*page, "Company")->contents : "-");
        return values;
    };
    ASSERT_EQ(companies(), (QStringList{"First", "-", "First"}));
    ASSERT_TRUE(window.insertOptionalForm("B.ydl", false));
    ASSERT_EQ(pageNames(), (QStringList{"Main", "B", "A"}));
    window.globalVariableChanged("Second", "Company");
    EXPECT_EQ(companies(), (QStringList{"Second", "Second", "-"}));

    window.removeOptionalForm("B.ydl");
    ASSERT_EQ(pageNames(), (QStringList{"Main", "A", "B"}));
    window.globalVariableChanged("Third", "Company");
    EXPECT_EQ(companies(), (QStringList{"Third", "-", "Third"}));
    ZPRForm& b = *window.formSet()[2];
    fieldNamed(b, "Wages")->setContents("1.00", false);
    b.calculateForm(false);
    EXPECT_EQ(window.returnNonMatrixTotalAllPages("Wages").toFixed(2), "201.50");
}

// Counts the keys that reach a widget.
class KeyCounter : public QObject {
public:
    int keys = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        keys += event->type() == QEvent::KeyPress;
        return false;
    }
};

TEST_F(PageNavigation, KeysTheWindowGetsReachThePageViewOnce)
{
    ASSERT_TRUE(open({{"Keys", "None", textField("Name", 100, 114, 100, 200)}}));
    KeyCounter counter;
    window.formView()->installEventFilter(&counter);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::sendEvent(window.returnFormWindow(), &down);
    EXPECT_EQ(counter.keys, 1);
    // From a field the key passes the page view on its way up, and only then.
    ZPRTextField& name = *window.pageControls()->textField(*fieldNamed(*shown(), "Name"));
    QApplication::setActiveWindow(window.returnFormWindow());
    name.setFocus();
    ASSERT_TRUE(name.hasFocus());
    QCoreApplication::sendEvent(&name, &down);
    EXPECT_EQ(counter.keys, 2);
}

TEST_F(PageNavigation, CountsDesignModeAndTheDeferralQuestion)
{
    EXPECT_FALSE(window.inEditMode());
    ASSERT_TRUE(open({{"Page1", "Page2", ""}, {"Page2", "None", ""}}));
    window.handleCounts();
    EXPECT_EQ(window.pagesCount(), 2);
    EXPECT_FALSE(window.inEditMode());

    presenter.answerAlertWith("No");
    EXPECT_FALSE(window.skipChecks());
    presenter.answerAlertWith("Yes");
    EXPECT_TRUE(window.skipChecks());
    const auto alert = presenter.alerts().back();
    EXPECT_EQ(alert.title, "Withholding clarification!");
    EXPECT_EQ(alert.text, "Did you implement the Payroll Tax Deferment program in 2020, which resulted in lower payroll "
                          "tax withholding for your employees? If you did, alerts will be turned off for 2019 and 2020 "
                          "reporting.");
    EXPECT_EQ(alert.buttons, (QStringList{"Yes", "No"}));
}

} // namespace
