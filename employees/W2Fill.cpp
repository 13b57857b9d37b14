// The W-2 part of an employee's statement that comes from its state and local payroll items:
// box entries with their codes, state rows and local rows, and the further statements they need.
#include "base/ZPRUtilities.h"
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

// One box entry of the employee's statement: a payroll item and the total of his records of it.
struct BoxEntry {
    ZPRWQDPIMCode* item = nullptr;
    Decimal amount;
    bool retirement = false;
};

// The employee's box entries of one kind of records: each payroll item with a W-2 box that he
// has records of, in the order of its first record, with the total of those records. Items of
// one tax type stay entries of their own, each with its own code; box-12 items of one code make
// one entry, as the box has the code once.
template <class Records>
std::vector<BoxEntry> boxEntries(const Records& records, const ZPRWQDPIMCodeManager& items)
{
    struct Seen {
        qint64 id;
        qsizetype read;
        ZPRWQDPIMCode* item;
    };
    std::vector<Seen> seen;
    std::vector<ZPRWQDPIMCode*> order;
    std::vector<platform::RoundedSum> totals;
    for (const auto& record : records.items()) {
        const qint64 id = record.entry()->internalIndexAsInt;
        auto found = std::find_if(seen.begin(), seen.end(),
                                  [&](const Seen& s) { return s.id == id && s.read == record.read(); });
        if (found == seen.end()) {
            seen.push_back({id, record.read(), items.returnPIMItemForUniqueIdentifier(id, record.read())});
            found = seen.end() - 1;
        }
        ZPRWQDPIMCode* item = found->item;
        if (!item || item->box == 0)
            continue;
        const auto at = std::find(order.begin(), order.end(), item);
        if (at == order.end()) {
            order.push_back(item);
            totals.emplace_back();
            totals.back().add(record.returnValue(ZPRWQDItemRecord::Amount));
        } else {
            totals[size_t(at - order.begin())].add(record.returnValue(ZPRWQDItemRecord::Amount));
        }
    }
    std::vector<BoxEntry> entries;
    for (size_t i = 0; i < order.size(); ++i) {
        ZPRWQDPIMCode* item = order[i];
        const auto sameCode = std::find_if(entries.begin(), entries.end(), [&](const BoxEntry& e) {
            return item->box == 12 && e.item->box == 12 && e.item->code.compare(item->code, Qt::CaseInsensitive) == 0;
        });
        if (sameCode != entries.end()) {
            sameCode->amount = wqd::addRounded(sameCode->amount, totals[i].value());
            sameCode->retirement = sameCode->retirement || item->checkRetirement;
            item->usedForW2 = true;
            continue;
        }
        entries.push_back({item, totals[i].value(), item->checkRetirement});
    }
    return entries;
}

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

bool ZPRW2Statement::writeBoxEntry(ZPRWQDPIMCode& item, const Decimal& amount, bool retirement)
{
    item.usedForW2 = true;
    QString amountField, codeField;
    // An item that comes to nothing has no entry: no code stands without its amount.
    if (!amount.isZero()) {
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
            if (box14 >= kBox14Slots && !next())
                return false;
            amountField = QString::fromLatin1(kBox14Amounts[box14]);
            codeField = QString::fromLatin1(kBox14Codes[box14]);
            ++box14;
            break;
        default:
            break;
        }
    }
    if (!amountField.isEmpty())
        write(amountField, 0, c_ContentType_String, money(amount));
    if (!codeField.isEmpty())
        write(codeField, 0, c_ContentType_String, item.code);
    if (retirement)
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

    bool addedItemTaken = false;
    for (BoxEntry& entry : boxEntries(*this, *m_pimCodeManager)) {
        if (entry.item->pimIDTaxTypeAsInt == kPIMWithAddedItem && !addedItemTaken) {
            entry.amount = wqd::addRounded(entry.amount, returnTotalForPIMID(kPIMAdded, ZPRWQDItemRecord::Amount));
            addedItemTaken = true;
        }
        if (!statement.writeBoxEntry(*entry.item, entry.amount, entry.retirement))
            return nullptr;
    }
    return fillLines(statement, stateTaxes, localTaxes, eliManager) ? statement.page() : nullptr;
}

ZPRForm* ZPRWQDESIManager::fillLocalities(ZPRForm* page, qint64& matrixIndex, const QList<ZPRWQDPIMCode*>& localTaxes,
                                          const ZPRWQDELIManager& eliManager) const
{
    ZPRW2Statement statement(page, matrixIndex, reader());
    return fillLines(statement, {}, localTaxes, eliManager) ? statement.page() : nullptr;
}

// Each line of boxes 15 to 20 is one state's: a local row goes on the line of its own state, the
// first beside the state's amounts and each further one on a line of its own with the state's
// code and ID again. A local row of a state the employee has no state row of goes on a line of
// its own without a state. Two lines a statement; further lines go on the next statement.
bool ZPRWQDESIManager::fillLines(ZPRW2Statement& statement, const QList<ZPRWQDPIMCode*>& stateTaxes,
                                 const QList<ZPRWQDPIMCode*>& localTaxes, const ZPRWQDELIManager& eliManager) const
{
    struct Line {
        const ZPRWQDPIMCode* state = nullptr;
        bool stateAmounts = false;
        const ZPRWQDPIMCode* local = nullptr;
    };
    std::vector<const ZPRWQDPIMCode*> locals;
    for (const ZPRWQDPIMCode* tax : localTaxes)
        if (validLocalTax(*tax))
            locals.push_back(tax);
    std::vector<Line> lines;
    for (const ZPRWQDPIMCode* state : stateTaxes) {
        bool first = true;
        for (auto local = locals.begin(); local != locals.end();) {
            if ((*local)->stateAbbreviation.compare(state->stateAbbreviation, Qt::CaseInsensitive) != 0
                || state->stateAbbreviation.isEmpty()) {
                ++local;
                continue;
            }
            lines.push_back({state, first, *local});
            first = false;
            local = locals.erase(local);
        }
        if (first)
            lines.push_back({state, true, nullptr});
    }
    for (const ZPRWQDPIMCode* local : locals)
        lines.push_back({nullptr, false, local});

    const ZPRForm* firstPage = m_windowController ? m_windowController->returnFormAt(0) : nullptr;
    qint64 n = 1;
    for (const Line& line : lines) {
        if (n == 3) {
            if (!statement.next())
                return false;
            n = 1;
        }
        if (const ZPRWQDPIMCode* tax = line.state) {
            const QString prefix = n == 1 ? QStringLiteral("E1State") : QStringLiteral("E2State");
            statement.write(prefix, 0, c_ContentType_String, tax->stateAbbreviation);
            statement.write(prefix + QLatin1String("ID"), 0, c_ContentType_String, tax->accountNumber);
            if (line.stateAmounts) {
                statement.write(prefix + QLatin1String("Wages"), 0, c_ContentType_String,
                                money(returnTotalForPIMID(tax->pimIDTaxTypeAsInt, ZPRWQDItemRecord::TaxableWages)));
                statement.write(prefix + QLatin1String("Withheld"), 0, c_ContentType_String,
                                money(returnTotalForPIMID(tax->pimIDTaxTypeAsInt, ZPRWQDItemRecord::Amount)));
            }
        }
        if (const ZPRWQDPIMCode* tax = line.local) {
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
                            money(eliManager.returnTotalForInternalIndex(tax->uniqueIdentifierAsInt,
                                                                         ZPRWQDItemRecord::Amount)));
        }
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
    // The state items' entries stay: local entries take the slots after them.
    statement.box14 = countBox14Items(*page, matrixIndex);
    statement.box12 = countBox12Items(*page, matrixIndex);
    for (const BoxEntry& entry : boxEntries(*this, *m_pimCodeManager))
        if (!statement.writeBoxEntry(*entry.item, entry.amount, entry.retirement))
            return nullptr;
    return statement.page();
}
