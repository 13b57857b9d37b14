/*
 * Looks through a set of form pages for missing, malformed, contradictory or duplicate entries and
 * tells the user of the first finding. The checks share one pattern: walk the pages of m_set,
 * return true when nothing is found, otherwise show an alert and return false, so one call shows
 * at most one alert. pageAlert words a finding by whether its page is on screen, and can move
 * there. Some walks stop at maxPages, while the W-2 walks take the whole array, ask for coming
 * pages ahead of time and compare views instead of copies. The lock functions at the end switch
 * fields between read-only and writable.
 */
#include "window/ReviewChecks.h"

#include "company/ZPRCompanyData.h"
#include "company/ZPRSQLSupport.h"
#include "field/FieldText.h"
#include "field/ZPRFormField.h"
#include "form/W2WageBase.h"
#include "form/ZPRForm.h"
#include "efile/EFilingLines.h"
#include "platform/Presenter.h"
#include "platform/TextEncoding.h"
#include "window/FieldTextLayout.h"

#include <QHash>
#include <algorithm>
#include <vector>

// The message, the first part of the informative text, and the two shapes of the rest: for the
// page shown, and for another page (whose number comes before the employee names).
struct ReviewChecks::Texts {
    const char* title;
    const char* first;
    // Here %1 is the first part of the text and the names start at %2.
    const char* current;
    // Here %2 is the page number, so the names start at %3. A new pair of texts has to keep this
    // shift, or a name lands where the page number belongs.
    const char* other;
};

namespace {

using Texts = ReviewChecks::Texts;
const QString kCR = QStringLiteral("\r");

const char* const kW2Current = "%1 At least one invalid field is on the page currently being displayed, on %2's W2.";
const char* const kW2Other = "%1 At least one invalid field is on page %2, on %3's W2. Do you want to change to that page?";
const char* const kRowCurrent = "%1 At least one invalid field is on the page currently being displayed, on %2's W2";
const char* const kRowOther = "%1 At least one invalid field is on page %2, on %3's W2 Do you want to change to that page?";

const Texts kRedFields = {"Missing required data!",
                          "This form has one or more fields that are required to be filled in. You can't proceed to the "
                          "next stage until these fields, which are displayed in red, are filled in.",
                          "%1 At least one missing field is on the page currently being displayed.",
                          "%1 At least one missing field is on page %2. Do you want to change to that page?"};
const Texts kFormatting = {"Formatting error!", "", "%1 At least one error is on the page currently being displayed.",
                           "%1 At least one error is on page %2. Do you want to change to that page?"};
const Texts kUnplaced = {"Amounts not on the form!",
                         "The payroll data holds amounts that no line of this form takes; filed as it stands, the "
                         "return would be short. Enter them where they belong, or correct the data file.",
                         "%1 The page currently being displayed is the one concerned.",
                         "%1 Page %2 is the one concerned. Do you want to change to that page?"};
const char* const kRecipientTIN = "This form has one or more recipient TINs that are not nine digits.";
const char* const kImpossibleDate = "This form has one or more dates that do not exist.";
const char* const kIdentificationNumber = "This form has one or more EINs or SSNs that are not nine digits.";
const char* const kLettersInAmount =
    "This form has one or more amounts that were typed with letters or in a notation that cannot be read as an amount.";
const char* const kTooLong = "This form has one or more texts too long for their boxes, even in the smallest print.";
// The first part is empty because the check composes it itself, with the two figures that differ.
// The duplicate TIN texts further down work the same way.
const Texts kTotalLiability = {"Total liability error detected!", "", kFormatting.current, kFormatting.other};
const Texts kInvalidSSN = {"Invalid SSN detected!", "This form has one or more Social Security Numbers that are invalid.",
                           kW2Current, kW2Other};
// Takes two names, the employee on the reported page and the other one with the same number, so
// its placeholders run to %3 for the page shown and to %4 for another page.
const Texts kDuplicateSSN = {"Duplicate SSN detected!",
                             "This form has one or more Social Security Numbers that are duplicates.",
                             "%1 At least one invalid field is on the page currently being displayed, on %2's W2 (the "
                             "other employee is %3.)",
                             "%1 At least one invalid field is on page %2, on %3's W2 (the other employee is %4.) Do "
                             "you want to change to that page?"};
const Texts kDuplicateTIN = {"Duplicate TIN detected!", "", kFormatting.current, kFormatting.other};
const Texts kMissingStateID = {"Missing state ID detected!",
                               "This form has one or more forms with missing or invalid state IDs.", kRowCurrent, kRowOther};
const Texts kBadName = {"Name error!",
                        "This form has one or more forms with names that include numbers, a space in the middle "
                        "initial, or more than one character in the middle initial field.",
                        kRowCurrent, kRowOther};
const Texts kMissingAddress = {"Missing address detected!",
                               "This form has one or more forms with missing or invalid addresses.", kRowCurrent, kRowOther};
const Texts kFICA = {"Possible Social Security wages error detected!",
                     "This form has one or more Social Security wages that are over the upper limit and may be invalid.",
                     kW2Current, kW2Other};
const Texts kSSRates = {"Possible Social Security rate error detected!",
                        "This form has one or more Social Security withheld values that may be invalid.", kW2Current,
                        kW2Other};
const Texts kMedicareRates = {"Possible Medicare rate error detected!",
                              "This form has one or more Medicare withheld values that may be invalid.", kW2Current,
                              kW2Other};
const Texts kMedicareWages = {"Possible Medicare wages error detected!",
                              "This form has one or more Medicare wages that are higher than Social Security Wages + "
                              "Tips and may be invalid.",
                              kW2Current, kW2Other};

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The label of the field a page check named (its help text), or nothing when it has none.
QString labelOf(const ZPRForm& page, QString name)
{
    // A page check can name a picker as "Option picker 'X'". The prefix and the closing quote are
    // cut off, leaving X, the form in which the fields' own titles are compared below.
    const QLatin1String picker("Option picker '");
    if (name.startsWith(picker) && name.endsWith(QLatin1Char('\'')))
        name = name.mid(picker.size()).chopped(1);
    // Several fields can share a title, so one without a help text is passed over and the search
    // goes on to the next of that title.
    for (const auto& field : page.returnFormFields())
        if (field->originalTitle == name && !field->fieldHelp().isEmpty())
            return field->fieldHelp();
    return QString();
}

using FoldedName = ZPRForm::FoldedName;

// The W-2 rows' names, folded once: each is looked up on every page of the set.
const FoldedName kSSN(QStringLiteral("SSN")), kFirstName(QStringLiteral("ENameF")), kMiddleName(QStringLiteral("MI")),
    kLastName(QStringLiteral("ENameL")), kAddress(QStringLiteral("EAddress1")), kCity(QStringLiteral("ECity")),
    kState(QStringLiteral("EState")), kZip(QStringLiteral("EZip*"));
// And the stored names of the SSN fields and of the amounts the wage checks read.
const FoldedName kSSNFields(QStringLiteral("SSN*")), kSSWages(QStringLiteral("SS Wages*")),
    kSSTips(QStringLiteral("SS Tips*")), kSSWithheld(QStringLiteral("SS Withheld*")),
    kMediWages(QStringLiteral("Medi Wages*")), kMediWithheld(QStringLiteral("Medi Withheld*"));

// Before page p is read: the pages up to four places on are asked for, a step of each nearer
// page's reading ahead at a time (see ZPRForm::readAhead).
void readAhead(const ZPRFormArray& pages, qsizetype p, const ZPRForm::ReadAheadPlan& plan)
{
    using Ahead = ZPRForm::Ahead;
    // At p = 10 this asks page 14 for Page, 13 for FieldList, 12 for Fields and 11 for Texts. As p
    // moves on by one, page 14 goes through the four steps in that order and has had them all when
    // the walk reaches it. The callers must therefore call this once per page, in ascending order.
    // The first pages of a set get just the later steps, and near the end the distances past the
    // last page are dropped.
    for (const auto& [distance, step] : {std::pair(4, Ahead::Page), std::pair(3, Ahead::FieldList),
                                         std::pair(2, Ahead::Fields), std::pair(1, Ahead::Texts)})
        if (p + distance < pages.size())
            pages[p + distance]->readAhead(plan, step);
}

// A row's name: first and last joined, or with the middle between them.
QString personName(QStringView first, QStringView last, QStringView middle = {})
{
    // The space between first and last is put in even when both are empty, so an empty row gives a
    // name of one space. The multi-argument arg fills the places in one pass, so a "%2" inside a
    // name is not replaced.
    return middle.isEmpty() ? QStringLiteral("%1 %2").arg(first, last) : QStringLiteral("%1 %2 %3").arg(first, middle, last);
}

// Leaves the middle name out. The duplicate SSN check compares employees by this text, so two rows
// that differ in the middle name alone count as one person there.
QString fullName(const ZPRForm& page, qint64 row)
{
    // These strings are handed to rowContents along with the request and have to outlive the views
    // it returns, until personName has built its own QString.
    QString madeFirst, madeLast;
    return personName(page.rowContents(kFirstName, row, madeFirst), page.rowContents(kLastName, row, madeLast));
}

// The text with the characters of `set` taken from both ends.
QStringView trimmed(QStringView text, QStringView set)
{
    // Both loops stop where begin meets end, so a text made wholly of characters from the set
    // comes back as an empty view. With digits and space as the set, "J 7" becomes "J". The result
    // points into the caller's text and must not outlive it.
    qsizetype begin = 0, end = text.size();
    while (begin < end && set.contains(text[begin]))
        ++begin;
    while (end > begin && set.contains(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

qsizetype countOf(QStringView text, QStringView set)
{
    return std::count_if(text.begin(), text.end(), [set](QChar c) { return set.contains(c); });
}

// Fills %1 to %9 in one pass, so a name that holds "%2" is shown as it is.
QString format(const QString& pattern, const QStringList& arguments)
{
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The index is the digit less one, so %1 takes arguments[0]. Only one digit is read: "%10"
        // is %1 followed by a 0. A "%" at the end, "%0", and a number beyond the list all fail the
        // range test and are copied as they stand.
        const qsizetype index = i + 1 < pattern.size() && pattern[i] == QLatin1Char('%') ? pattern[i + 1].digitValue() - 1 : -1;
        if (index >= 0 && index < arguments.size()) {
            result += arguments[index];
            // Steps over the digit, which would otherwise be copied behind the argument.
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

bool holdsDigit(QStringView text)
{
    // Compares against ASCII 0 to 9, so digits of other scripts do not count.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

// ---- Alerts ----

QString ReviewChecks::namesText(const QStringList& names)
{
    if (names.isEmpty())
        return QString();
    // Shows the first two names at most, which matches the two rows read per W-2 page. An empty
    // list has been answered above, so first() has an element to return.
    return names.size() == 1 ? names.first() : QStringLiteral("%1 and %2").arg(names[0], names[1]);
}

// Returns Passed just when Ignore was offered and chosen. Choosing Yes moves to the page but still
// gives Failed, because the finding stands until it is corrected and the check is run again. The
// page counts from 1, like m_set.pageOn, whereas the page array is indexed from 0.
ReviewChecks::Answer ReviewChecks::pageAlert(qint64 page, const Texts& texts, const QString& first,
                                             const QStringList& names, bool ignore, const QString& suffix) const
{
    const bool shown = page == m_set.pageOn;
    QStringList arguments{first};
    // The number goes in between the first part and the names, as the text for another page
    // expects. Page 3 with the name "A B" gives {first, "3", "A B"}, and with page 3 on screen
    // {first, "A B"}.
    if (!shown)
        arguments.append(QString::number(page));
    arguments += names;
    // The suffix is joined on after the placeholders are filled, so a "%1" in a field's label or
    // in what was typed into it is shown unchanged.
    const QString informative = format(text(shown ? texts.current : texts.other), arguments) + suffix;
    QStringList buttons = shown ? QStringList{QStringLiteral("OK")} : QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
    if (ignore)
        buttons.append(QStringLiteral("Ignore"));
    const int answer = platform::Presenter::shared().alert(text(texts.title), informative, buttons);
    // Ignore is appended last, so its index is 1 after OK and 2 after Yes and No. Without the test
    // of `ignore`, the last button would be OK or No, and the finding would pass.
    if (ignore && answer == buttons.size() - 1)
        return Answer::Passed;
    // Button 0 means Yes only when the page is not the one shown; on the page shown it is OK, and
    // there is nowhere to go. jumpToPage may be unset, in which case the answer has no effect.
    if (!shown && answer == 0 && m_set.jumpToPage)
        m_set.jumpToPage(page);
    return Answer::Failed;
}

// Its fixed result lets a check report and leave in one statement. It offers no Ignore, so a
// finding told this way cannot be passed over.
bool ReviewChecks::flag(qint64 page, const Texts& texts, const QStringList& names) const
{
    pageAlert(page, texts, text(texts.first), names);
    return false;
}

// ---- Set checks ----

bool ReviewChecks::checkViewed() const
{
    // Bounded twice: maxPages leaves out the pages beyond it, and the array's size keeps the index
    // p - 1 in range when maxPages is larger than the set. The other checks limited to maxPages
    // use the same pair of bounds.
    for (qint64 p = 1; p <= m_set.maxPages && p <= m_set.pages.size(); ++p) {
        if (m_set.pages[p - 1]->viewedThisPage())
            continue;
        const int answer = platform::Presenter::shared().alert(
            QStringLiteral("Page not reviewed!"),
            QStringLiteral("This form has one or more pages that haven't yet been reviewed. One page that you haven't "
                           "reviewed is page %1. Do you want to change to that page?").arg(p),
            {QStringLiteral("Yes"), QStringLiteral("No")});
        // Moving to the page does not count as having reviewed it here: the result is false with
        // either answer, and the next call asks viewedThisPage again.
        if (answer == 0 && m_set.jumpToPage)
            m_set.jumpToPage(p);
        return false;
    }
    return true;
}

// Runs one of the page's own checks over the pages up to maxPages and stops at the first that
// fails. The check is a pointer to a ZPRForm method that puts the offending field's name in its
// argument. The first part of the text is passed apart from `texts` because several checks share
// the kFormatting title and patterns, whose own first part is empty.
bool ReviewChecks::fieldCheck(bool (ZPRForm::*check)(QString&) const, const Texts& texts, const char* first) const
{
    for (qint64 p = 1; p <= m_set.maxPages && p <= m_set.pages.size(); ++p) {
        QString name;
        if ((m_set.pages[p - 1]->*check)(name))
            continue;
        // The field is named as its page labels it; a stored name would tell the clerk nothing.
        const QString label = labelOf(*m_set.pages[p - 1], name);
        // With no label there is no field line at all, and the alert names just the page.
        const QString line = label.isEmpty() ? QString() : QStringLiteral("\r\r** Field name = %1 **").arg(label);
        pageAlert(p, texts, text(first), {}, false, line);
        return false;
    }
    return true;
}

// The one fieldCheck caller whose texts carry their own first part; the others supply one to go
// with kFormatting.
bool ReviewChecks::checkRedFields() const { return fieldCheck(&ZPRForm::checkRedFields, kRedFields, kRedFields.first); }

bool ReviewChecks::checkDates() const { return fieldCheck(&ZPRForm::checkDates, kFormatting, kImpossibleDate); }

bool ReviewChecks::checkUnplacedAmounts() const
{
    for (qint64 p = 1; p <= m_set.maxPages && p <= m_set.pages.size(); ++p) {
        const QStringList& amounts = m_set.pages[p - 1]->unplacedAmounts;
        if (amounts.isEmpty())
            continue;
        // Two returns make a blank line before the list, and each amount then stands on its own
        // line.
        pageAlert(p, kUnplaced, text(kUnplaced.first), {}, false, kCR + kCR + amounts.join(kCR));
        return false;
    }
    return true;
}

QString ReviewChecks::identificationHint(int tinType)
{
    // A type outside 0 to 2 gets no hint, and the message then goes on without an example of the
    // format.
    switch (tinType) {
    case 0: return QStringLiteral(" EINs should be formatted as\rXX-XXXXXXX.");
    case 1: return QStringLiteral(" ITINs should be formatted as\r9XX-XX-XXXX.");
    case 2: return QStringLiteral(" SSNs should be formatted as\rXXX-XX-XXXX.");
    default: return QString();
    }
}

bool ReviewChecks::checkEIN() const
{
    // Hidden pages too; the finding is reported on page 1, where the payer's number is shown.
    const int tinType = ZPRCompanyData::sharedInstance().returnTINType();
    // One failing page ends the walk, and since the report is tied to page 1, it does not say
    // which page failed.
    for (const ZPRForm* page : m_set.pages) {
        if (page->checkEIN(tinType))
            continue;
        const QString composed = format(
            QStringLiteral("%1 %2 Formatting is selected in the \"Company Information\" window, accessed through the "
                           "command in the \"Window\" menu. "),
            {QStringLiteral("This form has an Identification Formatting Error. \r"),
             identificationHint(tinType)});
        pageAlert(1, kFormatting, composed, {});
        return false;
    }
    return true;
}

// The second walk starts only when the first has passed all its pages, so the user gets one alert
// at a time. A bad recipient TIN on a late page is therefore told before a bad EIN or SSN on an
// early one.
bool ReviewChecks::checkTINs() const
{
    // A TIN is one of either shape; it is told on the page that holds it.
    return fieldCheck(&ZPRForm::checkRecipientTINs, kFormatting, kRecipientTIN)
           && fieldCheck(&ZPRForm::checkIdentificationNumbers, kFormatting, kIdentificationNumber);
}

bool ReviewChecks::checkTypedAmounts() const
{
    for (qint64 p = 1; p <= m_set.maxPages && p <= m_set.pages.size(); ++p) {
        const ZPRForm& page = *m_set.pages[p - 1];
        if (QString name; page.checkTypedAmounts(name))
            continue;
        // The field by its label where it has one, and always by what it holds as typed, which
        // the clerk finds marked on the page.
        QString line;
        // The page check has only said that such an amount exists, and the name it gives is not
        // used. This second walk looks for the first visible field that holds one, to quote its
        // contents. Should it find none, the line stays empty and the page is still reported.
        for (const auto& field : page.returnFormFields())
            if (!field->isHidden() && field->holdsUnreadableAmount()) {
                // The label and the contents are filled in by one arg call below, so a "%2" inside
                // the label is not taken for the place of the contents.
                const QString label = field->fieldHelp();
                line = label.isEmpty() ? QStringLiteral("\r\r** Field holding \"%1\" **").arg(field->returnContents())
                                       : QStringLiteral("\r\r** Field name = %1, holding \"%2\" **").arg(label, field->returnContents());
                break;
            }
        pageAlert(p, kFormatting, text(kLettersInAmount), {}, false, line);
        return false;
    }
    return true;
}

// Stops at the first visible, printed field whose text does not fit its box. Empty texts, barcode
// fields, boxes without width, and matrix fields beyond the scope are passed over before the font
// is made and the text is laid out.
bool ReviewChecks::checkFittingTexts() const
{
    for (qint64 p = 1; p <= m_set.maxPages && p <= m_set.pages.size(); ++p)
        for (const auto& field : m_set.pages[p - 1]->returnFormFields()) {
            // A field without a box (a value the page only carries) has nothing to fit.
            if (!field->textField || field->isHidden() || field->hiddenByRule || field->neverPrint()
                || isBarcodeAllow(field->allow()) || field->textField->text.isEmpty() || field->frameRect.width() <= 0
                || field->matrixBeyondScope())
                continue;
            // Built from the field's own name and size, so the fit is judged with the font set for
            // that field and not with a common one.
            const QFont font = ZPRFormField::fieldFont(field->fontName(), double(field->fontSize()));
            if (field_layout::fitsBox(*field, field->textField->text, font, field->frameRect.width()))
                continue;
            // Falls back on the stored name when there is no help text, so the alert can still
            // point to a field.
            const QString label = field->fieldHelp().isEmpty() ? field->originalTitle : field->fieldHelp();
            pageAlert(p, kFormatting, text(kTooLong), {}, false, QStringLiteral("\r\r** Field name = %1 **").arg(label));
            return false;
        }
    return true;
}

bool ReviewChecks::checkHeaderText() const
{
    // An empty EIN is not looked up. Without a company record there is no header text to test, and
    // the check passes.
    const CompanyRecord* company = m_set.ein.isEmpty() ? nullptr : ZPRCompanyData::sharedInstance().companyForEIN(m_set.ein, false);
    if (!company)
        return true;
    for (const auto& line : EFilingLines::kCompanyLines) {
        const QString value = company->text(QLatin1String(line.companyKey));
        // Goes letter by letter, so that the alert can show the very letter that has to be changed
        // instead of rejecting the whole text.
        for (qsizetype i = 0; i < value.size(); ++i) {
            // A letter beyond the first plane is a pair of code units: the pair is one letter.
            const qsizetype length = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
            const QString letter = value.mid(i, length);
            bool encoded = false;
            // The converted bytes are dropped; what counts is the flag, which tells whether this
            // letter has a place in the Mac Roman encoding.
            platform::toMacRoman(letter, &encoded);
            if (!encoded) {
                // The company's name stands on page 1, where it is corrected.
                pageAlert(1, kFormatting,
                          format(QStringLiteral("The company's %1 \"%2\" holds the letter \"%3\", which the e-file "
                                                "header cannot be written with. Change it in the \"Company Information\" "
                                                "window, accessed through the command in the \"Company\" menu."),
                                 {QLatin1String(line.label), value, letter}),
                          {});
                return false;
            }
            // Moves past the second half of a pair. For a pair at index 3 the length is 2, so i
            // becomes 4 here and 5 by the loop's own step. Testing the second half alone would
            // report half a letter.
            i += length - 1;
        }
    }
    return true;
}

bool ReviewChecks::checkTotalLiability() const
{
    // Static, so the names are folded once for the whole run and not on each call.
    static const FoldedName line12(QStringLiteral("Line 12")), total(QStringLiteral("Total Liability"));
    const qint64 pages = std::min<qint64>(m_set.maxPages, m_set.pages.size());
    const ZPRFormField* due = nullptr;
    for (qint64 p = 1; p <= pages && !due; ++p)
        for (const ZPRFormField* field : m_set.pages[p - 1]->fieldsNamed(line12))
            if (!field->isMatrix()) {
                due = field;
                break;
            }
    // A form without that line has nothing to compare, so the check passes.
    if (!due)
        return true;
    // A total left empty is not Part 2's figure (the schedule that takes it is not the filer's).
    for (qint64 p = 1; p <= pages; ++p)
        for (const ZPRFormField* field : m_set.pages[p - 1]->fieldsNamed(total)) {
            // Kept as text for the alert and the test for emptiness, while the comparison uses
            // decimal values, so a difference in the way an amount is written is not a finding by
            // itself.
            const QString shown = field->returnContents();
            if (field->isMatrix() || shown.trimmed().isEmpty() || field->decimalValue() == due->decimalValue())
                continue;
            pageAlert(p, kTotalLiability,
                      format(QStringLiteral("The total liability (%1) does not equal line 12 (%2); it must equal it."),
                             {shown, due->returnContents()}),
                      {});
            return false;
        }
    return true;
}

bool ReviewChecks::checkDuplicateSSNs() const
{
    // Views into the fields' own texts: a set of thousands of pages is read without a copy (and
    // without a count taken on each text) per SSN.
    std::vector<QStringView> ssns;
    // Holds the strings that views in `ssns` or keys of the table may point into. A deque leaves
    // its elements where they are when more are added at the end, so the views taken earlier stay
    // valid. It is declared before the table and so outlives it.
    std::deque<QString> made;
    for (const ZPRForm* page : m_set.pages)
        page->downloadSSNs(ssns, made);
    // The first pair has the smallest first record: the earliest entry whose value comes again.
    // Empty SSN fields are no SSN and pair with nothing. An SSN is compared by its case folding;
    // one of ASCII characters without capitals is its own.
    // One table made at its full size: each entry found once, the table never grown.
    struct Records { qsizetype first = -1, second = -1; };   // the first two records of an SSN
    // The keys are views, not copies, so neither the fields' texts nor `made` may change while the
    // table is in use.
    QHash<QStringView, Records> entries;
    entries.reserve(qsizetype(ssns.size()));
    for (size_t j = 0; j < ssns.size(); ++j) {
        const QStringView ssn = ssns[j];
        if (ssn.isEmpty())
            continue;
        // Lets the usual SSN of digits and hyphens serve as its own key. Any other text gets a
        // case-folded copy, stored in `made` just before the key is taken from its end.
        const bool folded = std::all_of(ssn.begin(), ssn.end(), [](QChar c) {
            return c.unicode() < 0x80 && !(c.unicode() >= u'A' && c.unicode() <= u'Z');
        });
        if (!folded)
            made.push_back(ssn.toString().toCaseFolded());
        Records& records = entries[folded ? ssn : QStringView(made.back())];
        // Keeps the first two positions and ignores later ones. Entries A, B, B, A, B give A the
        // records 0 and 3, and B the records 1 and 2.
        if (records.first < 0)
            records.first = qsizetype(j);
        else if (records.second < 0)
            records.second = qsizetype(j);
    }
    // The table has no useful order, so the smallest first record is searched for. No two SSNs
    // share a first record, which makes the result the same on each run. In the example above A
    // wins with 0, and the alert names #1 and #4, although B repeats sooner.
    qsizetype first = -1, second = -1;
    for (const Records& records : std::as_const(entries))
        if (records.second >= 0 && (first < 0 || records.first < first)) {
            first = records.first;
            second = records.second;
        }
    if (first < 0)
        return true;
    // Records are numbered from 1 by their place in the gathered list, empty entries included, so
    // {"", X, X} is told as #2 and #3. The alert names no page and offers no move to one.
    platform::Presenter::shared().alert(
        QStringLiteral("Error: Duplicate SSN found!"),
        format(QStringLiteral("The SSN \"%1\" is used for records #%2 and #%3. Please review!"),
               {ssns[size_t(first)].toString(), QString::number(first + 1), QString::number(second + 1)}),
        {QStringLiteral("OK")});
    return false;
}

// Works the other way round from the checks around it: the first filled field it finds ends the
// walk with true, and the alert is for having found nothing. Only matrix fields within the scope
// count, and one that holds nothing but spaces is taken as empty.
bool ReviewChecks::checkStatements() const
{
    static const FoldedName ssn(QStringLiteral("SSN*")), first(QStringLiteral("EnameF")), last(QStringLiteral("EnameL")),
        tin(QStringLiteral("RIN")), recipient(QStringLiteral("RecptName1"));
    const qint64 pages = std::min<qint64>(m_set.maxPages, m_set.pages.size());
    for (qint64 p = 0; p < pages; ++p)
        for (const FoldedName* name : {&ssn, &first, &last, &tin, &recipient})
            for (const ZPRFormField* field : m_set.pages[p]->fieldsNamed(*name))
                if (field->isMatrix() && !field->matrixBeyondScope() && !field->returnContents().trimmed().isEmpty())
                    return true;
    platform::Presenter::shared().alert(
        QStringLiteral("No statement found!"),
        QStringLiteral("This form holds no statement: no employee or recipient is on its pages. Open or merge the "
                       "payroll-data file that holds them."),
        {QStringLiteral("OK")});
    return false;
}

bool ReviewChecks::checkDuplicateTINs() const
{
    // This one field name is searched on each page; the matrix fields found under it are the
    // statements, in the order the page gives them.
    static const FoldedName tin(QStringLiteral("RIN"));
    const qint64 pages = std::min<qint64>(m_set.maxPages, m_set.pages.size());
    QHash<QString, qint64> firstOf;   // a TIN's digits to its first statement, from 1
    qint64 statement = 0;
    for (qint64 p = 0; p < pages; ++p)
        for (const ZPRFormField* field : m_set.pages[p]->fieldsNamed(tin)) {
            if (!field->isMatrix() || field->matrixBeyondScope())
                continue;
            // Counted before the number is looked at, so a statement without a TIN still takes a
            // number. With "12-34", an empty one and "1234", the alert names #1 and #3.
            ++statement;
            // Only the digits are compared, so the same TIN typed with and without hyphens is one
            // key. A text without digits pairs with nothing.
            QString digits;
            for (const QChar c : field->returnContents())
                if (c.isDigit())
                    digits.append(c);
            if (digits.isEmpty())
                continue;
            const auto at = firstOf.constFind(digits);
            if (at == firstOf.cend()) {
                firstOf.insert(digits, statement);
                continue;
            }
            // Reported on the page of the later statement. The TIN is quoted as typed there, not
            // as the bare digits used for the comparison.
            pageAlert(p + 1, kDuplicateTIN,
                      format(QStringLiteral("The recipient TIN \"%1\" is used for statements #%2 and #%3; a recipient "
                                            "has one statement."),
                             QStringList{field->returnContents(), QString::number(*at), QString::number(statement)}),
                      {});
            return false;
        }
    return true;
}

// ---- W-2 checks ----

bool ReviewChecks::checkW2SSNs() const
{
    // One walk checks each page's SSNs and keeps its statements' SSN digits while the page is at
    // hand: statement 2p + r is row r of page p, its digits [start[s], start[s + 1]) of `digits`.
    const size_t count = size_t(m_set.pages.size()) * 2;
    std::vector<char16_t> digits;
    // Nine digits per statement is an estimate to avoid regrowing; longer contents still fit.
    // Views into this buffer are taken only after the walk has filled it, so a move of the buffer
    // during the walk does no harm.
    digits.reserve(count * 9);
    // One entry more than there are statements, so that the last one has an end too. If row 0 of
    // the first page has nine digits and row 1 has none, the entries begin 0, 9, 9, and equal
    // neighbours mean no digits.
    std::vector<qint32> start(count + 1, 0);
    QStringList names;
    const ZPRForm::ReadAheadPlan plan({&kSSN, &kFirstName, &kMiddleName, &kLastName}, {&kSSNFields});
    for (qsizetype p = 0; p < m_set.pages.size(); ++p) {
        // Comes before the page is read, so that the coming pages are asked for first. The middle
        // name is in the plan although the names compared later leave it out.
        readAhead(m_set.pages, p, plan);
        const ZPRForm& page = *m_set.pages[p];
        QList<ZPRFormField*> fields;
        if (!page.checkW2SSNs(names, fields)) {
            pageAlert(p + 1, kInvalidSSN, text(kInvalidSSN.first), {namesText(names)});
            // Follows the alert, in which the user may have chosen to move to the page, so the
            // highlighting is done after any such move.
            if (!fields.isEmpty())
                fields.first()->highlightField();
            return false;
        }
        for (const qint64 row : {0, 1}) {
            QString made;
            for (const QChar c : page.rowContents(kSSN, row, made))
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    digits.push_back(c.unicode());
            // Written for an empty row as well, since the next statement's digits start at this
            // entry.
            start[size_t(p) * 2 + size_t(row) + 1] = qint32(digits.size());
        }
    }
    const auto ssnOf = [&](size_t s) { return QStringView(digits.data() + start[s], start[s + 1] - start[s]); };

    // Duplicates between employees: the same SSN digits under another name. The statements are
    // grouped by their digits in one table made at its full size; a group of one needs no more.
    std::vector<qint32> groupOf(count, -1);
    std::vector<qint32> groupSize;
    {
        QHash<QStringView, qint32> groups;   // digits to their group, from 1
        groups.reserve(qsizetype(count));
        for (size_t s = 0; s < count; ++s) {
            if (start[s + 1] == start[s])
                continue;
            // A missing key is inserted with the value 0, which is why the groups count from 1 in
            // this table: 0 tells a new group from a known one. groupOf and groupSize take the
            // number less one, as an index.
            qint32& group = groups[ssnOf(s)];
            if (group == 0) {
                groupSize.push_back(0);
                group = qint32(groupSize.size());
            }
            groupOf[s] = group - 1;
            ++groupSize[size_t(group - 1)];
        }
    }
    const auto shared = [&](size_t s) { return groupOf[s] >= 0 && groupSize[size_t(groupOf[s])] > 1; };
    // The usual way out when no number repeats; names are built and lists laid out only for a set
    // that has repeated digits.
    if (std::none_of(groupSize.begin(), groupSize.end(), [](qint32 size) { return size > 1; }))
        return true;

    // The statements of shared digits, each group's in page and row order, with their names.
    struct Statement { qsizetype page; QString name, folded; };
    std::vector<Statement> statements;
    // Stays -1 for a statement whose digits are its own, so this has to be read only after
    // shared() has said yes.
    std::vector<qint32> at(count, -1);                // a statement's place in `statements`
    // Each count is stored one place ahead, so that adding them up turns counts into starting
    // places. Groups with 2, 0 and 3 listed statements give 0, 2, 0, 3 and then 0, 2, 2, 5: the
    // third group takes places 2 to 4.
    std::vector<size_t> groupStart(groupSize.size() + 1, 0);
    for (size_t s = 0; s < count; ++s)
        if (shared(s)) {
            at[s] = qint32(statements.size());
            // The statement's number gives back its place: half of it is the page and the
            // remainder is the row, so statement 7 is row 1 of the page at index 3.
            const QString name = fullName(*m_set.pages[qsizetype(s / 2)], qint64(s % 2));
            statements.push_back({qsizetype(s / 2), name, name.toCaseFolded()});
            ++groupStart[size_t(groupOf[s]) + 1];
        }
    for (size_t g = 0; g < groupSize.size(); ++g)
        groupStart[g + 1] += groupStart[g];
    std::vector<size_t> lists(statements.size());   // `statements` indexes, by group
    {
        // A copy of the starts, used as the next free place of each group, so that groupStart
        // itself is left for the lookups. Going through the statements in ascending order keeps
        // each list sorted by page, which the binary search in laterOther needs.
        std::vector<size_t> filled(groupStart.begin(), groupStart.end() - 1);
        for (size_t s = 0; s < count; ++s)
            if (at[s] >= 0)
                lists[filled[size_t(groupOf[s])]++] = size_t(at[s]);
    }
    // In each list, the next statement after each one with another name, so a run of one
    // employee repeated is passed over at once.
    std::vector<size_t> nextOtherName(lists.size());
    for (size_t g = 0; g < groupSize.size(); ++g) {
        const size_t begin = groupStart[g], end = groupStart[g + 1];
        // An unshared group has an empty list. Without this test, end - 1 would point into another
        // group's part or before the first.
        if (end - begin < 2)
            continue;
        // The end of the group's part stands for "no other name follows".
        nextOtherName[end - 1] = end;
        // Fills from the back, each entry from the one behind it. Names A, A, B at places 0 to 2
        // give 3 for the last, 2 for place 1 and, copied from there, 2 for place 0. The decrement
        // inside the condition starts the loop at end - 2 and still reaches begin, even when that
        // is 0 and the index is unsigned.
        for (size_t k = end - 1; k-- > begin;)
            nextOtherName[k] = statements[lists[k]].folded != statements[lists[k + 1]].folded ? k + 1 : nextOtherName[k + 1];
    }
    // The first statement of a later page with these digits and another name.
    const auto laterOther = [&](size_t s, qsizetype page) -> const Statement* {
        const size_t group = size_t(groupOf[s]);
        const auto begin = lists.begin() + qsizetype(groupStart[group]), end = lists.begin() + qsizetype(groupStart[group + 1]);
        // Finds the first list entry on a page after the given one, so entries on the same or an
        // earlier page are skipped.
        const auto later = std::upper_bound(begin, end, page, [&](qsizetype p, size_t t) { return p < statements[t].page; });
        if (later == end)
            return nullptr;
        // If that entry bears the same name, one step through nextOtherName leads past the whole
        // run. An employee repeated on thousands of pages thus costs a search and a step, not a
        // walk through the repeats.
        size_t k = size_t(later - lists.begin());
        if (statements[lists[k]].folded == statements[size_t(at[s])].folded)
            k = nextOtherName[k];
        // Reaching the end of the group means that the later statements all bear this name. The
        // pointer goes into `statements`, which no longer grows at this point.
        return k < groupStart[group + 1] ? &statements[lists[k]] : nullptr;
    };
    for (qsizetype p = 0; p < m_set.pages.size(); ++p) {
        const size_t row0 = size_t(p) * 2, row1 = row0 + 1;
        if (groupOf[row0] < 0)
            continue;   // the page holds no statement
        // Row 0 has a group here, so equal groups mean that both rows share digits and both have a
        // place in `statements`. Names are compared case-folded but shown as they were read.
        if (groupOf[row1] == groupOf[row0]) {
            const Statement& first = statements[size_t(at[row0])];
            const Statement& second = statements[size_t(at[row1])];
            if (second.folded != first.folded)
                return flag(p + 1, kDuplicateSSN, {first.name, second.name});
        }
        // Looking at later pages is enough: the pages are taken in order, so a pair on two pages
        // is met first from its earlier page, and the pair within one page has been dealt with
        // above.
        for (const size_t row : {row0, row1}) {
            if (!shared(row))
                continue;
            if (const Statement* other = laterOther(row, p))
                return flag(p + 1, kDuplicateSSN, {statements[size_t(at[row])].name, other->name});
        }
    }
    return true;
}

bool ReviewChecks::checkW2Addresses() const
{
    // Taken off both ends of a middle name before its length is judged.
    const QStringView digitsAndSpace = u"1234567890 ";
    const ZPRForm::ReadAheadPlan plan({&kFirstName, &kLastName, &kMiddleName, &kAddress, &kZip, &kState, &kCity}, {});
    for (qsizetype p = 0; p < m_set.pages.size(); ++p) {
        readAhead(m_set.pages, p, plan);
        const ZPRForm& page = *m_set.pages[p];
        for (const qint64 row : {0, 1}) {
            // Views into the fields' texts; the name is made only for a finding.
            QString madeFirst, madeMiddle, madeLast, madeAddress, madeZip, madeState, madeCity;
            const QStringView first = page.rowContents(kFirstName, row, madeFirst);
            const QStringView last = page.rowContents(kLastName, row, madeLast);
            QStringView middle = page.rowContents(kMiddleName, row, madeMiddle);
            // A lone space counts as no middle name. Left as it is, it would be trimmed to nothing
            // below and reported as a bad name.
            if (middle == u" ")
                middle = {};
            // Captures the views by reference and builds the text when called, so it can be used
            // only while the strings they may point into are alive, within this row.
            const auto name = [&] { return personName(first, last, middle); };
            // What is left must be one character: "J " passes, "JR" and "J." do not. "J1" also
            // passes here, being trimmed to "J", and is caught by the digit test that follows.
            if (!middle.isEmpty() && trimmed(middle, digitsAndSpace).size() != 1)
                return flag(p + 1, kBadName, {name()});
            if (holdsDigit(first) || holdsDigit(middle) || holdsDigit(last))
                return flag(p + 1, kBadName, {name()});
            if (page.rowContents(kAddress, row, madeAddress).isEmpty()) {
                // The length the joined name would have, worked out without building it. Two empty
                // names give 0 + 1 + 0 = 1 for the space alone, and "A" with "B" gives 3, the
                // least length with a letter on each side.
                const qsizetype nameSize = first.size() + 1 + last.size() + (middle.isEmpty() ? 0 : middle.size() + 1);
                if (nameSize >= 3)
                    return flag(p + 1, kMissingAddress, {name()});
                continue;   // an empty statement
            }
            // A row without a ZIP field gets an empty view, whose count of 0 fails the test below,
            // so it is reported as a missing address.
            const ZPRFormField* zipField = page.rowField(kZip, row);
            const QStringView zip = zipField ? ZPRForm::contentsDealWithNotRequired(*zipField, madeZip) : QStringView();
            if (page.rowContents(kState, row, madeState).isEmpty() || page.rowContents(kCity, row, madeCity).isEmpty()
                || countOf(zip, u"1234567890.-") != 5)
                return flag(p + 1, kMissingAddress, {name()});
        }
    }
    return true;
}

bool ReviewChecks::checkW2StateIDs() const
{
    static const FoldedName wages1(QStringLiteral("E1StateWages")), id1(QStringLiteral("E1StateID")),
        wages2(QStringLiteral("E2StateWages")), id2(QStringLiteral("E2StateID"));
    // An ID is read only for wages that are not 0.
    const ZPRForm::ReadAheadPlan plan({&wages1, &wages2}, {});
    for (qsizetype p = 0; p < m_set.pages.size(); ++p) {
        readAhead(m_set.pages, p, plan);
        const ZPRForm& page = *m_set.pages[p];
        // Each row has two state lines, each with its own wages and ID. Row 0's first and second
        // are tested before row 1's, and the finding names the employee but not which of the two
        // lines it is.
        for (const qint64 row : {0, 1})
            for (const auto& [wages, id] : {std::pair(&wages1, &id1), std::pair(&wages2, &id2)}) {
                QString madeWages, madeID;
                // The wages are tested first, so the ID is not read at all for a line without an
                // amount.
                if (FieldText::leadingDouble(page.rowContents(*wages, row, madeWages)) != 0
                    && page.rowContents(*id, row, madeID).isEmpty())
                    return flag(p + 1, kMissingStateID, {fullName(page, row)});
            }
    }
    return true;
}

// The common walk of the four wage checks, whose findings are doubts and not certain errors, so
// Ignore is offered. Choosing it passes the whole check at once: the pages after the finding are
// not read. PageCheck takes a lambda as well as a ZPRForm method, both called with the page and a
// list for the names.
bool ReviewChecks::wageCheck(PageCheck check, const Texts& texts, std::initializer_list<const ZPRForm::FoldedName*> amounts) const
{
    QStringList names;
    // The plan's first list stays empty, as these checks name no row fields here, and the amounts
    // go in as stored names. A check that comes to read another amount should have it added to its
    // list.
    const ZPRForm::ReadAheadPlan plan({}, amounts);
    for (qsizetype p = 0; p < m_set.pages.size(); ++p) {
        readAhead(m_set.pages, p, plan);
        if (!check(*m_set.pages[p], names))
            return pageAlert(p + 1, texts, text(texts.first), {namesText(names)}, true) == Answer::Passed;
    }
    return true;
}

// Looks the wage base up by year and falls back on W2WageBase::kFixed when there is no first page,
// no entry for the year, or an entry that is not above 0. The result is therefore not taken from
// an empty or zero table entry.
double ReviewChecks::socialSecurityWageBase(const ZPRFormArray& pages)
{
    if (pages.isEmpty() || !pages.first())
        return W2WageBase::kFixed;
    const ZPRForm& first = *pages.first();
    // The first page speaks for the whole set. The year its report ends in goes first, and the
    // form version stands in for it when that date is not valid.
    const qint64 year = first.reportEnd.isValid() ? first.reportEnd.year() : first.dcnData.formVersion;
    const std::optional<qint64> base = ZPRSQLSupport::returnSocialSecurityWageBase(year);
    return base && *base > 0 ? double(*base) : W2WageBase::kFixed;
}

bool ReviewChecks::checkW2FICA() const
{
    // Looked up once before the walk and captured by value, so all pages are measured against the
    // same limit and the lookup is not repeated for each of them.
    const double wageBase = socialSecurityWageBase(m_set.pages);
    const auto check = [wageBase](const ZPRForm& page, QStringList& names) {
        return W2WageBase::checkSocialSecurityWages(page, names, wageBase);
    };
    return wageCheck(check, kFICA, {&kSSWages, &kSSTips});
}
bool ReviewChecks::checkW2SSRates() const
{
    return wageCheck(&ZPRForm::checkW2SSRates, kSSRates, {&kSSWages, &kSSTips, &kSSWithheld});
}
bool ReviewChecks::checkW2MedicareRates() const
{
    return wageCheck(&ZPRForm::checkW2MedicareRates, kMedicareRates, {&kMediWages, &kMediWithheld});
}
bool ReviewChecks::checkW2MedicareWages() const
{
    // Needed here too, because Social Security wages stop at the wage base while Medicare wages
    // have no such ceiling: for a high earner, larger Medicare wages are no error by themselves.
    const double wageBase = socialSecurityWageBase(m_set.pages);
    const auto check = [wageBase](const ZPRForm& page, QStringList& names) {
        return W2WageBase::checkMedicareWages(page, names, wageBase);
    };
    return wageCheck(check, kMedicareWages, {&kSSWages, &kSSTips, &kMediWages});
}

// ---- Locking ----

void ReviewChecks::lockPage(ZPRForm& page, Locking locking)
{
    // Goes over all the fields the page returns, hidden ones included. Unlocking from the menu has
    // a field method of its own, so the two ways of unlocking must not be merged here.
    for (const auto& field : page.returnFormFields()) {
        switch (locking) {
        case Locking::Lock: field->markAsReadOnly(); break;
        case Locking::Unlock: field->markAsReadWrite(); break;
        case Locking::UnlockFromMenu: field->markAsReadWriteFromMenu(); break;
        }
    }
}

// Takes the whole array without regard to maxPages, so pages beyond that limit are locked and
// unlocked along with the rest.
void ReviewChecks::lockSet(const ZPRFormArray& pages, Locking locking)
{
    for (ZPRForm* page : pages)
        lockPage(*page, locking);
}
