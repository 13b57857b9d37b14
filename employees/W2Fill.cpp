// The W-2 part of an employee's statement that comes from its state and local payroll items:
// box entries with their codes, state rows and local rows, and the further statements they need.
#include "app/base/ZPRUtilities.h"
#include "employees/ZPRW2Statement.h"
#include "employees/ZPRWQDEmployee.h"
#include "field/FieldKinds.h"
#include "form/NameCompare.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDFormSetHost.h"
#include "import/ZPRWQDSupport.h"
#include "platform/Presenter.h"

#include <algorithm>
#include <vector>

using platform::Decimal;

namespace {

QString money(const Decimal& amount) { return amount.toFixed(2); }

// The fields of box 12 and box 14 by slot: amount field, code field.
const char* const kBox12Amounts[] = {"12a2", "12b2", "12c2", "12d2"};
const char* const kBox12Codes[] = {"12a1", "12b1", "12c1", "12d1"};
const char* const kBox14Amounts[] = {"14a2", "14b2", "14c2"};
const char* const kBox14Codes[] = {"14a1", "14b1", "14c1"};

// The first slot whose code field (the row's first field of the code's title) is there and
// empty; the count of slots when none is. The row's own fields are looked through.
template <size_t N>
qint32 firstFreeSlot(const ZPRForm& page, qint64 row, const char* const (&codes)[N])
{
    const std::vector<ZPRFormField*>& fields = page.matrixRowFields(row);
    for (size_t i = 0; i < N; ++i) {
        const QLatin1String code(codes[i]);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const ZPRFormField* f) { return NameCompare::sameName(f->title, code); });
        if (field != fields.end() && (*field)->returnContents().isEmpty())
            return qint32(i);
    }
    return qint32(N);
}

constexpr qint64 kPIMWithAddedItem = 2019;
constexpr qint64 kPIMAdded = 1074;
constexpr qint64 kPIMLocalTitle = 2000;

} // namespace

void ZPRW2Statement::write(const QString& name, qint64 lengthCheck, qint32 contentType, const QString& value) const
{
    m_page->fillMatrixFromWQD(name, lengthCheck, contentType, ContentObject::text(value), m_row, false);
}

bool ZPRW2Statement::next()
{
    const ZPRFieldValues identity = m_page->cloneForW2(m_row);
    if (m_row == 0) {
        m_row = 1;
    } else {
        ZPRForm* added = m_reader ? m_reader->insertNewContinuationPage(*m_page, true) : nullptr;
        if (!added)
            return false;
        m_page = added;
        m_row = 0;
    }
    for (const ZPRFieldValue& entry : identity)
        write(entry.fieldName, -2, c_ContentType_String, entry.fieldValue);
    // The new statement's boxes are all free.
    box12 = 0;
    box14 = 0;
    ++m_moves;
    return true;
}

bool ZPRW2Statement::writeBoxEntry(ZPRWQDPIMCode& item, const Decimal& amount, bool skipZeroBox14)
{
    item.usedForW2 = true;
    QString amountField, codeField;
    switch (item.box) {
    case 8:
        amountField = QStringLiteral("Allocated Tips");
        break;
    case 10:
        amountField = QStringLiteral("Dependent Care Benefits");
        break;
    case 11:
        amountField = QStringLiteral("Nonqualified Plans");
        break;
    case 12:
        if (box12 >= kBox12Slots && !next())
            return false;
        amountField = QString::fromLatin1(kBox12Amounts[box12]);
        codeField = QString::fromLatin1(kBox12Codes[box12]);
        ++box12;
        break;
    case 14:
        if (skipZeroBox14 && amount.isZero())
            break;
        if (box14 >= kBox14Slots && !next())
            return false;
        amountField = QString::fromLatin1(kBox14Amounts[box14]);
        codeField = QString::fromLatin1(kBox14Codes[box14]);
        ++box14;
        break;
    default:
        break;
    }
    if (!amountField.isEmpty())
        write(amountField, 0, c_ContentType_String, money(amount));
    if (!codeField.isEmpty())
        write(codeField, 0, c_ContentType_String, item.code);
    if (item.checkRetirement)
        write(QStringLiteral("CB_RetirementPlan"), 0, c_ContentType_Checkbox_Value, ZPRUtilities::booleanToString(true));
    return true;
}

ZPRForm* ZPRWQDEmployee::fillW2(ZPRForm* page, const ZPRWQDPIMItems* pimItems, qint64& matrixIndex,
                                const ZPRDateObject& date, ZPRForm* firstForm)
{
    (void)firstForm;
    esiManager.setLogStuff(false);
    eliManager.setLogStuff(false);
    ZPRForm* answer = esiManager.fillW2(page, pimItems, matrixIndex, eliManager, date);
    if (answer)
        answer = eliManager.fillW2(answer, pimItems, matrixIndex);
    if (!answer) {
        platform::Presenter::shared().alert(
            QStringLiteral("W-2 Incomplete"),
            QStringLiteral("No page could be added for a further W-2 statement of %1; the employee's W-2 is incomplete.")
                .arg(fullName()),
            {QStringLiteral("OK")});
    }
    return answer;
}

ZPRForm* ZPRWQDESIManager::insertW2(ZPRForm* page, qint64& matrixIndex) const
{
    ZPRW2Statement statement(page, matrixIndex, reader());
    return statement.next() ? statement.page() : nullptr;
}

ZPRForm* ZPRWQDELIManager::insertW2(ZPRForm* page, qint64& matrixIndex) const
{
    ZPRW2Statement statement(page, matrixIndex, reader());
    return statement.next() ? statement.page() : nullptr;
}

bool ZPRWQDESIManager::validLocalTax(const ZPRWQDPIMCode& item) { return item.box == 0; }

ZPRForm* ZPRWQDESIManager::fillW2(ZPRForm* page, const ZPRWQDPIMItems*, qint64& matrixIndex,
                                  const ZPRWQDELIManager& eliManager, const ZPRDateObject&) const
{
    if (!page || !m_pimCodeManager)
        return page;
    QList<ZPRWQDPIMCode*> stateTaxes, localTaxes;
    countUniquePIMRecords(true, stateTaxes);
    eliManager.countUniquePIMRecords(true, localTaxes);
    m_pimCodeManager->clearUsedForW2();
    ZPRW2Statement statement(page, matrixIndex, reader());

    // A tax type's entry is settled at its first record: the usedForW2 marks its later records
    // would look at change only by its own entry.
    std::vector<qint64> seen;
    for (const ZPRWQDESI& record : m_items) {
        if (record.pimIDAsInt() == 0 || std::find(seen.begin(), seen.end(), record.pimIDAsInt()) != seen.end())
            continue;
        seen.push_back(record.pimIDAsInt());
        const QList<ZPRWQDPIMCode*> group = m_pimCodeManager->returnPIMItemsForPIMID(record.pimIDAsInt());
        ZPRWQDPIMCode* item = nullptr;
        Decimal amount;
        if (group.size() < 2) {
            item = m_pimCodeManager->returnPIMItemForPIMID(record.pimIDAsInt());
            if (!item || item->box == 0 || item->usedForW2)
                continue;
            amount = returnTotalForPIMID(record.pimIDAsInt(), ZPRWQDItemRecord::Amount);
        } else {
            for (const ZPRWQDPIMCode* member : group)
                if (member->box != 0 && !member->usedForW2)
                    amount = wqd::addRounded(amount, returnTotalForUniqueIdentifier(member->uniqueIdentifier,
                                                                                    ZPRWQDItemRecord::Amount));
            item = group.last();
        }
        if (record.pimIDAsInt() == kPIMWithAddedItem)
            amount = wqd::addRounded(amount, returnTotalForPIMID(kPIMAdded, ZPRWQDItemRecord::Amount));
        if (group.size() >= 2 && (item->box == 0 || item->usedForW2 || amount.isZero()))
            continue;
        if (!statement.writeBoxEntry(*item, amount, false))
            return nullptr;
    }

    // Two state rows per statement; the local rows go with the first statement of the state rows,
    // or the statements they need themselves.
    qint64 n = 1;
    bool localsWritten = false;
    for (qsizetype i = 0; i < stateTaxes.size(); ++i) {
        const ZPRWQDPIMCode& tax = *stateTaxes[i];
        const QString prefix = n == 1 ? QStringLiteral("E1State") : QStringLiteral("E2State");
        statement.write(prefix, 0, c_ContentType_String, tax.stateAbbreviation);
        statement.write(prefix + QLatin1String("ID"), 0, c_ContentType_String, tax.accountNumber);
        statement.write(prefix + QLatin1String("Wages"), 0, c_ContentType_String,
                        money(returnTotalForPIMID(tax.pimIDTaxTypeAsInt, ZPRWQDItemRecord::TaxableWages)));
        statement.write(prefix + QLatin1String("Withheld"), 0, c_ContentType_String,
                        money(returnTotalForPIMID(tax.pimIDTaxTypeAsInt, ZPRWQDItemRecord::Amount)));
        ++n;
        if (n == 3 && i + 1 < stateTaxes.size()) {
            const qint64 movesBefore = statement.moves();
            if (!localsWritten) {
                if (!fillLocalities(statement, localTaxes, eliManager))
                    return nullptr;
                localsWritten = true;
            }
            // Local rows that went on to statements of their own leave one with free state rows.
            if (statement.moves() == movesBefore && !statement.next())
                return nullptr;
            n = 1;
        }
    }
    if (!localsWritten && !fillLocalities(statement, localTaxes, eliManager))
        return nullptr;
    return statement.page();
}

ZPRForm* ZPRWQDESIManager::fillLocalities(ZPRForm* page, qint64& matrixIndex, const QList<ZPRWQDPIMCode*>& localTaxes,
                                          const ZPRWQDELIManager& eliManager) const
{
    ZPRW2Statement statement(page, matrixIndex, reader());
    return fillLocalities(statement, localTaxes, eliManager) ? statement.page() : nullptr;
}

bool ZPRWQDESIManager::fillLocalities(ZPRW2Statement& statement, const QList<ZPRWQDPIMCode*>& localTaxes,
                                      const ZPRWQDELIManager& eliManager) const
{
    qint64 n = 1;
    for (const ZPRWQDPIMCode* tax : localTaxes) {
        if (!validLocalTax(*tax))
            continue;
        // A statement has two local rows; further localities go on the next statement.
        if (n == 3) {
            if (!statement.next())
                return false;
            n = 1;
        }
        const ZPRForm* firstPage = m_windowController ? m_windowController->returnFormAt(0) : nullptr;
        statement.write(QStringLiteral("Form Code"), -1, c_ContentType_String,
                        firstPage ? firstPage->returnFormCode() : QString());
        QString locality = tax->w2Locality;
        if (tax->pimIDTaxTypeAsInt == kPIMLocalTitle || locality.isEmpty())
            locality = tax->title;
        locality.truncate(6);
        const QString prefix = n == 1 ? QStringLiteral("E1Local") : QStringLiteral("E2Local");
        statement.write(prefix, 0, c_ContentType_String, locality);
        statement.write(QStringLiteral("Locality Code"), 13, c_ContentType_String, locality);
        statement.write(prefix + QLatin1String("Wages"), 0, c_ContentType_String,
                        money(eliManager.returnTotalForInternalIndex(tax->uniqueIdentifierAsInt,
                                                                     ZPRWQDItemRecord::TaxableWages)));
        statement.write(prefix + QLatin1String("Withheld"), 0, c_ContentType_String,
                        money(eliManager.returnTotalForInternalIndex(tax->uniqueIdentifierAsInt, ZPRWQDItemRecord::Amount)));
        ++n;
    }
    return true;
}

qint32 ZPRWQDELIManager::countBox14Items(const ZPRForm& page, qint64 matrixIndex)
{
    return firstFreeSlot(page, matrixIndex, kBox14Codes);
}

qint32 ZPRWQDELIManager::countBox12Items(const ZPRForm& page, qint64 matrixIndex)
{
    return firstFreeSlot(page, matrixIndex, kBox12Codes);
}

ZPRForm* ZPRWQDELIManager::fillW2(ZPRForm* page, const ZPRWQDPIMItems*, qint64& matrixIndex) const
{
    if (!page || !m_pimCodeManager)
        return page;
    m_pimCodeManager->clearUsedForW2();
    if (m_items.empty())
        return page;
    ZPRW2Statement statement(page, matrixIndex, reader());
    statement.box14 = countBox14Items(*page, matrixIndex);
    // The state items' entries stay: local entries take the box-12 slots after them.
    statement.box12 = countBox12Items(*page, matrixIndex);
    for (const ZPRWQDELI& record : m_items) {
        if (record.pimIDAsInt() == 0 || m_pimCodeManager->returnPIMItemsForPIMID(record.pimIDAsInt()).size() >= 2)
            continue;
        ZPRWQDPIMCode* item = m_pimCodeManager->returnPIMItemForPIMID(record.pimIDAsInt());
        if (!item || item->box == 0 || item->usedForW2)
            continue;
        if (!statement.writeBoxEntry(*item, returnTotalForPIMID(record.pimIDAsInt(), ZPRWQDItemRecord::Amount), true))
            return nullptr;
    }
    return statement.page();
}
