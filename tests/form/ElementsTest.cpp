// Optional-form triggers and their dialogs, and the records of error checks, buttons and form
// aliases written back as read.
#include "field/FieldKinds.h"
#include "form/FormDefinitionText.h"
#include "form/FormHooks.h"
#include "form/ZPRErrorCheck.h"
#include "form/ZPRFileObject.h"
#include "form/ZPRForm.h"
#include "form/ZPRFormAlias.h"
#include "form/ZPRFormButton.h"
#include "form/ZPRFormHost.h"
#include "form/ZPROptionalForm.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

namespace {

// A window that holds the optional pages by name and records what it was asked.
class FakeWindow : public ZPRFormHost {
public:
    QString handleGlobalAddChangedChain(const QString&) override { return QString(); }
    platform::Decimal returnMatrixTotalAllPages(const QString&) override { return {}; }
    platform::Decimal returnNonMatrixTotalAllPages(const QString&) override { return {}; }
    void globalVariableChanged(const QString&, const QString&) override {}
    void globalVariableChangedAndWeNeedToReSummarize(const QString&) override {}
    void globalAdditionVariableChanged(const QString&, const QString&) override {}
    // The query comes without the .ydl ending that insert and remove carry, so it is added before
    // looking in the list.
    bool formAlreadyExists(const QString& formName) override { return shown.contains(formName + ".ydl"); }
    // Hands out the same page for every insertion. The window owns it and removal does not destroy
    // it, so the window has to outlive a use of that pointer.
    ZPRForm* insertOptionalForm(const QString& fileName, bool jumpToPage) override
    {
        EXPECT_FALSE(jumpToPage);
        calls.append("insert " + fileName);
        shown.append(fileName);
        return &optionalPage;
    }
    void removeOptionalForm(const QString& fileName) override
    {
        calls.append("remove " + fileName);
        shown.removeAll(fileName);
    }

    QStringList shown;
    QStringList calls;
    ZPRForm optionalPage;
};

// The value stands before the method in the record, the reverse of the parameters. arg() fills the
// lowest marker left, so a value with a marker such as %2 in it would upset the columns.
QString opf(int method, const QString& value, int dialog = 0, const QString& message = QString())
{
    return QStringLiteral("OPF\tTrigger\t%1\t%2\t0\tSched B\t%3\t%4\t0\t0").arg(value).arg(method).arg(dialog).arg(message);
}

// The trigger gets a window but no page and no postLoad(), so it has no linked field. Conditions
// on text, numbers and check boxes work from the arguments of checkTrigger() alone; those on
// visibility need the link.
ZPROptionalForm trigger(const QString& record, ZPRFormHost& window)
{
    ZPROptionalForm form;
    form.load(record.split('\t'), nullptr);
    form.setWindowController(&window);
    return form;
}

QString saved(const std::function<void(ZPRFileObject&)>& save)
{
    ZPRFileObject file;
    save(file);
    return QString::fromUtf8(file.contents());
}

TEST(Elements, TriggerConditionsMetBrokenAndMetAgain)
{
    struct Step { const char* text; bool checked; bool met; };
    struct Case {
        const char* name;
        int method;
        const char* value;
        qint32 fieldType;
        qint32 allow;
        std::vector<Step> steps;
    };
    // The method picks the comparison: 1 equal, 2 differs, 3 over, 4 under, 6 checked, 7
    // unchecked. The allow kind decides how the text is read, so 10 equals 10.00 as a dollar
    // amount. Against an empty value, 0 and abc both count as empty, whereas 3, 7 and 12 do not.
    const Case cases[] = {
        {"dollar equal", 1, "10.00", c_FieldType_Plain, c_Allow_Dollar, {{"10", false, true}, {"10.01", false, false}, {"10.000", false, true}}},
        {"percent differs", 2, "5", c_FieldType_Plain, c_Allow_Percent, {{"6", false, true}, {"5.0", false, false}, {"4", false, true}}},
        {"number over 100", 3, "100", c_FieldType_Plain, c_Allow_Number, {{"150", false, true}, {"100", false, false}, {"101", false, true}, {"abc", false, false}}},
        {"decimal under", 4, "1.5", c_FieldType_Plain, c_Allow_MultiPlaceDecimal, {{"1.25", false, true}, {"1.5", false, false}, {"-2", false, true}}},
        {"check box checked", 6, "", c_FieldType_Checkbox, c_Allow_Anything, {{"", true, true}, {"", false, false}, {"", true, true}}},
        {"exclusive box unchecked", 7, "", c_FieldType_ExclusiveCheckbox, c_Allow_Anything, {{"", false, true}, {"", true, false}, {"", false, true}}},
        {"text equal, any case", 1, "Yes", c_FieldType_Plain, c_Allow_Anything, {{"yes", false, true}, {"no", false, false}, {"YES", false, true}}},
        {"text 0 counts as empty", 1, "", c_FieldType_Plain, c_Allow_Anything, {{"0", false, true}, {"7", false, false}, {"", false, true}}},
        {"text differs from empty", 2, "", c_FieldType_Plain, c_Allow_Anything, {{"12", false, true}, {"abc", false, false}, {"3", false, true}}},
    };
    for (const Case& c : cases) {
        FakeWindow window;
        ZPROptionalForm form = trigger(opf(c.method, QString::fromLatin1(c.value)), window);
        QStringList expected;
        bool inserted = false;
        for (const Step& step : c.steps) {
            EXPECT_EQ(form.checkTrigger(QString::fromLatin1(step.text), step.checked, c.fieldType, c.allow), step.met)
                << c.name << " / " << step.text;
            // The window should hear of changes alone. In the number case 150, 100, 101, abc gives
            // insert, remove, insert, remove; a step that repeated the result before it would add
            // no call.
            if (step.met && !inserted)
                expected.append("insert Sched B.ydl");
            if (!step.met && inserted)
                expected.append("remove Sched B.ydl");
            inserted = step.met;
        }
        EXPECT_EQ(window.calls, expected) << c.name;
    }
}

TEST(Elements, TriggersThatDoNothing)
{
    FakeWindow window;
    // A date field never compares; text fields have no "over" or "under".
    ZPROptionalForm date = trigger(opf(1, "01/01/2024"), window);
    EXPECT_FALSE(date.checkTrigger("01/01/2024", false, c_FieldType_Plain, c_Allow_Date));
    ZPROptionalForm over = trigger(opf(3, "5"), window);
    EXPECT_FALSE(over.checkTrigger("9", false, c_FieldType_Plain, c_Allow_Anything));
    // Shown and hidden need the linked trigger field.
    ZPROptionalForm shown = trigger(opf(9, ""), window);
    EXPECT_FALSE(shown.checkTrigger("", false, c_FieldType_Plain, c_Allow_Anything));
    EXPECT_TRUE(window.calls.isEmpty());

    // While a form set loads nothing is evaluated.
    ZPROptionalForm checked = trigger(opf(6, ""), window);
    // This state is shared by all triggers, so it has to be cleared before the next check and
    // before other tests. The check in between is an EXPECT, which lets the test run on to the
    // reset even when it fails.
    FormHooks::setFormSetIsLoading(true);
    EXPECT_FALSE(checked.checkTrigger("", true, c_FieldType_Checkbox, c_Allow_Anything));
    FormHooks::setFormSetIsLoading(false);
    EXPECT_TRUE(window.calls.isEmpty());
    // A check during loading must not use up the one question a trigger may ask.
    EXPECT_FALSE(checked.haveShownDialog);

    // A page the window already shows is not inserted twice.
    window.shown.append("Sched B.ydl");
    // The result tells whether the condition is met, not whether a page was inserted. optionalForm
    // stays null because this trigger inserted nothing.
    EXPECT_TRUE(checked.checkTrigger("", true, c_FieldType_Checkbox, c_Allow_Anything));
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_EQ(checked.optionalForm, nullptr);
}

TEST(Elements, TriggerFieldLinksByStoredNameAndShownHiddenFollowIt)
{
    QStringList fld(79);
    fld[0] = "FLD";
    fld[1] = "trigger";
    fld[15] = "1";
    auto page = std::make_unique<ZPRForm>();
    page->initFormVariables(nullptr);
    // The field is written trigger and the first record asks for Trigger, so the link has to hold
    // despite the case. The second record is renamed to Missing, which leaves it no field to find.
    FormDefinitionText::read(*page, fld.join('\t') + "\n" + opf(10, "") + "\n" + opf(1, "x").replace("Trigger", "Missing"));
    FakeWindow window;
    for (const auto& optional : page->optionalForms) {
        optional->setWindowController(&window);
        optional->postLoad();
    }
    ZPRFormField& field = *page->returnFormFields().front();
    ZPROptionalForm& hidden = *page->optionalForms[0];
    EXPECT_EQ(hidden.fieldThisAppliesTo, &field);
    EXPECT_EQ(page->optionalForms[1]->fieldThisAppliesTo, nullptr);   // no such field on the page
    EXPECT_EQ(page->preservedOptionalForms[0]->fieldThisAppliesTo, nullptr);   // copies stay unlinked

    // The three calls have the same arguments; what changes between them is the field's
    // visibility. Method 10 is met while the field is hidden, so hiding inserts the page and
    // showing removes it.
    EXPECT_FALSE(hidden.checkTrigger("", false, c_FieldType_Plain, c_Allow_Anything));
    field.hideField();
    EXPECT_TRUE(hidden.checkTrigger("", false, c_FieldType_Plain, c_Allow_Anything));
    field.showField();
    EXPECT_FALSE(hidden.checkTrigger("", false, c_FieldType_Plain, c_Allow_Anything));
    EXPECT_EQ(window.calls, (QStringList{"insert Sched B.ydl", "remove Sched B.ydl"}));
}

TEST(Elements, DialogAcceptedDeclinedAndOfferedOnce)
{
    // The dialog kind in the record picks the buttons. Answer 0 is the first button, which accepts
    // in all of these kinds.
    const struct {
        int kind;
        QStringList buttons;
    } kinds[] = {{1, {"Yes", "No"}}, {2, {"Ok", "Cancel"}}, {3, {"Continue", "Cancel"}}, {4, {"Ok"}}, {5, {"Continue"}}};
    for (const auto& k : kinds) {
        platform::ScriptedPresenter presenter;
        presenter.answerAlert(0);
        FakeWindow window;
        ZPROptionalForm form = trigger(opf(6, "", k.kind, "Add Schedule B?"), window);
        EXPECT_TRUE(form.checkTrigger("", true, c_FieldType_Checkbox, c_Allow_Anything));
        ASSERT_EQ(presenter.alerts().size(), 1u) << k.kind;
        EXPECT_EQ(presenter.alerts()[0].title, QString());
        EXPECT_EQ(presenter.alerts()[0].text, "Add Schedule B?");
        EXPECT_EQ(presenter.alerts()[0].buttons, k.buttons);
        EXPECT_EQ(window.calls, QStringList{"insert Sched B.ydl"}) << k.kind;
    }

    // Declined: the page stays out; met again later, it comes in without a second question.
    platform::ScriptedPresenter presenter;
    // Answer 1 is No. checkTrigger() still returns true because the condition is met, and the
    // question now counts as asked, so the later insertion happens without the user being asked
    // again.
    presenter.answerAlert(1);
    FakeWindow window;
    ZPROptionalForm form = trigger(opf(6, "", 1, "Add Schedule B?"), window);
    EXPECT_TRUE(form.checkTrigger("", true, c_FieldType_Checkbox, c_Allow_Anything));
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_FALSE(form.checkTrigger("", false, c_FieldType_Checkbox, c_Allow_Anything));
    EXPECT_TRUE(form.checkTrigger("", true, c_FieldType_Checkbox, c_Allow_Anything));
    EXPECT_EQ(window.calls, QStringList{"insert Sched B.ydl"});
    EXPECT_EQ(presenter.alerts().size(), 1u);

    // No alert for kind -1 and for the draft marker.
    platform::ScriptedPresenter quiet;
    // Kind 1 would show Yes and No, but the marker text in the message overrides it. Both calls
    // return true as if the user had accepted.
    ZPROptionalForm none = trigger(opf(6, "", -1, "Anything"), window);
    ZPROptionalForm draft = trigger(opf(6, "", 1, "msg_check_draft"), window);
    EXPECT_TRUE(none.presentOptionalFormDialog());
    EXPECT_TRUE(draft.presentOptionalFormDialog());
    EXPECT_TRUE(quiet.alerts().empty());
}

TEST(Elements, RecordsWrittenBackAsRead)
{
    ZPROptionalForm optional;
    // A record of seven columns is written back with ten: yes becomes 1, none becomes an empty
    // form name, and the missing ones are filled with an empty message and two zeros.
    optional.load(QStringLiteral("OPF\tBox 1\t\t6\tyes\tnone\t2").split('\t'), nullptr);
    EXPECT_TRUE(optional.formName.isEmpty());
    EXPECT_TRUE(optional.discontinueCurrentFormPath);
    EXPECT_EQ(saved([&](ZPRFileObject& f) { optional.save(f); }), "OPF\tBox 1\t\t6\t1\t\t2\t\t0\t0\r");

    ZPRErrorCheck check;
    // Three conditions of name, check and value are joined by two words. The words match in any
    // case and are saved in lower case; an unknown check loads as 0 and is saved empty.
    check.load(QStringLiteral("ERR\tWages\tIS OVER\t100\tOR\tTax\tis blank\t\tand\tName\tweird words\tx\tWARN\tToo much")
                   .split('\t'));
    EXPECT_EQ(check.errorCheck1, 5);
    EXPECT_EQ(check.errorBoolean1, 2);
    EXPECT_EQ(check.errorCheck3, 0);
    EXPECT_TRUE(check.warn);
    EXPECT_EQ(saved([&](ZPRFileObject& f) { check.save(f); }),
              "ERR\tWages\tis over\t100\tor\tTax\tis blank\t\tand\tName\t\tx\twarn\tToo much\r");
    // The same object is loaded again, and nothing of the first record may remain, neither its
    // other conditions nor its message. The unknown joining word is saved empty, and the missing
    // warn column is saved as cancel.
    check.load(QStringLiteral("ERR\tWages\tdoes not equal field\tTax\tneither").split('\t'));
    EXPECT_EQ(saved([&](ZPRFileObject& f) { check.save(f); }),
              "ERR\tWages\tdoes not equal field\tTax\t\t\t\t\t\t\t\t\tcancel\t\r");

    ZPRFormAlias alias;
    alias.load(QStringLiteral("FMA\t941\tFederal\tF941\tQuarterly\t1").split('\t'));
    EXPECT_TRUE(alias.formCanBeEfiled);
    EXPECT_EQ(saved([&](ZPRFileObject& f) { alias.save(f); }), "FMA\t941\tFederal\tF941\tQuarterly\t1\r");
}

TEST(Elements, ButtonRecordAndClick)
{
    const QString script = QStringLiteral("onClick: { undeclared = 1 }\nonChange: { int a = 1\nint a = 2 }");
    ZPRFormButton button;
    button.load(QStringList{"BTN", "Go", "1", "100", "120", "10", "60", "77", "Tip", "1",
                            QString::fromLatin1(script.toLatin1().toBase64())});
    // Columns 3 to 6 are top, bottom, left and right: the width is 60 - 10 = 50 and the height 120
    // - 100 = 20. The rectangle's y is 107, the record's 100 plus 7.
    EXPECT_EQ(button.rect, QRectF(10, 107, 50, 20));
    EXPECT_EQ(button.rectHeight, 20);
    EXPECT_EQ(button.title, "Go");
    EXPECT_EQ(button.toolTip, "Tip");
    EXPECT_EQ(button.identifier, 77);

    QStringList logged;
    button.formCode.systemLog = [&](const QString& line) { logged.append(line); };
    button.buttonClicked();
    EXPECT_EQ(logged, QStringList{"Syntax error on line 1 -- variable has not been declared"});
    logged.clear();
    // As a check box the button runs onChange instead of onClick.
    button.buttonType = ZPRFormButton::CheckBox;
    button.buttonClicked();
    EXPECT_EQ(logged, QStringList{"Syntax error on line 2 -- variable is already declared"});

    // A short record's last column is the script; a block that never closes does nothing.
    ZPRFormButton shortRecord;
    shortRecord.load(QStringList{"BTN", "Go", "1", QString::fromLatin1(QByteArray("onClick: { a = 1").toBase64())});
    // The decoded text is kept even though no handler can be taken from it.
    EXPECT_EQ(shortRecord.code, "onClick: { a = 1");
    EXPECT_TRUE(shortRecord.formCode.onClick().isEmpty());
}

} // namespace
