// Values that come into a page from outside it and values it hands to other pages: payroll data
// by field name, matrix row and payroll item, account IDs, page numbers, clones of whole pages and
// the statements of W-2 and 1099 sets. The page never formats a value itself: every write goes
// through the field's own fill or setter.
#include "form/ZPRForm.h"

#include "base/ZPRDateObject.h"
#include "form/NameCompare.h"
#include "form/PayrollDataSources.h"
#include "form/RecordColumns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

using NameCompare::nameIn;
using NameCompare::sameName;

namespace {

// Which of its two names a field is measured by; the prefix is always taken of the stored name.
enum class Measured { Title, StoredName };

// The matching rule of payroll-data fills. lengthCheck 0: the measured name equals the name;
// -1: it is at least as long as the name and the stored name begins with the name; n > 0: it has
// at least n characters and the first n of the stored name are the name; -2: the stored name
// equals the name, for the matrix fill only. Any other negative value matches nothing.
bool nameMatches(const ZPRFormField& field, const QString& name, qint64 lengthCheck, Measured measured,
                 bool exactStoredName = false)
{
    const QString& measuredName = measured == Measured::Title ? field.title : field.originalTitle;
    if (lengthCheck == 0)
        return sameName(measuredName, name);
    if (lengthCheck == -2)
        return exactStoredName && sameName(field.originalTitle, name);
    const qint64 length = lengthCheck == -1 ? name.size() : lengthCheck;
    return length > 0 && measuredName.size() >= length && sameName(QStringView(field.originalTitle).left(length), name);
}

// The SSN of a matrix row may be shown in several places; any other name fills one field.
bool fillsEveryMatch(const QString& name) { return sameName(name, QLatin1String("SSN")); }

// The names of one W-2 statement, in the order the extra W-2 pages take them.
const std::array<QLatin1String, 12> kW2StatementNames = {
    QLatin1String("SSN*"), QLatin1String("ENameF*"), QLatin1String("MI*"), QLatin1String("ENameL*"),
    QLatin1String("Name Suffix*"), QLatin1String("EAddress1*"), QLatin1String("EAddress2*"), QLatin1String("ECity*"),
    QLatin1String("EState*"), QLatin1String("EZip*[xxxxx00000]"), QLatin1String("EZipcode_dash*"),
    QLatin1String("EZip*[000000xxxx]"),
};

QString withoutAsterisks(QString name) { return name.remove(QLatin1Char('*')); }

} // namespace

// ---- Fills by name ----

void ZPRForm::fillFromWQD(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject)
{
    if (contentType == c_ContentType_String && contentObject.isNull())
        return;
    for (const auto& field : formFields)
        if (nameMatches(*field, name, lengthCheck, Measured::Title) && !field->isMatrix()
            && field->returnFieldType() != c_FieldType_StaticText)
            field->fillFromWQD(contentType, contentObject, lengthCheck);
}

void ZPRForm::fillFromWQD(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject,
                          qint64 index, bool useOrigninalTitle)
{
    const Measured measured = useOrigninalTitle ? Measured::StoredName : Measured::Title;
    qint64 count = 0;
    for (const auto& field : formFields) {
        if (field->isMatrix() || !nameMatches(*field, name, lengthCheck, measured))
            continue;
        if (count++ == index) {
            field->fillFromWQD(contentType, contentObject, lengthCheck);
            return;
        }
    }
}

void ZPRForm::fillFromWQDClone(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject)
{
    for (const auto& field : formFields)
        if (!field->isMatrix() && nameMatches(*field, name, lengthCheck, Measured::StoredName))
            field->fillFromWQDClone(contentType, contentObject, lengthCheck);
}

bool ZPRForm::fillMatrixFromWQD(const QString& name, qint64 lengthCheck, qint32 contentType,
                                const ContentObject& contentObject, qint64 matrixIndex, bool)
{
    const MatrixRows& matrix = matrixRows();
    if (matrixIndex == matrix.rows) {
        matrixFull = true;
        return true;
    }
    if (matrixIndex < 0 || matrixIndex > matrix.rows)
        return false;
    const bool everyMatch = fillsEveryMatch(name);
    for (ZPRFormField* field : matrix.byRow[size_t(matrixIndex)]) {
        if (!nameMatches(*field, name, lengthCheck, Measured::Title, true))
            continue;
        field->fillFromWQD(contentType, contentObject, lengthCheck);
        if (!everyMatch)
            break;
    }
    return false;
}

const std::vector<ZPRFormField*>& ZPRForm::matrixRowFields(qint64 matrixIndex) const
{
    static const std::vector<ZPRFormField*> none;
    const MatrixRows& matrix = matrixRows();
    return matrixIndex >= 0 && matrixIndex < matrix.rows ? matrix.byRow[size_t(matrixIndex)] : none;
}

void ZPRForm::matrixFillPlaces(const std::vector<ZPRFormField*>& rowFields, const QString& name, qint64 lengthCheck,
                               std::vector<quint16>& places)
{
    places.clear();
    const bool everyMatch = fillsEveryMatch(name);
    for (size_t i = 0; i < rowFields.size() && i <= 0xFFFF; ++i) {
        if (!nameMatches(*rowFields[i], name, lengthCheck, Measured::Title, true))
            continue;
        places.push_back(quint16(i));
        if (!everyMatch)
            break;
    }
}

void ZPRForm::fillFromWQDByPIM(const QString& name, qint64 lengthCheck, const QString& pimID, qint32 contentType,
                               const ContentObject& contentObject)
{
    for (const auto& field : formFields)
        if (nameMatches(*field, name, lengthCheck, Measured::Title) && field->pimID() == pimID)
            field->fillFromWQD(contentType, contentObject, 0);
}

// ---- Fills by payroll item ----

bool ZPRForm::pimAppearsInNameMatching(qint64 pimID) const
{
    return payrollDataLink && payrollDataLink->pimAppearsInNameMatching(pimID);
}

void ZPRForm::fillELIPIMs(const ZPREmployeeItemSums& employeesManager, const ZPRStateItemRates& csiManager,
                          const ZPRLocalItemRates& cliManager, const ZPRDateObject& dateObject)
{
    for (const auto& field : formFields) {
        if (field->isMatrix())
            continue;
        const qint64 pim = RecordColumns::toInt(field->pimID());
        if (pim == 0)
            continue;
        // The kind of a local-tax field is told by a word of its stored name, with its leading space.
        const QString& name = field->originalTitle;
        const bool rate = name.contains(QLatin1String(" rate")) || name.contains(QLatin1String(" Rate"));
        const bool payment = name.contains(QLatin1String(" payment")) || name.contains(QLatin1String(" Payment"));
        const bool wages = name.contains(QLatin1String(" wages")) || name.contains(QLatin1String(" Wages"));
        const bool localItem = (pim >= 2000 && pim <= 2999) || (pim >= 5000 && pim <= 5999);
        if (payment || !localItem || pimAppearsInNameMatching(pim))
            continue;

        std::optional<platform::Decimal> value;
        if (wages) {
            value = employeesManager.returnELIWages(dateObject, pim);
            if (!value)
                value = employeesManager.returnESIWages(dateObject, pim);
        } else if (rate) {
            value = csiManager.returnCSIRate(pim);
            if (!value)
                value = cliManager.returnCLIRate(pim);
        } else {
            value = employeesManager.returnELITotal(dateObject, pim);
            if (!value)
                value = employeesManager.returnESITotal(dateObject, pim);
        }
        if (value)
            field->fillFromWQD(c_ContentType_Decimal, ContentObject::decimal(*value), 0);
    }
}

// ---- Account IDs and page numbers ----

void ZPRForm::fillIDs(ZPRPayrollDataLink* wqdSupport)
{
    if (!wqdSupport)
        return;
    for (const auto& field : formFields) {
        const QString& title = field->title;
        std::optional<QString> id;
        if (title.size() == 3 && title.front() == QLatin1Char('1'))
            id = wqdSupport->returnWithholdingID(title.mid(1));
        else if (title.size() == 10 && sameName(title.left(8), QStringLiteral("StateID1")))
            id = wqdSupport->returnWithholdingID(title.right(2));
        else if (title.size() == 11 && sameName(title.left(9), QStringLiteral("StateUID1")))
            id = wqdSupport->returnUnemploymentID(title.right(2));
        else if (sameName(title, QStringLiteral("TCD Account Number")))
            id = wqdSupport->returnAccountID(2, QStringLiteral("5056"));
        // An empty answer is written too: a field never keeps an ID the reader no longer knows.
        if (id)
            field->fillFromWQD(c_ContentType_String, ContentObject::text(*id), 0);
    }
}

void ZPRForm::updatePageNumbers(qint64 pageNumber, qint64 maxPages)
{
    // The window asks every page after each page it adds: the names are read in place, and only
    // a title whose first letter is an M or a P is compared further.
    const auto startsWith = [](const QString& title, QLatin1String name) {
        return title.size() >= name.size() && (title.front().unicode() | 0x20) == (name.front().unicode() | 0x20)
               && title.startsWith(name, Qt::CaseInsensitive);
    };
    bool written = false;
    for (const auto& field : formFields) {
        std::optional<qint64> number;
        if (startsWith(field->title, QLatin1String("Max Pages")))
            number = maxPages;
        else if (startsWith(field->title, QLatin1String("Page Number")))
            number = pageNumber;
        if (number) {
            field->fillFromWQD(c_ContentType_String, ContentObject::text(QString::number(*number)), 0);
            written = true;
        }
    }
    if (written)
        for (const auto& field : formFields)
            field->calculate();
}

// ---- Clones ----

namespace {

// Where each field of one layout copies to on a page of another (mostly the same) layout: the
// target's plain fields of its stored name, in page order, as fillFromWQDClone finds them. A fill
// clones thousands of pages of one page file, whose layouts share their name indexes: the copies
// are found once per pair of layouts.
struct CloneCopies {
    std::shared_ptr<const ZPRForm::NameIndex> from, to;
    std::vector<qint32> sources;                 // the source positions that copy somewhere
    std::vector<std::vector<qint32>> targets;    // and, for each, the target's positions
};

const CloneCopies& cloneCopies(const std::shared_ptr<const ZPRForm::NameIndex>& from,
                               const std::shared_ptr<const ZPRForm::NameIndex>& to)
{
    thread_local CloneCopies kept;
    if (kept.from == from && kept.to == to)
        return kept;
    CloneCopies made{from, to, {}, {}};
    for (qsizetype i = 0; i < from->originalTitles.size(); ++i) {
        const auto found = to->byName.constFind(NameCompare::foldedKey(from->originalTitles[i]));
        if (found == to->byName.cend())
            continue;
        std::vector<qint32> plain;
        for (const qint32 position : *found)
            if (to->rows[position] < 0)
                plain.push_back(position);
        if (plain.empty())
            continue;
        made.sources.push_back(qint32(i));
        made.targets.push_back(std::move(plain));
    }
    kept = std::move(made);
    return kept;
}

} // namespace

void ZPRForm::clone(ZPRForm& target) const
{
    // Each of this page's fields fills the target's plain fields of its stored name, in page
    // order, as fillFromWQDClone does; the places come from the two pages' name indexes.
    nameIndex();
    target.nameIndex();
    const std::shared_ptr<const NameIndex> from = m_nameIndex.index, to = target.m_nameIndex.index;
    const CloneCopies& copies = cloneCopies(from, to);
    for (size_t k = 0; k < copies.sources.size(); ++k) {
        const QString contents = formFields[size_t(copies.sources[k])]->returnContents();
        if (contents.isEmpty())
            continue;
        const ContentObject content = ContentObject::text(contents);
        for (const qint32 position : copies.targets[k])
            target.formFields[size_t(position)]->fillFromWQDClone(c_ContentType_String, content, 0);
    }
}

std::vector<ZPRFormField*> ZPRForm::fieldsTitledFrom(const QString& prefix) const
{
    nameIndex();
    const std::shared_ptr<const NameIndex> index = m_nameIndex.index;
    // The places of the last few prefixes asked for, each for the layout it was looked for in.
    struct Places {
        std::shared_ptr<const NameIndex> index;
        QString prefix;
        std::vector<qint32> positions;
    };
    thread_local std::vector<Places> kept;
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const Places& p) { return p.index == index && p.prefix == prefix; });
    if (found == kept.end()) {
        Places made{index, prefix, {}};
        for (qsizetype i = 0; i < index->titles.size(); ++i) {
            const QString& title = index->titles[i];
            if (title.size() >= prefix.size()
                && QStringView(title).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0)
                made.positions.push_back(qint32(i));
        }
        if (kept.size() == 8)
            kept.erase(kept.begin());
        kept.push_back(std::move(made));
        found = kept.end() - 1;
    }
    std::vector<ZPRFormField*> fields;
    fields.reserve(found->positions.size());
    for (const qint32 position : found->positions)
        fields.push_back(formFields[size_t(position)].get());
    return fields;
}

ZPRFieldValues ZPRForm::cloneForW2(qint64 row) const
{
    ZPRFieldValues statement;
    for (const QLatin1String name : kW2StatementNames) {
        QString value = QStringLiteral("");
        for (const auto& field : formFields)
            if (field->matrixIndex == row && field->originalTitle.compare(name, Qt::CaseInsensitive) == 0) {
                value = field->returnContents();
                break;
            }
        statement.append({QString(name), value});
    }
    return statement;
}

void ZPRForm::cloneForW3(ZPRForm& target) const
{
    for (const auto& field : formFields)
        target.fillFromWQDClone(withoutAsterisks(field->originalTitle), 0, c_ContentType_String,
                                ContentObject::text(field->returnContents()));
}

void ZPRForm::cloneFromArrayOnePerPage(const ZPRFieldValues& values, qint32 maskOption)
{
    for (const ZPRFieldValue& entry : values) {
        QString name = withoutAsterisks(entry.fieldName);
        if (nameIn(name, {QLatin1String("CAddress"), QLatin1String("CAddress11")}))
            name = QStringLiteral("CAddress1");
        else if (sameName(name, QStringLiteral("CAddress21")))
            name = QStringLiteral("CAddress2");
        QString value = entry.fieldValue;
        // Masked copies show only the last four digits; a shorter number is shown whole.
        if (sameName(name, QStringLiteral("SSN")) && (maskOption == 1 || maskOption == 2))
            value = (maskOption == 1 ? QStringLiteral("***-**-") : QStringLiteral("XXX-XX-")) + value.right(4);
        for (const auto& field : formFields)
            if (sameName(field->originalTitle, name))
                field->setContents(value, false);
    }
}

void ZPRForm::cloneFromArrayFourPerPage(const ZPRFieldValues& values, qint64 indexOnPage, bool removeAsterisks)
{
    for (const ZPRFieldValue& entry : values) {
        const QString name = removeAsterisks ? withoutAsterisks(entry.fieldName) : entry.fieldName;
        qint64 occurrence = 0;
        for (const auto& field : formFields) {
            if (!sameName(field->originalTitle, name))
                continue;
            if (!field->isMatrix() || occurrence++ == indexOnPage)
                field->setContents(entry.fieldValue, false);
        }
    }
}

// ---- Values handed to others ----

QList<ZPRFieldValues> ZPRForm::returnFormFieldsAsArray() const
{
    QList<ZPRFieldValues> rows;
    ZPRFieldValues group;
    qint64 highestRow = 0;
    for (const auto& field : formFields) {
        if (field->matrixIndex > highestRow) {
            rows.append(group);
            highestRow = field->matrixIndex;
            if (!emptyMatrix(highestRow))   // true when the row holds data
                return rows;
            group.clear();
        }
        QString name = field->originalTitle;
        if (!field->isMatrix()
            && !nameIn(name, {QLatin1String("PayerAddress1"), QLatin1String("PayerName1"), QLatin1String("CAddress1")}))
            name.remove(QLatin1Char('1'));
        group.append({name, field->returnContents()});
    }
    if (!group.isEmpty())
        rows.append(group);
    return rows;
}

void ZPRForm::returnStateList(QStringList& states) const
{
    for (const auto& field : formFields) {
        if (!nameIn(field->originalTitle, {QLatin1String("E1State*"), QLatin1String("E2State*")}))
            continue;
        const QString state = field->returnContents();
        if (!state.isEmpty() && !states.contains(state, Qt::CaseInsensitive))
            states.append(state);
    }
}

QStringList ZPRForm::returnPIMIDsMatrixFields() const
{
    QStringList items;
    for (const auto& field : formFields)
        if (field->isMatrix() && field->matrixIndex == 0 && !field->pimID().isEmpty()
            && RecordColumns::toInt(field->pimID()) != 0)
            items.append(field->title + QLatin1Char('\t') + field->pimID());
    return items;
}

qint64 ZPRForm::maxMatrixCount() const
{
    return matrixRows().rows;
}

const ZPRForm::MatrixRows& ZPRForm::matrixRows() const
{
    // Only matrix columns count: a plain field whose record says one row makes no row to fill, so
    // a page without matrix columns is full at row 0.
    if (m_matrixRows.fields != formFields.data() || m_matrixRows.count != formFields.size()) {
        qint64 rows = 0;
        for (const auto& field : formFields)
            if (field->isMatrix())
                rows = std::max(rows, field->getRowCount());
        m_matrixRows = {formFields.data(), formFields.size(), rows,
                        std::vector<std::vector<ZPRFormField*>>(size_t(rows))};
        for (const auto& field : formFields)
            if (field->isMatrix() && field->matrixIndex >= 0 && field->matrixIndex < rows)
                m_matrixRows.byRow[size_t(field->matrixIndex)].push_back(field.get());
        if (rows >= 2 && (formIsAW2() || formIsA1099())) {
            std::map<QString, std::vector<const ZPRFormField*>> byName;
            for (const auto& field : formFields)
                if (!field->isMatrix())
                    byName[field->originalTitle.toLower()].push_back(field.get());
            for (auto& [name, fields] : byName) {
                if (qint64(fields.size()) != rows)
                    continue;
                std::stable_sort(fields.begin(), fields.end(), [](const ZPRFormField* a, const ZPRFormField* b) {
                    return a->top != b->top ? a->top < b->top : a->left() < b->left();
                });
                for (qint64 row = 0; row < rows; ++row)
                    m_matrixRows.statementRow[fields[size_t(row)]] = row;
            }
        }
    }
    return m_matrixRows;
}

bool ZPRForm::fieldInUnusedStatement(const ZPRFormField& field) const
{
    return !loading && fieldInUnusedStatementPlace(field);
}

bool ZPRForm::fieldInUnusedStatementPlace(const ZPRFormField& field) const
{
    if (!(formIsAW2() || formIsA1099()))
        return false;
    const MatrixRows& matrix = matrixRows();
    if (matrix.rows < 2)
        return false;
    qint64 row = -1;
    if (field.isMatrix()) {
        row = field.matrixIndex;
    } else if (const auto found = matrix.statementRow.find(&field); found != matrix.statementRow.end()) {
        row = found->second;
    }
    if (row < 0 || row >= matrix.rows || matrixRowHasText(row))
        return false;
    for (qint64 other = 0; other < matrix.rows; ++other)
        if (matrixRowHasText(other))
            return true;
    return false;
}
