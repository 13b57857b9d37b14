// The document attribute editor: the page's rows, their write-back, the rows shown, the edit
// rules, and the window the form window's "Document Information..." command opens.
#include "designer/DocumentAttributes.h"
#include "designer/widgets/AttributeWindow.h"
#include "designer/widgets/ZPRDocumentAttributesWindowController.h"
#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/window/PageTestSupport.h"
#include "tests/window/WindowTestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

using Row = AttributeDictionary;

// Every attribute of the page set to a value of its own (pop-ups to items their lists offer).
void fillEveryAttribute(ZPRForm& page)
{
    int n = 0;
    // Numbers the texts "text 1" to "text 16", one for each field in the list, so no two text rows
    // can show the same value.
    const auto next = [&n] { return QStringLiteral("text %1").arg(++n); };
    for (QString* text : {&page.internalTitle, &page.secondaryTitle, &page.printTemplatesMustMatch, &page.designerName,
                          &page.formNotes, &page.defintionOfMostRecentUpdate, &page.createdDate, &page.modifiedDate,
                          &page.expiresDate, &page.distributionDate, &page.fileNameOfNextPage,
                          &page.fileNameOfPreviousPage, &page.descriptionFileName, &page.transmittalLetterFileName,
                          &page.transmittalInstructionsFileName, &page.outputFileName})
        *text = next();
    qstrcpy(page.dcnData.stateAbbreviation, "KS");
    // Version and revision are two fields but share one row of the editor, row 8.
    page.dcnData.formVersion = 12;
    page.dcnData.formRevision = 3;
    page.formDesignVersion = 4.25f;
    page.dcnData.formType = 14;
    page.dcnData.category = 5;
    page.dcnData.hrType = 6;
    page.dcnData.priceClass = 5;
    page.pgvData.certificationLevel = 4;
    page.pageWidth = 8.5f;
    page.pageHeight = 14.0f;
    page.pgvData.lengthOfPageInInches = 10.75f;
    page.horizontalDPI = 96;
    page.verticalDPI = 144;
    page.formsPerPage = 2;
    PGVData& pgv = page.pgvData;
    // Raised before each use, so the nine fields get 21 to 29.
    qint16 whole = 20;
    for (qint16* field : {&pgv.subtotalAfter, &pgv.numberOfEmployeesPerPage, &pgv.numberOfEmployeesOnNextPage,
                          &pgv.maximumPagesForReport, &pgv.verticalGridSpace, &pgv.verticalGridOffset,
                          &pgv.horizontalGridSpace, &pgv.horizontalGridOffset, &pgv.offSetForAligningFieldsAboveLines})
        *field = ++whole;
    int i = 0;
    for (bool* flag : {&pgv.queueableReport, &pgv.monthlyBreakout, &pgv.dontReorderVertically, &pgv.printWarning,
                       &pgv.skipUnpaidEmployees, &pgv.nextPageIsContinuation, &pgv.supressCommasInNumbers,
                       &pgv.requestNewPrintingTemplateOnFirstPage, &pgv.dontDisplayInList, &pgv.paymentCoupon,
                       &pgv.upperCaseAllFields, &pgv.formIsNOTCertified, &pgv.pauseBeforePrintingThisPage,
                       &pgv.formIsntEfileable, &pgv.dueDateIsReceivedDate, &pgv.alwaysDisplayThisPage,
                       &pgv.employeesAreSortedBySSN, &pgv.formUsesSSNMasking, &pgv.onlyIncludeEmployeesWithUI,
                       &pgv.allowITINs, &pgv.hasMixedQuarterlyAnnualData, &pgv.promptForQuarterNumber,
                       &page.datData.requiresQuarterly, &page.datData.requiresMonthly, &page.datData.requiresDaily,
                       &page.datData.requiresMixedAnnual})
        *flag = (i++ % 3) != 1;
    page.dcnData.totalUIWagesAlternative = 4;
    pgv.checkForm = 3;
    page.datData.payrollDateLimiter = 5;
    page.datData.quorvaneDateLimiter = 2;
}

// What a row shows, to compare two row lists.
QString shown(const Row& row)
{
    // A pop-up is compared by its selected index and a checkbox by its state. The other kinds are
    // compared by the text of their value.
    switch (row.type) {
    case Row::Choice:
        return QString::number(row.popup->selected);
    case Row::Checkbox:
        return row.checked ? QStringLiteral("on") : QStringLiteral("off");
    default:
        return row.value.toString();
    }
}

std::unique_ptr<ZPRForm> page()
{
    window_test::startWindowTest();
    return window_test::readPage(QString());
}

TEST(DocumentAttributes, AnUnchangedOKLeavesEveryPageValueAsItWas)
{
    auto form = page();
    fillEveryAttribute(*form);
    const AttributeRows before = DocumentAttributes::buildRows(*form);
    // The tests address rows by number, so an added or removed row has to be noticed here first.
    ASSERT_EQ(before.size(), 74);
    // Every value row shows a value of its own, so a row written into the wrong field shows.
    QStringList values;
    for (const Row& row : before)
        if (row.type == Row::Text || row.type == Row::Date)
            values << shown(row);
    EXPECT_EQ(QSet<QString>(values.begin(), values.end()).size(), values.size());

    // The rows are written to a different, empty form. Written back to the same form, a field that
    // was forgotten would still hold its old value and pass.
    ZPRForm blank;
    blank.initFormVariables(nullptr);
    DocumentAttributes::editAttributesDone(blank, before);
    const AttributeRows after = DocumentAttributes::buildRows(blank);
    for (int i = 0; i < 74; ++i)
        EXPECT_EQ(shown(after.at(i)), shown(before.at(i))) << "row " << i << " " << before.at(i).variable.toStdString();
    // Read from the form directly, because the comparison above sees only what buildRows makes of
    // the fields. An error made the same way in reading and in writing would cancel out there.
    EXPECT_EQ(blank.dcnData.hrType, 6);
    EXPECT_EQ(blank.pgvData.checkForm, 3);
    EXPECT_FLOAT_EQ(blank.pgvData.lengthOfPageInInches, 10.75f);
    EXPECT_STREQ(blank.dcnData.stateAbbreviation, "KS");
}

TEST(DocumentAttributes, RowsCarryTheirKindsLabelsAndPopUpItems)
{
    auto form = page();
    form->dcnData.formType = 1;
    form->pgvData.checkForm = 0;
    const AttributeRows rows = DocumentAttributes::buildRows(*form);
    // Rows 0, 19, 29, 62 and 69 are the headings that divide the list into its five sections.
    for (int heading : {0, 19, 29, 62, 69})
        EXPECT_EQ(rows.at(heading).type, Row::Heading) << heading;
    // The title on screen and the text used for searching are separate strings with spellings of
    // their own, and the label beside the checkbox is a single blank.
    EXPECT_EQ(rows.at(30).checkboxTitle, "Queuable Report");
    EXPECT_EQ(rows.at(30).search, "Queueable report");
    EXPECT_EQ(rows.at(30).label, " ");
    EXPECT_EQ(rows.at(32).checkboxTitle, "Next page is a continuation form");
    EXPECT_EQ(rows.at(14).popup->selectedTitle(), "State");
    EXPECT_EQ(rows.at(18).popup->titles.at(3), QString::fromUtf8("Not printable [can\u2019t be printed at all]"));
    EXPECT_EQ(rows.at(56).popup->selected, -1);   // 0 of a list that starts at 1
    EXPECT_EQ(rows.at(63).search, "Payroll date limiter");
    EXPECT_EQ(rows.at(63).label, "Payroll data limiter");

    AttributeRows edited = rows;
    // The list of form types starts at 0, so the first item stores 0. "State", selected before, is
    // the item for 1.
    edited[14].popup->choose(0);
    DocumentAttributes::editAttributesDone(*form, edited);
    EXPECT_EQ(form->dcnData.formType, 0);
    // Nothing was selected for this field (-1) in a list that starts at 1, and writing that back
    // must give the 0 it came from, not a value from the list.
    EXPECT_EQ(form->pgvData.checkForm, 0);
}

TEST(DocumentAttributes, EditedTextsAreStoredByTheirRules)
{
    // One edit: the row by number, the text typed into it, and the check made on the form after
    // the rows are written back.
    struct Case {
        int row;
        QString text;
        std::function<void(const ZPRForm&)> check;
    };
    // Row 8 takes "version.revision": "7" leaves revision 3 alone, and "7.2.9" gives 7 and 2 and
    // ignores the rest. Row 7 keeps the first two plain letters in the case typed, so "éN Y" gives
    // "NY". The decimal rows read a leading number, 3.5 from "3.5 beta", and store 0 when there is
    // none. Row 25 accepts -32768, the lowest 16-bit value.
    const QList<Case> cases{
        {8, "7", [](const ZPRForm& p) { EXPECT_EQ(p.dcnData.formVersion, 7); EXPECT_EQ(p.dcnData.formRevision, 3); }},
        {8, "7.2.9", [](const ZPRForm& p) { EXPECT_EQ(p.dcnData.formVersion, 7); EXPECT_EQ(p.dcnData.formRevision, 2); }},
        {7, "ohio", [](const ZPRForm& p) { EXPECT_STREQ(p.dcnData.stateAbbreviation, "oh"); }},
        {7, QString::fromUtf8("\u00e9N Y"), [](const ZPRForm& p) { EXPECT_STREQ(p.dcnData.stateAbbreviation, "NY"); }},
        {9, "3.5 beta", [](const ZPRForm& p) { EXPECT_FLOAT_EQ(p.formDesignVersion, 3.5f); }},
        {20, "none", [](const ZPRForm& p) { EXPECT_FLOAT_EQ(p.pageWidth, 0.0f); }},
        // Whole numbers outside the 16-bit field keep the old value.
        {25, "70000", [](const ZPRForm& p) { EXPECT_EQ(p.formsPerPage, 2); }},
        {25, "-32768", [](const ZPRForm& p) { EXPECT_EQ(p.formsPerPage, -32768); }},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that one edit cannot affect the next check.
        auto form = page();
        fillEveryAttribute(*form);
        // This filter shows all rows whatever the search text is, so a table row has the same
        // number as its attribute row and `c.row` can be used as it stands.
        AttributeTableModel model([](const AttributeRows& rows, const QString&) {
            QList<int> all;
            for (int i = 0; i < rows.size(); ++i)
                all << i;
            return all;
        });
        model.setRows(DocumentAttributes::buildRows(*form));
        // Column 1 holds the value and column 0 the label.
        model.setData(model.index(c.row, 1), c.text, Qt::EditRole);
        DocumentAttributes::editAttributesDone(*form, model.rows());
        SCOPED_TRACE(c.text.toStdString());
        c.check(*form);
    }
}

TEST(DocumentAttributes, WholeNumberRowsKeepTheirValueForTextThatIsNoNumber)
{
    auto form = page();
    form->formsPerPage = 2;
    DocumentAttributesEditor editor;
    editor.editDocumentInformation(*form);
    AttributeTableModel& model = editor.model();
    // Looked up by variable name, since the number of a table row shifts when rows are hidden.
    const int row = model.tableRowOf("formsPerPage");
    // A whole-number row refuses "12a" altogether and does not keep the leading 12, unlike the
    // decimal rows.
    EXPECT_FALSE(model.setData(model.index(row, 1), "12a", Qt::EditRole));
    EXPECT_EQ(model.data(model.index(row, 1), Qt::DisplayRole).toLongLong(), 2);
    EXPECT_TRUE(model.setData(model.index(row, 1), "4", Qt::EditRole));
    editor.handleOK();
    EXPECT_EQ(form->formsPerPage, 4);
}

TEST(DocumentAttributes, TheHRRowFollowsTheCategoryAndTheSearchFiltersRows)
{
    auto form = page();
    form->dcnData.category = 5;
    DocumentAttributesEditor editor;
    editor.editDocumentInformation(*form);
    AttributeTableModel& model = editor.model();
    // Category 5 shows the HR row and so all 74 rows. The other categories used in this test hide
    // it and leave 73.
    EXPECT_EQ(model.rowCount(), 74);
    EXPECT_TRUE(editor.showingHRMenu());
    const int category = model.tableRowOf("formCategoryField");
    model.setData(model.index(category, 1), 2, Qt::EditRole);
    EXPECT_EQ(model.rowCount(), 73);
    EXPECT_EQ(model.tableRowOf("formHRField"), -1);
    // The form's own flag follows the pop-up at once, before OK is pressed.
    EXPECT_FALSE(form->showingHRMenu);
    model.setData(model.index(category, 1), 5, Qt::EditRole);
    EXPECT_EQ(model.rowCount(), 74);

    model.setSearchString("WID");
    QStringList labels;
    for (int r = 0; r < model.rowCount(); ++r)
        labels << model.data(model.index(r, 0), Qt::DisplayRole).toString();
    // The search ignores case and finds "Width". Headings stay even when nothing below them
    // matches, so the result is five headings and one row.
    EXPECT_EQ(labels, (QStringList{"General", "Page", "Width (inches)", "Options", "Dates", "Magnetic Media"}));
    // Headings are white on black and cannot be selected.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_TRUE(model.flags(model.index(2, 0)) & Qt::ItemIsSelectable);

    // The filter is cleared so that the count after the next opening is of all rows and not of
    // search results.
    model.setSearchString(QString());
    editor.handleCancel();
    // The category is read from the form again at each opening, so the HR row is hidden from the
    // start this time.
    form->dcnData.category = 1;
    editor.editDocumentInformation(*form);
    EXPECT_EQ(model.rowCount(), 73);
}

TEST(DocumentAttributes, TheDocumentInformationCommandOpensTheShownPagesEditor)
{
    window_test::startWindowTest();
    platform::ScriptedPresenter presenter;
    // The form window reaches the attribute editor only through this hook, so the test has to
    // connect the two itself.
    FormWindowServices::shared().editDocumentInformation = &ZPRDocumentAttributesWindowController::editDocumentInformation;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("forms"));
    window_test::writeForm(folder, "Page1.ydl", window_test::pageText("Page1", "", "Page2"));
    window_test::writeForm(folder, "Page2.ydl", window_test::pageText("Page2", ""));
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(folder + "/Page1.ydl", QString(), true, 0));
    // Moving to the second page makes the shown page differ from the one the window was opened
    // with. The command has to edit the shown one.
    window.handleNextPage(nullptr);
    ZPRForm* second = window.formView()->currentForm();
    ASSERT_EQ(second->fileName, "Page2.ydl");

    window.editDocumentInformation();
    auto& controller = ZPRDocumentAttributesWindowController::sharedInstance();
    AttributeWindow& editor = controller.window();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(controller.editor().documentObject(), second);
    EXPECT_EQ(editor.attributesTable()->model()->rowCount(), 73);

    QTest::keyClicks(editor.searchField(), "designer");
    // The five headings and the designer's row are left.
    ASSERT_EQ(editor.attributesTable()->model()->rowCount(), 6);
    AttributeTableModel& model = controller.editor().model();
    model.setData(model.index(model.tableRowOf("designerName"), 1), "A. Designer", Qt::EditRole);
    // The signal is sent directly in place of a click. Cancel must close the window and leave the
    // edited name out of the form.
    emit editor.cancelPressed();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_NE(second->designerName, "A. Designer");

    window.editDocumentInformation();
    // The cancelled edit has to be made again, because opening the editor builds the rows anew
    // from the form.
    model.setData(model.index(model.tableRowOf("designerName"), 1), "A. Designer", Qt::EditRole);
    emit editor.okPressed();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(second->designerName, "A. Designer");
    // The controller is shared, so the search text would otherwise still filter the rows for
    // whoever opens the editor next.
    editor.searchField()->clear();
}

} // namespace
