/*
 * Finds what a user typed into the statements of a form set and puts box 12 and box 14 entries
 * back after the pages were filled anew. entriesOf() reads the entries by SSN, typed() subtracts
 * the filled ones from those shown, and the rest splits in two: corrections() names entries whose
 * code was filled too, while place() writes the others into free slots and names those that found
 * none. otherTyped() lists typed fields outside these slots, which are reported but not put back.
 * Visible pages alone are read or written.
 */
#include "window/W2TypedEntries.h"

#include "field/ZPRFormField.h"
#include "form/NameCompare.h"
#include "form/ZPRForm.h"

#include <algorithm>

namespace {

using Entry = W2TypedEntries::Entry;

// The slots of box 12 and box 14: code field, amount field.
struct Slot {
    int box;
    QLatin1String code, amount;
};
// Four slots for box 12 and three for box 14 on each statement; place() tries them in this order.
const Slot kSlots[] = {
    {12, QLatin1String("12a1"), QLatin1String("12a2")}, {12, QLatin1String("12b1"), QLatin1String("12b2")},
    {12, QLatin1String("12c1"), QLatin1String("12c2")}, {12, QLatin1String("12d1"), QLatin1String("12d2")},
    {14, QLatin1String("14a1"), QLatin1String("14a2")}, {14, QLatin1String("14b1"), QLatin1String("14b2")},
    {14, QLatin1String("14c1"), QLatin1String("14c2")},
};
constexpr size_t kSlotCount = std::size(kSlots);

// One statement of a page: its SSN's digits and its slots' fields (none where the page lacks one).
struct Statement {
    QString ssn;
    // Index s here belongs to kSlots[s]. The fields are the pages' own, so a Statement must not
    // outlive them.
    ZPRFormField* code[kSlotCount] = {};
    ZPRFormField* amount[kSlotCount] = {};
};

// Calls `visit` for rows 0 and 1 of each visible page, in page order. A row whose SSN holds no
// digit is passed over, since its entries could not be matched to anyone. An employee with two
// statements is visited twice under the same SSN.
template <class Visit>
void forEachStatement(const ZPRFormArray& pages, qint64 maxPages, Visit&& visit)
{
    const qint64 shown = std::min<qint64>(maxPages, pages.size());
    for (qint64 p = 0; p < shown; ++p)
        for (const qint64 row : {0, 1}) {
            Statement statement;
            for (ZPRFormField* field : pages[p]->matrixRowFields(row)) {
                if (NameCompare::sameName(field->title, QLatin1String("SSN"))) {
                    // Only digits are kept, so 123-45-6789 and 123456789 give the same key.
                    for (const QChar c : field->returnContents())
                        if (c.isDigit())
                            statement.ssn.append(c);
                    continue;
                }
                for (size_t s = 0; s < kSlotCount; ++s) {
                    if (NameCompare::sameName(field->title, kSlots[s].code))
                        statement.code[s] = field;
                    else if (NameCompare::sameName(field->title, kSlots[s].amount))
                        statement.amount[s] = field;
                }
            }
            if (!statement.ssn.isEmpty())
                visit(statement);
        }
}

bool isSlotField(const ZPRFormField& field)
{
    // These fields are left out of otherTyped(), because typed() already finds their changes by
    // comparing entries.
    return std::any_of(std::begin(kSlots), std::end(kSlots), [&](const Slot& slot) {
        return NameCompare::sameName(field.title, slot.code) || NameCompare::sameName(field.title, slot.amount);
    });
}

// The statement's boxes as the clerk knows them from the printed W-2 or 1099, by the fields' names.
QString boxOf(const QString& title)
{
    static const std::pair<QLatin1String, QLatin1String> kBoxes[] = {
        {QLatin1String("SSN"), QLatin1String("box a")},
        {QLatin1String("EmployeeID"), QLatin1String("box d")},
        {QLatin1String("ENameF"), QLatin1String("box e")},
        {QLatin1String("MI"), QLatin1String("box e")},
        {QLatin1String("ENameL"), QLatin1String("box e")},
        {QLatin1String("Name Suffix"), QLatin1String("box e")},
        {QLatin1String("EAddress1"), QLatin1String("box f")},
        {QLatin1String("EAddress2"), QLatin1String("box f")},
        {QLatin1String("ECity"), QLatin1String("box f")},
        {QLatin1String("EState"), QLatin1String("box f")},
        {QLatin1String("EZip"), QLatin1String("box f")},
        {QLatin1String("Federal Wages"), QLatin1String("box 1")},
        {QLatin1String("Federal Withheld"), QLatin1String("box 2")},
        {QLatin1String("SS Wages"), QLatin1String("box 3")},
        {QLatin1String("SS Withheld"), QLatin1String("box 4")},
        {QLatin1String("Medi Wages"), QLatin1String("box 5")},
        {QLatin1String("Medi Withheld"), QLatin1String("box 6")},
        {QLatin1String("SS Tips"), QLatin1String("box 7")},
        {QLatin1String("Allocated Tips"), QLatin1String("box 8")},
        {QLatin1String("Dependent Care Benefits"), QLatin1String("box 10")},
        {QLatin1String("Nonqualified Plans"), QLatin1String("box 11")},
        {QLatin1String("CB_Statutory_Employee"), QLatin1String("box 13")},
        {QLatin1String("CB_RetirementPlan"), QLatin1String("box 13")},
        {QLatin1String("CB_3rdSickPay"), QLatin1String("box 13")},
        // The recipient's statements of a 1099 set.
        {QLatin1String("RIN"), QLatin1String("recipient's TIN")},
        {QLatin1String("1099 TinType"), QLatin1String("TIN type")},
        {QLatin1String("RecptName1"), QLatin1String("recipient's name")},
        {QLatin1String("RecptAddress1"), QLatin1String("street address")},
        {QLatin1String("RecptAddress2"), QLatin1String("street address")},
        {QLatin1String("RecptCity"), QLatin1String("city or town")},
        {QLatin1String("RecptState"), QLatin1String("state")},
        {QLatin1String("RecptZip"), QLatin1String("ZIP code")},
        {QLatin1String("RecptForeignState"), QLatin1String("province")},
        {QLatin1String("RecptCountryCode"), QLatin1String("country")},
        {QLatin1String("RecptForeignZip"), QLatin1String("postal code")},
        {QLatin1String("RecptNumber"), QLatin1String("account number")},
        {QLatin1String("CB_2nd TIN"), QLatin1String("2nd TIN not.")},
        {QLatin1String("CB_FATCA"), QLatin1String("FATCA filing requirement")},
        {QLatin1String("NEC Nonemployee"), QLatin1String("box 1")},
        {QLatin1String("NEC Golden Parachute"), QLatin1String("box 3")},
        {QLatin1String("NEC Federal Withheld"), QLatin1String("box 4")},
        {QLatin1String("Misc Rents"), QLatin1String("box 1")},
        {QLatin1String("Misc Royalties"), QLatin1String("box 2")},
        {QLatin1String("Misc Other Income"), QLatin1String("box 3")},
        {QLatin1String("Misc Federal Withheld"), QLatin1String("box 4")},
    };
    for (const auto& [name, box] : kBoxes)
        if (NameCompare::sameName(title, name))
            return box;
    // A state or local line: E1State ... E2LocalWithheld.
    static const std::pair<QLatin1String, QLatin1String> kLines[] = {
        {QLatin1String("StateWithheld"), QLatin1String("box 17")}, {QLatin1String("StateWages"), QLatin1String("box 16")},
        {QLatin1String("StateID"), QLatin1String("box 15")},       {QLatin1String("State"), QLatin1String("box 15")},
        {QLatin1String("LocalWithheld"), QLatin1String("box 19")}, {QLatin1String("LocalWages"), QLatin1String("box 18")},
        {QLatin1String("Local"), QLatin1String("box 20")},
    };
    // E1StateWages loses its first two characters and is looked up as StateWages, which gives box
    // 16; the digit test keeps names such as EState out of this branch.
    if (title.size() > 2 && title.startsWith(QLatin1Char('E')) && title[1].isDigit())
        for (const auto& [name, box] : kLines)
            if (NameCompare::sameName(title.mid(2), name))
                return box;
    // A field in neither table is told by its own name, so no typed value goes unmentioned.
    return title;
}

// A slot the page lacks reads as empty, just like a blank one; code that writes must test the
// pointer itself.
QString contentsOf(const ZPRFormField* field) { return field ? field->returnContents().trimmed() : QString(); }

QString told(const QString& ssn, const Entry& entry)
{
    // Gives, for example, "123456789: box 12 D 500.00". Code and amount go in with one arg() call,
    // so a percent sign and digit typed in the code are not taken for a place marker. Trimming
    // drops the blank left by an empty amount.
    return QStringLiteral("%1: box %2 %3 %4").arg(ssn).arg(entry.box).arg(entry.code, entry.amount).trimmed();
}

// Compares box and code without regard to case or amount: with D 500.00 filled in box 12, an entry
// d 600.00 counts as held. An amount without a code is never held, so two such amounts do not
// clash.
bool holdsCode(const QList<Entry>& entries, const Entry& entry)
{
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.box == entry.box && !e.code.isEmpty() && e.code.compare(entry.code, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// Statements of one SSN are joined into one list. A slot counts as an entry when either its code
// or its amount is filled, so half-typed ones are kept as well.
W2TypedEntries::BySSN W2TypedEntries::entriesOf(const ZPRFormArray& pages, qint64 maxPages)
{
    BySSN entries;
    forEachStatement(pages, maxPages, [&](const Statement& statement) {
        QList<Entry>& list = entries[statement.ssn];
        for (size_t s = 0; s < kSlotCount; ++s) {
            Entry entry{kSlots[s].box, contentsOf(statement.code[s]), contentsOf(statement.amount[s])};
            if (!entry.code.isEmpty() || !entry.amount.isEmpty())
                list.append(entry);
        }
    });
    return entries;
}

// With D 500.00 filled, and D 500.00 and E 20.00 shown, only E 20.00 is typed. A filled entry that
// was changed comes out with its new amount; one that was deleted leaves no trace, because what
// remains in `given` is dropped.
W2TypedEntries::BySSN W2TypedEntries::typed(const BySSN& now, const BySSN& filled)
{
    BySSN typed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        QList<Entry> given = filled.value(it.key());
        for (const Entry& entry : it.value()) {
            // Without the removal, a second identical entry added by hand would match the same
            // filled one and be lost.
            if (const qsizetype at = given.indexOf(entry); at >= 0)
                given.removeAt(at);   // each filled entry matches one shown
            else
                typed[it.key()].append(entry);
        }
    }
    return typed;
}

// An entry that typed() returned although its code was filled for the same SSN and box has another
// amount or is a repeat. place() skips exactly these, so the caller has to show this list or they
// vanish unnoticed.
QStringList W2TypedEntries::corrections(const BySSN& typed, const BySSN& filled)
{
    QStringList changed;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        for (const Entry& entry : it.value())
            if (holdsCode(filled.value(it.key()), entry))
                changed.append(told(it.key(), entry));
    return changed;
}

// Expects the pages as they are after the merge, with `typed` and `filled` gathered before it.
// Each entry goes into the first free slot of its box, over all statements of its SSN. A fifth box
// 12 code on an employee's only statement, or an SSN no longer on a visible page, ends up in the
// returned list.
QStringList W2TypedEntries::place(const BySSN& typed, const BySSN& filled, const ZPRFormArray& pages, qint64 maxPages)
{
    // The statements of each SSN that has entries to place, in page order.
    QHash<QString, QList<Statement>> statements;
    forEachStatement(pages, maxPages, [&](const Statement& statement) {
        if (typed.contains(statement.ssn))
            statements[statement.ssn].append(statement);
    });
    QStringList unplaced;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const QList<Entry> before = filled.value(it.key());
        // Creates an empty list for an SSN without a statement, so its entries fall through to
        // `unplaced`.
        QList<Statement>& mine = statements[it.key()];
        for (const Entry& entry : it.value()) {
            if (holdsCode(before, entry))
                continue;   // a correction: told before the merge
            // Read again for every entry, so that a code placed a moment ago already counts as
            // shown.
            QList<Entry> shown;
            for (const Statement& statement : mine)
                for (size_t s = 0; s < kSlotCount; ++s)
                    shown.append(Entry{kSlots[s].box, contentsOf(statement.code[s]), contentsOf(statement.amount[s])});
            bool placed = false;
            for (Statement& statement : mine) {
                // The merge itself may have brought this code. Writing it again would show it
                // twice on the employee's statements, so the entry is told as unplaced instead.
                if (holdsCode(shown, entry))
                    break;
                for (size_t s = 0; s < kSlotCount && !placed; ++s) {
                    // A slot is free only if both its fields exist and both are blank; an amount
                    // standing without a code is not overwritten.
                    if (kSlots[s].box != entry.box || !statement.code[s] || !statement.amount[s]
                        || !contentsOf(statement.code[s]).isEmpty() || !contentsOf(statement.amount[s]).isEmpty())
                        continue;
                    statement.code[s]->setContents(entry.code, true);
                    statement.amount[s]->setContents(entry.amount, true);
                    placed = true;
                }
                if (placed)
                    break;
            }
            if (!placed)
                unplaced.append(told(it.key(), entry));
        }
    }
    return unplaced;
}

// Goes by each field's typedInWindow mark instead of comparing contents, and also covers rows
// without an SSN or TIN, which are told by page number: a wage emptied on the third page reads
// "page 3: box 1 cleared".
QStringList W2TypedEntries::otherTyped(const ZPRFormArray& pages, qint64 maxPages)
{
    QStringList typed;
    const qint64 shown = std::min<qint64>(maxPages, pages.size());
    for (qint64 p = 0; p < shown; ++p)
        for (const qint64 row : {0, 1}) {
            const std::vector<ZPRFormField*>& fields = pages[p]->matrixRowFields(row);
            // The statement's holder: the employee's SSN, the recipient's TIN.
            QString ssn;
            // A pass of its own, because the holder's number may come after other fields of the
            // row. It is kept as written, dashes included, unlike the digits-only keys above.
            for (const ZPRFormField* field : fields)
                if (NameCompare::sameName(field->title, QLatin1String("SSN")) || NameCompare::sameName(field->title, QLatin1String("RIN")))
                    ssn = field->returnContents().trimmed();
            for (const ZPRFormField* field : fields) {
                if (!field->typedInWindow || isSlotField(*field))
                    continue;
                const QString value = field->fieldControl ? (field->returnContents() == QLatin1String("1")
                                                                 ? QStringLiteral("ticked")
                                                                 : QStringLiteral("not ticked"))
                                                          : field->returnContents().trimmed();
                typed.append(QStringLiteral("%1: %2 %3").arg(ssn.isEmpty() ? QStringLiteral("page %1").arg(p + 1) : ssn,
                                                             boxOf(field->title), value.isEmpty() ? QStringLiteral("cleared") : value));
            }
        }
    return typed;
}
