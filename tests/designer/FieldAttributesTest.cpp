// The field attribute editor: the field's rows and their write-back, the rows each value kind
// shows, the dictionary and title pop-ups, and the window a double click on a box opens.
#include "designer/FieldAttributes.h"
#include "designer/widgets/AttributeWindow.h"
#include "designer/widgets/ZPRFieldAttributeWindowController.h"
#include "field/ZPRFormField.h"
#include "tests/designer/DesignerTestSupport.h"
#include "tests/window/PageTestSupport.h"
#include "window/ZPRFieldEditModeView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableView>
#include <QTest>

namespace {

using Row = AttributeDictionary;
using designer_tests::freshDictionary;
using designer_tests::installStore;

// The page owns the field, so the raw pointer is valid only while the fixture lives. The stored
// dictionary is installed before any rows are built, because the tag and column pop-ups take their
// titles from it.
struct FieldFixture {
    FieldFixture()
    {
        window_test::startWindowTest();
        freshDictionary(QStringLiteral("seed"));
        installStore();
        page = window_test::readPage(window_test::textField("Wages", 100, 120, 50, 200));
        field = page->formFields.front().get();
    }
    std::unique_ptr<ZPRForm> page;
    ZPRFormField* field = nullptr;
};

// The mapped values 20 and 55 differ from the item positions 0 and 1, so a test can tell a stored
// mapping from a stored index.
PopupValue barcodes()
{
    PopupValue menu;
    menu.addItem("Code 128", 20);
    menu.addItem("PDF417", 55);
    return menu;
}

// Every row as text, to compare two lists.
QStringList shown(const AttributeRows& rows)
{
    QStringList texts;
    for (const Row& row : rows)
        texts << (row.type == Row::Choice     ? row.popup->selectedTitle()
                  : row.type == Row::Checkbox ? QString::number(row.checked)
                                              : row.value.toString());
    return texts;
}

// displayList returns positions in the full row list, not rows, so each one is looked up again
// here. Rows hidden for the value kind or by the search are missing from the result.
QStringList shownVariables(const AttributeRows& rows, const QString& search = {})
{
    QStringList variables;
    for (int i : FieldAttributes::displayList(rows, search))
        variables << rows.at(i).variable;
    return variables;
}

// Rows built from a filled field are written into a blank one, and the rows rebuilt from that must
// read the same. The getters are checked as well, since equal texts alone would not prove that the
// stored numbers match.
TEST(FieldAttributes, AnUnchangedOKLeavesEveryFieldValueAsItWas)
{
    struct Case {
        qint32 allow, justification, payment, boundary, rounding, barcode;
        bool zeroFill;
        qint32 zeroFillOption;
    };
    // The cases pair a precision kind (2), the barcode kind (10) and a plain kind (1) with
    // different stored numbers. Payment takes -1, 1 and 0, so the sign has to survive the trip
    // through the pop-up.
    for (const Case& c : {Case{2, 3, -1, 3, 2, 20, true, 1}, Case{10, 12, 1, 2, 3, 55, true, 0},
                          Case{1, 1, 0, 1, 0, 20, false, 0}}) {
        FieldFixture f;
        ZPRFormField& field = *f.field;
        field.ownDefinition().allow = c.allow;
        field.ownDefinition().justification = c.justification;
        field.ownDefinition().paymentField = c.payment;
        field.ownDefinition().textBoundary = c.boundary;
        field.ownDefinition().roundingOption = c.rounding;
        field.ownDefinition().barcode = c.barcode;
        field.ownDefinition().zeroFill = c.zeroFill;
        field.ownDefinition().zeroFillOption = c.zeroFillOption;
        field.ownDefinition().pimID = "PIM";
        field.ownDefinition().linkDescription = "link";
        field.ownDefinition().placeHolderText = "0.00";
        field.ownDefinition().printMasking = "###";
        field.ownDefinition().precision = 2;
        field.ownDefinition().maximumCharacters = 12;
        field.ownDefinition().maximumCharactersStored = -1;
        // The tag is in lower case on purpose. The pop-up still finds "EMP", and the write-back
        // then stores the dictionary's spelling, as the check on the blank field shows.
        field.ownDefinition().wqdTag = "emp";
        field.ownDefinition().wqdColumn = "3";
        field.ownDefinition().dropCents = field.ownDefinition().keyField = field.ownDefinition().hideOnClientPrintout = true;
        field.ownDefinition().recalculateOnChange = false;
        const AttributeRows rows = FieldAttributes::buildRows(field, barcodes());
        // All 37 rows are built whatever the value kind is, and hiding is left to displayList.
        // Rows 14 and 15, the tag and its column, can therefore be reached by fixed position.
        ASSERT_EQ(rows.size(), 37);
        EXPECT_EQ(rows.at(14).popup->selectedTitle(), "EMP");
        EXPECT_EQ(rows.at(15).popup->selectedTitle(), "3 -- Last Name");

        FieldFixture blank;
        FieldAttributes::editAttributesDone(*blank.field, rows);
        EXPECT_EQ(shown(FieldAttributes::buildRows(*blank.field, barcodes())), shown(rows)) << c.allow;
        EXPECT_EQ(blank.field->justification(), c.justification);
        EXPECT_EQ(blank.field->paymentField(), c.payment);
        EXPECT_EQ(blank.field->zeroFillOption(), c.zeroFillOption);
        EXPECT_EQ(blank.field->wqdTag(), "EMP");
        EXPECT_EQ(blank.field->wqdColumn(), "3");
        EXPECT_EQ(blank.field->barcode(), c.barcode);
    }
}

// Precision belongs to kinds 2, 3 and 6, and the barcode row to kind 10. Direction and
// justification replace each other, since both edit the field's one justification value.
TEST(FieldAttributes, TheValueKindDecidesTheRowsShown)
{
    FieldFixture f;
    struct Case {
        qint32 allow;
        bool precision, barcode;
    };
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, false}, Case{6, true, false},
                          Case{4, false, false}, Case{10, false, true}}) {
        f.field->ownDefinition().allow = c.allow;
        const QStringList shownRows = shownVariables(FieldAttributes::buildRows(*f.field, barcodes()));
        SCOPED_TRACE(c.allow);
        EXPECT_EQ(shownRows.contains("precision"), c.precision);
        EXPECT_EQ(shownRows.contains("barcode"), c.barcode);
        EXPECT_EQ(shownRows.contains("direction"), c.barcode);
        EXPECT_EQ(shownRows.contains("justification"), !c.barcode);
    }
    // Choosing "Percent" shows the precision row at once.
    f.field->ownDefinition().allow = 1;
    FieldAttributesEditor editor;
    editor.editAttributes(*f.field);
    AttributeTableModel& model = editor.model();
    // A hidden row has no place in the table, which tableRowOf reports as -1.
    EXPECT_EQ(model.tableRowOf("precision"), -1);
    // An edit of a choice passes the item's position in the pop-up, not the value it maps to. The
    // model must work out its visible rows again within this call.
    model.setData(model.index(model.tableRowOf("allow"), 1), 2, Qt::EditRole);
    EXPECT_NE(model.tableRowOf("precision"), -1);
    EXPECT_EQ(shownVariables(model.rows(), "zero").size(), 4);
}

// Choices go in as item positions and must come out as mapped values. Item 5 of justification is
// stored as 11, item 2 of paymentField as -1, and item 0 of textBoundary as 1.
TEST(FieldAttributes, PopUpChoicesAreStoredByTheirMappings)
{
    FieldFixture f;
    f.field->ownDefinition().justification = 3;
    f.field->ownDefinition().barcode = 99;   // a type the menu lacks
    FieldAttributesEditor editor;
    editor.barcodeMenu = barcodes;
    editor.editAttributes(*f.field);
    AttributeTableModel& model = editor.model();
    // The table row is looked up for each choice, because an earlier choice can show or hide rows
    // and so move the others.
    const auto choose = [&](const char* variable, int item) {
        model.setData(model.index(model.tableRowOf(variable), 1), item, Qt::EditRole);
    };
    EXPECT_EQ(model.data(model.index(model.tableRowOf("justification"), 1), Qt::DisplayRole).toString(), "Right");
    choose("justification", 5);   // "Running down"
    choose("paymentField", 2);
    // One pop-up fills two fields: item 2 turns zeroFill on and also sets zeroFillOption to 1.
    choose("zerofill", 2);
    choose("textBoundary", 0);
    // Another tag refills the column pop-up with nothing chosen.
    const int cmp = int(model.rows().at(14).popup->titles.indexOf("CMP"));
    choose("wqdTag", cmp);
    EXPECT_EQ(model.rows().at(15).popup->titles, (QStringList{"", "2 -- Trade Name"}));
    // Item 0 is the blank title, so OK writes an empty column. A column number kept from the old
    // tag could name an entry the new tag lacks.
    EXPECT_EQ(model.rows().at(15).popup->selected, 0);
    editor.handleOK();
    EXPECT_EQ(f.field->justification(), 11);
    EXPECT_EQ(f.field->paymentField(), -1);
    EXPECT_TRUE(f.field->zeroFill());
    EXPECT_EQ(f.field->zeroFillOption(), 1);
    EXPECT_EQ(f.field->textBoundary(), 1);
    EXPECT_EQ(f.field->wqdTag(), "CMP");
    EXPECT_EQ(f.field->wqdColumn(), "");
    EXPECT_EQ(f.field->barcode(), 99);   // no item chosen: the type stays

    f.field->ownDefinition().allow = 10;
    f.field->ownDefinition().justification = 12;
    // The same editor and model serve the second round, so the reference taken above now reads the
    // new rows. Justification 12 shows as "Upside down" in the direction row, and item 1 there is
    // stored as 10.
    editor.editAttributes(*f.field);
    EXPECT_EQ(model.data(model.index(model.tableRowOf("direction"), 1), Qt::DisplayRole).toString(), "Upside down");
    choose("barcode", 1);
    choose("direction", 1);
    editor.handleOK();
    EXPECT_EQ(f.field->justification(), 10);
    EXPECT_EQ(f.field->barcode(), 55);
}

// The lone byte E9 is not valid UTF-8 but must still read as é. The leading space stays, and the
// final line break yields one more, empty title.
TEST(FieldAttributes, TheFieldNamesFileListsTitlesUntrimmed)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("names"));
    QFile file(folder + "/FieldNamesDatabase.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A\n-\n B\xe9\n");
    // Closing flushes the buffered bytes, so the reader that opens the file by name finds them.
    file.close();
    EXPECT_EQ(FieldAttributes::readFieldNames(file.fileName()),
              (QStringList{"A", "-", QString::fromUtf8(" B\u00e9"), ""}));
    EXPECT_TRUE(FieldAttributes::readFieldNames(folder + "/missing.txt").isEmpty());
}

TEST(FieldAttributes, ADoubleClickOnABoxOpensTheEditorAndANewTitleShowsOnTheBox)
{
    FieldFixture f;
    platform::setBundleResourcesForTests(QStringLiteral(TALLISK_SOURCE_DIR "/resources"));
    // The box reaches the attribute window through this hook, so it has to be set before the
    // double click.
    FormWindowServices::shared().editFieldAttributes = &ZPRFieldAttributeWindowController::editAttributes;
    QWidget pageView;
    pageView.resize(612, 792);
    // The field is selected beforehand to show that the clicks do not toggle the selection off.
    f.field->setSelected(true);
    ZPRFieldEditModeView box(*f.field, &pageView, 1.0);
    box.setGeometry(0, 0, 160, 30);
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_TRUE(f.field->isSelected());

    auto& controller = ZPRFieldAttributeWindowController::sharedInstance();
    AttributeWindow& window = controller.window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(controller.editor().fieldObject(), f.field);
    // Allow 1 in the fixture: no precision, barcode or direction row.
    EXPECT_EQ(window.attributesTable()->model()->rowCount(), 34);
    QComboBox& titles = controller.titlePopupButton();
    ASSERT_GT(titles.count(), 2);
    EXPECT_EQ(titles.currentIndex(), -1);
    const int ssn = titles.findText("SSN");
    ASSERT_GE(ssn, 0);
    titles.setCurrentIndex(ssn);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it. The handler copies the title into row 0 and sets the index back to -1, which
    // leaves the pop-up ready for the same title again.
    emit titles.activated(ssn);
    EXPECT_EQ(titles.currentIndex(), -1);
    EXPECT_EQ(controller.editor().model().rows().at(0).value.toString(), "SSN");
    // OK both writes the rows to the field and closes the window. The box text is then rebuilt as
    // the field counter followed by the new title in brackets.
    emit window.okPressed();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(f.field->title, "SSN");
    EXPECT_EQ(f.field->fieldInEditMode->contents, QStringLiteral("%1 (SSN)").arg(f.field->fieldCounter));
}

} // namespace
