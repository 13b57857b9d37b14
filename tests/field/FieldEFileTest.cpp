/*
 * Checks the XML element that a field writes for electronic filing, across text, number, matrix,
 * check box and picker fields. One page is filled once, then each case looks up a field by name
 * and row and compares the whole element, so attribute order and spacing count too.
 */
#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

using namespace field_test;

TEST(FieldEFile, ElementOfEachKindOfField)
{
    auto p = page(fld({{1, "SSN"}, {2, "1"}}) + "\n" + fld({{1, "Name"}, {2, "1"}}) + "\n"
                  + fld({{1, "Pay*"}, {2, "2"}, {36, "2"}, {22, "4"}}) + "\n" + fld({{1, "Total"}, {2, "2"}, {13, "1"}})
                  + "\n" + fld({{1, "Box"}, {15, "3"}}) + "\n" + fld({{1, "Pick"}, {15, "30"}}) + "\n"
                  + record("OPL", {"1", "A", "First", "A"}));
    // Values go in raw to show what changes on the way out: the SSN gains dashes, 12.5 becomes
    // 12.50 and X becomes 1. Pick is not set here; its A comes from the OPL record.
    p->named("SSN")->setContents(QStringLiteral("123456789"), false);
    p->named("Name")->setContents(QStringLiteral("Smith & Sons <\"Ltd\">"), false);
    p->named("Pay*", 3)->setContents(QStringLiteral("12.5"), false);
    p->named("Box")->setContents(QStringLiteral("X"), false);

    struct Case { const char* name; qint64 row; bool globalsAreSignificant; const char* element; };
    // Name appears twice because the flag alone moves its ItemNum from 0 to 2, the second argument
    // below. Total, with column 13 set, stays at 0 even with the flag on.
    const Case cases[] = {
        {"SSN", 0, false, R"(<RptField Name="SSN" ItemNum="0" Value="123-45-6789" />)"},
        {"Name", 0, false, R"(<RptField Name="Name" ItemNum="0" Value="Smith &amp; Sons &lt;&quot;Ltd&quot;&gt;" />)"},
        {"Name", 0, true, R"(<RptField Name="Name" ItemNum="2" Value="Smith &amp; Sons &lt;&quot;Ltd&quot;&gt;" />)"},
        {"Pay*", 3, true, R"(<RptField Name="Pay*" ItemNum="14" Value="12.50" />)"},
        {"Total", 0, true, R"(<RptField Name="Total" ItemNum="0" Value="" />)"},
        {"Box", 0, false, R"(<RptField Name="Box" ItemNum="0" Value="1" />)"},
        {"Pick", 0, false, R"(<RptField Name="Pick" ItemNum="0" Value="A" />)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p->named(c.name, c.row)->encodeContentsAsXML(10, 2, c.globalsAreSignificant), c.element) << c.name;
}
