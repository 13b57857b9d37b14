/*
 * Holds the companies in memory, marks one of them as current and moves the list to and from
 * Companies.plist. initialize() fills the list; additions and changes stay in memory until
 * writeCompanies() puts the whole list on disk. m_currentCompany points at a record owned by
 * m_companies, so code that empties the list has to clear it as well. The account-ID methods work
 * on the current company through a few shared templates.
 */
#include "company/ZPRCompanyData.h"

#include "platform/Files.h"
#include "platform/StoreFiles.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A slot rather than a plain static object, so that resetSharedInstance() can destroy the store
// and a later call can make another.
std::unique_ptr<ZPRCompanyData>& sharedSlot()
{
    static std::unique_ptr<ZPRCompanyData> instance;
    return instance;
}

// An entry with state "OH", the name "Withholding" and no account ID gives "OH, Withholding -- ".
// The one arg() call fills all three places in a single pass, so a "%1" inside a value stays as it
// is.
QString displayText(const QMap<QString, QString>& entry, const char* nameKey)
{
    return QStringLiteral("%1, %2 -- %3")
        .arg(entry.value("state"), entry.value(QLatin1String(nameKey)), entry.value("accountID"));
}

} // namespace

const QStringList& CompanyRecord::companyKeys()
{
    static const QStringList keys = {
        "name", "tradename", "address1", "address2", "city", "state", "zipcode", "phone", "extension", "fax",
        "contactname", "contacttitle", "contactemail", "contactphone", "contactextension", "contactaddress",
    };
    return keys;
}

const QStringList& CompanyRecord::preparerKeys()
{
    static const QStringList keys = {
        "ein35Field", "tin35Field", "companyName35Field", "lastName35Field", "middleName35Field",
        "firstName35Field", "addressLine135Field", "addressLine235Field", "city35Field", "state35Field",
        "zipCode35Field", "phone35Field", "extension35Field", "fax35Field", "contactName35Field",
        "contactTitle35Field", "contactEmail35Field", "contactPhone35Field", "contactExtension35Field",
        "contactAddress35Field",
    };
    return keys;
}

ZPRCompanyData& ZPRCompanyData::sharedInstance()
{
    std::unique_ptr<ZPRCompanyData>& slot = sharedSlot();
    // Plain new, because std::make_unique cannot reach the private constructor.
    if (!slot)
        slot.reset(new ZPRCompanyData);
    return *slot;
}

// References to the old store and pointers to its records dangle after this.
void ZPRCompanyData::resetSharedInstance() { sharedSlot().reset(); }

QString ZPRCompanyData::companiesPath()
{
    const QString folder = platform::applicationSupportFolder(QStringLiteral("Tallisk"));
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Companies.plist");
}

void ZPRCompanyData::initialize()
{
    // Everything is reset before the path is checked, so a missing support folder leaves an empty
    // store. Record pointers handed out earlier are dead from here on.
    m_companies.clear();
    m_currentCompany = nullptr;
    m_keepFileOnDisk = false;
    const QString path = companiesPath();
    if (path.isEmpty()) {
        platform::systemLog(QStringLiteral("Unable to find or create the support folder for Companies.plist"));
        return;
    }
    static const platform::StoreDescription store{
        QStringLiteral("Company list not read!"),
        QStringLiteral("The company list"),
        QStringLiteral("the company list"),
        QStringLiteral("the list starts empty, so the companies have to be entered again or the kept file restored"),
        QStringLiteral("no company can be stored until it can be read"),
        {},
    };
    // The answer tells readStoreFile() whether the bytes were a company list. m_companies is
    // replaced only on success, so a file that does not parse leaves it empty.
    const auto state = platform::readStoreFile(path, store, [this](const QByteArray& bytes, QString* reason) {
        auto companies = companiesFromPlistXml(bytes, reason);
        if (companies)
            m_companies = std::move(*companies);
        return companies.has_value();
    });
    // Blocks each later writeCompanies() until another initialize() clears the flag.
    m_keepFileOnDisk = state == platform::StoreFileState::Kept;
}

bool ZPRCompanyData::writeCompanies(QString* error)
{
    const QString path = companiesPath();
    QString reason;
    // The write comes last in the chain, so it is not tried when the file has to be kept or there
    // is no folder. Success returns from inside the chain; the code after it handles failure
    // alone.
    if (m_keepFileOnDisk)
        reason = QStringLiteral("the unreadable file in its place is kept");
    else if (path.isEmpty())
        reason = QStringLiteral("there is no support folder");
    // Names, addresses and tax numbers: for the user's eyes only.
    else if (platform::writeFileAtomically(path, companiesToPlistXml(m_companies), &reason,
                                           platform::FileAccess::OwnerOnly))
        return true;
    const QString message = QStringLiteral("Companies.plist was not written: %1").arg(reason);
    platform::systemLog(message);
    if (error)
        *error = message;
    return false;
}

bool ZPRCompanyData::writeCompaniesTellingUser()
{
    QString error;
    if (writeCompanies(&error))
        return true;
    // Only the part after the first ": " is shown: "Companies.plist was not written: there is no
    // support folder" becomes "there is no support folder".
    platform::Presenter::shared().alert(
        QStringLiteral("Company not saved!"),
        QStringLiteral("The company information taken from the data file could not be saved (%1). The company list on "
                       "disk is as it was before; check that the disk has free space.")
            .arg(error.mid(error.indexOf(QStringLiteral(": ")) + 2)),
        {QStringLiteral("OK")});
    return false;
}

// Compares addresses, so an equal copy of a stored record is ignored. Null matches nothing either
// and leaves the current company as it was.
void ZPRCompanyData::setCurrentCompany(CompanyRecord* record)
{
    for (const auto& stored : m_companies) {
        if (stored.get() == record)
            m_currentCompany = record;
    }
}

QString ZPRCompanyData::currentEIN() const
{
    return m_currentCompany ? m_currentCompany->text("ein") : QString("");
}

CompanyRecord ZPRCompanyData::returnEmptyCompany()
{
    CompanyRecord record;
    // These keys get an empty text, so value() finds them; others, such as "tradename", stay
    // missing.
    for (const char* key : {"tinType", "thirdPartyFiler", "companyName35Field", "ein35Field", "contactName35Field",
                            "contactTitle35Field", "addressLine135Field", "addressLine235Field", "city35Field",
                            "state35Field", "zipCode35Field", "phone35Field", "fax35Field", "contactEmail35Field",
                            "name", "ein", "contactname", "contacttitle", "address1", "address2", "city", "state",
                            "zipcode", "phone", "fax", "contactemail"})
        record.setValue(QLatin1String(key), QString(""));
    return record;
}

CompanyRecord ZPRCompanyData::newCompany(const QString& ein)
{
    CompanyRecord record = returnEmptyCompany();
    record.setValue("ein", ein);
    return record;
}

CompanyRecord* ZPRCompanyData::addCompany(CompanyRecord record, bool makeCurrent)
{
    // Each record has its own allocation, so pointers to records stay valid when the vector grows.
    // A second record with the same EIN is accepted, and companyForEIN() goes on finding the
    // earlier one.
    m_companies.push_back(std::make_unique<CompanyRecord>(std::move(record)));
    if (makeCurrent)
        m_currentCompany = m_companies.back().get();
    return m_companies.back().get();
}

CompanyRecord* ZPRCompanyData::companyForEIN(const QString& ein, bool makeCurrent)
{
    for (const auto& record : m_companies) {
        const std::optional<QString> stored = record->value("ein");
        // A record without the "ein" key matches nothing, not even an empty `ein`, whereas one
        // whose EIN is "" does match it.
        if (stored && stored->compare(ein, Qt::CaseInsensitive) == 0) {
            if (makeCurrent)
                m_currentCompany = record.get();
            return record.get();
        }
    }
    return nullptr;
}

int ZPRCompanyData::returnTINType() const
{
    const QString type = m_currentCompany ? m_currentCompany->text("tinType") : QString();
    // The comparison is exact: "ssn" in lower case gives 0, as does having no current company.
    return type == QLatin1String("ITIN") ? 1 : type == QLatin1String("SSN") ? 2 : 0;
}

namespace {

// The list is made with its first entry, so a company that never had one writes no key to the
// file.
template <typename List>
void appendEntry(std::optional<List>& list, const typename List::value_type& entry)
{
    if (!list)
        list.emplace();
    list->append(entry);
}

// An index outside the list is ignored. Removing the last entry leaves an empty list, not an
// absent one.
template <typename List>
void removeEntry(std::optional<List>& list, qint64 index)
{
    if (list && index >= 0 && index < list->size())
        list->removeAt(index);
}

// One text per entry in the list's order, so a position in the result is also the index that
// removeStateID() or removeLocalID() takes.
template <typename List>
QStringList displayTexts(const std::optional<List>& list, const char* nameKey)
{
    QStringList texts;
    if (list) {
        for (const auto& entry : *list)
            texts.append(displayText(entry, nameKey));
    }
    return texts;
}

} // namespace

void ZPRCompanyData::addStateAccountID(const StateAccountIDEntry& entry)
{
    if (m_currentCompany)
        appendEntry(m_currentCompany->stateAccountIDs, entry);
}

void ZPRCompanyData::addLocalAccountID(const LocalAccountIDEntry& entry)
{
    if (m_currentCompany)
        appendEntry(m_currentCompany->localAccountIDs, entry);
}

void ZPRCompanyData::removeStateID(qint64 index)
{
    if (m_currentCompany)
        removeEntry(m_currentCompany->stateAccountIDs, index);
}

void ZPRCompanyData::removeLocalID(qint64 index)
{
    if (m_currentCompany)
        removeEntry(m_currentCompany->localAccountIDs, index);
}

// Points into the current record, so changes through it change the store. The pointer must not be
// used once that record is gone, for instance after initialize().
QList<StateAccountIDEntry>* ZPRCompanyData::getStateIDsRaw() const
{
    return m_currentCompany && m_currentCompany->stateAccountIDs ? &*m_currentCompany->stateAccountIDs : nullptr;
}

QList<LocalAccountIDEntry>* ZPRCompanyData::getLocalIDsRaw() const
{
    return m_currentCompany && m_currentCompany->localAccountIDs ? &*m_currentCompany->localAccountIDs : nullptr;
}

QStringList ZPRCompanyData::getStateIDs() const
{
    return m_currentCompany ? displayTexts(m_currentCompany->stateAccountIDs, "taxname") : QStringList();
}

// Local entries show their "prefabTaxName"; "taxName" and "customName" do not appear in the text.
QStringList ZPRCompanyData::getLocalIDs() const
{
    return m_currentCompany ? displayTexts(m_currentCompany->localAccountIDs, "prefabTaxName") : QStringList();
}
