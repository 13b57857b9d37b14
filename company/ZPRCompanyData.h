#pragma once
// The company store: every company met so far, in "Companies.plist" of the support folder,
// with one of them the current company. Main thread only.
#include "company/CompanyRecord.h"

#include <memory>
#include <vector>

class ZPRCompanyData {
public:
    static ZPRCompanyData& sharedInstance();
    // Drops the shared store (tests); the next sharedInstance() is a new, empty one.
    static void resetSharedInstance();
    // The support folder's "Companies.plist"; "" when the folder cannot be made.
    static QString companiesPath();

    // Reads the file (an empty list when it is missing) and clears the current company. A file
    // that does not read as a list of companies is moved aside under a dated name first, so
    // the next write cannot overwrite it.
    void initialize();
    // Writes the whole list at once, atomically. False, with a log line and the reason in
    // `error`, when it failed; the earlier file is then still in place.
    bool writeCompanies(QString* error = nullptr);
    // The same, for a write no window of the user's asked for (a company's data taken from a
    // handed-over data file): a failure is told by an alert as well.
    bool writeCompaniesTellingUser();

    const std::vector<std::unique_ptr<CompanyRecord>>& companies() const { return m_companies; }
    // The current record: a record of the list (changes through it change the store), or none.
    CompanyRecord* currentCompany() const { return m_currentCompany; }
    // Only a record of the list can become current; anything else is ignored.
    void setCurrentCompany(CompanyRecord* record);
    QString currentEIN() const;

    // Records not yet in the list.
    static CompanyRecord returnEmptyCompany();
    static CompanyRecord newCompany(const QString& ein);
    // Appends the record and answers the stored one. Nothing is written to disk.
    CompanyRecord* addCompany(CompanyRecord record, bool makeCurrent);
    // The first record whose "ein" equals the text ignoring case; none when there is none (the
    // current company then stays as it was).
    CompanyRecord* companyForEIN(const QString& ein, bool makeCurrent);
    // 1 "ITIN", 2 "SSN" (exactly), otherwise 0 (EIN).
    int returnTINType() const;

    // Account IDs of the current company; nothing happens without one.
    void addStateAccountID(const StateAccountIDEntry& entry);
    void addLocalAccountID(const LocalAccountIDEntry& entry);
    void removeStateID(qint64 index);
    void removeLocalID(qint64 index);
    // The lists themselves, or none when the company has no list.
    QList<StateAccountIDEntry>* getStateIDsRaw() const;
    QList<LocalAccountIDEntry>* getLocalIDsRaw() const;
    // "state, taxname -- accountID" per entry; a value the entry lacks shows as "".
    QStringList getStateIDs() const;
    QStringList getLocalIDs() const;

private:
    ZPRCompanyData() = default;
    friend std::default_delete<ZPRCompanyData>;
    ~ZPRCompanyData() = default;

    std::vector<std::unique_ptr<CompanyRecord>> m_companies;
    CompanyRecord* m_currentCompany = nullptr;
    // Set when the file on disk could be neither read nor moved aside: it must not be replaced.
    bool m_keepFileOnDisk = false;
};

// The XML property list of the store: an array of dictionaries of strings, with the two
// account-ID lists as arrays of dictionaries of strings.
QByteArray companiesToPlistXml(const std::vector<std::unique_ptr<CompanyRecord>>& companies);
// Nothing (with the reason) when the text is not such a list. Numbers and flags read as texts.
std::optional<std::vector<std::unique_ptr<CompanyRecord>>> companiesFromPlistXml(const QByteArray& xml,
                                                                                  QString* error = nullptr);
