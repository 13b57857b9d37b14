/*
 * Carries out an if-then-else rule for a form field or a drawn text. load() fills it from a record
 * and sets its owner, then resolveFieldNames() turns the stored names into field pointers; until
 * it has found the check field, run() does nothing. run() passes the outcome of checkHolds() to
 * implementRule(), which picks the then or else action and changes the owner, through copyField()
 * when another field's value is wanted. For saving, save() yields the column text and
 * writeRuleLine() puts it behind a tag.
 */
#include "field/ZPRRule.h"

#include "base/ZPRUtilities.h"
#include "field/FieldText.h"
#include "field/ZPRFormField.h"
#include "form/NameCompare.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"
#include "platform/SystemLog.h"

using platform::Decimal;

void ZPRRule::loadColumns(const QStringList& columns)
{
    QStringList padded = columns;
    ZPRUtilities::validateArray(padded, 8);
    fieldName = padded[1];
    fieldCheck = RecordColumns::toInt(padded[2]);
    checkAgainst = padded[3];
    thenAction = RecordColumns::toInt(padded[4]);
    thenString = padded[5];
    elseAction = RecordColumns::toInt(padded[6]);
    elseString = padded[7];
    disabled = false;
    adjustedDH = false;
    // A reloaded rule may name another source field, so the precision copyField() remembered is
    // dropped.
    decimalHandler = DecimalHandler{};
}

void ZPRRule::load(const QStringList& columns, ZPRFormField* owner)
{
    loadColumns(columns);
    fieldObject = owner;
    drawnTextObject = nullptr;
}

// Setting one owner pointer and clearing the other gives the rule a single owner, which
// implementRule() and save() rely on.
void ZPRRule::load(const QStringList& columns, RuleText* owner)
{
    loadColumns(columns);
    fieldObject = nullptr;
    drawnTextObject = owner;
}

QString ZPRRule::columnsText() const
{
    using RecordColumns::fromInt;
    return QStringList{fieldName, fromInt(fieldCheck), checkAgainst, fromInt(thenAction), thenString,
                       fromInt(elseAction), elseString}
        .join(QLatin1Char('\t'));
}

// An owner other than this rule's gets an empty text, which writeRuleLine() leaves out.
QString ZPRRule::save(ZPRFileObject&, const ZPRFormField* owner) const
{
    return owner && owner == fieldObject ? columnsText() : QString();
}

QString ZPRRule::save(ZPRFileObject&, const RuleText* owner) const
{
    return owner && owner == drawnTextObject ? columnsText() : QString();
}

void ZPRRule::writeRuleLine(ZPRFileObject& file, const QString& tag, const QStringList& answers)
{
    QString line = tag;
    bool any = false;
    for (const QString& answer : answers) {
        if (answer.isEmpty())
            continue;
        line += QLatin1Char('\t') + answer;
        any = true;
    }
    if (any)
        file.writeKVBLine(line);
}

// ---- Copying and binding ----

ZPRRule& ZPRRule::copy(const ZPRRule& other)
{
    // The pointers are copied too, so the copy acts on the same owner and fields until they are
    // bound anew. It starts enabled even if the other rule is disabled.
    fieldName = other.fieldName;
    fieldObject = other.fieldObject;
    drawnTextObject = other.drawnTextObject;
    checkObject = other.checkObject;
    fieldCheck = other.fieldCheck;
    thenAction = other.thenAction;
    elseAction = other.elseAction;
    thenString = other.thenString;
    elseString = other.elseString;
    thenObject = other.thenObject;
    elseObject = other.elseObject;
    checkAgainst = other.checkAgainst;
    disabled = false;
    return *this;
}

void ZPRRule::resolveFieldNames(const FieldList& fields)
{
    // Cleared first, so a name missing from the list leaves null and not an old pointer. The loop
    // runs to the end because one field can fill several roles; of fields with the same title, the
    // last wins.
    checkObject = thenObject = elseObject = nullptr;
    for (const auto& field : fields) {
        if (fieldName == field->originalTitle)
            checkObject = field.get();
        if (thenAction == c_RuleAction_CopyField && thenString == field->originalTitle)
            thenObject = field.get();
        if (elseAction == c_RuleAction_CopyField && elseString == field->originalTitle)
            elseObject = field.get();
    }
}

// ---- Running ----

namespace {

enum class KindGroup { Numeric, Text, Date, Other };

KindGroup kindGroup(qint32 allow)
{
    switch (allow) {
    case c_Allow_Dollar:
    case c_Allow_Percent:
    case c_Allow_Number:
    case c_Allow_MultiPlaceDecimal:
    case c_Allow_KansasNumber:
        return KindGroup::Numeric;
    case c_Allow_Anything:
    case c_Allow_2DBarcode:
    case c_Allow_BarcodeLibrary:
        return KindGroup::Text;
    case c_Allow_Date:
    case c_Allow_Y2KDate:
        return KindGroup::Date;
    default:
        return KindGroup::Other;
    }
}

} // namespace

// Needs a non-null checkObject, which run() ensures. The check field's allow type decides whether
// Equal compares numbers or text.
bool ZPRRule::checkHolds() const
{
    const QString tested = checkObject->returnContents();
    const double x = FieldText::leadingDouble(tested);
    const double y = FieldText::leadingDouble(checkAgainst);
    const KindGroup group = kindGroup(checkObject->returnAllow());
    switch (fieldCheck) {
    case c_RuleCheck_Equal:
        switch (group) {
        case KindGroup::Numeric: return x == y;
        case KindGroup::Text: return NameCompare::sameName(tested, checkAgainst);
        // An empty date passes whatever it is compared with; a full date never equals a long value.
        case KindGroup::Date: return tested.isEmpty() || (checkAgainst.size() <= 4 && NameCompare::sameName(tested, checkAgainst));
        case KindGroup::Other: return false;
        }
        return false;
    case c_RuleCheck_NotEqual:
        // Not the plain opposite of Equal: for a date this never holds, so the else action runs.
        return group == KindGroup::Numeric ? x != y : group == KindGroup::Text && !NameCompare::sameName(tested, checkAgainst);
    // Text is ordered by its number too: "10" is greater than "9", though comparing characters
    // would say otherwise.
    case c_RuleCheck_Greater: return group != KindGroup::Date && x > y;
    case c_RuleCheck_Less: return group != KindGroup::Date && x < y;
    case c_RuleCheck_Checked: return x == 1;
    case c_RuleCheck_Unchecked: return x == 0;
    default: return false;
    }
}

bool ZPRRule::run(const FieldList&, bool)
{
    if (disabled || !checkObject)
        return false;
    return implementRule(checkHolds());
}

// False comes back for the None action or a copy without a source or owner; every other action
// gives true, even when there is no owner to change.
bool ZPRRule::implementRule(bool holds)
{
    const qint32 action = holds ? thenAction : elseAction;
    switch (action) {
    case c_RuleAction_None:
        return false;
    case c_RuleAction_SetText:
        if (fieldObject)
            fieldObject->setContents(holds ? thenString : elseString, false);
        return true;
    case c_RuleAction_Hide:
    case c_RuleAction_Show: {
        const bool hide = action == c_RuleAction_Hide;
        if (fieldObject) {
            hide ? fieldObject->hideField() : fieldObject->showField();
            fieldObject->hiddenByRule = hide;
        } else if (drawnTextObject) {
            hide ? drawnTextObject->hideText() : drawnTextObject->showText();
        }
        return true;
    }
    case c_RuleAction_CopyField:
        return copyField(holds ? thenObject : elseObject);
    default:   // 3 (recalculate only) and numbers outside the table
        return true;
    }
}

bool ZPRRule::copyField(ZPRFormField* source)
{
    if (!source) {
        platform::systemLog(QStringLiteral("ruleFieldObject was nil"));
        return false;
    }
    if (!fieldObject) {
        platform::systemLog(QStringLiteral("fieldObject was nil"));
        return false;
    }
    ZPRFormField& owner = *fieldObject;
    const QString text = source->returnContents();
    const qint32 from = source->returnAllow();
    const qint32 to = owner.returnAllow();
    if ((from == c_Allow_Dollar || from == c_Allow_MultiPlaceDecimal) && to == c_Allow_Percent) {
        // The source's precision is taken on the first such copy and reused until the rule is
        // loaded again.
        if (from == c_Allow_MultiPlaceDecimal && !adjustedDH) {
            decimalHandler = DecimalHandler{int(source->precision())};
            adjustedDH = true;
        }
        // The source's amount enters at single precision, as the form files expect.
        const float amount = float(FieldText::leadingDouble(text));
        // The first rounding removes the noise of single precision before it is multiplied. With a
        // handler of 4 places, 0.0765 stays 0.0765 and becomes 7.65; an owner that drops cents
        // then gets 7.
        Decimal percent = decimalHandler.round(Decimal::zero() + Decimal::fromFloat(amount));
        percent = owner.applyCentsRules(decimalHandler.round(percent * Decimal::fromInt(100)));
        owner.setContents(QString::asprintf("%f", percent.toDouble()), false);
    } else if (from == c_Allow_Percent && to == c_Allow_MultiPlaceDecimal) {
        // A percent of 6.5 arrives as "0.065000", and setContents() then applies the owner's own
        // format.
        owner.setContents(QString::asprintf("%f", FieldText::leadingDouble(text) / 100.0), false);
    } else if (isDateAllow(from)) {
        // With equal masks the text is passed on unformatted. Otherwise it is read as a date and
        // written in the owner's format; a text that gives no date leaves the owner unchanged, yet
        // the copy still returns true.
        if (owner.formatting() == source->formatting())
            owner.setContents(text, true);
        else if (const std::optional<QDateTime> date = source->returnContentsAsDate())
            owner.setContentsAsDate(*date, false);
    } else {
        owner.setContents(text, false);
    }
    return true;
}
