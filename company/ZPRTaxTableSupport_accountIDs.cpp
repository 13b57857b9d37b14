// Account-ID validation: the length test against the formats' literal lengths, then the
// pattern language, one format character against one ID character.
#include "company/ZPRTaxTableSupport.h"

#include "platform/SystemLog.h"

namespace {

constexpr int kCheckedFormats = 5;   // format 6 takes part in no check

// Both ends count as inside the range.
bool inRange(char16_t c, char16_t low, char16_t high) { return c >= low && c <= high; }

// Whether the ID character fits the format character, which is not an escape.
bool fits(char16_t format, char16_t id)
{
    // The ranges are plain ASCII, so accented letters and digits of other scripts fit none of the
    // classes. A format character without a case of its own stands for itself: '-' accepts only
    // '-'.
    switch (format) {
    case u'#':
    case u'$': return inRange(id, u'0', u'9');
    case u'&': return inRange(id, 32, 126);
    case u'<': return inRange(id, u'a', u'z');
    case u'>': return inRange(id, u'A', u'Z');
    case u'?': return inRange(id, u'a', u'z') || inRange(id, u'A', u'Z');
    case u'A': return inRange(id, u'a', u'z') || inRange(id, u'A', u'Z') || inRange(id, u'0', u'9');
    default: return id == format;
    }
}

// The format's characters once escapes are gone: two backslashes give one, a single one none.
template <typename Visit>
void forEachLiteral(const QString& format, Visit visit)
{
    // A backslash is passed over and the character after it is visited on its own turn, so "\#"
    // yields '#'. Only a second backslash needs the extra step, or it would be passed over too.
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'\\')
            visit(format[i]);
        else if (i + 1 < format.size() && format[i + 1] == u'\\')
            visit(format[++i]);
    }
}

} // namespace

// Walks format and ID together and stops at the first mismatch. ID characters beyond the end of
// the format are not looked at, so the caller has to compare the lengths first, as
// validateAccountID does. With the format "##-\A", "12-A" passes and "12-B" fails, because the
// escaped A is a literal and no longer a class.
bool ZPRTaxTableSupport::runValidation(const QString& accountID, const QString& format)
{
    qsizetype position = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        char16_t wanted = format[i].unicode();
        const bool escaped = wanted == u'\\';
        if (escaped) {
            // A lone backslash at the end asks for no ID character, which agrees with the count of
            // returnLiteralLength.
            if (++i == format.size())
                break;
            wanted = format[i].unicode();
        }
        if (position >= accountID.size()) {
            // The ID is payroll data: the line names the format and the positions only.
            platform::systemLog(QStringLiteral("Parse error: '%1';%2;%3").arg(format).arg(accountID.size()).arg(position));
            return false;
        }
        const char16_t given = accountID[position++].unicode();
        if (escaped ? given != wanted : !fits(wanted, given))
            return false;
    }
    return true;
}

qsizetype ZPRTaxTableSupport::returnLiteralLength(const QString& format)
{
    qsizetype length = 0;
    forEachLiteral(format, [&length](QChar) { ++length; });
    return length;
}

QString ZPRTaxTableSupport::stripSlashesFromFormat(const QString& format)
{
    QString text;
    text.reserve(format.size());
    forEachLiteral(format, [&text](QChar c) { text.append(c); });
    return text;
}

bool ZPRTaxTableSupport::validateAccountID(const QString& accountID, const QString& state, int subCategory)
{
    const QString variable = returnSubCategoryAsString(subCategory);
    if (accountID.isEmpty()) {
        setError(MissingID, QStringLiteral("Account ID is missing for state %1 variable %2.").arg(state, variable));
        return false;
    }
    const ZPRTaxTable* row = tableForStateAndSubCategory(state, subCategory);
    // An ID without a definition cannot be checked and is accepted: NoDefinition is set, yet the
    // answer is true. Callers must go by the return value, not by lastError.
    if (!row) {
        setError(NoDefinition, QStringLiteral("Account ID for state %1 variable %2 is missing from definitions file.")
                                   .arg(state, variable));
        return true;
    }

    qsizetype lengths[kCheckedFormats];
    bool lengthFits = false;
    for (int n = 0; n < kCheckedFormats; ++n) {
        // Escapes do not count, so "##\-#" has length 4. An empty format has length 0 and never
        // matches, since an empty ID was turned away above.
        lengths[n] = returnLiteralLength(row->accountNumberFormats[size_t(n)]);
        lengthFits = lengthFits || lengths[n] == accountID.size();
    }
    if (!lengthFits) {
        // The first length is listed even when its format is empty, the others only when theirs
        // has text: lengths 9, 0, 11, 0, 0 read "9 or 11".
        QString expected = QString::number(lengths[0]);
        for (int n = 1; n < kCheckedFormats; ++n) {
            if (!row->accountNumberFormats[size_t(n)].isEmpty())
                expected += QStringLiteral(" or %1").arg(lengths[n]);
        }
        setError(BadLength, QStringLiteral("Account ID for state %1 variable %2 has an invalid length - found %3 "
                                           "characters, expected %4 characters.")
                                .arg(state, variable, QString::number(accountID.size()), expected));
        return false;
    }

    for (int n = 0; n < kCheckedFormats; ++n) {
        if (lengths[n] == accountID.size() && runValidation(accountID, row->accountNumberFormats[size_t(n)]))
            return true;
    }
    // All texts go in with one arg call, so a "%1" typed into the ID is shown as it is and not
    // taken for a placeholder.
    setError(BadFormat, QStringLiteral("Account ID for state %1 variable %2 has an invalid format -\n\n found '%3',\n "
                                       "expected '%4'.")
                            .arg(state, variable, accountID, stripSlashesFromFormat(row->accountNumberFormats[0])));
    return false;
}

bool ZPRTaxTableSupport::validateAccountID(const QString& accountID, const QString& pimID)
{
    return validateAccountID(accountID, returnStateFromPIMID(pimID), returnSubCategoryFromPIMID(pimID));
}
