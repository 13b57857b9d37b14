// The texts of the company wizard: stage labels, the identification number's layout and the
// example account numbers of the state sheet. No widgets.
#include "company/ui/ZPRCompanyWizardWindowController.h"

#include "base/StringUtilities.h"
#include "company/ZPRTaxTable.h"

QString ZPRCompanyWizardWindowController::stageTitle(qint64 stage)
{
    static const char* const titles[] = {"Company Setup Wizard", "Company Information", "Tax Preparer Type",
                                         "Third-Party Preparer Information", "State & Local Tax Items"};
    // Stages count from 1 and the array from 0, so stage 3 reads titles[2]. A stage outside 1 to 5
    // gives an empty text.
    return stage >= 1 && stage <= 5 ? QString::fromLatin1(titles[stage - 1]) : QString();
}

// Walks through the format one character at a time. A backslash shows the next character as it is;
// #, $ and A take the next digit of the sample; < takes the next letter in lower case, > and ? in
// upper case. Digits and letters have separate counters: with the sample 123, the format >##\-<
// gives A12-b.
QString ZPRCompanyWizardWindowController::FormatAccountNumber(const QString& format, const QString& numberToFormat)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString example;
    qsizetype digit = 0;
    qsizetype letter = 0;
    // Past the end of the sample or the alphabet a position shows nothing.
    const auto nextLetter = [&](bool lower) {
        if (letter < letters.size())
            example += lower ? letters[letter].toLower() : letters[letter];
        ++letter;
    };
    bool escaped = false;
    for (const QChar c : format) {
        if (escaped) {
            example += c;
            escaped = false;
            continue;
        }
        switch (c.unicode()) {
        case u'\\': escaped = true; break;
        case u'#':
        case u'$':
        case u'A':
            if (digit < numberToFormat.size())
                example += numberToFormat[digit];
            ++digit;
            break;
        case u',':
        case u'.':
        case u'/':
        case u':': example += c; break;
        case u'<': nextLetter(true); break;
        case u'>':
        case u'?': nextLetter(false); break;
        default: break;   // "&" and every other character show nothing
        }
    }
    return example;
}

QString ZPRCompanyWizardWindowController::formatTIN(const QString& text, TINButton button)
{
    QString number = StringUtilities::removeNonNumbersIncludingDashes(text);
    const auto insertHyphen = [&number](qsizetype position) {
        // A number too short for the position gets no hyphen: as an EIN, 1 stays 1, while 12
        // already becomes 12-.
        if (number.size() >= position)
            number.insert(position, u'-');
    };
    if (button == EINButton) {
        insertHyphen(2);
    } else {
        // The second position counts the first hyphen, so the order matters: 123456789 becomes
        // 123-456789 and then 123-45-6789.
        insertHyphen(3);
        insertHyphen(6);
    }
    return number;
}

QString ZPRCompanyWizardWindowController::stateIDDescription(const ZPRTaxTable* row)
{
    static const QString sample = QStringLiteral("123456789012345678901234567890");
    QStringList examples;
    // A null row skips the loop and leaves the list empty, so the general sentence is returned
    // before row is used below. Each format starts the sample anew: ## and ### together give "12
    // or 123".
    for (int n = 1; row && n <= 5; ++n) {
        if (const QString format = row->accountNumberFormat(n); !format.isEmpty())
            examples << FormatAccountNumber(format, sample);
    }
    if (examples.isEmpty())
        return QStringLiteral("Enter your account identification number.");
    QString text = QStringLiteral("The state account number should be entered in this screen as %1.")
                       .arg(examples.join(QStringLiteral(" or ")));
    if (!row->accountNumberHelp.isEmpty())
        text = QStringLiteral("%1 %2").arg(text, row->accountNumberHelp);
    return text;
}

// The result is an index into the items of taxTypeMenu and must follow their order: 9 gives 0, 11
// gives 2 and 12 gives 3.
int ZPRCompanyWizardWindowController::taxTypePosition(int subCategory)
{
    // City 9, County 10 and School 11 have items of their own; everything else is Other.
    return subCategory >= 9 && subCategory <= 11 ? subCategory - 9 : 3;
}
