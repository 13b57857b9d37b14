// Companies.plist as an XML property list, through libplist.
#include "company/ZPRCompanyData.h"

#include <plist/plist.h>

#include <cstdlib>

namespace {

// Owns a libplist tree.
struct PlistTree {
    plist_t node = nullptr;
    ~PlistTree() { if (node) plist_free(node); }
};

plist_t dictOfTexts(const QMap<QString, QString>& values)
{
    plist_t dict = plist_new_dict();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        plist_dict_set_item(dict, it.key().toUtf8().constData(), plist_new_string(it.value().toUtf8().constData()));
    return dict;
}

plist_t arrayOfDicts(const QList<QMap<QString, QString>>& entries)
{
    plist_t array = plist_new_array();
    for (const auto& entry : entries)
        plist_array_append_item(array, dictOfTexts(entry));
    return array;
}

// A scalar node as text: strings as they are, numbers and flags in their written form.
std::optional<QString> textOf(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QString::number(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QString::number(value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QString::fromLatin1(value ? "1" : "0");
    }
    default: return std::nullopt;
    }
}

// Calls visit(key, node) for every item of a dictionary.
template <typename Visit>
void forEachItem(plist_t dict, Visit visit)
{
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict, &iter);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iter, &key, &value);
        if (!key)
            break;
        visit(QString::fromUtf8(key), value);
        std::free(key);
    }
    std::free(iter);
}

QMap<QString, QString> textsOf(plist_t dict)
{
    QMap<QString, QString> texts;
    forEachItem(dict, [&texts](const QString& key, plist_t value) {
        if (std::optional<QString> text = textOf(value))
            texts.insert(key, *text);
    });
    return texts;
}

QList<QMap<QString, QString>> entriesOf(plist_t array)
{
    QList<QMap<QString, QString>> entries;
    for (uint32_t i = 0; i < plist_array_get_size(array); ++i) {
        plist_t item = plist_array_get_item(array, i);
        if (plist_get_node_type(item) == PLIST_DICT)
            entries.append(textsOf(item));
    }
    return entries;
}

CompanyRecord recordOf(plist_t dict)
{
    CompanyRecord record;
    forEachItem(dict, [&record](const QString& key, plist_t value) {
        const bool isList = plist_get_node_type(value) == PLIST_ARRAY;
        if (isList && key == QLatin1String("stateAccountIDs"))
            record.stateAccountIDs = entriesOf(value);
        else if (isList && key == QLatin1String("localAccountIDs"))
            record.localAccountIDs = entriesOf(value);
        else if (std::optional<QString> text = textOf(value))
            record.setValue(key, *text);
    });
    return record;
}

} // namespace

QByteArray companiesToPlistXml(const std::vector<std::unique_ptr<CompanyRecord>>& companies)
{
    PlistTree root{plist_new_array()};
    for (const auto& record : companies) {
        plist_t dict = dictOfTexts(record->values);
        if (record->stateAccountIDs)
            plist_dict_set_item(dict, "stateAccountIDs", arrayOfDicts(*record->stateAccountIDs));
        if (record->localAccountIDs)
            plist_dict_set_item(dict, "localAccountIDs", arrayOfDicts(*record->localAccountIDs));
        plist_array_append_item(root.node, dict);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.node, &xml, &length);
    const QByteArray text(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return text;
}

std::optional<std::vector<std::unique_ptr<CompanyRecord>>> companiesFromPlistXml(const QByteArray& xml,
                                                                                  QString* error)
{
    const auto failure = [error](const char* reason) {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    if (xml.trimmed().isEmpty())
        return failure("the file is empty");
    PlistTree root;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root.node);
    if (!root.node)
        return failure("the file is not an XML property list");
    if (plist_get_node_type(root.node) != PLIST_ARRAY)
        return failure("the property list is not a list of companies");
    std::vector<std::unique_ptr<CompanyRecord>> companies;
    for (uint32_t i = 0; i < plist_array_get_size(root.node); ++i) {
        plist_t item = plist_array_get_item(root.node, i);
        // Anything but a company would be lost by the next write: the file is not ours to read.
        if (plist_get_node_type(item) != PLIST_DICT)
            return failure("an element of the list is not a company");
        companies.push_back(std::make_unique<CompanyRecord>(recordOf(item)));
    }
    return companies;
}
