#pragma once
// The checks a Next Stage runs over the whole form set. Each answers true when nothing was
// found; the first finding is reported in one alert through the presenter, which for a page
// other than the one shown offers to change to it. No check writes to a page.
#include "form/ZPRForm.h"
#include "window/PayrollDataReader.h"   // ZPRFormArray

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

class ReviewChecks {
public:
    struct Set {
        ZPRFormArray pages;                  // every page, hidden optional forms behind
        qint64 maxPages = 0;                 // visible pages
        qint64 pageOn = 1;                   // the page shown, from 1
        std::function<void(qint64)> jumpToPage;   // page number from 1
        QString ein;                         // the filing company's, whose record the header carries
    };
    explicit ReviewChecks(Set set) : m_set(std::move(set)) {}

    bool checkViewed() const;
    bool checkRedFields() const;
    // 1099 sets: the payer's number by the current company's TIN type.
    bool checkEIN() const;
    // Every set: the recipients' TINs, then every EIN and SSN field, nine digits each.
    bool checkTINs() const;
    // No amount of the visible pages holds a letter or a notation read as no amount; the
    // finding names the field by its label and what it holds.
    bool checkTypedAmounts() const;
    // No text of the visible pages is wider than its box even at the smallest size it is drawn at.
    bool checkFittingTexts() const;
    // The company lines the filing header carries hold only letters of its encoding (Mac OS Roman).
    bool checkHeaderText() const;
    // A 941's line 12 and every total liability of its Part 2 and schedule that holds one.
    bool checkTotalLiability() const;
    // No date field of the visible pages names a day that does not exist.
    bool checkDates() const;
    // Amounts of the payroll data that no line of a page takes (the reader noted them).
    bool checkUnplacedAmounts() const;
    bool checkDuplicateSSNs() const;
    // W-2 and 1099 sets: at least one statement (an employee or recipient named or numbered).
    bool checkStatements() const;
    // 1099 sets: no two statements of one recipient TIN (its digits).
    bool checkDuplicateTINs() const;

    // W-2 sets: two statements per page, rows 0 and 1 of the matrix fields.
    bool checkW2SSNs() const;
    bool checkW2Addresses() const;
    bool checkW2StateIDs() const;
    bool checkW2FICA() const;
    bool checkW2SSRates() const;
    bool checkW2MedicareRates() const;
    bool checkW2MedicareWages() const;

    // The hint of the identification check for a TIN type (0 EIN, 1 ITIN, 2 SSN).
    static QString identificationHint(int tinType);
    // The employee named in a W-2 alert: "" for none, the entry, or the first two joined.
    static QString namesText(const QStringList& names);
    // The social security wage base of the set's tax year: the year of the period the payroll
    // data filled, else the form's year; the fixed base for a year the reference data lacks.
    static double socialSecurityWageBase(const ZPRFormArray& pages);

    enum class Locking { Lock, Unlock, UnlockFromMenu };
    static void lockPage(ZPRForm& page, Locking locking);
    static void lockSet(const ZPRFormArray& pages, Locking locking);

    struct Texts;   // the texts of one kind of finding

private:
    enum class Answer { Passed, Failed };
    // The page-located alert; answers Passed only for Ignore (offered with `ignore`).
    Answer pageAlert(qint64 page, const Texts& texts, const QString& first, const QStringList& names,
                     bool ignore = false, const QString& suffix = QString()) const;
    bool flag(qint64 page, const Texts& texts, const QStringList& names) const;
    // The first page of 1 to maxPages whose check names a field gets the alert with that name.
    bool fieldCheck(bool (ZPRForm::*check)(QString&) const, const Texts& texts, const char* first) const;
    using PageCheck = std::function<bool(const ZPRForm&, QStringList&)>;
    // `amounts`: the stored names the page's check reads, read ahead of it.
    bool wageCheck(PageCheck check, const Texts& texts, std::initializer_list<const ZPRForm::FoldedName*> amounts) const;

    Set m_set;
};
