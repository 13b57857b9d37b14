// Companies.plist as an XML property list.
#include "company/ZPRCompanyData.h"

#include "platform/Plist.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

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

QMap<QString, QString> textsOf(const QVariantMap& dict)
{
    QMap<QString, QString> texts;
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        if (std::optional<QString> text = platform::plistText(it.value()))
            texts.insert(it.key(), *text);
    return texts;
}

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
    const auto failure = [error](const char* reason) {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const std::optional<QVariant> root = platform::plistFromXml(xml, error);
    if (!root)
        return std::nullopt;
    if (root->typeId() != QMetaType::QVariantList)
        return failure("the property list is not a list of companies");
    std::vector<std::unique_ptr<CompanyRecord>> companies;
    for (const QVariant& item : root->toList()) {
        // Anything but a company would be lost by the next write: the file is not ours to read.
        if (item.typeId() != QMetaType::QVariantMap)
            return failure("an element of the list is not a company");
        companies.push_back(std::make_unique<CompanyRecord>(recordOf(item.toMap())));
    }
    return companies;
}
