/*
 * Turns a form field into a fixed list of 37 editable rows and puts the edited rows back into the
 * field. buildRows and editAttributesDone share one contract, the row positions: the row built at
 * position 5 is read back at position 5, so adding or moving a row means changing both.
 * displayList picks the positions the table shows and leaves the rows alone, so a hidden row is
 * still written back with the value it holds. The editor class ties these together: editAttributes
 * fills the model, edits stay in the rows, and handleOK writes them before letting go of the
 * field.
 */
#include "designer/FieldAttributes.h"

#include "designer/WQDManager.h"
#include "field/FieldText.h"
#include "field/ZPRFormField.h"
#include "platform/Files.h"

namespace {

using Row = AttributeDictionary;

Row text(const char* variable, const char* label, const QString& value)
{
    const QString l = QString::fromUtf8(label);
    return Row::text(Row::Text, QString::fromUtf8(variable), l, l, value);
}
Row whole(const char* variable, const char* label, qint64 value)
{
    const QString l = QString::fromUtf8(label);
    return Row::text(Row::WholeNumber, QString::fromUtf8(variable), l, l, value);
}
Row popup(const char* variable, const char* label, const QStringList& items, int selected)
{
    return Row::choice(QString::fromUtf8(variable), QString::fromUtf8(label),
                       AttributeCells::createPopupCell(items, selected));
}
// The search text doubles as the box's title unless a shorter one is given: the first "Don't
// display" box is titled "On screen" but carries the search text "Don't display on screen".
Row box(const char* variable, const char* label, const char* search, bool on, const char* title = nullptr)
{
    const QString s = QString::fromUtf8(search);
    return Row::checkbox(QString::fromUtf8(variable), QString::fromUtf8(label), s,
                         title ? QString::fromUtf8(title) : s, on);
}

// Maps a stored justification to its item in the Justification pop-up, where item 3 is the "-"
// entry: 3 gives item 2 (Right), 10 gives item 4 (Running up). Values without a case, 1 included,
// show as Left. The justifications table in editAttributesDone is the way back and must change
// together with this.
int justificationItem(qint32 v)
{
    switch (v) {
    case 2: return 1;
    case 3: return 2;
    case 10: return 4;
    case 11: return 5;
    case 12: return 6;
    default: return 0;
    }
}
// Direction items 1 to 3 stand for the stored values 10 to 12, so 11 gives item 2 (Going down).
// Other values, such as 2 for Center, give Normal.
int directionItem(qint32 v) { return v >= 10 && v <= 12 ? v - 9 : 0; }

// Case is ignored because displayList asks for "Allow" and "Precision" while buildRows names the
// rows "allow" and "precision".
bool isVariable(const Row& row, const char* name)
{
    return row.variable.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Translates stored codes into pop-up items. An unlisted code for payment, overflow or rounding
// selects the first item, so OK then stores that item's code in its place: a text boundary of 0
// shows as None and is written back as 1.
AttributeRows FieldAttributes::buildRows(const ZPRFormField& f, const PopupValue& barcodeMenu)
{
    AttributeRows rows;
    rows.reserve(37);
    auto barcode = std::make_shared<PopupValue>(barcodeMenu);
    barcode->chosen = nullptr;
    // indexOf gives -1 when the menu has no entry for the field's barcode type. The write-back
    // takes that as no choice and keeps the type.
    barcode->selected = int(barcode->tags.indexOf(f.barcode()));
    WQDManager& dictionary = WQDManager::sharedInstance(false);
    // Positions 0 to 3 are texts, 4 to 8 pop-ups, 9 to 11 whole numbers and 18 to 36 check boxes.
    // The allow code counts from 1 and the items from 0, so Dollar is item 1 and is stored as 2.
    rows << text("Field name", "Field name", f.title) << text("pimID", "PIM ID/Tax Type", f.pimID())
         << text("linkDescription", "Link description", f.linkDescription())
         << text("placeHolderText", "Placeholder text", f.placeHolderText())
         << popup("paymentField", "Payment type",
                  {QStringLiteral("None"), QStringLiteral("Addition"), QStringLiteral("Subtraction")},
                  f.paymentField() == 1 ? 1 : f.paymentField() == -1 ? 2 : 0)
         << popup("allow", "Allow",
                  {QStringLiteral("Anything"), QStringLiteral("Dollar"), QStringLiteral("Percent"),
                   QStringLiteral("Number"), QStringLiteral("Date"), QStringLiteral("Multi-place decimal"),
                   QStringLiteral("Y2K date"), QStringLiteral("Kansas number"), QStringLiteral("2D barcode"),
                   QStringLiteral("Barcode library")},
                  f.allow() - 1)
         << Row::choice(QStringLiteral("barcode"), QStringLiteral("Barcode"), barcode)
         << popup("justification", "Justification",
                  {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"), QStringLiteral("-"),
                   QStringLiteral("Running up"), QStringLiteral("Running down"), QStringLiteral("Upside down")},
                  justificationItem(f.justification()))
         << popup("direction", "Direction",
                  {QStringLiteral("Normal"), QStringLiteral("Going up"), QStringLiteral("Going down"),
                   QStringLiteral("Upside down")},
                  directionItem(f.justification()))
         << whole("precision", "Decimal precision", f.precision())
         << whole("maxChars", "Maximum characters (-1 for no limit)", f.maximumCharacters())
         << whole("maxCharsStored", "Maximum stored characters (-1 for no limit)", f.maximumCharactersStored())
         << popup("textBoundary", "Overflowing text option",
                  {QStringLiteral("None"), QStringLiteral("Clip text to fit"), QStringLiteral("Wrap text to fit")},
                  f.textBoundary() == 2 ? 1 : f.textBoundary() == 3 ? 2 : 0)
         << text("printMasking", "Printing mask", f.printMasking())
         << Row::choice(QStringLiteral("wqdTag"), QStringLiteral("WQD Tag"), dictionary.createPopupOfTags(f.wqdTag()))
         << Row::choice(QStringLiteral("wqdColumn"), QStringLiteral("WQD Column"),
                        dictionary.createPopupOfItems(f.wqdTag(), f.wqdColumn()))
         << popup("rounding", "Rounding",
                  {QStringLiteral("None"), QStringLiteral("Round normal"), QStringLiteral("Round up"),
                   QStringLiteral("Round down")},
                  f.roundingOption() >= 1 && f.roundingOption() <= 3 ? f.roundingOption() : 0)
         << popup("zerofill", "Zero Fill",
                  {QStringLiteral("None"), QStringLiteral("Fill to the left"), QStringLiteral("Fill to the right")},
                  !f.zeroFill() ? 0 : f.zeroFillOption() != 0 ? 2 : 1)
         << box("dontDisplayScreen", "Don't display", "Don't display on screen", f.hideOnDisplay(), "On screen")
         << box("dontDisplayClientPrint", "", "Don't display on client printout", f.hideOnClientPrintout(),
                "On client printout")
         << box("dontDisplayServerPrint", "", "Don't display on server printout", f.hideOnServerPrintout(),
                "On server printout")
         << box("ifBlankInsertZero", "Other options", "If blank, insert zero", f.ifBlankInsertZero())
         << box("ifZeroBlankField", "", "If zero, blank out field", f.ifZeroBlankField())
         << box("ifNegativeUseZero", "", "If negative, insert zero [ -14 becomes 0 ]", f.ifNegativeInsertZero())
         << box("ifNegativeUseParenthesis", "", "If negative, use parenthesis [ -14 becomes (14) ]",
                f.ifNegativeUseParenthesis())
         << box("absoluteValue", "", "If negative, use absolute value [ -14 becomes 14 ]", f.ifNegativeUseAbsoluteValue())
         << box("dropCents", "", "Drop cents [ 14.22 or 14.66 becomes 14.00 ]", f.dropCents())
         << box("eraseBackground", "",
                "When printing, print AFTER graphic elements ('erases' background behind this field)", f.eraseBackground())
         << box("alignToNearestLine", "", "Align field to nearest line below it", f.alignFieldToNearestLine())
         << box("recalculateOnChange", "", "Recalculate form when this field changes", f.recalculateOnChange())
         << box("userCantChange", "", "User can't change field value", f.userCantChange)
         << box("globalVariable", "", "Global variable", f.globalVariable)
         << box("fillOnPageOneOnly", "", "Print/Fill in on page one only", f.fillOnPageOneOnly())
         << box("notRequired", "", "This field is NOT required (rarely used)", f.notRequired)
         << box("singleCharacter", "", "Single character entry field", f.singleCharacter())
         << box("dropCalculations", "", "Drop rules and calculations after import", f.dropCalculations)
         << box("keyField", "", "Key field (for database sorting)", f.keyField());
    return rows;
}

// The title and four of the flags are written to the field itself, the other values to its own
// definition.
void FieldAttributes::editAttributesDone(ZPRFormField& f, const AttributeRows& rows)
{
    // A shorter list is refused as a whole before the field is touched, since the reads below go
    // up to position 36.
    if (rows.size() < 37)
        return;
    const auto str = [&](int pos) { return rows.at(pos).value.toString(); };
    // -1 marks a row without a pop-up. It ends in the fallback codes below, such as payment 0 and
    // justification 1, while zero fill keeps what the definition had.
    const auto item = [&](int pos) { return rows.at(pos).popup ? rows.at(pos).popup->selected : -1; };
    const auto number = [&](int pos) { return FieldText::truncatedWhole(rows.at(pos).value.toDouble()); };

    // The definition is the field's own from here on: other pages read from the same records keep theirs.
    FieldDefinition& d = f.ownDefinition();
    const QString title = str(0);
    // Compared before the assignment, which would otherwise make both sides equal and skip the
    // refresh.
    const bool titleChanged = title != f.title;
    f.title = title;
    if (titleChanged)
        f.refreshEditModeContents();
    d.pimID = str(1);
    d.linkDescription = str(2);
    d.placeHolderText = str(3);
    d.paymentField = item(4) == 1 ? 1 : item(4) == 2 ? -1 : 0;
    d.allow = item(5) + 1;
    // With no barcode item chosen the field keeps its barcode type.
    if (const PopupValue* barcode = rows.at(6).popup.get(); barcode && barcode->selected >= 0
                                                            && barcode->selected < barcode->count())
        d.barcode = barcode->tags.at(barcode->selected);
    // Indexed by the Justification item. Item 3, the "-" entry, is stored as 1, the same as Left.
    static const qint32 justifications[] = {1, 2, 3, 1, 10, 11, 12};
    // Two rows edit the same stored value, and this picks the one displayList shows for the kind,
    // so d.allow must be set first. With allow 10, Direction item 3 (Upside down) gives 9 + 3 = 12
    // and Normal gives 1.
    if (d.allow != 10) {
        const int i = item(7);
        d.justification = i >= 0 && i < 7 ? justifications[i] : 1;
    } else {
        const int i = item(8);
        d.justification = i >= 1 && i <= 3 ? 9 + i : 1;
    }
    d.precision = number(9);
    d.maximumCharacters = number(10);
    d.maximumCharactersStored = number(11);
    d.textBoundary = item(12) == 1 ? 2 : item(12) == 2 ? 3 : 1;
    d.printMasking = str(13);
    d.wqdTag = rows.at(14).popup ? rows.at(14).popup->selectedTitle() : QString();
    // The part of the title before the first space is what gets stored: "C4 Total" would give
    // "C4". A title without a space is stored whole.
    const QString column = rows.at(15).popup ? rows.at(15).popup->selectedTitle() : QString();
    d.wqdColumn = column.section(QLatin1Char(' '), 0, 0);
    d.roundingOption = item(16) >= 1 && item(16) <= 3 ? item(16) : 0;
    // One pop-up sets two values. Fill to the right is stored as option 1, whichever nonzero
    // option was there before.
    switch (item(17)) {
    case 0:
        d.zeroFill = false;
        d.zeroFillOption = 0;
        break;
    case 1:
        d.zeroFill = true;
        d.zeroFillOption = 0;
        break;
    case 2:
        d.zeroFill = true;
        d.zeroFillOption = 1;
        break;
    default:
        break;
    }
    // Kept in the order of the check box rows, so flags[i] belongs to row 18 + i: flags[12],
    // userCantChange, is row 30. A new box needs its pointer at the matching place, and the counts
    // 19 and 37 raised.
    bool* const flags[] = {&d.hideOnDisplay,
                           &d.hideOnClientPrintout,
                           &d.hideOnServerPrintout,
                           &d.ifBlankInsertZero,
                           &d.ifZeroBlankField,
                           &d.ifNegativeInsertZero,
                           &d.ifNegativeUseParenthesis,
                           &d.ifNegativeUseAbsoluteValue,
                           &d.dropCents,
                           &d.eraseBackground,
                           &d.alignFieldToNearestLine,
                           &d.recalculateOnChange,
                           &f.userCantChange,
                           &f.globalVariable,
                           &d.fillOnPageOneOnly,
                           &f.notRequired,
                           &d.singleCharacter,
                           &f.dropCalculations,
                           &d.keyField};
    for (int i = 0; i < 19; ++i)
        *flags[i] = rows.at(18 + i).checked;
}

QList<int> FieldAttributes::displayList(const AttributeRows& rows, const QString& searchString)
{
    QList<int> shown;
    int kind = 1;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        // Read before the search test, so the kind still applies when the search hides the Allow
        // row. Allow must stay ahead of the rows that depend on it (positions 6 to 9); until it is
        // met the kind counts as 1, Anything.
        if (isVariable(row, "Allow") && row.popup)
            kind = row.popup->selected + 1;
        if (!AttributeTableModel::matchesSearch(row.search, searchString))
            continue;
        // Decimal precision shows for Dollar (2), Percent (3) and Multi-place decimal (6).
        if (isVariable(row, "Precision") && kind != 2 && kind != 3 && kind != 6)
            continue;
        // Kind 10 is Barcode library. It swaps Justification for Direction and adds the Barcode
        // row.
        if ((isVariable(row, "Barcode") || isVariable(row, "Direction")) && kind != 10)
            continue;
        if (isVariable(row, "Justification") && kind == 10)
            continue;
        shown.append(i);
    }
    return shown;
}

// Empty lines are kept, so a file ending in a line feed yields a last empty title.
QStringList FieldAttributes::readFieldNames(const QString& path)
{
    const std::optional<QByteArray> bytes = platform::readWholeFile(path);
    if (!bytes)
        return {};
    return QString::fromLatin1(*bytes).split(QLatin1Char('\n'));
}

FieldAttributesEditor::FieldAttributesEditor() : m_model(&FieldAttributes::displayList) {}

// Keeps a pointer to the field, which must stay alive until OK or Cancel. Rows and the open flag
// are set before the callback, so the window finds the model filled.
void FieldAttributesEditor::editAttributes(ZPRFormField& field)
{
    m_field = &field;
    m_model.setRows(FieldAttributes::buildRows(field, barcodeMenu ? barcodeMenu() : PopupValue()));
    m_open = true;
    if (opened)
        opened();
}

// Changes the row alone; the field gets the title on OK. The model is told because the value is
// set behind its back.
void FieldAttributesEditor::fieldNameMenuAction(const QString& title)
{
    if (m_model.rows().isEmpty())
        return;
    m_model.rows()[0].value = title;
    m_model.configurationChanged();
}

// The rows are written first because handleCancel drops the field pointer.
void FieldAttributesEditor::handleOK()
{
    if (m_field)
        FieldAttributes::editAttributesDone(*m_field, m_model.rows());
    handleCancel();
}

// State is cleared before the callback runs, so closed already sees an editor without a field.
void FieldAttributesEditor::handleCancel()
{
    m_open = false;
    m_field = nullptr;
    if (closed)
        closed();
}
