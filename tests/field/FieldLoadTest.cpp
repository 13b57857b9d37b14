/*
 * Loads fields from the tab-separated records of a form page and checks the resulting state, the
 * controls and the records written back. An FLD record makes a field, or several when it is a
 * matrix, and records such as AFS, SPC or HLP add to the FLD before them. DCN gives the page's
 * form type and state, which change how fields load. Names become pointers to other fields only in
 * expandAll. Much of what is checked is that saving returns the columns as read, not the values
 * adjusted while loading.
 */
#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

#include <QTextDocument>

using namespace field_test;

namespace {

// Only the form type and the state are filled in; the entries before them stay empty to keep these
// two in their places.
QString dcn(const char* formType, const char* state = "")
{
    return record(QStringLiteral("DCN"), {"", "", "", "", "", "", "", "", "", "", QString::fromLatin1(formType),
                                          QString::fromLatin1(state)});
}

} // namespace

TEST(FieldLoad, StoredNameSplitsIntoTitleAndMask)
{
    struct Case { const char* stored; const char* title; const char* mask; };
    // A trailing star is dropped only when no mask follows: SSN* becomes SSN, but EZip* keeps its
    // star. Blanks before the bracket go, and so does the %q at the end of a mask.
    const Case cases[] = {
        {"SSN*", "SSN", ""},
        {"EZip*[xxxxx00000]", "EZip*", "xxxxx00000"},
        {"CZip [xxxxx00000]", "CZip", "xxxxx00000"},
        {"A*B", "A*B", ""},
        {"[MM/DD/YYYY]", "", "MM/DD/YYYY"},
        {"Period End[YYYY%q]", "Period End", "YYYY"},
    };
    for (const Case& c : cases) {
        auto p = pageWithField({{1, QString::fromUtf8(c.stored)}});
        const ZPRFormField& f = p->field(0);
        EXPECT_EQ(f.originalTitle, c.stored);
        EXPECT_EQ(f.title, c.title) << c.stored;
        EXPECT_EQ(f.formatting(), c.mask) << c.stored;
    }
}

// The rectangle moves by the load's offsets and is written back as its columns said.
TEST(FieldLoad, GeometryAdjustsAndWritesBackAsRead)
{
    struct Case { const char* name; int fieldType; int justification; const char* font; qint64 top, bottom, left, right; };
    // All rows start from top 100, bottom 112, left 50 and right 150. A plain field moves by 2
    // down and 4 to the left; a check box by 4 and 2. Justified fields also become 2 wider, for
    // example 44 to 146 when left-justified. The barcode font lifts the field 15 above the plain
    // position, from 102 to 87. The height stays 12.
    const Case cases[] = {
        {"plain", 1, 0, "Helvetica", 102, 114, 46, 146},
        {"check box", 3, 0, "Helvetica", 104, 116, 48, 148},
        {"centred", 1, 2, "Helvetica", 102, 114, 48, 150},
        {"left", 1, 1, "Helvetica", 102, 114, 44, 146},
        {"right", 1, 3, "Helvetica", 102, 114, 46, 148},
        {"barcode font", 1, 0, "Kestrin39Fine", 87, 99, 46, 146},
    };
    for (const Case& c : cases) {
        auto p = pageWithField({{1, "F"}, {3, QString::number(c.justification)}, {15, QString::number(c.fieldType)},
                                {18, "100"}, {19, "112"}, {20, "50"}, {21, "150"}, {35, c.font}});
        const ZPRFormField& f = p->field(0);
        EXPECT_EQ(f.top, c.top) << c.name;
        EXPECT_EQ(f.bottom, c.bottom) << c.name;
        EXPECT_EQ(f.left(), c.left) << c.name;
        EXPECT_EQ(f.right(), c.right) << c.name;
        EXPECT_EQ(f.fieldHeight(), 12) << c.name;
        // The frame stands on the page's lower-left origin: 792 - bottom.
        EXPECT_DOUBLE_EQ(f.frameRect.y(), 792.0 - double(c.bottom)) << c.name;
        // Saving must undo the offsets. If the moved rectangle were written, the field would drift
        // a little further with each save and load.
        const QStringList written = savedFLD(f);
        EXPECT_EQ(written.mid(18, 4), (QStringList{"100", "112", "50", "150"})) << c.name;
    }
}

TEST(FieldLoad, MatrixRowsMoveDownAndOnlyRowZeroIsWritten)
{
    struct Case { const char* name; Columns columns; qint64 row2, row3; };
    // Rows are 12 apart, so row 2 lies at 24 and row 3 at 36. Column 26 adds 1 to row 2 and column
    // 27 adds 1 to row 3. The extra does not build up: with column 26 set, row 3 is still at 36.
    const Case cases[] = {
        {"plain offset", {}, 24, 36},
        {"every other row", {{26, "1"}}, 25, 36},
        {"every third row", {{27, "1"}, {28, "4"}}, 24, 37},
    };
    for (const Case& c : cases) {
        Columns columns = c.columns;
        // Column 22 is the number of rows and 23 the distance between them, so this single FLD
        // yields four fields.
        columns.insert({{1, "Wages*"}, {18, "300"}, {19, "312"}, {22, "4"}, {23, "12"}, {72, "M1"}});
        auto p = pageWithField(columns, record("SPC", {"1", "0", "2", "0", "0", "0"}) + "\n" + record("FAI", {"1", "7"}));
        ASSERT_EQ(p->formFields.size(), 4u);
        const ZPRFormField& head = p->field(0);
        EXPECT_EQ(p->field(2).top - head.top, c.row2) << c.name;
        EXPECT_EQ(p->field(3).top - head.top, c.row3) << c.name;
        EXPECT_EQ(p->field(3).fieldHeight(), head.fieldHeight()) << c.name;
        EXPECT_EQ(p->field(3).mainMatrix, &head) << c.name;
        EXPECT_EQ(p->field(3).matrixIndex, 3) << c.name;
        EXPECT_TRUE(p->field(3).spacingValid) << c.name;

        const QStringList lines = savedFieldLines(*p);
        ASSERT_EQ(lines.size(), 3) << c.name;   // FLD, SPC, FAI of row 0 only
        EXPECT_EQ(lines[0].split('\t').mid(18, 6), (QStringList{"300", "312", "0", "0", "4", "12"})) << c.name;
    }
}

TEST(FieldLoad, ColumnsWithRulesOfTheirOwn)
{
    auto p = pageWithField({{1, "Amount"}, {11, "0"}, {36, "2"}});
    // A 0 in column 11 does not switch recalculation off, and saving writes 1 in its place.
    EXPECT_TRUE(p->field(0).recalculateOnChange());
    EXPECT_EQ(savedFLD(p->field(0))[11], "1");
    EXPECT_EQ(p->field(0).precision(), 2);
    EXPECT_EQ(p->field(0).checkboxPrintMode(), 2);

    // An EIN field has room for its dash.
    struct EIN { Columns limit; qint64 held; };
    // 11 is a lower bound: a missing limit or one of 9 is raised to it, while 14 is kept. The
    // lower-case name shows that the field is recognised in either case.
    for (const EIN& c : {EIN{{}, 11}, EIN{{{38, "1"}, {39, "9"}}, 11}, EIN{{{38, "1"}, {39, "14"}}, 14}}) {
        Columns columns = c.limit;
        columns[1] = "ein";
        EXPECT_EQ(pageWithField(columns)->field(0).maximumCharacters(), c.held);
    }

    // The constant of multiply and divide fields is kept in thousandths.
    auto constant = pageWithField({{1, "Tax"}, {15, "7"}, {16, "62"}});
    EXPECT_DOUBLE_EQ(constant->field(0).mathematicalConstant(), 0.062);
    EXPECT_EQ(savedFLD(constant->field(0))[16], "62.000000");
    // Whole numbers and any other leading number read alike.
    struct Constant { const char* column; double value; };
    // The number at the start counts and the rest is ignored, so 12x is 12 thousandths. An
    // exponent is part of the number: 1e3 is 1000 thousandths, hence 1. The 16-digit row must keep
    // all its digits through the division.
    for (const Constant& c : {Constant{"", 0}, Constant{"0", 0}, Constant{"007", 0.007}, Constant{"2.5", 0.0025},
                              Constant{" 7", 0.007}, Constant{"-3", -0.003}, Constant{"1e3", 1}, Constant{"12x", 0.012},
                              Constant{"1234567890123456", 1234567890123.456}}) {
        auto page = pageWithField({{1, "Tax"}, {15, "7"}, {16, c.column}});
        EXPECT_DOUBLE_EQ(page->field(0).mathematicalConstant(), c.value) << c.column;
    }
}

TEST(FieldLoad, PagesDecideWhoMayEdit)
{
    struct Case { const char* name; QString page; Columns columns; bool locked; bool required; };
    // Column 12 locks, 6 hides and 32 makes a field optional. A W-2 page lifts the lock from a
    // visible field only. Identity names override column 32, but just on their own form type: SSN*
    // on W-2 pages, RIN on 1099 pages.
    const Case cases[] = {
        {"locked column on a W-2 page, shown", dcn("W2"), {{1, "Box1"}, {12, "1"}}, false, true},
        {"locked column on a W-2 page, hidden", dcn("W2"), {{1, "Box1"}, {6, "1"}, {12, "1"}}, true, true},
        {"W-2 identity field stays required", dcn("W2"), {{1, "SSN*"}, {32, "1"}}, false, true},
        {"1099 identity field stays required", dcn("1099"), {{1, "RIN"}, {32, "1"}}, false, true},
        {"identity names of W-2 pages mean nothing on 1099 pages", dcn("1099"), {{1, "SSN*"}, {32, "1"}}, false, false},
        {"foreign state is locked anywhere", dcn("State", "CA"), {{1, "EForeignState"}}, true, true},
        {"locked column elsewhere", dcn("State", "CA"), {{1, "Box1"}, {12, "1"}}, true, true},
    };
    for (const Case& c : cases) {
        // DCN has to come before the FLD, because the form type is applied while the field loads.
        auto p = page(c.page + "\n" + fld(c.columns));
        const ZPRFormField& f = p->field(0);
        EXPECT_EQ(f.userCantChange, c.locked) << c.name;
        EXPECT_EQ(f.textField->editable, !c.locked) << c.name;
        EXPECT_EQ(f.notRequired, !c.required) << c.name;
    }

    auto w2 = page(dcn("W2") + "\n" + fld({{1, "ENameL*"}, {22, "2"}}));
    EXPECT_EQ(w2->field(0).W2ENameLAdjustment, 5);
    EXPECT_TRUE(w2->formContainsEmployeeData);
    EXPECT_TRUE(page(dcn("State", "ks") + "\n" + fld({{1, "A"}}))->field(0).kansasFormNeedsTweaking);
}

TEST(FieldLoad, AssociatedNamesKeepOrderUnlessSeparatedFromTheRight)
{
    const QString afs = record("AFS", {"A", "B", "C"});
    // A field of type 15 takes its AFS names back to front. Column 50 keeps the order as written,
    // and the names of a CMB record under a type 5 field are not reversed either.
    EXPECT_EQ(pageWithField({{1, "S"}, {15, "15"}}, afs)->field(0).associatedFieldNames, (QStringList{"C", "B", "A"}));
    EXPECT_EQ(pageWithField({{1, "S"}, {15, "15"}, {50, "1"}}, afs)->field(0).associatedFieldNames,
              (QStringList{"A", "B", "C"}));
    auto sum = pageWithField({{1, "S"}, {15, "5"}}, record("CMB", {"A", "B", "C"}));
    EXPECT_EQ(sum->field(0).associatedFieldNames, (QStringList{"A", "B", "C"}));
    // value returns an empty string when there is no second line, so a lost record fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(savedFieldLines(*sum).value(1), "CMB\tA\tB\tC");
}

TEST(FieldLoad, MatrixFieldsTakeTheirOwnRowPlainFieldsTakeEveryRow)
{
    // Rows become fields of their own: Wages* takes indexes 0 to 2, so the two Base fields are 3
    // and 4. The lower-case "wages*" in the first AFS must still find Wages*.
    auto p = page(fld({{1, "Wages*"}, {22, "3"}}) + "\n" + fld({{1, "Base"}}) + "\n" + fld({{1, "Base"}}) + "\n"
                  + fld({{1, "Row Total*"}, {15, "5"}, {22, "3"}}) + "\n" + record("AFS", {"wages*", "Base"}) + "\n"
                  + fld({{1, "Total"}, {15, "5"}}) + "\n" + record("AFS", {"Wages*", "Base"}));
    // The matrix's other rows take the head's names after loading.
    for (qint64 row = 1; row < 3; ++row)
        p->named("Row Total*", row)->associatedFieldNames = p->named("Row Total*")->associatedFieldNames;
    // Has to follow the loop above, since it resolves the names each row holds at that moment into
    // field pointers.
    p->expandAll();
    // A matrix field takes its own row, and every plain field of a name.
    const ZPRFormField* rowTotal = p->named("Row Total*", 1);
    EXPECT_EQ(rowTotal->associatedFields,
              (QList<ZPRFormField*>{p->named("Wages*", 1), p->formFields[3].get(), p->formFields[4].get()}));
    // A plain field takes every row, and the first plain field of a name.
    const ZPRFormField* total = p->named("Total");
    EXPECT_EQ(total->associatedFields,
              (QList<ZPRFormField*>{p->named("Wages*", 0), p->named("Wages*", 1), p->named("Wages*", 2),
                                    p->formFields[3].get()}));
}

TEST(FieldLoad, SpacingRecord)
{
    struct Case { const char* name; int justification; QStringList spc; bool fromLeft; qint16 pixels; const char* written; };
    // The first SPC entry switches spacing on. When it is 0, the direction comes from the
    // justification, the other entries are ignored and zeros are written. When it is 1, the second
    // entry gives the direction, and a stored 2 becomes 5 pixels but is written back as 2.
    const Case cases[] = {
        {"no spacing, left", 1, {"0", "1", "7"}, true, 0, "SPC\t0\t0\t0\t0\t0\t0"},
        {"no spacing, right", 3, {"0", "0", "7"}, false, 0, "SPC\t0\t1\t0\t0\t0\t0"},
        {"spacing from the left", 3, {"1", "0", "2"}, true, 5, "SPC\t1\t0\t2\t0\t0\t0"},
        {"spacing from the right", 1, {"1", "1", "2", "1", "4", "1"}, false, 5, "SPC\t1\t1\t2\t1\t4\t1"},
    };
    for (const Case& c : cases) {
        auto p = pageWithField({{1, "Amount"}, {3, QString::number(c.justification)}}, record("SPC", c.spc));
        const ZPRFormField& f = p->field(0);
        EXPECT_TRUE(f.spacingValid) << c.name;
        EXPECT_EQ(f.spacing.characterSpacingFromLeft, c.fromLeft) << c.name;
        EXPECT_EQ(f.spacing.pixelsBetweenCharacters, c.pixels) << c.name;
        EXPECT_EQ(savedFieldLines(*p).value(1), c.written) << c.name;
        // What is written reads back as the same spacing.
        auto again = page(savedFieldLines(*p).join('\n'));
        EXPECT_EQ(again->field(0).spacing.pixelsBetweenCharacters, c.pixels) << c.name;
        EXPECT_EQ(again->field(0).spacing.characterSpacingFromLeft, c.fromLeft) << c.name;
    }
    // An EIN field with spacing is drawn on white.
    EXPECT_EQ(pageWithField({{1, "EIN"}}, record("SPC", {"1"}))->field(0).returnClearOrWhite(), QColor(Qt::white));
}

TEST(FieldLoad, HelpQuestionsAndAttachedItemsComeBackAsRead)
{
    // "Déjà <b>vu</b>" as Latin-1 bytes in base64.
    const QString help = QString::fromLatin1(QByteArray("D\xe9j\xe0 <b>vu</b>").toBase64());
    // FAI holds pairs of type and field ID. The third entry has no partner, so it is neither
    // loaded nor written back. The short INT record counts as a question too and is saved with its
    // absent entries filled in.
    auto p = pageWithField({{1, "Box"}}, record("SHP", {"Type <i>the</i> amount"}) + "\n" + record("HLP", {help}) + "\n"
                                             + record("INT", {"1", "2", "What is it?"}) + "\n" + record("INT", {"0"}) + "\n"
                                             + record("FAI", {"1", "7", "2"}));
    const ZPRFormField& f = p->field(0);
    EXPECT_EQ(f.longFieldHelp(), QString::fromUtf8("Déjà <b>vu</b>"));
    EXPECT_EQ(f.textField->toolTip, "Type <i>the</i> amount");
    // Shown as plain text: the markup of a form file stays visible as it was written.
    QTextDocument shown;
    // Parsing the display text as HTML and taking its plain text must give the tags back
    // literally, which works only if they were escaped.
    shown.setHtml(f.textField->toolTipForDisplay());
    EXPECT_EQ(shown.toPlainText(), "Type <i>the</i> amount");
    ASSERT_EQ(f.interviewQuestions().size(), 2);
    EXPECT_EQ(f.interviewQuestions()[0].question, "What is it?");
    EXPECT_EQ(f.attachedItem_Types(), QList<qint32>{1});
    EXPECT_EQ(f.attachedItem_FieldIDs(), QList<qint32>{7});

    const QStringList lines = savedFieldLines(*p);
    EXPECT_EQ(lines.mid(1), (QStringList{"SHP\tType <i>the</i> amount", "HLP\t" + help, "INT\t1\t2\tWhat is it?",
                                         "INT\t0\t0\t", "FAI\t1\t7"}));
}

TEST(FieldLoad, RulesLineOnlyWhenARuleBelongsToTheField)
{
    // RLZ names its field itself instead of following the FLD. Saving gives two FLD lines and one
    // RLZ line for A; B has no rule and adds none.
    auto p = page(fld({{1, "A"}}) + "\n" + fld({{1, "B"}}) + "\n" + record("RLZ", {"A", "5", "", "4", "", "5", ""}));
    const QStringList lines = savedFieldLines(*p);
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], "RLZ\tA\t5\t\t4\t\t5\t");
}

TEST(FieldLoad, ControlsByFieldType)
{
    // The field type and the allowed kind choose the controls: type 3 gives a check box and type
    // 30 an option picker, both without a text control. Kind 9 adds a barcode view, with column 67
    // as its symbology and column 3, elsewhere the justification, as its orientation.
    auto p = page(fld({{1, "Box"}, {15, "3"}, {12, "1"}}) + "\n" + fld({{1, "Pick"}, {15, "30"}}) + "\n"
                  + record("OPL", {"1", "B", "First", "A", "Second", "B"}) + "\n"
                  + fld({{1, "Code"}, {2, "9"}, {3, "2"}, {67, "20"}}) + "\n" + fld({{1, "Note"}, {15, "2"}, {34, "Hello"}})
                  + "\n" + fld({{1, "Name"}, {3, "3"}, {6, "1"}, {35, "NoSuchFont"}}));
    const ZPRFormField& box = p->field(0);
    ASSERT_TRUE(box.fieldControl);
    EXPECT_FALSE(box.textField);
    EXPECT_FALSE(box.fieldControl->enabled);

    const ZPRFormField& pick = p->field(1);
    EXPECT_FALSE(pick.textField);
    ASSERT_TRUE(pick.optionPicker);
    EXPECT_EQ(pick.optionPicker->optionPickerValue(), "A");   // the default is offered: the first item shows
    EXPECT_EQ(pick.returnContents(), "A");

    const ZPRFormField& code = p->field(2);
    ASSERT_TRUE(code.barcodeView);
    // A barcode field still has its text control, but hidden and locked, as the barcode view is
    // what shows.
    EXPECT_TRUE(code.textField->hidden);
    EXPECT_FALSE(code.textField->editable);
    EXPECT_EQ(code.barcodeView->symbology, 20);
    EXPECT_EQ(code.barcodeView->orientation, 2);

    EXPECT_EQ(p->field(3).contents, "Hello");
    EXPECT_EQ(p->field(3).textField->text, "Hello");

    const ZPRFormField& name = p->field(4);
    EXPECT_TRUE(name.textField->hidden);
    EXPECT_EQ(name.textField->alignment, Qt::AlignRight);
    // An unknown font name is replaced by another family, not kept.
    EXPECT_NE(name.font().family(), "NoSuchFont");
}

// A page read, written and read again writes the same records: the copy is the form.
TEST(FieldLoad, SavedPageReadsBackAsTheSameForm)
{
    auto first = page(fixture(QStringLiteral("fields.txt")));
    // Guards against a fixture that is missing or nearly empty, for which the comparisons below
    // would pass without testing anything.
    ASSERT_GT(first->formFields.size(), 5u);
    const QStringList written = savedFieldLines(*first);
    auto second = page(written.join('\n'));
    ASSERT_EQ(second->formFields.size(), first->formFields.size());
    for (size_t i = 0; i < first->formFields.size(); ++i) {
        const ZPRFormField& a = *first->formFields[i];
        const ZPRFormField& b = *second->formFields[i];
        EXPECT_EQ(a.returnFieldRect().top, b.returnFieldRect().top) << a.originalTitle.toStdString();
        EXPECT_EQ(a.returnFieldRect().left, b.returnFieldRect().left) << a.originalTitle.toStdString();
        EXPECT_EQ(a.returnFieldRect().right, b.returnFieldRect().right) << a.originalTitle.toStdString();
        EXPECT_EQ(a.matrixIndex, b.matrixIndex);
    }
    // Compares the whole records, so a loss in any saved column shows up, not only one in the
    // rectangle or matrix index.
    EXPECT_EQ(savedFieldLines(*second), written);
}

// Run-time changes (a dropped calculation, a blanked zero) stay out of the copy.
TEST(FieldLoad, SavedCopyKeepsTheKindAndRequiredFlagAsRead)
{
    // The three changes below alter the live field only: its type, its calculation flag and,
    // through the blanked zero, its required state. The saved columns 15, 51 and 32 must still
    // hold what was read.
    auto p = pageWithField({{1, "Total"}, {2, "2"}, {15, "5"}, {36, "2"}, {51, "1"}, {66, "1"}});
    ZPRFormField& f = p->field(0);
    f.fieldType = c_FieldType_Plain;
    f.dropCalculations = false;
    f.setContents(QStringLiteral("0"), false);
    // Confirms that setting 0 really made the field optional; otherwise finding 0 in column 32
    // afterwards would prove nothing.
    ASSERT_TRUE(f.notRequired);
    const QStringList written = savedFLD(f);
    EXPECT_EQ(written[15], "5");
    EXPECT_EQ(written[32], "0");
    EXPECT_EQ(written[51], "1");
}

// The text control takes the largest font up to the field's size that fits its box: a size far
// beyond the box still gives a font of about the box's height.
TEST(FieldLoad, AFontSizeFarBeyondTheBoxGivesAFontThatFitsIt)
{
    // The size in column 5 is far above what a 32-bit integer holds, while the box is only 30
    // high. The lower bound below catches a size that wraps round or collapses to a tiny font, the
    // upper one a font that ignores the box.
    auto p = pageWithField({{1, "F"}, {5, "1000000000000000000"}, {15, "1"}, {18, "100"}, {19, "130"}, {20, "50"}, {21, "150"}});
    const ZPRFormField& f = p->field(0);
    ASSERT_TRUE(f.textField);
    EXPECT_GT(f.textField->font.pixelSize(), 6);
    EXPECT_LE(f.textField->font.pixelSize(), f.textField->frame.height() + 1);
}
