#pragma once
// One company of the company store: texts by key, and the state and local account-ID lists.
// A missing key has no value, which differs from the empty text.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A state entry holds "state", "taxname" and "accountID"; a local entry "state", "group",
// "taxName", "prefabTaxName", "customName", "w2Name", "taxType" and "accountID".
using StateAccountIDEntry = QMap<QString, QString>;
using LocalAccountIDEntry = QMap<QString, QString>;

struct CompanyRecord {
    QMap<QString, QString> values;
    std::optional<QList<StateAccountIDEntry>> stateAccountIDs;   // made on the first add
    std::optional<QList<LocalAccountIDEntry>> localAccountIDs;

    bool contains(const QString& key) const { return values.contains(key); }
    std::optional<QString> value(const QString& key) const
    {
        const auto found = values.constFind(key);
        return found == values.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    QString text(const QString& key) const { return values.value(key, QString("")); }
    void setValue(const QString& key, const QString& text) { values.insert(key, text); }

    bool operator==(const CompanyRecord&) const = default;

    // The sixteen company keys, "name" to "contactaddress", in the wizard's order.
    static const QStringList& companyKeys();
    // The twenty preparer keys, all ending in "35Field".
    static const QStringList& preparerKeys();
};
