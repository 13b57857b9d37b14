// What others ask a page about its fields and its kind: named values, row and page totals, the
// form-type predicates and filing code, and the checks of the review stages.
#include "form/ZPRForm.h"

#include "base/LeadingNumber.h"
#include "base/StringUtilities.h"
#include "field/FieldText.h"
#include "form/NameCompare.h"
#include "form/PageDrawing.h"
#include "form/W2WageBase.h"
#include "form/ZPRFormRect.h"
#include "form/ZPRFormText.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <utility>

using platform::Decimal;

namespace {

// The W-2 limits and rates; the wage base of a year comes from the reference data, this one
// stands for a year it lacks. Rates enter as single-precision numbers, whose shortest text is
// the rate itself.
namespace W2TaxYear {
// An amount in dollars, compared against wages and tips added together, so neither reaches the
// limit by itself.
constexpr double kSocialSecurityWageBase = 160200;
constexpr float kSocialSecurityRate = 0.062f;
constexpr float kMedicareRate = 0.0145f;
// Compared with the Medicare wages of one statement; an amount exactly at the threshold is still
// taxed wholly at the lower rate.
constexpr qint64 kAdditionalMedicareThreshold = 200000;
constexpr float kMedicareRateAboveThreshold = 0.0235f;   // the Medicare rate plus the additional 0.9 %
constexpr qint64 kAllowedDifference = 1;                 // withholding may be off the rate by this much
} // namespace W2TaxYear

// Matched as whole codes through NameCompare::sameName, so a code must be listed here in full
// before its amount enters the deferred compensation total.
const QLatin1String kDeferredCompensationCodes[] = {
    QLatin1String("D"), QLatin1String("E"), QLatin1String("F"), QLatin1String("G"), QLatin1String("H"),
    QLatin1String("S"), QLatin1String("Y"), QLatin1String("AA"), QLatin1String("BB"), QLatin1String("EE"),
};

// The leading number of an amount; 0 for a text that does not begin with one.
Decimal amount(QStringView text)
{
    // A field text skips only ASCII blanks before its number.
    const std::optional<Decimal> value = Decimal::parse(LeadingNumber::decimalText(text, LeadingNumber::Blanks::Ascii));
    // A text that parses to NaN counts as zero too; otherwise one bad field would turn the whole
    // running total into NaN.
    return value && !value->isNaN() ? *value : Decimal::zero();
}

// The bounds test comes first, so a text too short to have the position, the empty one included,
// answers false instead of being read past its end.
bool dashAt(const QString& text, qsizetype position)
{
    return position < text.size() && text[position] == QLatin1Char('-');
}

// Looks only at how many characters are left after stripping, not at where the dashes stood.
// Callers that care about the layout test that with dashAt: 12-3456789 has its dash at position 2,
// 123-45-6789 at 3 and 6.
bool hasNineDigits(const QString& text)
{
    return StringUtilities::removeNonNumbersIncludingDashes(text).size() == 9;
}

} // namespace

// ---- Lookups ----

namespace {

using NameIndex = ZPRForm::NameIndex;
using Fields = std::vector<std::unique_ptr<ZPRFormField>>;

// Gives every field outside a matrix the row -1, whatever its matrixIndex holds, so such a field
// can never be taken for one of row 0.
qint64 matrixRow(const ZPRFormField& field)
{
    return field.isMatrix() ? field.matrixIndex : -1;
}

// Compares names and rows position by position and exactly, including case. An index stores
// positions only, so it serves another page just when each position there has the same stored
// name, title and row.
bool madeFor(const NameIndex& index, const Fields& fields)
{
    if (index.originalTitles.size() != qsizetype(fields.size()))
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const qsizetype at = qsizetype(i);
        if (fields[i]->originalTitle != index.originalTitles[at] || fields[i]->title != index.titles[at]
            || matrixRow(*fields[i]) != index.rows[at])
            return false;
    }
    return true;
}

// Walks the fields in page order and appends, so each list of positions is ascending and its first
// entry is the first such field of the page. The lookups that take the first match rely on this.
std::shared_ptr<const NameIndex> makeIndex(const Fields& fields)
{
    auto index = std::make_shared<NameIndex>();
    index->originalTitles.reserve(qsizetype(fields.size()));
    index->titles.reserve(qsizetype(fields.size()));
    index->rows.reserve(qsizetype(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
        const ZPRFormField& field = *fields[i];
        index->originalTitles.append(field.originalTitle);
        index->titles.append(field.title);
        index->rows.append(matrixRow(field));
        // Names that differ only in what the folding removes land in one list. A caller that needs
        // the exact stored name has to compare again, as total() does.
        index->byName[NameCompare::foldedKey(field.originalTitle)].append(qint32(i));
        index->byTitle[NameCompare::foldedKey(field.title)].append(qint32(i));
        if (field.isSSNField())
            index->ssnFields.append(qint32(i));
    }
    return index;
}

// The indexes of the layouts read last. A set of thousands of pages of one form file holds one
// index instead of one a page; each page keeps the one it uses for as long as it needs it.
class SharedIndexes {
public:
    // Keeps the layouts ordered by last use. The result is a shared pointer handed out by value,
    // so a page keeps its index alive even after the layout has dropped out of the list.
    std::shared_ptr<const NameIndex> indexFor(const Fields& fields)
    {
        // Held through the search and the making of a new index, so two threads asking for the
        // same new layout end up with one index. The index itself is const once made and is read
        // without the lock.
        const std::lock_guard<std::mutex> hold(m_lock);
        for (auto it = m_recent.begin(); it != m_recent.end(); ++it)
            if (madeFor(**it, fields)) {
                // Moves the hit to the front and shifts those before it back by one: with a, b, c
                // kept and c found, the order becomes c, a, b.
                std::rotate(m_recent.begin(), it, it + 1);
                return m_recent.front();
            }
        // Makes room before the insertion, so the list never exceeds kKept; the entry at the back
        // is the one unused for longest.
        if (m_recent.size() == kKept)
            m_recent.pop_back();
        m_recent.insert(m_recent.begin(), makeIndex(fields));
        return m_recent.front();
    }

    // A page still loading may have fields yet to come, so its index stays out of the kept ones;
    // but the pages a fill reads one after another from one page file are alike: the last index
    // made while loading serves the next page of the same layout.
    std::shared_ptr<const NameIndex> indexWhileLoading(const Fields& fields)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // Only the latest loading layout is remembered, so two different layouts read in turn make
        // a new index at each change.
        if (!m_lastLoading || !madeFor(*m_lastLoading, fields))
            m_lastLoading = makeIndex(fields);
        return m_lastLoading;
    }

private:
    // Every miss compares the page with up to this many layouts under the lock, so a larger number
    // saves rebuilding at the price of longer searches.
    static constexpr size_t kKept = 8;
    std::mutex m_lock;
    std::vector<std::shared_ptr<const NameIndex>> m_recent;
    std::shared_ptr<const NameIndex> m_lastLoading;
};

SharedIndexes& sharedIndexes()
{
    // Made at the first call, which C++ guarantees to happen once even when several threads arrive
    // together.
    static SharedIndexes indexes;
    return indexes;
}

} // namespace

// Returns the page's cached index, renewing it when the field array has moved or changed in
// number, or when loading has ended since it was made. Names and rows edited in place are not
// noticed by this test, so they must stay as they were indexed. The reference holds until the next
// renewal; code that needs it longer must keep the shared pointer.
const ZPRForm::NameIndex& ZPRForm::nameIndex() const
{
    if (!m_nameIndex.index || m_nameIndex.fields != formFields.data() || m_nameIndex.count != formFields.size()
        || (!loading && !m_nameIndex.shared)) {
        // A page still loading has fields yet to come: its passing layouts are not kept.
        m_nameIndex = {formFields.data(), formFields.size(),
                       loading ? sharedIndexes().indexWhileLoading(formFields) : sharedIndexes().indexFor(formFields),
                       !loading};
    }
    return *m_nameIndex.index;
}

namespace {

const QList<qint32>& listOfKey(const QHash<QString, QList<qint32>>& index, const QString& key)
{
    // One empty list shared by all misses, so that the function can return a reference in either
    // case.
    static const QList<qint32> none;
    const auto found = index.constFind(key);
    return found == index.cend() ? none : *found;
}

const QList<qint32>& listOf(const QHash<QString, QList<qint32>>& index, const QString& name)
{
    return listOfKey(index, NameCompare::foldedKey(name));
}

// The positions are ascending, so when several fields share the name and row, the first in page
// order wins. Negative rows are refused at once because -1 marks fields outside a matrix in the
// index and would otherwise match them.
const ZPRFormField* fieldInRow(const NameIndex& index, const Fields& fields, const QList<qint32>& positions, qint64 row)
{
    // The rows are the index's own: no field but the one found is read.
    if (row < 0)
        return nullptr;
    for (const qint32 position : positions)
        if (index.rows[position] == row)
            return fields[size_t(position)].get();
    return nullptr;
}

} // namespace

// Searches by originalTitle, the name as stored, while fieldsTitled searches by title. The two may
// differ for the same field, so they are not interchangeable.
ZPRForm::FieldsAt ZPRForm::fieldsNamed(const QString& storedName) const
{
    return fieldsAt(listOf(nameIndex().byName, storedName));
}

ZPRForm::FieldsAt ZPRForm::fieldsTitled(const QString& title) const
{
    return fieldsAt(listOf(nameIndex().byTitle, title));
}

// Takes the first field of that title in page order, in a matrix or not. No such field gives
// nullopt, whereas an existing empty field gives its contents, so callers can tell the two apart.
std::optional<QString> ZPRForm::returnNamedFieldContents(const QString& name) const
{
    const FieldsAt fields = fieldsTitled(name);
    return fields.isEmpty() ? std::nullopt : std::optional<QString>(fields.first()->returnContents());
}

// The first field of the title with contents decides, even if its text yields no date; later ones
// are not tried. `formatting` is written only when such a field is found and keeps the caller's
// value otherwise.
std::optional<QDateTime> ZPRForm::returnNamedFieldContentsAsDate(const QString& name, QString& formatting) const
{
    for (const ZPRFormField* field : fieldsTitled(name))
        if (!field->contents.isEmpty()) {
            formatting = field->formatting();
            return field->returnContentsAsDate();
        }
    return std::nullopt;
}

namespace {

// The page's handler rounds after every addition. The fields of the stored name, in page order,
// are among those the index holds under its folding.
Decimal total(const ZPRForm& page, const QString& name, bool matrixFields)
{
    // Rounding at each step can differ from rounding once at the end: if the handler rounds to
    // cents, half up, 0.005 and 0.005 add up to 0.02 rather than 0.01.
    Decimal sum;
    for (const ZPRFormField* field : page.fieldsNamed(name))
        if (field->isMatrix() == matrixFields && field->originalTitle == name)
            sum = page.decimalHandler.round(sum + field->decimalValue());
    return sum;
}

} // namespace

const ZPRFormField* ZPRForm::rowField(const QString& name, qint64 row) const
{
    const NameIndex& index = nameIndex();
    return fieldInRow(index, formFields, listOf(index.byTitle, name), row);
}

// Folds the name once, so that a constant looked up on many pages does not pay for the folding
// each time. The overloads taking it go straight to the hash.
ZPRForm::FoldedName::FoldedName(const QString& name) : key(NameCompare::foldedKey(name)) {}

ZPRForm::FieldsAt ZPRForm::fieldsNamed(const FoldedName& storedName) const
{
    return fieldsAt(listOfKey(nameIndex().byName, storedName.key));
}

const ZPRFormField* ZPRForm::rowField(const FoldedName& title, qint64 row) const
{
    const NameIndex& index = nameIndex();
    return fieldInRow(index, formFields, listOfKey(index.byTitle, title.key), row);
}

// Avoids a copy when the field holds its text as it is. Otherwise the text is built into `made`,
// which the caller must keep unchanged for as long as it uses the view; a view of held text
// likewise lasts only until that text changes.
QStringView ZPRForm::contentsView(const ZPRFormField& field, QString& made)
{
    if (const QString* held = field.heldContents())
        return *held;
    made = field.returnContents();
    return made;
}

// A field marked as not required reads as XXX whatever it contains, and `made` is left untouched
// then.
QStringView ZPRForm::contentsDealWithNotRequired(const ZPRFormField& field, QString& made)
{
    return field.notRequired ? QStringView(u"XXX") : contentsView(field, made);
}

// Brings a page's data towards the processor cache in steps, each going through pointers that the
// step before has requested: the page, its list of fields, the fields, then their texts.
// Prefetches are hints and change no result, but the steps should run in that order, with other
// work between them, to gain anything.
void ZPRForm::readAhead(const ReadAheadPlan& plan, Ahead step) const
{
    // The stride of the requests, one for each 64 bytes; with pointers of 8 bytes, one request
    // covers eight entries of the field list.
    constexpr size_t kLine = 64;
    const auto ask = [](const void* at) { __builtin_prefetch(at); };
    switch (step) {
    case Ahead::Page:
        ask(&formFields);
        ask(&m_nameIndex);
        return;
    case Ahead::FieldList: {
        const char* const begin = reinterpret_cast<const char*>(formFields.data());
        const char* const end = reinterpret_cast<const char*>(formFields.data() + formFields.size());
        for (const char* at = begin; at < end; at += kLine)
            ask(at);
        return;
    }
    case Ahead::Fields:
    case Ahead::Texts:
        break;
    }
    const NameIndex& index = nameIndex();
    // Positions depend on the layout alone, so they are worked out again only when the index
    // differs from the last one. The plan is altered here although it is passed as const, so
    // threads must not share one plan at the same time.
    if (plan.m_madeFor.get() != &index) {
        plan.m_positions.clear();
        for (const FoldedName* title : plan.m_titles)
            plan.m_positions.insert(plan.m_positions.end(), listOfKey(index.byTitle, title->key).begin(),
                                    listOfKey(index.byTitle, title->key).end());
        for (const FoldedName* name : plan.m_storedNames)
            plan.m_positions.insert(plan.m_positions.end(), listOfKey(index.byName, name->key).begin(),
                                    listOfKey(index.byName, name->key).end());
        // Holding the shared pointer, not just the address, keeps the old index alive. A new index
        // can therefore never appear at the same address and pass for the one these positions
        // belong to.
        plan.m_madeFor = m_nameIndex.index;
    }
    for (const qint32 position : plan.m_positions) {
        const ZPRFormField& field = *formFields[size_t(position)];
        if (step == Ahead::Fields) {
            // A field's row and kind lead it; a text field's text and its flag end its text state.
            ask(&field);
            ask(reinterpret_cast<const char*>(&field.textField + 1) - 1);
        } else if (field.textField && !field.textField->text.isEmpty()) {
            ask(field.textField->text.constData());
        }
    }
}

// A missing field gives a null view, which is also empty, so callers that only test for emptiness
// treat a missing field and a blank one alike.
QStringView ZPRForm::rowContents(const FoldedName& title, qint64 row, QString& made) const
{
    const ZPRFormField* field = rowField(title, row);
    return field ? contentsView(*field, made) : QStringView();
}

std::optional<QString> ZPRForm::returnNamedFieldContents(const QString& name, qint64 row) const
{
    const ZPRFormField* field = rowField(name, row);
    return field ? std::optional<QString>(field->returnContents()) : std::nullopt;
}

// Nullopt still means that the row has no such field; XXX stands only for a field that exists and
// is not required.
std::optional<QString> ZPRForm::returnNamedFieldContentsDealWithNotRequired(const QString& name, qint64 row) const
{
    const ZPRFormField* field = rowField(name, row);
    if (!field)
        return std::nullopt;
    QString made;
    return contentsDealWithNotRequired(*field, made).toString();
}

// Counts fields rather than distinct people, so a name that appears in two rows counts twice.
qint64 ZPRForm::numEmpsPage() const
{
    qint64 count = 0;
    for (const auto& field : formFields)
        if (field->fieldIsCalled(QStringLiteral("ENameL*")) && !field->returnContents().isEmpty())
            ++count;
    return count;
}

bool ZPRForm::formContainsMatrix() const
{
    for (const auto& field : formFields)
        if (field->isMatrix())
            return true;
    return false;
}

// The matrix total and the plain value divide the fields of one stored name between them: a field
// enters exactly one of the two.
Decimal ZPRForm::returnMatrixTotal(const QString& name) const { return total(*this, name, true); }
Decimal ZPRForm::returnValue(const QString& name) const { return total(*this, name, false); }

bool ZPRForm::isDeferredCompensation(const QString& code)
{
    for (const QLatin1String deferred : kDeferredCompensationCodes)
        if (NameCompare::sameName(code, deferred))
            return true;
    return false;
}

bool ZPRForm::isDeferredTotal(const QString& code) { return NameCompare::sameName(code, QLatin1String("EE")); }

// Goes from code to amount within a row: if 12b1* in row 1 holds D, the 12b2 of row 1 is added. An
// amount whose code is not in the deferred list is left out, and a missing or non-numeric amount
// adds zero.
Decimal ZPRForm::returnDeferredCompensationTotal() const
{
    // Each code field of a row has its amount under the same letter.
    static const QStringList codeFields = {QStringLiteral("12a1*"), QStringLiteral("12b1*"), QStringLiteral("12c1*"),
                                           QStringLiteral("12d1*")};
    // Parallel to codeFields: the position found there picks the amount here, so both lists must
    // keep the same order and length.
    static const QStringList amountFields = {QStringLiteral("12a2"), QStringLiteral("12b2"), QStringLiteral("12c2"),
                                             QStringLiteral("12d2")};
    Decimal sum;
    for (const auto& field : formFields) {
        const qsizetype box = codeFields.indexOf(field->originalTitle);
        if (!field->isMatrix() || box < 0 || !isDeferredCompensation(field->returnContents()))
            continue;
        const std::optional<QString> value = returnNamedFieldContents(amountFields[box], field->matrixIndex);
        sum = decimalHandler.round(sum + amount(value.value_or(QString())));
    }
    return sum;
}

// ---- Form types ----

bool ZPRForm::formIsAnnual() const { return fileName.contains(QLatin1String("ANNUAL")); }
bool ZPRForm::formIsA1099NEC() const { return NameCompare::sameName(fileName, QLatin1String("1099-NEC.ydl")); }
bool ZPRForm::formIsA1099Misc() const { return NameCompare::sameName(fileName, QLatin1String("1099-MISC.ydl")); }
bool ZPRForm::formIsA1099R() const { return NameCompare::sameName(fileName, QLatin1String("1099-R Report.ydl")); }
bool ZPRForm::formIsA1099G() const { return NameCompare::sameName(fileName, QLatin1String("1099-W2G.ydl")); }
bool ZPRForm::formIsAW2G() const { return NameCompare::sameName(fileName, QLatin1String("1099-W2G.ydl")); }

// The flag in the page data decides for every file but this one, which never counts as a coupon
// even with the flag set.
bool ZPRForm::formIsAPaymentCoupon() const
{
    return !NameCompare::sameName(fileName, QLatin1String("IL_IL-941_FORM.ydl")) && pgvData.paymentCoupon;
}

// The predicates are tried in table order and the first that holds gives the code; a page that
// fits none gets a null string.
QString ZPRForm::returnFormCode() const
{
    static const std::pair<bool (ZPRForm::*)() const, QLatin1String> codes[] = {
        {&ZPRForm::formIsAW2, QLatin1String("W")},     {&ZPRForm::formIsA1099NEC, QLatin1String("N")},
        {&ZPRForm::formIsA1099Misc, QLatin1String("M")}, {&ZPRForm::formIsA1099G, QLatin1String("U")},
        {&ZPRForm::formIsA1099R, QLatin1String("R")},  {&ZPRForm::formIsAW2G, QLatin1String("G")},
    };
    for (const auto& [predicate, code] : codes)
        if ((this->*predicate)())
            return code;
    return QString();
}

// Call it in pairs, true and then false. There is a single saved value, so a second true before
// the false would save the federal type over the real one, and a false without a true would
// restore whatever was saved last.
void ZPRForm::protectFromW2Reread(bool protect)
{
    if (protect) {
        savedFormType = dcnData.formType;
        dcnData.formType = c_FormType_Federal;
    } else {
        dcnData.formType = savedFormType;
    }
}

void ZPRForm::shiftLeftForW2()
{
    for (auto& text : formTexts)
        text.changeAlike(&ZPRFormText::shiftedForW2, [](ZPRFormText& caption) { caption.shiftLeftForW2(); });
}

// Hides or shows the printed cell around a field: the smallest rectangle containing the field's
// centre, every rectangle inside that one, and the captions centred in it. A field outside all
// rectangles changes nothing.
void ZPRForm::showCellOf(const ZPRFormField& field, bool shown)
{
    // The field's frame goes through PageCoords with the page height first, because it is compared
    // below with rectangles and captions in Qt coordinates.
    const QRectF frame = PageCoords{pageHeightInPoints()}.toQt(field.frameRect.x(), field.frameRect.y(),
                                                              field.frameRect.width(), field.frameRect.height());
    const auto boxOf = [](const ZPRFormRect& rect) {
        // Normalized, since a rectangle stored with one pair of edges swapped would have a
        // negative area and win the search for the smallest cell.
        return QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom)).normalized();
    };
    std::optional<QRectF> cell;
    for (const auto& rect : std::as_const(formRects))
        if (const QRectF box = boxOf(*rect); box.contains(frame.center()))
            if (!cell || box.width() * box.height() < cell->width() * cell->height())
                cell = box;
    if (!cell)
        return;
    // Only what changes becomes the page's own: the other pages keep sharing the rest.
    for (auto& rect : formRects)
        if (std::as_const(rect)->hiddenWithField == shown && cell->contains(boxOf(*std::as_const(rect))))
            rect->hiddenWithField = !shown;
    for (auto& text : formTexts) {
        const ZPRFormText& caption = *std::as_const(text);
        if (!cell->contains(caption.viewFrame().center()))
            continue;
        // Only a caption hidden in both places counts as hidden. One hidden in a single place is
        // therefore hidden fully along with the field, while captions hidden in either place from
        // the start are not shown again.
        const bool hidden = caption.hideOnEntryScreen && caption.hideOnClientPrintout;
        if (!shown && !hidden)
            text->hideText();
        else if (shown && hidden && !caption.originalHideOnEntryScreen && !caption.originalHideOnClientPrintout)
            text->showText();
    }
}

// ---- Identification numbers and required fields ----

bool ZPRForm::checkStraightEIN(const QString& text) { return dashAt(text, 2) && hasNineDigits(text); }

// The leading 9 is what separates an ITIN from an SSN here, as both share the layout 3-2-4:
// 912-34-5678 passes this test and fails checkSSN.
bool ZPRForm::checkITIN(const QString& text)
{
    return text.startsWith(QLatin1Char('9')) && dashAt(text, 3) && dashAt(text, 6) && hasNineDigits(text);
}

// The emptiness test must stay first, because the next one reads the first character.
bool ZPRForm::checkSSN(const QString& text)
{
    return !text.isEmpty() && text[0] != QLatin1Char('9') && dashAt(text, 3) && dashAt(text, 6) && hasNineDigits(text);
}

// The type is the index into the tests: 0 for an EIN, 1 for an ITIN, 2 for an SSN. Any other type
// passes without looking at the fields. For these three, an EIN field left empty fails, since it
// has no dash in place.
bool ZPRForm::checkEIN(int tinType) const
{
    bool (*const tests[])(const QString&) = {checkStraightEIN, checkITIN, checkSSN};
    if (tinType < 0 || tinType > 2)
        return true;
    for (const auto& field : formFields)
        if (NameCompare::sameName(field->title, QLatin1String("EIN")) && !tests[tinType](field->returnContents()))
            return false;
    return true;
}

bool ZPRForm::checkRedFields(QString& name) const
{
    int nameFieldsSeen = 0;
    for (const auto& field : formFields) {
        if (field->fieldIsCalled(QStringLiteral("CName")) || field->fieldIsCalled(QStringLiteral("PayerName1"))) {
            // From the second name field on, an empty one ends the whole check as passed, and the
            // fields after it are not examined. An empty first name field goes through
            // checkRedField like any other.
            if (field->contents.isEmpty() && nameFieldsSeen > 0)
                return true;
            ++nameFieldsSeen;
        }
        if (!field->checkRedField(name))
            return false;
    }
    return true;
}

namespace {

// Nine digits, with dashes anywhere and nothing else. An empty number is the required check's
// to report.
bool nineDigitsOrEmpty(const QString& tin)
{
    // The characters are tested before the count, so a number with a space or letter fails even if
    // nine digits remain: 123456789 and 12-3456789 pass, 12 3456789 does not.
    const bool digitsAndDashes = std::all_of(tin.begin(), tin.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
    });
    return tin.isEmpty() || (digitsAndDashes && hasNineDigits(tin));
}

// False, with the field's name in `name`, when a shown field fails the test.
template <class Fields, class Test>
bool shownFieldsPass(const Fields& fields, QString& name, Test&& passes)
{
    // Stops at the first failure in page order, so `name` tells of one field only and is untouched
    // when all pass.
    for (const auto& field : fields)
        if (!field->isHidden() && !passes(*field)) {
            name = field->originalTitle;
            return false;
        }
    return true;
}

} // namespace

// Unlike the checks built on shownFieldsPass, this one does not ask whether a field is hidden. It
// covers the RIN fields of the matrix and leaves out rows that the field itself reports as beyond
// scope.
bool ZPRForm::checkRecipientTINs(QString& name) const
{
    for (const auto& field : formFields) {
        if (!field->isMatrix() || field->originalTitle.compare(QLatin1String("RIN"), Qt::CaseInsensitive) != 0
            || field->matrixBeyondScope())
            continue;
        if (!nineDigitsOrEmpty(field->returnContents())) {
            name = field->originalTitle;
            return false;
        }
    }
    return true;
}

bool ZPRForm::checkIdentificationNumbers(QString& name) const
{
    return shownFieldsPass(formFields, name, [](const ZPRFormField& field) {
        // Matches the end of the title, so a longer title with a prefix before EIN or SSN is
        // covered as well.
        const bool number = field.title.endsWith(QLatin1String("EIN"), Qt::CaseInsensitive)
                            || field.title.endsWith(QLatin1String("SSN"), Qt::CaseInsensitive);
        return !number || nineDigitsOrEmpty(field.returnContents());
    });
}

bool ZPRForm::checkDates(QString& name) const
{
    return shownFieldsPass(formFields, name, [](const ZPRFormField& field) { return !field.holdsImpossibleDate(); });
}

bool ZPRForm::checkTypedAmounts(QString& name) const
{
    return shownFieldsPass(formFields, name, [](const ZPRFormField& field) { return !field.holdsUnreadableAmount(); });
}

// Gives no verdict of its own: each field runs its own check, and none is skipped because an
// earlier one had something to report.
void ZPRForm::checkRequired()
{
    for (const auto& field : formFields)
        field->checkRequired();
}

// ---- W-2 rows ----

bool ZPRForm::checkW2SSNs(QStringList& names, QList<ZPRFormField*>& fields) const
{
    static const FoldedName ssnFields(QStringLiteral("SSN*")), firstName(QStringLiteral("EnameF")),
        middleName(QStringLiteral("MI")), lastName(QStringLiteral("EnameL"));
    bool passed = true;
    for (ZPRFormField* field : fieldsNamed(ssnFields)) {
        const qint64 row = field->matrixIndex;
        // Views into the fields' texts: the person's name is made only for a finding.
        QString madeFirst, madeMiddle, madeLast, madeNumber;
        const QStringView first = rowContents(firstName, row, madeFirst);
        const QStringView middle = rowContents(middleName, row, madeMiddle);
        const QStringView last = rowContents(lastName, row, madeLast);
        const auto flag = [&] {
            fields.append(field);
            names.append(middle.isEmpty() ? QStringLiteral("%1 %2").arg(first, last)
                                          : QStringLiteral("%1 %2 %3").arg(first, middle, last));
            passed = false;
        };
        // The SSN's digits, counted in place.
        qsizetype digits = 0;
        QChar leading;
        // Characters other than digits are passed over, and `leading` takes the first digit only,
        // because the count rises after it is compared with zero. For 912-34-567 that gives 8
        // digits and a leading 9, so where ITINs are not allowed the field is listed twice.
        for (const QChar c : contentsView(*field, madeNumber))
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits++ == 0)
                leading = c;
        if (digits == 0) {
            // A blank number matters only when the row has a first or last name; an unused row is
            // skipped.
            if (!first.isEmpty() || !last.isEmpty())
                flag();
            continue;
        }
        // An ITIN where the page takes none, and a wrong length, are two findings.
        if (leading == QLatin1Char('9') && !pgvData.allowITINs)
            flag();
        if (digits != 9)
            flag();
    }
    return passed;
}

namespace {

// The W-2 checks know two rows: row 0, and row 1, which takes every later row too.
using RowAmounts = std::array<Decimal, 2>;

// The stored names of the amounts, folded once: each is looked up on every page of a set.
const ZPRForm::FoldedName kSSWages(QStringLiteral("SS Wages*")), kSSTips(QStringLiteral("SS Tips*")),
    kSSWithheld(QStringLiteral("SS Withheld*")), kMedicareWages(QStringLiteral("Medi Wages*")),
    kMedicareWithheld(QStringLiteral("Medi Withheld*"));

// Adds up a page's amounts by statement, reading texts in place and rounding after each addition
// as the page's handler does. A name the page lacks leaves both totals at zero, so the checks need
// no case for a missing box.
RowAmounts rowAmounts(const ZPRForm& page, const ZPRForm::FoldedName& storedName)
{
    RowAmounts totals;
    for (const ZPRFormField* field : page.fieldsNamed(storedName)) {
        QString made;
        const QStringView text = ZPRForm::contentsView(*field, made);
        if (text.isEmpty())
            continue;
        Decimal& total = totals[field->matrixIndex == 0 ? 0 : 1];
        total = page.decimalHandler.round(total + amount(text));
    }
    return totals;
}

// Appends the person of each row that fails; YES when neither does.
template <class Fails>
bool eachW2Row(const ZPRForm& page, QStringList& names, Fails fails)
{
    bool passed = true;
    // Both rows are always tested, so one call can report two people. Their names come from matrix
    // rows 0 and 1; a missing name field leaves its place blank.
    for (const qint64 row : {0, 1})
        if (fails(size_t(row))) {
            names.append(QStringLiteral("%1 %2").arg(page.returnNamedFieldContents(QStringLiteral("EnameF"), row).value_or(QString()),
                                                     page.returnNamedFieldContents(QStringLiteral("EnameL"), row).value_or(QString())));
            passed = false;
        }
    return passed;
}

// The row's box 12 amounts of the code: the social security (A) and Medicare (B) tax on tips the
// employee's wages could not cover stand there, and are part of what the employee owes.
RowAmounts box12Amounts(const ZPRForm& page, QStringView code)
{
    // Each pair is the code and the amount of one box 12 slot. The employee may have the code in
    // any slot, so all four are tried.
    static const ZPRForm::FoldedName kBox12Slots[][2] = {
        {ZPRForm::FoldedName(QStringLiteral("12a1")), ZPRForm::FoldedName(QStringLiteral("12a2"))},
        {ZPRForm::FoldedName(QStringLiteral("12b1")), ZPRForm::FoldedName(QStringLiteral("12b2"))},
        {ZPRForm::FoldedName(QStringLiteral("12c1")), ZPRForm::FoldedName(QStringLiteral("12c2"))},
        {ZPRForm::FoldedName(QStringLiteral("12d1")), ZPRForm::FoldedName(QStringLiteral("12d2"))}};
    RowAmounts totals;
    for (const qint64 row : {0, 1})
        for (const auto& [codeName, amountName] : kBox12Slots) {
            QString madeCode, madeAmount;
            // Spaces around the code and its case do not matter. A slot without a code field reads
            // as a null view and so never equals the code; the same code in two slots adds both
            // amounts.
            if (page.rowContents(codeName, row, madeCode).trimmed().compare(code, Qt::CaseInsensitive) != 0)
                continue;
            const QStringView text = page.rowContents(amountName, row, madeAmount);
            if (!text.isEmpty())
                totals[size_t(row)] = page.decimalHandler.round(totals[size_t(row)] + amount(text));
        }
    return totals;
}

bool offByMoreThanAllowed(const Decimal& expected, const Decimal& withheld)
{
    return (expected - withheld).abs() > Decimal::fromInt(W2TaxYear::kAllowedDifference);
}

} // namespace

const double W2WageBase::kFixed = W2TaxYear::kSocialSecurityWageBase;

bool W2WageBase::checkSocialSecurityWages(const ZPRForm& page, QStringList& names, double wageBase)
{
    const RowAmounts wages = rowAmounts(page, kSSWages);
    const RowAmounts tips = rowAmounts(page, kSSTips);
    return eachW2Row(page, names, [&](size_t row) {
        // Exactly the base passes: against 160200, wages of 160000 with tips of 200 are accepted,
        // with tips of 201 the row fails.
        return (wages[row] + tips[row]).toDouble() > wageBase;
    });
}

bool ZPRForm::checkW2FICA(QStringList& names) const
{
    return W2WageBase::checkSocialSecurityWages(*this, names, W2WageBase::kFixed);
}

// Tax withheld and tax reported as uncollected together have to match the rate. Wages of 50000
// without tips expect 3100, which 3000 withheld and 100 under code A meet.
bool ZPRForm::checkW2SSRates(QStringList& names) const
{
    const RowAmounts wages = rowAmounts(*this, kSSWages);
    const RowAmounts tips = rowAmounts(*this, kSSTips);
    const RowAmounts withheld = rowAmounts(*this, kSSWithheld);
    const RowAmounts uncollected = box12Amounts(*this, u"A");
    const Decimal rate = Decimal::fromFloat(W2TaxYear::kSocialSecurityRate);
    return eachW2Row(*this, names, [&](size_t row) {
        return offByMoreThanAllowed(decimalHandler.round((wages[row] + tips[row]) * rate),
                                    withheld[row] + uncollected[row]);
    });
}

bool ZPRForm::checkW2MedicareRates(QStringList& names) const
{
    const RowAmounts wages = rowAmounts(*this, kMedicareWages);
    const RowAmounts withheld = rowAmounts(*this, kMedicareWithheld);
    const RowAmounts uncollected = box12Amounts(*this, u"B");
    const Decimal rate = Decimal::fromFloat(W2TaxYear::kMedicareRate);
    const Decimal rateAbove = Decimal::fromFloat(W2TaxYear::kMedicareRateAboveThreshold);
    const Decimal threshold = Decimal::fromInt(W2TaxYear::kAdditionalMedicareThreshold);
    return eachW2Row(*this, names, [&](size_t row) {
        const Decimal& paid = wages[row];
        // Only the part above the threshold takes the higher rate. Wages of 250000 expect 200000
        // at 1.45 %, which is 2900, plus 50000 at 2.35 %, which is 1175: 4075 in all.
        const Decimal expected = paid <= threshold ? decimalHandler.round(paid * rate)
                                                   : threshold * rate + (paid - threshold) * rateAbove;
        return offByMoreThanAllowed(expected, withheld[row] + uncollected[row]);
    });
}

bool W2WageBase::checkMedicareWages(const ZPRForm& page, QStringList& names, double wageBase)
{
    const RowAmounts wages = rowAmounts(page, kSSWages);
    const RowAmounts tips = rowAmounts(page, kSSTips);
    const RowAmounts medicareWages = rowAmounts(page, kMedicareWages);
    // Social security wages stop at the year's base while Medicare wages go on, so only a
    // statement below the base must have no more Medicare wages than wages and tips.
    const Decimal base = Decimal::fromDouble(wageBase);
    return eachW2Row(page, names, [&](size_t row) {
        const Decimal taxed = wages[row] + tips[row];
        // With the base at 160200, wages and tips of 50000 against Medicare wages of 50001 fail;
        // from 160200 on, any Medicare wages pass.
        return taxed < base && medicareWages[row] > taxed;
    });
}

bool ZPRForm::checkW2MedicareWages(QStringList& names) const
{
    // Uses the fixed base, as checkW2FICA does, so both checks draw the line at the same amount; a
    // caller with another year's base calls W2WageBase directly.
    return W2WageBase::checkMedicareWages(*this, names, W2WageBase::kFixed);
}
