#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

const QColor kRed = QColor::fromRgbF(1, 0, 0, 0.5);
const QColor kBlue = QColor::fromRgbF(0, 0, 1, 0.2);
const QColor kClear = QColor(Qt::transparent);

// Types the text into the field as one edit: begin, each keystroke, end.
void type(ZPRFormField& field, const QString& text)
{
    field.controlTextDidBeginEditing();
    QString typed = field.textField->text;
    for (QChar c : text)
        field.controlTextDidChange(typed += c);
    field.controlTextDidEndEditing();
}

} // namespace

TEST(FieldEditing, EntryFilterByValueKind)
{
    struct Case { int allow; const char* typed; const char* kept; };
    const Case cases[] = {
        {1, "Any text, 100%!", "Any text, 100%!"},
        {2, "-12.5", "-12.5"},  {2, "12$", "12"},   {3, "7.5", "7.5"},     {6, "0.05", "0.05"},
        // A letter in an amount stays, for the review to stop; in a number it is refused.
        {2, "12a", "12a"},      {3, "7x", "7x"},    {6, "0.0b5", "0.0b5"}, {4, "1a5", "15"},
        {8, "12.4", "12.4"},    {4, "-15", "-15"},  {4, "1.5", "15"},      {5, "03/05-24", "03/05-24"},
        {7, "3.5", "35"},       {9, "AB12cd", "AB12cd"}, {10, "AB 12", "AB12"}, {42, "x-1", "x1"},
    };
    for (const Case& c : cases) {
        auto p = pageWithField({{1, "F"}, {2, QString::number(c.allow)}});
        ZPRFormField& f = p->field(0);
        RecordingObserver window;
        f.controlObserver = &window;
        f.controlTextDidBeginEditing();
        QString typed;
        for (QChar ch : QString::fromUtf8(c.typed))
            f.controlTextDidChange(typed = f.textField->text + ch);
        EXPECT_EQ(f.textField->text, c.kept) << c.allow << " " << c.typed;
        EXPECT_EQ(window.beeps, QString::fromUtf8(c.typed).size() - QString::fromUtf8(c.kept).size()) << c.allow;
    }
}

// A refused keystroke puts back what the field held, not an empty text.
TEST(FieldEditing, RefusedKeystrokeKeepsTheValue)
{
    auto p = pageWithField({{1, "Wages"}, {2, "2"}, {36, "2"}});
    ZPRFormField& f = p->field(0);
    f.setContents(QStringLiteral("1234.50"), false);
    f.controlTextDidBeginEditing();
    f.controlTextDidChange(QStringLiteral("1234.50$"));
    EXPECT_EQ(f.textField->text, "1234.50");
    f.controlTextDidEndEditing();
    EXPECT_EQ(f.contents, "1234.50");
    EXPECT_EQ(p->calculations, 0);   // nothing was typed
}

TEST(FieldEditing, TypingBeyondTheLimitBeepsAndKeepsTheLimit)
{
    auto p = pageWithField({{1, "Account"}, {2, "1"}, {38, "1"}, {39, "11"}});
    ZPRFormField& f = p->field(0);
    RecordingObserver window;
    f.controlObserver = &window;
    type(f, QStringLiteral("123456789012"));
    EXPECT_EQ(window.beeps, 1);
    EXPECT_EQ(f.textField->text, "12345678901");
}

TEST(FieldEditing, EndOfEditFormatsRecalculatesAndRunsRules)
{
    auto p = pageWithField({{1, "Wages"}, {2, "2"}, {36, "2"}});
    ZPRFormField& f = p->field(0);
    type(f, QStringLiteral("1234.5"));
    EXPECT_EQ(f.textField->text, "1234.50");
    EXPECT_EQ(f.contents, "1234.50");
    EXPECT_EQ(p->calculations, 1);
    EXPECT_EQ(p->rulesRuns, 1);

    // Erasing a number field brings its zero back, unless zeros are blanked.
    f.controlTextDidBeginEditing();
    f.controlTextDidChange(QString());
    f.controlTextDidEndEditing();
    EXPECT_EQ(f.textField->text, "0.00");
    EXPECT_TRUE(f.erasedText);
}

// Global variables travel by the stored name on every path, masks and "*" included.
TEST(FieldEditing, GlobalVariablesTravelByTheStoredName)
{
    auto p = page(fld({{1, "Code [XXXXX]"}, {2, "1"}, {13, "1"}}) + "\n" + fld({{1, "Box [X]"}, {15, "3"}, {13, "1"}}) + "\n"
                  + fld({{1, "Pick [X]"}, {15, "30"}, {13, "1"}, {14, "1"}}) + "\n"
                  + record("OPL", {"1", "", "First", "A", "Second", "B"}));
    type(p->field(0), QStringLiteral("ab"));
    p->field(1).checkBoxClicked(1);
    p->field(2).optionPicker->choose(1);
    ASSERT_EQ(p->globalChanges.size(), 3);
    EXPECT_EQ(p->globalChanges[0].name, "Code [XXXXX]");
    EXPECT_EQ(p->globalChanges[0].value, "ab");
    EXPECT_EQ(p->globalChanges[1].name, "Box [X]");
    EXPECT_EQ(p->globalChanges[1].value, "1");
    EXPECT_EQ(p->globalChanges[2].name, "Pick [X]");
    EXPECT_EQ(p->globalChanges[2].value, "B");
    EXPECT_TRUE(p->globalChanges[2].fillOnPageOneOnly);

    // The setter tells only changes.
    p->globalChanges.clear();
    p->field(0).setContents(QStringLiteral("xy"), false);
    p->field(0).setContents(QStringLiteral("xy"), false);
    ASSERT_EQ(p->globalChanges.size(), 1);
    EXPECT_EQ(p->globalChanges[0].name, "Code [XXXXX]");

    // Taking a global value does not send it back.
    p->globalChanges.clear();
    EXPECT_TRUE(p->field(0).passGlobalVariable(QStringLiteral("zz"), QStringLiteral("code [xxxxx]")));
    EXPECT_FALSE(p->field(0).passGlobalVariable(QStringLiteral("zz"), QStringLiteral("Code [XXXXX]")));
    EXPECT_FALSE(p->field(0).passGlobalVariable(QStringLiteral("zz"), QStringLiteral("Other")));
    EXPECT_EQ(p->field(0).contents, "zz");
    EXPECT_TRUE(p->globalChanges.isEmpty());
    EXPECT_TRUE(p->field(0).globalVariable);
}

TEST(FieldEditing, SetWideTotalsComeFromThePage)
{
    auto p = pageWithField({{1, "Total UI Wages"}, {2, "2"}, {36, "2"}, {13, "1"}});
    ZPRFormField& f = p->field(0);
    f.setContents(QStringLiteral("5.00"), false);
    f.handleGlobalAddition();   // no form set to ask: the field keeps its value
    EXPECT_EQ(f.contents, "5.00");
    p->setWideTotal = QStringLiteral("1234.50");
    f.globalVariableChangedReSummarize();
    EXPECT_EQ(f.contents, "1234.50");
}

TEST(FieldEditing, TriggersHearOfChangesOnly)
{
    auto p = page(record("OPF", {"Amount", "Yes", "1", "0", "Schedule_B", "0", "", "0", "0"}) + "\n"
                  + fld({{1, "Amount"}, {2, "1"}}));
    ZPRFormField& f = p->field(0);
    f.setOptionalForm(p->optionalForms[0].get());
    f.setContents(QStringLiteral("1"), false);
    ASSERT_EQ(p->triggerCalls.size(), 2);
    EXPECT_EQ(p->triggerCalls[0].text, "");
    EXPECT_EQ(p->triggerCalls[1].text, "1");
    f.setContents(QStringLiteral("1"), false);
    EXPECT_EQ(p->triggerCalls.size(), 2);
    f.setContentsNoLooping(QStringLiteral("2"), false);
    EXPECT_EQ(p->triggerCalls.size(), 2);
}

TEST(FieldEditing, CheckBoxesGroupsAndExclusiveBoxes)
{
    auto p = page(fld({{1, "Married"}, {15, "3"}, {17, "1"}}) + "\n" + record("AFS", {"Single"}) + "\n"
                  + fld({{1, "Single"}, {15, "3"}, {17, "1"}}) + "\n" + record("AFS", {"Married"}) + "\n"
                  + fld({{1, "None"}, {15, "4"}}) + "\n" + record("AFS", {"Married", "Single"}));
    p->expandAll();
    ZPRFormField& married = p->field(0);
    ZPRFormField& single = p->field(1);
    ZPRFormField& none = p->field(2);

    married.checkRequired();
    EXPECT_TRUE(married.fieldControl->redBackground);
    EXPECT_TRUE(single.fieldControl->redBackground);
    QString failing;
    EXPECT_FALSE(married.checkRedField(failing));
    EXPECT_EQ(failing, "Married");

    single.checkBoxClicked(1);
    EXPECT_EQ(single.contents, "1");
    EXPECT_FALSE(married.fieldControl->redBackground);
    EXPECT_FALSE(single.fieldControl->redBackground);
    EXPECT_TRUE(married.checkRedField(failing));
    EXPECT_EQ(p->calculations, 1);
    EXPECT_EQ(p->rulesRuns, 2);
    EXPECT_TRUE(p->ruleRunFromCheckbox);

    // Checking the exclusive box clears the others; its text sets it like a click.
    married.setContents(QStringLiteral("X"), false);
    EXPECT_TRUE(married.isChecked());
    EXPECT_EQ(married.returnContents(), "1");
    none.setContents(QStringLiteral("1"), false);
    EXPECT_EQ(none.fieldControl->state, 1);
    EXPECT_EQ(married.fieldControl->state, 0);
    EXPECT_EQ(single.fieldControl->state, 0);
}

TEST(FieldEditing, RequiredColours)
{
    struct Case { const char* name; Columns field; const char* text; QColor background; };
    const Case cases[] = {
        {"empty and required", {}, "", kRed},
        {"empty and optional", {{32, "1"}}, "", kBlue},
        {"filled", {}, "Acme", kClear},
        {"not for the user to change", {{12, "1"}}, "", kClear},
    };
    for (const Case& c : cases) {
        Columns columns = c.field;
        columns.emplace(1, QStringLiteral("F"));
        columns.emplace(2, QStringLiteral("1"));
        auto p = pageWithField(columns);
        ZPRFormField& f = p->field(0);
        f.setContents(QString::fromUtf8(c.text), false);
        EXPECT_EQ(f.textField->background, c.background) << c.name;
        QString failing;
        EXPECT_EQ(f.checkRedField(failing), c.background != kRed) << c.name;
    }

    // Matrix rows: a row with no text at all, and a row below an empty one, keep their background.
    auto m = page(fld({{1, "Name*"}, {2, "1"}, {22, "3"}}) + "\n" + fld({{1, "Pay*"}, {2, "2"}, {36, "2"}, {22, "3"}}));
    m->named("Name*", 0)->setContents(QStringLiteral("Ann"), false);
    for (qint64 row = 0; row < 3; ++row)
        m->named("Pay*", row)->checkRequired();
    EXPECT_EQ(m->named("Pay*", 0)->textField->background, kRed);
    EXPECT_EQ(m->named("Pay*", 1)->textField->background, kClear);
    m->named("Name*", 2)->setContents(QStringLiteral("Bob"), false);
    m->named("Pay*", 2)->checkRequired();
    EXPECT_EQ(m->named("Pay*", 2)->textField->background, kClear);   // row 1 above it is empty
    QString failing;
    EXPECT_TRUE(m->named("Pay*", 0)->checkRedField(failing));      // the review stage passes matrix rows

    // The recipient's TIN column is required in the rows that hold a recipient, and only there.
    auto tins = page(fld({{1, "RecptName1*"}, {2, "1"}, {22, "3"}}) + "\n" + fld({{1, "RIN"}, {2, "1"}, {22, "3"}}));
    tins->named("RecptName1*", 0)->setContents(QStringLiteral("Avery Quist"), false);
    tins->named("RecptName1*", 1)->setContents(QStringLiteral("Cascade Finish Works Inc"), false);
    tins->named("RIN", 0)->setContents(QStringLiteral("541-33-1201"), false);
    failing.clear();
    EXPECT_TRUE(tins->named("RIN", 0)->checkRedField(failing));    // filled
    EXPECT_FALSE(tins->named("RIN", 1)->checkRedField(failing));   // a recipient without a TIN
    EXPECT_EQ(failing, "RIN");
    failing.clear();
    EXPECT_TRUE(tins->named("RIN", 2)->checkRedField(failing));    // no recipient in the row
    EXPECT_EQ(failing, QString());
    tins->named("RIN", 1)->setContents(QStringLiteral("93-1187456"), false);
    EXPECT_TRUE(tins->named("RIN", 1)->checkRedField(failing));

    auto pick = pageWithField({{1, "Pick"}, {15, "30"}}, record("OPL", {"1", "", "First", "A"}));
    EXPECT_FALSE(pick->field(0).checkRedField(failing));
    EXPECT_EQ(failing, "Option picker 'Pick'");
}

TEST(FieldEditing, ValidationRules)
{
    struct Case { const char* name; Columns flags; const char* set; const char* shown; bool notRequired; };
    const Case cases[] = {
        {"zero blanked", {{66, "1"}}, "0", "", true},
        {"non-zero kept", {{66, "1"}}, "5", "5.00", false},
        {"blank gets a zero", {{9, "1"}}, "", "0.00", false},
        {"negative becomes zero", {{10, "1"}}, "-5", "0.00", false},
        {"negative becomes its absolute value", {{46, "1"}}, "-5", "5.00", false},
    };
    for (const Case& c : cases) {
        Columns columns = c.flags;
        columns.insert({{1, "Amount"}, {2, "2"}, {36, "2"}});
        auto p = pageWithField(columns);
        ZPRFormField& f = p->field(0);
        f.setContents(QString::fromUtf8(c.set), false);
        EXPECT_EQ(f.textField->text, c.shown) << c.name;
        EXPECT_EQ(f.contents, c.shown) << c.name;
        EXPECT_EQ(f.notRequired, c.notRequired) << c.name;
    }

    // A blanked zero is optional until the user erases the field again: then it is required.
    auto p = pageWithField({{1, "Amount"}, {2, "2"}, {36, "2"}, {66, "1"}});
    ZPRFormField& f = p->field(0);
    type(f, QStringLiteral("0"));
    EXPECT_EQ(f.textField->text, "");
    EXPECT_EQ(f.textField->background, kBlue);
    type(f, QStringLiteral("7"));
    f.controlTextDidBeginEditing();
    f.controlTextDidChange(QString());
    f.controlTextDidEndEditing();
    EXPECT_EQ(f.textField->text, "");
    EXPECT_FALSE(f.notRequired);
    EXPECT_EQ(f.textField->background, kRed);

    // An empty matrix row is not validated.
    auto m = pageWithField({{1, "Pay*"}, {2, "2"}, {36, "2"}, {22, "2"}, {9, "1"}});
    m->named("Pay*", 1)->setContents(QString(), false);
    EXPECT_EQ(m->named("Pay*", 1)->contents, "");
}

TEST(FieldEditing, HidingShowingAndLocking)
{
    auto p = page(fld({{1, "Name"}, {2, "1"}, {12, "1"}}) + "\n" + fld({{1, "Code"}, {2, "10"}}));
    ZPRFormField& name = p->field(0);
    name.hideField();
    EXPECT_TRUE(name.isHidden());
    EXPECT_TRUE(name.textField->hidden);
    QString failing;
    name.userCantChange = false;
    EXPECT_TRUE(name.checkRedField(failing));   // hidden fields are not required
    name.showField();
    EXPECT_FALSE(name.textField->hidden);

    name.userCantChange = true;
    name.markAsReadWrite();
    EXPECT_FALSE(name.textField->editable);
    name.markAsReadWriteFromMenu();
    EXPECT_TRUE(name.textField->editable);
    name.markAsReadOnly();
    EXPECT_FALSE(name.fieldCanBeActive());

    ZPRFormField& code = p->field(1);
    code.hideField();
    code.showField();
    EXPECT_TRUE(code.textField->hidden);   // a barcode shows in its barcode view
    EXPECT_FALSE(code.barcodeView->hidden);
    code.setContents(QStringLiteral("AB12"), false);
    EXPECT_EQ(code.barcodeView->contents, "AB12");
}

TEST(FieldSize, ATooNarrowFieldTakesItsTextsWidthAlsoWhenTheWidthWasMeasuredBefore)
{
    const QString text = QStringLiteral("Harrow & Pine Woodworks LLC");
    const auto widthAfterCheck = [&](double frameWidth) {
        auto p = pageWithField({{1, "F"}, {2, "1"}});
        ZPRFormField& f = p->field(0);
        f.setContents(text, false);
        f.textField->frame.setWidth(frameWidth);
        f.validateFieldSize();
        return f.textField->frame.width();
    };
    const double widened = widthAfterCheck(10);
    ASSERT_GT(widened, 10);
    EXPECT_EQ(widthAfterCheck(1000), 1000);

    // Within a pass the width is measured once: the field that fits keeps its frame, the narrow
    // one after it is widened exactly as when measured on its own.
    const ZPRFormField::MeasuredWidths widths;
    EXPECT_EQ(widthAfterCheck(1000), 1000);
    EXPECT_EQ(widthAfterCheck(10), widened);
    EXPECT_EQ(widthAfterCheck(widened - 4 + 25), widened - 4 + 25);
}

// What a clerk types, key by key, and what the field holds when he leaves it: an amount in a
// notation read the same everywhere becomes its number, any other notation stays as typed and
// marked; nine digits in an EIN or SSN field take the dashes of their shape.
TEST(FieldEditing, TypedNotationsAndIdentificationNumbers)
{
    struct Case { const char* name; int allow; const char* typed; const char* held; bool marked; };
    const Case cases[] = {
        {"Line 8", 2, "(12.50)", "-12.50", false},     {"Line 8", 2, "1,234.56", "1234.56", false},
        {"Line 8", 2, "-.5", "-0.50", false},          {"Line 8", 2, "12,50", "12,50", true},
        {"Line 8", 2, "1.234,56", "1.234,56", true},   {"Line 8", 2, "12.5.0", "12.5.0", true},
        {"Line 8", 2, "12O.50", "12O.50", true},       {"Line 8", 2, "(12.50", "(12.50", true},
        {"Rate", 3, "(1.5)", "-1.5", false},           {"Rate", 3, "1,5", "1,5", true},
        {"EIN", 1, "934827150", "93-4827150", false},  {"PayerEIN", 1, " 934827150 ", "93-4827150", false},
        {"SSN*", 1, "541220187", "541-22-0187", false}, {"Payer1096SSN", 1, "541220187", "541-22-0187", false},
        {"EIN", 1, "93482715", "93482715", false},     {"EIN", 1, "93-4827150", "93-4827150", false},
        // A recipient's TIN may be of either shape; a preparer's PTIN is no EIN.
        {"RIN", 1, "934827150", "934827150", false},   {"PTIN", 1, "123456789", "123456789", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.typed);
        auto p = pageWithField({{1, c.name}, {2, QString::number(c.allow)}, {36, c.allow == 2 ? "2" : "3"}});
        ZPRFormField& f = p->field(0);
        type(f, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.textField->text, c.held);
        EXPECT_EQ(f.holdsUnreadableAmount(), c.marked);
        EXPECT_EQ(f.textField->background == kRed, c.marked);
    }
}
