// Option pickers and buttons on the page view, and the sample set's optional voucher page.
#include "field/ZPRFormField.h"
#include "field/ZPROptionPicker.h"
#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/window/WindowTestSupport.h"
#include "window/ZPRFormButtonView.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPROptionPickerView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// A field with an option picker of the record's type and options, on a page of its own.
struct PickerField {
    // The record holds the type (1 a pop-up, 2 radio buttons), the default value and then pairs of
    // title and value. Tests declare their views after this object, so the views are destroyed
    // before pageView, their parent, which then has no child left to delete.
    explicit PickerField(const QStringList& opl, QRectF frame = QRectF(10, 10, 200, 60))
    {
        field.frameRect = frame;
        field.parentForm = &page;
        field.optionPicker = std::make_unique<ZPROptionPicker>();
        field.optionPicker->load(opl, &field);
    }
    ZPRForm page;
    ZPRFormField field;
    QWidget pageView;
};

TEST(ElementsView, RadioSetsOfNoneOneAndManyOptions)
{
    // Only the text logged from here on is counted, so messages of earlier tests do not disturb
    // the count.
    const QString logBefore = window_test::systemLogText();
    PickerField none(QStringList{"OPL", "2", "a"});
    ZPROptionPickerView emptyView(none.field, &none.pageView);
    ZPROptionPickerView again(none.field, &none.pageView);
    EXPECT_TRUE(emptyView.radioButtons().isEmpty());
    // The default "a" belongs to no option, so the picker's value is empty.
    EXPECT_EQ(none.field.optionPicker->optionPickerValue(), "");
    EXPECT_EQ(window_test::systemLogText().mid(logBefore.size()).count("has no options"), 1);   // once, not per view

    PickerField one(QStringList{"OPL", "2", "x", "Only", "x"});
    ZPROptionPickerView oneView(one.field, &one.pageView);
    ASSERT_EQ(oneView.radioButtons().size(), 1);
    EXPECT_TRUE(oneView.radioButtons()[0]->isChecked());

    PickerField many(QStringList{"OPL", "2", "b", "A", "a", "B", "b", "C", "c"});
    ZPROptionPickerView manyView(many.field, &many.pageView);
    ASSERT_EQ(manyView.radioButtons().size(), 3);
    EXPECT_EQ(many.field.optionPicker->optionPickerValue(), "b");
    manyView.radioButtons()[2]->click();
    EXPECT_EQ(many.field.optionPicker->optionPickerValue(), "c");
    // The refresh reads the picker's present value: it must keep the clicked C and not go back to
    // the default "b".
    manyView.refresh();
    EXPECT_FALSE(manyView.radioButtons()[1]->isChecked());
    EXPECT_TRUE(manyView.radioButtons()[2]->isChecked());
}

TEST(ElementsView, RadioButtonsStackInTallFramesAndStandSideBySideInFlatOnes)
{
    // The step is the height shared out and cut to a whole number: 30 / 4 gives 7, so the buttons
    // start at 0, 7, 14 and 21. They stay 18 high and therefore overlap in a low frame.
    const QList<QRectF> stacked = ZPROptionPickerView::radioButtonRects(QRectF(0, 0, 100, 30), 4);
    ASSERT_EQ(stacked.size(), 4);
    EXPECT_EQ(stacked[1], QRectF(0, 7, 100, 18));
    EXPECT_EQ(stacked[3], QRectF(0, 21, 100, 18));
    const QList<QRectF> flat = ZPROptionPickerView::radioButtonRects(QRectF(0, 0, 200, 20), 4);
    // Here the width is shared out, 200 / 4 = 50, but only the left edge moves: the rectangle
    // keeps the frame's full width.
    EXPECT_EQ(flat[1], QRectF(50, 0, 200, 18));
    EXPECT_TRUE(ZPROptionPickerView::radioButtonRects(QRectF(0, 0, 200, 20), 0).isEmpty());
}

TEST(ElementsView, PopUpShowsItsItemsAndHandsTheChoiceBack)
{
    PickerField field(QStringList{"OPL", "1", "none of them", "One", "1", "Two", "2"});
    ZPROptionPickerView view(field.field, &field.pageView);
    ASSERT_NE(view.popup(), nullptr);
    EXPECT_EQ(view.popup()->count(), 2);
    EXPECT_EQ(view.popup()->currentIndex(), -1);   // the default is not among the values
    // With nothing chosen, a required picker does not pass its check.
    EXPECT_FALSE(field.field.optionPicker->checkRequired());
    // Qt sends activated only for a choice by the user, not for an index set in code, so the test
    // emits it by hand. Index 1 is the second option, "Two", with the value "2".
    emit view.popup()->activated(1);
    EXPECT_EQ(field.field.optionPicker->optionPickerValue(), "2");
    field.field.optionPicker->setOptionPickerValue("1");
    view.refresh();
    EXPECT_EQ(view.popup()->currentIndex(), 0);
}

TEST(ElementsView, ButtonsArePlacedAndTheirClickChecksTheScript)
{
    ZPRForm page;
    // The button record carries its script in Base64.
    const auto script = [](const char* text) { return QString::fromLatin1(QByteArray(text).toBase64()); };
    for (const QStringList& record : {QStringList{"BTN", "Go", "1", "100", "120", "10", "60", "0", "Tip", "1",
                                                  script("onClick: { missing = 1 }")},
                                      QStringList{"BTN", "Box", "2", "200", "215", "10", "90", "0", "", "1", script("")},
                                      QStringList{"BTN", "Odd", "3", "0", "10", "0", "10", "0", "", "1", script("")}}) {
        page.formButtons.push_back(std::make_unique<ZPRFormButton>());
        page.formButtons.back()->load(record);
    }
    QStringList logged;
    // The log hook is set on the first button only, so the list receives nothing from the others.
    page.formButtons[0]->formCode.systemLog = [&](const QString& line) { logged.append(line); };

    QWidget view;
    const QList<QAbstractButton*> placed = ZPRFormButtonView::placeButtons(page, &view, 2.0);
    ASSERT_EQ(placed.size(), 2);   // kind 3 has no control
    // At scale 2 the horizontal extent 10 to 60 becomes x 20 and width 100, and the vertical
    // extent 100 to 120 a height of 40.
    EXPECT_EQ(placed[0]->geometry(), QRect(20, 214, 100, 40));
    EXPECT_EQ(placed[0]->toolTip(), "Tip");
    EXPECT_NE(qobject_cast<QPushButton*>(placed[0]), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(placed[1]), nullptr);
    placed[0]->click();
    // The script assigns to a name it has not declared. The click reports that as one logged line.
    EXPECT_EQ(logged, QStringList{"Syntax error on line 1 -- variable has not been declared"});
    placed[1]->click();   // an empty onChange phase does nothing

    // Placing again replaces the controls instead of adding to them.
    ZPRFormButtonView::placeButtons(page, &view, 1.0);
    // Two and not four. The pointers in placed belong to the first round and must not be used
    // after the second.
    EXPECT_EQ(ZPRFormButtonView::controls(&view).size(), 2);
}

TEST(ElementsView, TickingTheVoucherBoxShowsTheOptionalPageAndUntickingHidesIt)
{
    platform::ScriptedPresenter presenter;
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", QString(), true, 0));
    ASSERT_EQ(window.pageCounterText(), "Page 1 of 2");
    ZPRFormField* box = nullptr;
    // The box is found by its title in the record; the form keeps ownership of the field.
    for (const auto& field : window.formSet().first()->formFields)
        if (field->originalTitle == "CB_Print Voucher")
            box = field.get();
    ASSERT_NE(box, nullptr);
    box->checkBoxClicked(1);
    // The counter follows the visible pages, while the set can also hold hidden ones: after the
    // box is unticked its last page is still there with isVisible false.
    EXPECT_EQ(window.pageCounterText(), "Page 1 of 3");
    EXPECT_EQ(window.formSet()[2]->fileName, "941-V.ydl");
    EXPECT_TRUE(window.formSet()[2]->isVisible);
    box->checkBoxClicked(0);
    EXPECT_EQ(window.pageCounterText(), "Page 1 of 2");
    EXPECT_FALSE(window.formSet().last()->isVisible);
    EXPECT_TRUE(presenter.alerts().empty());   // the record asks for no dialog
}

} // namespace
