// What a filled page hands to the filing and what it takes back from an archived one: the
// statement and employee counts of the filing header, the page's element lines of the filing
// contents, the restoring of values from an archived filing, the read-only state of an archived
// page, and the page's SSNs for the duplicate check.
#include "form/ZPRForm.h"

#include "base/ZPRUtilities.h"
#include "form/NameCompare.h"
#include "form/RecordColumns.h"

#include <algorithm>
#include <utility>

using NameCompare::nameIn;
using NameCompare::sameName;

namespace {

// The field's value as the counts read it: the text of its text control, or what it holds when
// it has none (a field the page draws itself), so that a count shown nowhere still counts.
QString shownText(const ZPRFormField& field) { return field.textField ? field.textField->text : field.contents; }

QString nameWithoutAsterisks(const ZPRFormField& field) { return QString(field.title).remove(QLatin1Char('*')); }

// A queueable page or one of category 5 files its plain fields, global variables aside, under
// the page's number.
bool numbersPlainFieldsByPage(const ZPRForm& page) { return page.pgvData.queueableReport || page.dcnData.category == 5; }

// The stored name as an archived filing gives it back: its element's Name, unescaped by the
// reader's XML parser.
QString archivedName(const ZPRFormField& field) { return ZPRUtilities::xmlCharactersOnly(field.originalTitle); }

// The employee-name rule shared by the statement count and the second count: the first "EName"
// or "ENameL" field of the page decides which of the two names counts.
template <class Counts>
void countEmployeeNames(const OwnedList<ZPRFormField>& fields, Counts counts)
{
    QString countedName;
    for (const auto& field : fields) {
        const QString name = nameWithoutAsterisks(*field);
        if (!nameIn(name, {QLatin1String("EName"), QLatin1String("ENameL")}))
            continue;
        if (countedName.isEmpty())
            countedName = name;
        if (sameName(name, countedName))
            counts(*field);
    }
}

} // namespace

// ---- Counts of the filing header ----

void ZPRForm::handleCounts(qint64& employeeCount, qint64& statementsCount) const
{
    if (dcnData.formType != c_FormType_W2 && dcnData.formType != c_FormType_1099) {
        for (const auto& field : formFields)
            if (sameName(field->title, QStringLiteral("NumEmps")))
                employeeCount = RecordColumns::toInt(shownText(*field));
        return;
    }
    for (const auto& field : formFields)
        if (sameName(nameWithoutAsterisks(*field), QStringLiteral("RecptName1")) && !shownText(*field).isEmpty())
            ++statementsCount;
    countEmployeeNames(formFields, [&](const ZPRFormField& field) {
        if (!shownText(field).isEmpty())
            ++statementsCount;
    });
}

void ZPRForm::handle1099Counts(qint64& employeeCount) const
{
    QString recipients[3];
    for (const auto& field : formFields)
        if (sameName(field->title, QStringLiteral("RecptName1")) && field->matrixIndex >= 0 && field->matrixIndex <= 2)
            recipients[field->matrixIndex] = field->returnContents();
    for (const QString& recipient : recipients)
        if (recipient.size() >= 4)
            ++employeeCount;
}

QString ZPRForm::handleW2Counts(qint64& employeeCount, const QString& nameToCompare) const
{
    // A W-2 page holds two statements: row 0 and the rows below it.
    struct Statement { QString firstName, lastName, ssn; };
    Statement statements[2];
    for (const auto& field : formFields) {
        Statement& statement = statements[field->matrixIndex == 0 ? 0 : 1];
        if (sameName(field->title, QStringLiteral("ENameF")))
            statement.firstName = field->returnContents();
        else if (sameName(field->title, QStringLiteral("ENameL")))
            statement.lastName = field->returnContents();
        else if (sameName(field->title, QStringLiteral("SSN")))
            statement.ssn = field->returnContents();
    }
    const QString first = statements[0].firstName + statements[0].lastName + statements[0].ssn;
    const QString second = statements[1].firstName + statements[1].lastName + statements[1].ssn;
    // A statement repeated from the end of the page before is the same employee.
    if (!sameName(first, nameToCompare) && first.size() >= 4)
        ++employeeCount;
    if (!sameName(second, first) && second.size() >= 4)
        ++employeeCount;
    return second;
}

void ZPRForm::handleCountsSecondSwipe(qint64& employeeCount) const
{
    countEmployeeNames(formFields, [&](const ZPRFormField& field) {
        const QString text = shownText(field);
        if (!text.isEmpty() && text != QLatin1String(" "))
            ++employeeCount;
    });
}

// ---- The page's part of the filing contents ----

void ZPRForm::addToBlock(const QString& text)
{
    body += QString(std::max<qint64>(indent, 0), QLatin1Char('\t')) + text + QLatin1Char('\r');
}

qint64 ZPRForm::getHighMatrixIndex() const
{
    qint64 highest = 0;
    for (const auto& field : formFields)
        highest = std::max(highest, field->matrixIndex);
    return highest > 0 ? highest + 1 : 0;
}

namespace {

// The filing's type of a recipient TIN by its shape: 1 EIN, 2 SSN, 3 ITIN; 0 for a shape that
// says neither (nine digits undashed), which keeps the type read.
int tinTypeOfShape(const QString& tin)
{
    const auto digitsAt = [&](std::initializer_list<qsizetype> dashes) {
        if (tin.size() != 10 + qsizetype(dashes.size()) - 1)
            return false;
        for (qsizetype i = 0; i < tin.size(); ++i) {
            const bool dash = std::find(dashes.begin(), dashes.end(), i) != dashes.end();
            if (dash ? tin[i] != QLatin1Char('-') : !tin[i].isDigit())
                return false;
        }
        return true;
    };
    if (digitsAt({2}))
        return 1;
    if (digitsAt({3, 6}))
        return tin.startsWith(QLatin1Char('9')) ? 3 : 2;
    return 0;
}

} // namespace

void ZPRForm::matchTinTypesToTINs()
{
    static const FoldedName tinName(QStringLiteral("RIN")), typeName(QStringLiteral("1099 TinType"));
    const FieldsAt types = fieldsNamed(typeName);
    if (types.isEmpty())
        return;
    for (const ZPRFormField* tin : fieldsNamed(tinName)) {
        const int shape = tinTypeOfShape(tin->returnContents().trimmed());
        if (shape == 0)
            continue;
        for (ZPRFormField* type : types)
            if (type->isMatrix() == tin->isMatrix() && type->matrixIndex == tin->matrixIndex
                && type->returnContents() != QString::number(shape))
                type->setContents(QString::number(shape), true);
    }
}

QString ZPRForm::efileForm(qint64 withIndent, QString withBody, qint64 previousMatrixCount, qint64 pageNum)
{
    // A TIN corrected by hand files under the type of the number it now is.
    matchTinTypesToTINs();
    indent = withIndent + 1;
    body = std::move(withBody);

    // Rows from the first empty employee or recipient name on hold nobody and are not filed.
    qint64 cutOff = 999;
    for (const auto& field : formFields)
        if (field->isMatrix() && field->fieldIsEmpty()
            && nameIn(field->originalTitle, {QLatin1String("enamel*"), QLatin1String("enamel"), QLatin1String("enamef*"),
                                             QLatin1String("enamef"), QLatin1String("RecptName1")})) {
            cutOff = field->matrixIndex;
            break;
        }

    const bool globalsAreSignificant = numbersPlainFieldsByPage(*this);
    for (const auto& field : formFields)
        if (!field->isMatrix() || field->matrixIndex < cutOff)
            addToBlock(ZPRUtilities::xmlLine(field->encodeContentsAsXML(previousMatrixCount, pageNum, globalsAreSignificant)));

    indent = withIndent;
    return std::exchange(body, QString());
}

// ---- Archived filings ----

void ZPRForm::fillFromArchive(const QStringList& names, const QStringList& itemNums, const QStringList& values)
{
    const bool globalsAreSignificant = numbersPlainFieldsByPage(*this);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i >= itemNums.size() || i >= values.size())
            continue;
        const QString& name = names.at(i);
        const QString& value = values.at(i);
        const qint64 row = qint64(RecordColumns::toInt(itemNums.at(i))) - 1;
        if (row == -1) {
            // Item number 0: a field outside a matrix, restored wherever its name appears.
            for (const auto& field : formFields)
                if (!field->isMatrix() && sameName(archivedName(*field), name))
                    field->fillFromArchive(value, true);
            continue;
        }
        // On a page that numbers its plain fields by the page, their item number is no row.
        bool restoredPlain = false;
        for (const auto& field : formFields)
            if (field->fieldActsLikeAMatrix(globalsAreSignificant) && sameName(archivedName(*field), name)) {
                field->fillFromArchive(value, true);
                restoredPlain = true;
            }
        if (restoredPlain)
            continue;
        for (const auto& field : formFields)
            if (field->matrixIndex == row && sameName(archivedName(*field), name)) {
                field->setContents(value, true);
                break;
            }
    }
}

void ZPRForm::markAsReadOnly()
{
    for (const auto& field : formFields)
        field->markAsReadOnly();
    readOnly = true;
}

void ZPRForm::downloadSSNs(QStringList& ssns) const
{
    for (const ZPRFormField* field : fieldsAt(nameIndex().ssnFields))
        ssns.append(field->returnContents());
}

void ZPRForm::downloadSSNs(std::vector<QStringView>& ssns, std::deque<QString>& made) const
{
    for (const ZPRFormField* field : fieldsAt(nameIndex().ssnFields)) {
        if (const QString* held = field->heldContents()) {
            ssns.emplace_back(*held);
        } else {
            made.push_back(field->returnContents());
            ssns.emplace_back(made.back());
        }
    }
}
