/*
 * Feeds short record texts through FormDefinitionText::read and checks the state they leave on a
 * ZPRForm. Order within a text matters: FLD and TXT records set the current field and text, and
 * the follow-on and rule records after them attach to these. Most cases sit in one table whose
 * entries pair records with a check, each run on a page of its own. The remaining tests cover the
 * version limit, the optional-form chain, the 1099 hook, form type names and what setting up a
 * page clears or keeps.
 */
#include "form/FormDefinitionText.h"
#include "form/FormHooks.h"
#include "form/ZPRForm.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Setting up comes before reading because it empties what records fill, such as the designer
// notes. The answer of the read is dropped here, so a test of that answer calls the reader itself.
std::unique_ptr<ZPRForm> readPage(const QString& text, bool followChain = true)
{
    auto page = std::make_unique<ZPRForm>();
    page->initFormVariables(nullptr);
    FormDefinitionText::read(*page, text, followChain);
    return page;
}

// Unset columns stay empty. A row count of 0 still makes one field, and fields given the same
// fieldID in column 72 share their spacing.
QString fld(const QString& name, int rows = 0, const QString& fieldID = QString(), int fieldType = 1)
{
    QStringList columns(79);
    columns[0] = QStringLiteral("FLD");
    columns[1] = name;
    columns[15] = QString::number(fieldType);
    columns[22] = QString::number(rows);
    columns[72] = fieldID;
    return columns.join(QLatin1Char('\t'));
}

} // namespace

TEST(PageRecords, VersionAboveTenStopsTheFile)
{
    struct Case { const char* version; bool read; qint16 held; };
    // The number is cut to 16 bits before it is held against ten: 65546 - 65536 = 10 is read and
    // 65535 becomes -1, while 11 stops the file. A comma is dropped, so "1,0" is 10.
    const Case cases[] = {{"10", true, 10}, {"1,0", true, 10}, {"-3", true, -3}, {"11", false, 11},
                          {"65546", true, 10}, {"65535", true, -1}};
    for (const Case& c : cases) {
        ZPRForm page;
        page.initFormVariables(nullptr);
        const bool read = FormDefinitionText::read(page, QStringLiteral("VER\t%1\nNTS\tafter").arg(c.version));
        EXPECT_EQ(read, c.read) << c.version;
        // A refused version is still held on the page.
        EXPECT_EQ(page.zprVersionNumber, c.held) << c.version;
        // The NTS line follows VER, so its note is there only if reading went on past the version.
        EXPECT_EQ(page.designerNotes.size(), c.read ? 1 : 0) << c.version;
    }
}

// One table for what the page holds after a few record lines.
TEST(PageRecords, PageHoldsWhatItsRecordsSay)
{
    struct Case {
        const char* name;
        QString records;
        std::function<void(const ZPRForm&)> check;
    };
    const Case cases[] = {
        {"next-page name None reads as empty", QStringLiteral("PGV\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tNone\tPrev_1"),
         [](const ZPRForm& p) {
             // Only a name that is None as a whole, in any case, counts as no page; the next case
             // keeps 1099_Nonemployee, which merely contains it.
             EXPECT_TRUE(p.fileNameOfNextPage.isEmpty());
             EXPECT_EQ(p.fileNameOfPreviousPage, "Prev_1");
         }},
        {"a page name holding None is kept whole", QStringLiteral("PGV\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1099_Nonemployee\tnone"),
         [](const ZPRForm& p) {
             EXPECT_EQ(p.fileNameOfNextPage, "1099_Nonemployee");
             EXPECT_TRUE(p.fileNameOfPreviousPage.isEmpty());
         }},
        {"PGV options by column", QStringLiteral("PGV\tY\t4\t1,1.5\t-2\t\t\t\t\t\t\t\t\t\t\t70000\t\t\tT\t\t3\t\t\t\t\t\t\t\t\t\t\t\t\t\tchanged\t\t\t\t1"),
         [](const ZPRForm& p) {
             EXPECT_TRUE(p.pgvData.queueableReport);
             EXPECT_EQ(p.pgvData.numberOfEmployeesPerPage, 4);
             // The comma is removed, not read as a decimal point: "1,1.5" gives 11.5.
             EXPECT_FLOAT_EQ(p.pgvData.lengthOfPageInInches, 11.5f);
             EXPECT_EQ(p.pgvData.subtotalAfter, -2);
             // The form type keeps the low 16 bits, so 70000 is held as 4464.
             EXPECT_EQ(p.pgvData.formType, qint16(70000 - 65536));
             EXPECT_TRUE(p.pgvData.upperCaseAllFields);
             EXPECT_EQ(p.pgvData.certificationLevel, 3);
             EXPECT_EQ(p.defintionOfMostRecentUpdate, "changed");
             EXPECT_TRUE(p.pgvData.promptForQuarterNumber);
             EXPECT_FALSE(p.pgvData.allowITINs);
         }},
        {"PGP removes commas and gives the size in points", QStringLiteral("PGP\t8.5\t1,1\t72\t7,2\t2"),
         [](const ZPRForm& p) {
             // Inches times points per inch: 8.5 x 72 = 612, and "1,1" without its comma is 11,
             // times "7,2" as 72 gives 792.
             EXPECT_FLOAT_EQ(p.pageWidthInPoints(), 612.0f);
             EXPECT_FLOAT_EQ(p.pageHeightInPoints(), 792.0f);
             EXPECT_EQ(p.formsPerPage, 2);
         }},
        {"KVB, CRT, DAT, MMF", QStringLiteral("KVB\t1,2.5\tbuild 7\nCRT\tA\tB\nDAT\t-1\t5\t1\t0\tY\t0\nMMF\td\tl\ti"),
         [](const ZPRForm& p) {
             EXPECT_FLOAT_EQ(p.formDesignVersion, 12.5f);
             EXPECT_EQ(p.formDesignerBuild, "build 7");
             EXPECT_TRUE(p.formIsCertified);
             EXPECT_EQ(p.crtName2, "B");
             // The CRT line has two names, so the third stays empty rather than failing.
             EXPECT_TRUE(p.crtName3.isEmpty());
             EXPECT_EQ(p.datData.payrollDateLimiter, -1);
             EXPECT_EQ(p.datData.quorvaneDateLimiter, 5);
             // The four flags follow the two limiters: 1, 0, Y, 0 turn on the first and third, so
             // a letter works as well as a digit.
             EXPECT_TRUE(p.datData.requiresQuarterly && p.datData.requiresDaily);
             EXPECT_FALSE(p.datData.requiresMonthly || p.datData.requiresMixedAnnual);
             EXPECT_EQ(p.transmittalInstructionsFileName, "i");
             // The MMF line ends one column early; the missing last column reads as empty.
             EXPECT_TRUE(p.outputFileName.isEmpty());
         }},
        {"DCN W2 keeps its state", QStringLiteral("DCN\tFederal Tax Deposit (eftps)\tTitle\t\t\t\t3\t1\t123199\t\t133199\tw2\tNY\t5\t022924"),
         [](const ZPRForm& p) {
             // The lower-case "(eftps)" in the first column is enough to mark the voucher.
             EXPECT_TRUE(p.isEFTPSVoucher);
             EXPECT_EQ(p.returnFormTitle(), "Title");
             EXPECT_EQ(p.dcnData.formType, c_FormType_W2);
             EXPECT_EQ(p.stateName, "NY");
             EXPECT_STREQ(p.dcnData.stateAbbreviation, "NY");
             EXPECT_EQ(p.dcnData.formVersion, 3);
             EXPECT_EQ(p.dcnData.category, 5);
             // Six digits are month, day and two-digit year: 99 falls in 1999 and, below, 24 in
             // 2024.
             EXPECT_EQ(p.createdDate, "12/31/1999");
             // An empty date column and one that is no date, here month 13 in 133199, both become
             // N/A.
             EXPECT_EQ(p.modifiedDate, "N/A");
             EXPECT_EQ(p.expiresDate, "N/A");
             EXPECT_EQ(p.distributionDate, "02/29/2024");
         }},
        {"DCN FUTA is federal whatever its state column", QStringLiteral("DCN\t\t\t\t\t\t\t\t\t\t\tFUTA\tCA"),
         [](const ZPRForm& p) {
             EXPECT_EQ(p.dcnData.formType, c_FormType_FUTA);
             // The CA of the state column is dropped for this type, unlike the NY of the W2 case
             // above.
             EXPECT_EQ(p.stateName, "FE");
         }},
        {"DCN unknown type is federal", QStringLiteral("DCN\tx\t\t\t\t\t\t\t\t\t\tW-2 form\tState of Ohio"),
         [](const ZPRForm& p) {
             // The type must match a known name as a whole: "W-2 form" matches none and falls back
             // to Federal, which also replaces the state with FE.
             EXPECT_EQ(p.dcnData.formType, c_FormType_Federal);
             EXPECT_EQ(p.stateName, "FE");
             EXPECT_FALSE(p.isEFTPSVoucher);
         }},
        {"DCN long state name leaves the abbreviation empty", QStringLiteral("DCN\t\t\t\t\t\t\t\t\t\t\tState/Local\tOhio"),
         [](const ZPRForm& p) {
             EXPECT_EQ(p.dcnData.formType, c_FormType_StateLocal);
             EXPECT_EQ(p.stateName, "Ohio");
             // The full name is kept in stateName, but only a short code such as NY goes into the
             // abbreviation; "Ohio" is not cut down to fit.
             EXPECT_STREQ(p.dcnData.stateAbbreviation, "");
         }},
        {"EVI, NTS and CRY", QStringLiteral("EVI\t3\tkim\nNTS\tone\nNTS\nCRY\ta\t\tc\nnts\tthree"),
         [](const ZPRForm& p) {
             EXPECT_TRUE(p.eviValid);
             EXPECT_EQ(p.evi_UserName, "kim");
             // A bare NTS still adds an empty note, and empty CRY columns are kept, so positions
             // in both lists match the file.
             EXPECT_EQ(p.designerNotes, QStringList({"one", "", "three"}));
             EXPECT_EQ(p.carryFields, QStringList({"a", "", "c"}));
         }},
        {"element records land in their lists, tags in any case", QStringLiteral("lns\t1\nBXS\nPng\tx\nGFX\nMTX\t1\nERR\nFMA\nBTN\tb25DbGljazoge30=\nOPF\tBox1\t\t\t\tNONE\nUNK\tignored\n\t"),
         [](const ZPRForm& p) {
             EXPECT_EQ(p.formLines.size(), 1u);
             EXPECT_EQ(p.formLines[0]->lineWidth, 1);
             EXPECT_EQ(p.formRects.size(), 1u);
             EXPECT_EQ(p.pngGraphics.size(), 1u);
             EXPECT_EQ(p.oldGraphics.size(), 1u);
             // The MTX record goes to a slot of graphicMatrix and not to the end of a growing
             // list.
             EXPECT_EQ(p.graphicMatrix[0]->type, 1);
             EXPECT_EQ(p.errorChecks.size(), 1u);
             EXPECT_EQ(p.formAliases.size(), 1u);
             ASSERT_EQ(p.formButtons.size(), 1u);
             EXPECT_EQ(p.formButtons[0]->code, "onClick: {}");   // the last column moves to the script column
             ASSERT_EQ(p.optionalForms.size(), 1u);
             // One OPF record fills both lists.
             ASSERT_EQ(p.preservedOptionalForms.size(), 1u);
             // NONE in the name column reads as empty here too, as for the page names of PGV.
             EXPECT_TRUE(p.optionalForms[0]->formName.isEmpty());
             EXPECT_EQ(p.optionalForms[0]->formThisAppliesTo, &p);
         }},
        {"follow-on records before any field are ignored", QStringLiteral("AFS\ta\nCMB\tb\nSPC\t1\nSHP\th\nHLP\tx\nINT\t1\nOPL\t1\nFAI\t1\t2"),
         [](const ZPRForm& p) { EXPECT_TRUE(p.formFields.empty()); }},
        {"a matrix field makes one field per row; follow-ons reach row 0, SPC/OPL/FAI all rows",
         fld(QStringLiteral("EName*"), 3, QStringLiteral("M1")) + QStringLiteral("\n") + fld(QStringLiteral("Other"), 0, QStringLiteral("M1"))
             + QStringLiteral("\n") + fld(QStringLiteral("Qty*"), 2, QStringLiteral("M1"))
             + QStringLiteral("\nAFS\tA\tB\nSPC\t1\t0\t2\nRLZ\tA\t1\tx\t4\t\t5\t\nFAI\t1\t7\t2\nSHP\thelp"),
         [](const ZPRForm& p) {
             // 3 rows of EName*, 1 of Other and 2 of Qty* make 6 fields; the counter goes up once
             // per FLD record, so it stands at 3.
             ASSERT_EQ(p.formFields.size(), 6u);
             EXPECT_EQ(p.fieldCounter, 3);
             // Indexes 0 to 2 are EName*, 3 is Other, so 4 is row 0 of Qty* and 5 its row 1.
             const ZPRFormField& head = *p.formFields[4];
             // The current field is row 0 even though row 1 comes after it in the list; this is
             // why AFS, SHP and RLZ land on the head.
             EXPECT_EQ(p.lastFormField, &head);
             EXPECT_EQ(head.mainMatrix, &head);
             EXPECT_EQ(p.formFields[5]->matrixIndex, 1);
             EXPECT_EQ(p.formFields[5]->mainMatrix, &head);
             // A field without rows has no matrix head, not even itself.
             EXPECT_EQ(p.formFields[3]->mainMatrix, nullptr);
             // Rows share the counter value of their FLD record.
             EXPECT_EQ(p.formFields[5]->fieldCounter, 3);
             EXPECT_EQ(head.associatedFieldNames, QStringList({"A", "B"}));
             EXPECT_EQ(head.fieldHelp(), "help");
             EXPECT_TRUE(p.formFields[5]->associatedFieldNames.isEmpty());
             // Spacing reaches every field with the same field id, other FLD records included.
             for (const auto& field : p.formFields)
                 EXPECT_TRUE(field->spacingValid) << field->originalTitle.toStdString();
             // FAI reaches each row of this matrix once, and no other field.
             EXPECT_EQ(head.attachedItem_Types(), QList<qint32>({1}));
             // FAI columns go in pairs of type and id: 1 and 7 make one item, and the 2 left
             // without an id adds nothing.
             EXPECT_EQ(head.attachedItem_FieldIDs(), QList<qint32>({7}));
             EXPECT_EQ(p.formFields[5]->attachedItem_Types(), QList<qint32>({1}));
             EXPECT_TRUE(p.formFields[0]->attachedItem_Types().isEmpty());
             ASSERT_EQ(p.formRules.size(), 1u);
             EXPECT_EQ(p.formRules[0]->fieldObject, &head);
             // A rule takes seven columns, here A, 1, x, 4, empty, 5, empty; the fourth is the
             // then-action.
             EXPECT_EQ(p.formRules[0]->thenAction, 4);
             // Set because the rule's field is a matrix; a rule on a plain field leaves it false,
             // as a later case shows.
             EXPECT_TRUE(p.rulesInMatrix);
         }},
        {"a row count far too large is bounded", fld(QStringLiteral("Huge*"), 2000000000),
         [](const ZPRForm& p) {
             // Both the number of fields made and the stored row count stop at 999, so the two
             // still agree after the cut.
             EXPECT_EQ(p.formFields.size(), 999u);
             EXPECT_EQ(p.formFields[0]->rowCount, 999);
         }},
        {"fields take upper case from the page option",
         QStringLiteral("PGV\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\t\t1\n") + fld(QStringLiteral("A"), 2),
         [](const ZPRForm& p) {
             ASSERT_EQ(p.formFields.size(), 2u);
             // Every row takes the page option, not just the head.
             EXPECT_TRUE(p.formFields[0]->upperCase && p.formFields[1]->upperCase);
         }},
        {"RLZ of 15 columns makes two rules and drops the rest",
         fld(QStringLiteral("Box1")) + QStringLiteral("\nRLZ\ta\t1\t\t2\t\t3\t\tb\t2\t\t3\t\t4\t\tleft over"),
         [](const ZPRForm& p) {
             // At seven columns a rule, 15 columns are two rules and one column over, and that
             // last one makes no third rule.
             ASSERT_EQ(p.formRules.size(), 2u);
             EXPECT_EQ(p.formRules[1]->fieldName, "b");
             // The second rule starts at column 8 with b, so its sixth column, the else-action, is
             // the 4.
             EXPECT_EQ(p.formRules[1]->elseAction, 4);
             EXPECT_EQ(p.formRules[1]->fieldObject, p.formFields[0].get());
             EXPECT_FALSE(p.rulesInMatrix);
         }},
        {"RLO after a TXT before any FLD belongs to the text",
         QStringLiteral("TXT\t0\t10\nRLO\tBox1\t1\tYes\t4\t\t5\t"),
         [](const ZPRForm& p) {
             // With no field read yet, the current text is the owner and the field pointer stays
             // null; a rule has one owner or none.
             ASSERT_EQ(p.formRules.size(), 1u);
             EXPECT_EQ(p.formRules[0]->drawnTextObject, p.formTexts[0].get());
             EXPECT_EQ(p.formRules[0]->fieldObject, nullptr);
             EXPECT_EQ(p.formTexts[0]->text, "10");   // the last column moves to the text column
         }},
        {"RLO after an FLD, and after a TXT that follows an FLD, belongs to the field",
         QStringLiteral("TXT\tfirst\n") + fld(QStringLiteral("Box1")) + QStringLiteral("\nRLO\ta\t1\t\t1\t\t1\t\nTXT\tsecond\nRLO\tb\t1\t\t1\t\t1\t"),
         [](const ZPRForm& p) {
             ASSERT_EQ(p.formRules.size(), 2u);
             for (const auto& rule : p.formRules) {
                 // Once a field has been read it wins over any text, even over a TXT that stands
                 // between it and the rule.
                 EXPECT_EQ(rule->fieldObject, p.formFields[0].get());
                 EXPECT_EQ(rule->drawnTextObject, nullptr);
             }
             // The second text did become the current one, so the rule went to the field by
             // precedence and not because the text was missed.
             EXPECT_EQ(p.lastFormText, p.formTexts[1].get());
         }},
        {"a rule with no field or text belongs to nothing", QStringLiteral("RLZ\ta\t1\t\t1\t\t1\t"),
         [](const ZPRForm& p) {
             // The rule is still kept in the page's list, so code that walks formRules must expect
             // both owners to be null.
             ASSERT_EQ(p.formRules.size(), 1u);
             EXPECT_EQ(p.formRules[0]->fieldObject, nullptr);
             EXPECT_EQ(p.formRules[0]->drawnTextObject, nullptr);
         }},
        {"OPL makes a picker only for option-picker fields",
         fld(QStringLiteral("Plain")) + QStringLiteral("\nOPL\t1\tA\tOne\tA\n")
             + fld(QStringLiteral("Pick"), 0, QString(), 30)
             + QStringLiteral("\nOPL\t2"),
         [](const ZPRForm& p) {
             ASSERT_EQ(p.formFields.size(), 2u);
             // The first OPL follows a field of type 1 and is dropped, though it has more columns
             // than the second; the field type 30 decides.
             EXPECT_EQ(p.formFields[0]->optionPicker, nullptr);
             ASSERT_NE(p.formFields[1]->optionPicker, nullptr);
             EXPECT_EQ(p.formFields[1]->optionPicker->parentField, p.formFields[1].get());
             // The line has only two columns, the tag and 2, but the picker holds three.
             EXPECT_EQ(p.formFields[1]->optionPicker->record.size(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is a temporary that lives until the check returns, so a check must not keep
        // pointers into it.
        c.check(*readPage(c.records));
    }
}

TEST(PageRecords, OptionalFormsAreReadOnlyAlongTheChain)
{
    const QString record = QStringLiteral("OPF\tBox1\tYes\t1\t0\tSchedule_B");
    EXPECT_EQ(readPage(record, true)->optionalForms.size(), 1u);
    // The same record is skipped, not refused, when the chain isn't followed.
    EXPECT_TRUE(readPage(record, false)->optionalForms.empty());
}

TEST(PageRecords, DcnTellsWhetherTheFormIs1099)
{
    QList<bool> told;
    // The handler writes to the local list by reference, so it must be cleared before this test
    // returns.
    FormHooks::setIs1099Handler([&](bool is1099) { told.append(is1099); });
    readPage(QStringLiteral("DCN\t\t\t\t\t\t\t\t\t\t\t1099\nDCN\t\t\t\t\t\t\t\t\t\t\tW2/1099"));
    FormHooks::setIs1099Handler(nullptr);
    // The handler is told once for each DCN record, in file order, also when the answer is no;
    // W2/1099 is a type of its own and doesn't count as 1099.
    EXPECT_EQ(told, QList<bool>({true, false}));
}

// Types run from 0 to 15, and anything outside reads as Federal, which is type 0. Names convert
// back in any case but only as a whole: neither a trailing space nor a beginning such as "State/"
// is accepted.
TEST(PageRecords, FormTypeNames)
{
    EXPECT_EQ(ZPRForm::stringFromFormType(0), "Federal");
    EXPECT_EQ(ZPRForm::stringFromFormType(16), "Federal");
    EXPECT_EQ(ZPRForm::stringFromFormType(-1), "Federal");
    EXPECT_EQ(ZPRForm::stringFromFormType(15), "Paid Family Leave");
    for (qint32 type = 0; type <= 15; ++type)
        EXPECT_EQ(ZPRForm::formTypeFromString(ZPRForm::stringFromFormType(type).toLower()), type);
    EXPECT_EQ(ZPRForm::formTypeFromString(QStringLiteral("W2 ")), 0);
    EXPECT_EQ(ZPRForm::formTypeFromString(QStringLiteral("State/")), 0);
}

TEST(PageRecords, SetUpStartsEmptyAndKeepsWhatTheReaderGave)
{
    ZPRForm page;
    page.setPathToForm(QStringLiteral("/forms/941.ydl"));
    page.setFileName(QStringLiteral("941.ydl"));
    page.setIncludeInXMLHeader(true);
    page.setAddedAfterTheFact(true);
    page.setIsVisible(true);
    // Puts in a note that setting up must remove, in contrast to the path, name and two flags set
    // above, which must survive.
    page.handleRecord({QStringLiteral("NTS"), QStringLiteral("old")});
    page.initFormVariables(nullptr);
    EXPECT_EQ(page.pathToForm, "/forms/941.ydl");
    EXPECT_EQ(page.fileName, "941.ydl");
    EXPECT_TRUE(page.includeInXMLHeader && page.addedAfterTheFact);
    // A new page starts in the loading state; whoever wants to fill it has to end that after
    // reading.
    EXPECT_TRUE(page.loading && page.calculationsOn && page.rulesOn);
    EXPECT_FALSE(page.isVisible || page.readOnly || page.viewed || page.formIsCertified || page.eviValid);
    EXPECT_TRUE(page.designerNotes.isEmpty());
    EXPECT_TRUE(page.stateName.isEmpty());
    EXPECT_EQ(page.lastFormField, nullptr);
    EXPECT_EQ(page.decimalHandler.scale, 2);
}
