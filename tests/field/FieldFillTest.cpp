/*
 * Fills form fields with imported values and checks what they then hold. A test builds a page from
 * column values, takes a field from it, calls a fill and compares the result with a literal.
 * fillFromWQD formats by the field's kind and mask, fillFromWQDClone writes the value nearly raw,
 * and fillFromArchive takes only the first text it is given. The contents and the text control
 * hold separate copies, so the tables check both.
 */
#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

using namespace field_test;
using platform::Decimal;

namespace {

const QDateTime kMarch5(QDate(2024, 3, 5), QTime(0, 0));

ContentObject amount(const char* text) { return ContentObject::decimal(Decimal::fromString(QString::fromLatin1(text))); }

} // namespace

// One imported value into one field, by content type.
TEST(FieldFill, PayrollValuesByContentType)
{
    // The field maps FLD column numbers to text: 1 is the name with an optional mask in brackets,
    // 2 the kind of value allowed, 36 the decimal places, 62 the switch that drops cents. The
    // content type is passed apart from the value, so it decides how a text such as "24" is read.
    struct Case {
        const char* name;
        Columns field;
        qint32 contentType;
        ContentObject value;
        const char* contents;
    };
    // A multi-place decimal is divided by 100 and then shown with its four places, so 5.4 becomes
    // 0.0540. A two-digit year gains its century, while a year mask such as YYY clears the field:
    // that row expects an empty text, not "before".
    const Case cases[] = {
        {"zero amount into a dollar field", {{2, "2"}, {36, "2"}}, c_ContentType_Decimal, amount("0"), "0.00"},
        {"amount keeps its form", {{2, "2"}, {36, "2"}}, c_ContentType_Decimal, amount("1234.5"), "1234.50"},
        {"whole amount gets its cents", {{2, "2"}, {36, "3"}}, c_ContentType_Decimal, amount("1234"), "1234.00"},
        {"amount into a field that drops cents", {{2, "2"}, {36, "0"}, {62, "1"}}, c_ContentType_Decimal,
         amount("1234.99"), "1234"},
        {"text into a dollar field", {{2, "2"}, {36, "2"}}, c_ContentType_String, ContentObject::text("12.5"), "12.50"},
        {"multi-place decimal arrives in hundredths", {{2, "6"}, {36, "4"}}, c_ContentType_Decimal, amount("5.4"), "0.0540"},
        {"year into a four-digit year", {{1, "Year[YYYY]"}}, c_ContentType_Year, ContentObject::text("24"), "2024"},
        {"year into a two-digit year", {{1, "Year[YY]"}}, c_ContentType_Year, ContentObject::text("2024"), "24"},
        {"short year into a two-digit year", {{1, "Year[%YY]"}}, c_ContentType_Year, ContentObject::text("5"), "5"},
        {"year without mask", {{1, "Year"}}, c_ContentType_Year, ContentObject::number(24), "2024"},
        {"year into another mask", {{1, "Year[YYY]"}}, c_ContentType_Year, ContentObject::text("2024"), ""},
        {"date by the field's pattern", {{1, "End[MM/DD/YYYY]"}, {2, "5"}}, c_ContentType_Date,
         ContentObject::date(kMarch5), "03/05/2024"},
        {"date without mask", {{1, "End"}, {2, "5"}}, c_ContentType_Date, ContentObject::date(kMarch5), "03/05/24"},
        {"date by the own writer", {{1, "End[%MONTH %D, %YYYY]"}, {2, "7"}}, c_ContentType_Date,
         ContentObject::date(kMarch5), "MARCH 5, 2024"},
        {"date shifted by the title's formula", {{1, "SD+15[MM/DD/YYYY]"}, {2, "5"}}, c_ContentType_Date_Calculation,
         ContentObject::date(kMarch5), "03/20/2024"},
        {"check-box value into a text field changes nothing", {{2, "1"}}, c_ContentType_Checkbox_Value,
         ContentObject::number(1), "before"},
        {"option into a text field changes nothing", {{2, "1"}}, c_ContentType_OptionPicker, ContentObject::text("B"),
         "before"},
        {"no date changes nothing", {{2, "5"}}, c_ContentType_Date, ContentObject(), "before"},
        {"text", {{2, "1"}}, c_ContentType_String, ContentObject::text("Acme Inc."), "Acme Inc."},
    };
    for (const Case& c : cases) {
        Columns columns = c.field;
        // emplace does nothing when key 1 exists, so a row that brings its own name and mask keeps
        // them and the others are called F.
        columns.emplace(1, QStringLiteral("F"));
        auto p = pageWithField(columns);
        ZPRFormField& f = p->field(0);
        // Some rows expect the fill to leave the field alone. Starting from an empty field, that
        // could not be told from a fill that clears it.
        f.setContents(QStringLiteral("before"), true);
        f.fillFromWQD(c.contentType, c.value, 3);
        EXPECT_EQ(f.contents, c.contents) << c.name;
        EXPECT_EQ(f.textField->text, c.contents) << c.name;
    }
}

TEST(FieldFill, CheckBoxesAndPickersTakeTheirValues)
{
    // AFS and OPL belong to the FLD before them. In OPL the second entry is the default and label
    // and value pairs follow, so the item labelled Second returns B.
    auto p = page(fld({{1, "Married"}, {15, "3"}, {17, "1"}}) + "\n" + record("AFS", {"Single"}) + "\n"
                  + fld({{1, "Single"}, {15, "3"}}) + "\n" + fld({{1, "Pick"}, {15, "30"}}) + "\n"
                  + record("OPL", {"1", "", "First", "A", "Second", "B"}));
    p->expandAll();
    ZPRFormField& married = p->field(0);
    married.checkRequired();
    // Must be red first, or the check after the fill would prove nothing. The fill itself has to
    // clear the mark, as checkRequired is not called again.
    ASSERT_TRUE(married.fieldControl->redBackground);
    married.fillFromWQD(c_ContentType_Checkbox_Value, ContentObject::number(1), 0);
    EXPECT_EQ(married.fieldControl->state, 1);
    EXPECT_FALSE(married.fieldControl->redBackground);
    EXPECT_EQ(married.contents, "1");

    ZPRFormField& pick = p->field(2);
    EXPECT_EQ(pick.returnContents(), "");   // no default among the values: nothing selected
    pick.fillFromWQD(c_ContentType_OptionPicker, ContentObject::text("B"), 0);
    EXPECT_EQ(pick.returnContents(), "B");
    // Z is not among the values, so the earlier choice stays selected.
    pick.fillFromWQD(c_ContentType_OptionPicker, ContentObject::text("Z"), 0);
    EXPECT_EQ(pick.returnContents(), "B");

    const LogWatch log;
    married.fillFromWQD(c_ContentType_OptionPicker, ContentObject::text("B"), 0);
    EXPECT_TRUE(log.text().contains(
        "Tallisk error - c_ContentType_OptionPicker passed to field 'Married', which is not an option picker."));
}

// The clone fill writes as it comes, cut only by a real length limit.
TEST(FieldFill, CloneFillWritesWithoutFormatting)
{
    struct Case { const char* name; Columns field; qint32 contentType; ContentObject value; const char* contents; };
    // The amount ignores the two places of column 36 and gets eight. Column 38 switches the length
    // limit on and column 39 gives the length: 3 cuts Acme to Acm.
    const Case cases[] = {
        {"amount with eight places", {{2, "2"}, {36, "2"}}, c_ContentType_Decimal, amount("12.5"), "12.50000000"},
        {"unlimited field keeps the whole text", {{2, "1"}}, c_ContentType_String, ContentObject::text("Acme Inc."),
         "Acme Inc."},
        {"limit of 0 is no limit", {{2, "1"}, {38, "1"}, {39, "0"}}, c_ContentType_String, ContentObject::text("Acme"), "Acme"},
        {"limited field is cut", {{2, "1"}, {38, "1"}, {39, "3"}}, c_ContentType_String, ContentObject::text("Acme"), "Acm"},
        {"check-box value into a text field changes nothing", {{2, "1"}}, c_ContentType_Checkbox_Value,
         ContentObject::number(1), ""},
    };
    for (const Case& c : cases) {
        Columns columns = c.field;
        columns.emplace(1, QStringLiteral("F"));
        auto p = pageWithField(columns);
        ZPRFormField& f = p->field(0);
        f.fillFromWQDClone(c.contentType, c.value, 0);
        EXPECT_EQ(f.contents, c.contents) << c.name;
        EXPECT_EQ(f.textField->text, c.contents) << c.name;
    }
    auto box = pageWithField({{1, "Box"}, {15, "3"}});
    box->field(0).fillFromWQDClone(c_ContentType_Checkbox_Value, ContentObject::number(1), 0);
    EXPECT_TRUE(box->field(0).isChecked());
}

TEST(FieldFill, ArchiveRestoresOnce)
{
    auto p = pageWithField({{1, "Wages"}, {2, "2"}, {36, "2"}});
    ZPRFormField& f = p->field(0);
    // Restored text is not formatted: despite two decimal places, 1234.5 does not become 1234.50.
    f.fillFromArchive(QStringLiteral("1234.5"), true);
    // A second restore is ignored, so 99.00 does not replace the first value.
    f.fillFromArchive(QStringLiteral("99.00"), true);
    EXPECT_EQ(f.contents, "1234.5");
}
