// Companies.plist as an XML property list.
#include "company/ZPRCompanyData.h"

#include "platform/Plist.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// An empty text gets its entry like any other, because a record tells it apart from a missing key.
QVariantMap dictOfTexts(const QMap<QString, QString>& values)
{
    QVariantMap dict;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        dict.insert(it.key(), it.value());
    return dict;
}

QVariantList arrayOfDicts(const QList<QMap<QString, QString>>& entries)
{
    QVariantList array;
    for (const auto& entry : entries)
        array.append(dictOfTexts(entry));
    return array;
}

// A value that plistText() gives no text for is dropped together with its key, so the key counts
// as missing rather than empty.
QMap<QString, QString> textsOf(const QVariantMap& dict)
{
    QMap<QString, QString> texts;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        if (std::optional<QString> text = platform::plistText(it.value()))
            texts.insert(it.key(), *text);
    return texts;
}

// Items that are not dictionaries are skipped and the rest move up: from a dictionary, a string
// and a dictionary, the second dictionary becomes entry 1.
QList<QMap<QString, QString>> entriesOf(const QVariantList& array)
{
    QList<QMap<QString, QString>> entries;
    for (const QVariant& item : array)
        if (item.typeId() == QMetaType::QVariantMap)
            entries.append(textsOf(item.toMap()));
    return entries;
}

CompanyRecord recordOf(const QVariantMap& dict)
{
    CompanyRecord record;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        // The two list keys are read as lists only when their value is an array. With a text value
        // they fall through to the last branch and land among the plain texts.
        const bool isList = it.value().typeId() == QMetaType::QVariantList;
        if (isList && it.key() == QLatin1String("stateAccountIDs"))
            record.stateAccountIDs = entriesOf(it.value().toList());
        else if (isList && it.key() == QLatin1String("localAccountIDs"))
            record.localAccountIDs = entriesOf(it.value().toList());
        else if (std::optional<QString> text = platform::plistText(it.value()))
            record.setValue(it.key(), *text);
    }
    return record;
}

} // namespace

QByteArray companiesToPlistXml(const std::vector<std::unique_ptr<CompanyRecord>>& companies)
{
    QVariantList root;
    for (const auto& record : companies) {
        QVariantMap dict = dictOfTexts(record->values);
        // An absent list writes no key, while an empty one writes an empty array. The lists go in
        // after the texts, so a list replaces a plain text that `values` may hold under the same
        // key.
        if (record->stateAccountIDs)
            dict.insert(QStringLiteral("stateAccountIDs"), arrayOfDicts(*record->stateAccountIDs));
        if (record->localAccountIDs)
            dict.insert(QStringLiteral("localAccountIDs"), arrayOfDicts(*record->localAccountIDs));
        root.append(dict);
    }
    return platform::plistToXml(root);
}

std::optional<std::vector<std::unique_ptr<CompanyRecord>>> companiesFromPlistXml(const QByteArray& xml,
                                                                                  QString* error)
{
    // Anything but a list of companies would be lost by the next write: the file is not ours to read.
    const auto dictionaries = platform::plistDictionaries(xml, QStringLiteral("companies"), QStringLiteral("a company"), error);
    if (!dictionaries)
        return std::nullopt;
    // An empty list of dictionaries gives an empty vector, not nullopt, so callers have to test
    // the optional and not the size.
    std::vector<std::unique_ptr<CompanyRecord>> companies;
    for (const QVariantMap& dict : *dictionaries)
        companies.push_back(std::make_unique<CompanyRecord>(recordOf(dict)));
    return companies;
}
