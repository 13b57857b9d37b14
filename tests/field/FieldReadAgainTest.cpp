// Pages read again from the same records: from the second read on each field record keeps what
// the first field read from it, and a page read so is the page a fresh read makes.
#include "tests/field/FieldTestSupport.h"

#include "form/FormDefinitionText.h"
#include "form/FormRecords.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

// Everything a loaded field shows, holds or writes, as one text per field.
QStringList fieldStates(const ZPRForm& page)
{
    QStringList states;
    for (const auto& owned : page.formFields) {
        const ZPRFormField& f = *owned;
        const auto rect = [](const QRectF& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
        QStringList s = {f.originalTitle, f.title, f.formatting(), QString::number(f.matrixIndex), rect(f.frameRect),
                         QString::number(f.top), QString::number(f.bottom), QString::number(f.userCantChange),
                         QString::number(f.notRequired), QString::number(f.originalNotRequired),
                         QString::number(f.W2ENameLAdjustment), QString::number(f.spacingAdjustment2),
                         QString::number(f.spacingAdjustment3), QString::number(f.spacingAdjustment4),
                         QString::number(f.kansasFormNeedsTweaking), QString::number(f.manuallyFormatDateFlag()),
                         QString::number(f.maximumCharacters()), f.font().toString(), f.returnContents(),
                         f.formatContents(QStringLiteral("03/04/2025")), f.formatContents(QStringLiteral("-1234.5"))};
        if (f.textField)
            s << rect(f.textField->frame) << f.textField->font.toString() << QString::number(f.textField->editable)
              << QString::number(f.textField->hidden) << f.textField->text;
        if (f.fieldControl)
            s << rect(f.fieldControl->frame) << QString::number(f.fieldControl->enabled);
        if (f.barcodeView)
            s << rect(f.barcodeView->frame);
        if (f.fieldInEditMode)
            s << f.fieldInEditMode->contents << rect(f.fieldInEditMode->frame);
        s << savedFLD(f);
        states << s.join(QLatin1Char('|'));
    }
    return states;
}

QString dcn(const char* formType, const char* state)
{
    return record(QStringLiteral("DCN"), {"", "", "", "", "", "", "", "", "", "", QString::fromLatin1(formType),
                                          QString::fromLatin1(state)});
}

// Fields of every kind the load treats apart: names with a mask and a matrix mark, identity and
// locked names, the rare columns, dates, barcodes, static texts, check boxes, a two-row matrix.
QString fieldRecords()
{
    const QString at = QStringLiteral("100");
    return QStringList{
        fld({{1, "SSN*"}, {18, at}, {19, "112"}, {20, "50"}, {21, "150"}, {22, "2"}, {23, "20"}, {35, "Courier"}}),
        fld({{1, "ENameL*"}, {18, "140"}, {19, "152"}, {20, "50"}, {21, "150"}, {22, "2"}, {23, "20"}, {12, "1"}}),
        fld({{1, "EZip*[xxxxx00000]"}, {18, "180"}, {19, "190"}, {21, "80"}, {32, "1"}}),
        fld({{1, "EIN"}, {18, "200"}, {19, "214"}, {38, "1"}, {39, "9"}, {35, "Helveltica"}}),
        fld({{1, "Period End[MM/DD/YYYY]"}, {2, "5"}, {18, "220"}, {19, "232"}, {30, "1"}, {31, "9"}, {64, "X1"}}),
        fld({{1, "Quarter[YYYY%q]"}, {2, "5"}, {18, "240"}, {19, "252"}}),
        fld({{1, "Bar"}, {2, "9"}, {18, "260"}, {19, "290"}, {35, "Kestrin39Fine"}, {67, "2"}}),
        fld({{1, "Note"}, {15, "2"}, {18, "300"}, {19, "312"}, {34, "Static words"}, {35, "Times"}}),
        fld({{1, "CB_Box"}, {15, "3"}, {18, "320"}, {19, "330"}, {12, "1"}}),
        fld({{1, "State_Abbreviation"}, {18, "340"}, {19, "352"}, {16, "2500"}}),
        fld({{1, "Calendar Year"}, {18, "360"}, {19, "372"}, {2, "3"}, {36, "2"}}),
        fld({{1, "CAddress1"}, {18, "380"}, {19, "392"}, {5, "14"}}),
        fld({{1, "ECountry"}, {18, "400"}, {19, "412"}}),
        fld({{1, "Payer*"}, {18, "420"}, {19, "432"}, {22, "3"}, {23, "12"}, {26, "1"}, {60, "PIM1"}, {77, "GEN"}, {78, "4"}}),
    }.join(QLatin1Char('\n'));
}

} // namespace

TEST(FieldReadAgain, PagesReadAgainFromTheSameRecordsAreTheFreshPage)
{
    struct Kind { const char* formType; const char* state; const char* fileName; };
    const Kind kinds[] = {{"W2", "", "W-2.ydl"},       {"1099", "", "1099.ydl"}, {"Federal", "", "941.ydl"},
                          {"New Hire", "OR", "NH.ydl"}, {"State", "KS", "KS.ydl"}, {"State", "OR", "IN_WH-3_FORM.ydl"}};
    for (const Kind& kind : kinds) {
        const QString text = QStringLiteral("VER\t10\nPGP\t8.5\t11\t72\t72\t1\n") + dcn(kind.formType, kind.state)
                             + QLatin1Char('\n') + fieldRecords();
        const auto read = [&](const FormRecords& records, const QString& fileName) {
            auto page = std::make_unique<RecordingPage>();
            page->setFileName(fileName);
            page->initFormVariables(nullptr);
            EXPECT_TRUE(FormDefinitionText::readRecords(*page, records));
            return page;
        };
        const FormRecords fresh(text, FormRecords::LineEnds::Any);
        const QStringList expected = fieldStates(*read(fresh, QString::fromLatin1(kind.fileName)));
        ASSERT_EQ(expected.size(), 18) << kind.formType;

        // The first read keeps nothing, the second keeps each field record's parse, the third
        // reads from those; a page of another file name reads the same records too.
        const FormRecords kept(text, FormRecords::LineEnds::Any);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(fieldStates(*read(kept, QString::fromLatin1(kind.fileName))), expected) << kind.formType << n;
        const FormRecords other(text, FormRecords::LineEnds::Any);
        read(other, QStringLiteral("Other.ydl"));
        read(other, QStringLiteral("Other.ydl"));
        EXPECT_EQ(fieldStates(*read(other, QString::fromLatin1(kind.fileName))), expected) << kind.formType;
    }
}

// A record whose column is changed for the fields (a row count beyond the most) is read afresh
// each time, with its log line each time.
TEST(FieldReadAgain, AnOversizedMatrixIsReadAfreshEachTime)
{
    const QString text = fld({{1, "Row*"}, {18, "100"}, {19, "112"}, {22, "5000"}, {23, "1"}});
    const FormRecords records(text, FormRecords::LineEnds::Any);
    for (int n = 0; n < 3; ++n) {
        LogWatch log;
        RecordingPage page;
        ASSERT_TRUE(FormDefinitionText::readRecords(page, records));
        EXPECT_EQ(page.formFields.size(), 999u);
        EXPECT_EQ(page.formFields.back()->getRowCount(), 999);
        EXPECT_TRUE(log.text().contains(QStringLiteral("asks for 5000 matrix rows"))) << n;
    }
}

namespace {

// A plain field and a matrix with every follow-on record a field takes, as one text per field.
QString followOnRecords()
{
    return QStringList{
        fld({{1, "Sum"}, {15, "5"}, {18, "100"}, {19, "112"}}),
        record(QStringLiteral("AFS"), {"A", "B*"}),
        record(QStringLiteral("SHP"), {"Sum help"}),
        record(QStringLiteral("HLP"), {QString::fromLatin1(QByteArrayLiteral("Long help").toBase64())}),
        record(QStringLiteral("INT"), {"1", "2", "Why?"}),
        record(QStringLiteral("INT"), {"0", "1", "How?"}),
        record(QStringLiteral("SPC"), {"1", "0", "4"}),
        fld({{1, "B*"}, {18, "140"}, {19, "152"}, {22, "3"}, {23, "20"}, {72, "M"}}),
        record(QStringLiteral("CMB"), {"A"}),
        record(QStringLiteral("SHP"), {"Row help"}),
        record(QStringLiteral("FAI"), {"1", "7", "2", "9"}),
        record(QStringLiteral("SPC"), {"1", "1", "2"}),
        fld({{1, "Choice"}, {15, "30"}, {18, "200"}, {19, "212"}}),
        record(QStringLiteral("OPL"), {"1", "b", "First", "a", "Second", "b"}),
        fld({{1, "A"}, {18, "240"}, {19, "252"}}),
    }.join(QLatin1Char('\n'));
}

QStringList followOnStates(const ZPRForm& page)
{
    QStringList states;
    for (const auto& owned : page.formFields) {
        const ZPRFormField& f = *owned;
        QStringList s = {f.originalTitle, f.associatedFieldNames.join(QLatin1Char(',')), f.fieldHelp(),
                         f.longFieldHelp(), QString::number(f.interviewQuestions().size()),
                         QString::number(f.attachedItem_Types().size()), QString::number(f.spacingValid),
                         QString::number(f.spacing.pixelsBetweenCharacters)};
        for (const ZPRInterviewQuestion& question : f.interviewQuestions())
            s << question.question;
        for (qsizetype i = 0; i < f.attachedItem_Types().size(); ++i)
            s << QString::number(f.attachedItem_Types()[i]) << QString::number(f.attachedItem_FieldIDs()[i]);
        if (f.textField)
            s << f.textField->toolTip;
        if (f.optionPicker)
            s << f.optionPicker->titles.join(QLatin1Char(',')) << f.optionPicker->optionPickerValue();
        states << s.join(QLatin1Char('|'));
    }
    return states << savedFieldLines(page);
}

std::unique_ptr<RecordingPage> readPage(const FormRecords& records)
{
    auto page = std::make_unique<RecordingPage>();
    page->initFormVariables(nullptr);
    EXPECT_TRUE(FormDefinitionText::readRecords(*page, records));
    return page;
}

} // namespace

// The follow-on records reach a page read from kept definitions as they reach a fresh one: row 0
// alone takes the names and help, every row the attached items, each once.
TEST(FieldReadAgain, FollowOnRecordsReachPagesReadAgainOnce)
{
    const QString text = followOnRecords();
    const FormRecords fresh(text, FormRecords::LineEnds::Any);
    const auto freshPage = readPage(fresh);
    ASSERT_EQ(freshPage->formFields.size(), 6u);
    const QStringList expected = followOnStates(*freshPage);
    EXPECT_EQ(expected[0].section(QLatin1Char('|'), 0, 7), QStringLiteral("Sum|A,B*|Sum help|Long help|2|0|1|7"));
    EXPECT_EQ(expected[1].section(QLatin1Char('|'), 0, 6), QStringLiteral("B*|A|Row help||0|2|1"));
    EXPECT_EQ(expected[2].section(QLatin1Char('|'), 0, 6), QStringLiteral("B*||||0|2|1"));

    const FormRecords kept(text, FormRecords::LineEnds::Any);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(followOnStates(*readPage(kept)), expected) << n;
}

// Pages read from the same records share one definition per record, the rows of a matrix too;
// a field that changes its own takes a copy, and no other page or row changes with it.
TEST(FieldReadAgain, PagesShareDefinitionsAndChangeOnlyTheirOwn)
{
    const FormRecords records(followOnRecords(), FormRecords::LineEnds::Any);
    const auto first = readPage(records);
    const auto second = readPage(records);
    const auto third = readPage(records);
    ASSERT_EQ(third->formFields.size(), 6u);
    for (size_t i = 0; i < third->formFields.size(); ++i)
        EXPECT_EQ(&third->formFields[i]->definition(), &second->formFields[i]->definition()) << i;
    ZPRFormField& row0 = *third->named(QStringLiteral("B*"), 0);
    ZPRFormField& row1 = *third->named(QStringLiteral("B*"), 1);
    EXPECT_EQ(&row0.definition(), &row1.definition());

    row0.ownDefinition().wqdTag = QStringLiteral("EMP");
    row0.ownDefinition().hideOnClientPrintout = true;
    EXPECT_EQ(row0.wqdTag(), "EMP");
    EXPECT_TRUE(row0.hideOnClientPrintout());
    EXPECT_EQ(row0.fieldHelp(), "Row help");
    EXPECT_NE(&row0.definition(), &row1.definition());
    for (const ZPRForm* other : {static_cast<const ZPRForm*>(first.get()), static_cast<const ZPRForm*>(second.get())}) {
        const ZPRFormField& b = *other->formFields[1];
        EXPECT_TRUE(b.wqdTag().isEmpty());
        EXPECT_FALSE(b.hideOnClientPrintout());
    }
    EXPECT_TRUE(row1.wqdTag().isEmpty());
    EXPECT_FALSE(row1.hideOnClientPrintout());

    // A page read after the change still reads the record as it is.
    const auto fourth = readPage(records);
    EXPECT_TRUE(fourth->formFields[1]->wqdTag().isEmpty());
    EXPECT_EQ(followOnStates(*fourth), followOnStates(*second));

    // A field that owns its definition alone changes it in place.
    const FieldDefinition* own = &row0.definition();
    row0.ownDefinition().pimID = QStringLiteral("P");
    EXPECT_EQ(&row0.definition(), own);
}

// The design-mode box is made when asked for, as the load would have made it: a Kansas dollar
// field's spacing narrows the field by 12 points after the load, and not its box; a move moves both.
TEST(FieldReadAgain, TheDesignBoxIsTheFrameAsLoaded)
{
    const QString text = QStringLiteral("VER\t10\nPGP\t8.5\t11\t72\t72\t1\n") + dcn("State", "KS") + QLatin1Char('\n')
                         + fld({{1, "Wages"}, {2, "2"}, {18, "100"}, {19, "114"}, {20, "50"}, {21, "150"}})
                         + QLatin1Char('\n') + record(QStringLiteral("SPC"), {"1", "0", "2"});
    const FormRecords records(text, FormRecords::LineEnds::Any);
    for (int n = 0; n < 3; ++n) {
        const auto page = readPage(records);
        ZPRFormField& f = *page->formFields.at(0);
        ASSERT_TRUE(f.kansasFormNeedsTweaking);
        EXPECT_FALSE(f.isSelected());
        EXPECT_EQ(f.fieldInEditMode->frame, f.frameRect.adjusted(-5, -5, 17, 5)) << n;
        EXPECT_EQ(f.fieldInEditMode->contents, QStringLiteral("1 (Wages)"));
        f.moveField(3, -2);
        EXPECT_EQ(f.fieldInEditMode->frame, f.frameRect.adjusted(-5, -5, 17, 5)) << n;
    }
    // A box asked for only after a move is where the moved field is.
    const auto moved = readPage(records);
    ZPRFormField& f = *moved->formFields.at(0);
    f.moveField(-4, 6);
    EXPECT_EQ(f.fieldInEditMode->frame, f.frameRect.adjusted(-5, -5, 17, 5));
    EXPECT_EQ(f.fieldInEditMode->fieldObject, &f);

    // A plain field has no box until asked: moved first, by a call and by the arrow keys, its
    // box is made where the moved field is, and moves with it afterwards.
    const FormRecords plain(QStringLiteral("VER\t10\nPGP\t8.5\t11\t72\t72\t1\n")
                                + fld({{1, "Wages"}, {18, "100"}, {19, "114"}, {20, "50"}, {21, "150"}}),
                            FormRecords::LineEnds::Any);
    const auto page = readPage(plain);
    ZPRFormField& field = *page->formFields.at(0);
    const QRectF loaded = field.frameRect;
    field.moveField(3, -2);
    field.handleArrowKeyInEdit(3);   // right
    EXPECT_EQ(field.frameRect, loaded.translated(4, -2));
    EXPECT_EQ(field.fieldInEditMode->frame, field.frameRect.adjusted(-5, -5, 5, 5));
    field.handleArrowKeyInEdit(1);   // up
    EXPECT_EQ(field.fieldInEditMode->frame, loaded.translated(4, -1).adjusted(-5, -5, 5, 5));
}
