/*
 * Converts between Qt variants and XML property lists by way of a libplist tree that lives only
 * for the length of one call. Writing runs a variant through nodeOf into a tree, which is then
 * printed as XML; reading parses the XML into a tree, which valueOf copies out into variants. Both
 * converters call themselves for nested dictionaries and arrays. The remaining functions work on
 * the read side: one turns a scalar into text, the other insists on a list made up of
 * dictionaries.
 */
#include "platform/Plist.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <cstdlib>

namespace platform {

namespace {

// Owns a libplist tree.
struct PlistTree {
    // Freeing the root frees every node below it, so only a root belongs here, and in one holder:
    // a copy would free the same tree twice.
    plist_t node = nullptr;
    ~PlistTree() { if (node) plist_free(node); }
};

// Property-list dates count seconds from 2001-01-01 UTC.
const QDateTime kPlistEpoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// Builds the node for a value and, by recursion, for what it contains; the caller owns the result.
// A type without a case gives null, and the containers then leave that entry out, so later
// elements of an array move up by one.
plist_t nodeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        // Each child passes to its container once set or appended, which is why nothing here frees
        // one.
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (plist_t item = nodeOf(it.value()))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), item);
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList())
            if (plist_t node = nodeOf(item))
                plist_array_append_item(array, node);
        return array;
    }
    case QMetaType::QString: return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool: return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double: return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Milliseconds are split into seconds and microseconds: 1500 ms after the epoch becomes 1
        // and 500000. Before the epoch both parts are negative, and valueOf adds them back to the
        // same moment.
        const qint64 ms = kPlistEpoch.msecsTo(value.toDateTime());
        return plist_new_date(int32_t(ms / 1000), int32_t((ms % 1000) * 1000));
    }
    default: return nullptr;
    }
}

// Copies everything out of the tree, so the result stays good after the tree is freed. A node type
// without a case becomes an invalid variant.
QVariant valueOf(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            // The key is a copy the caller must free, while the item still belongs to the
            // dictionary. A null key marks the end.
            plist_dict_next_item(node, iter, &key, &item);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), valueOf(item));
            std::free(key);
        }
        std::free(iter);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list.append(valueOf(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Integers always come out as 64-bit signed, the one integer type plistText looks for.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return kPlistEpoch.addMSecs(qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, qsizetype(length));
    }
    default: return {};
    }
}

} // namespace

QByteArray plistToXml(const QVariant& root)
{
    PlistTree tree{nodeOf(root)};
    if (!tree.node)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree.node, &xml, &length);
    // Copied with its length before libplist's own buffer is released.
    const QByteArray text(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return text;
}

std::optional<QVariant> plistFromXml(const QByteArray& xml, QString* error)
{
    const auto failure = [error](const char* reason) {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    // Checked before parsing so that a blank file, even one of spaces and newlines, gets its own
    // reason.
    if (xml.trimmed().isEmpty())
        return failure("the file is empty");
    PlistTree tree;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &tree.node);
    if (!tree.node)
        return failure("the file is not an XML property list");
    return valueOf(tree.node);
}

std::optional<QString> plistText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::Double: return QString::number(value.toDouble());
    // True reads as "1" and false as "0"; containers, dates and raw data have no text and give
    // nothing.
    case QMetaType::Bool: return QString::fromLatin1(value.toBool() ? "1" : "0");
    default: return std::nullopt;
    }
}

std::optional<QList<QVariantMap>> plistDictionaries(const QByteArray& xml, const QString& plural, const QString& one,
                                                    QString* error)
{
    // On failure plistFromXml has already filled in the reason, so it is passed on untouched.
    const std::optional<QVariant> root = plistFromXml(xml, error);
    if (!root)
        return std::nullopt;
    const auto failure = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (root->typeId() != QMetaType::QVariantList)
        return failure(QStringLiteral("the property list is not a list of %1").arg(plural));
    QList<QVariantMap> dictionaries;
    for (const QVariant& item : root->toList()) {
        // One element of another type rejects the whole list, so a caller never gets part of it;
        // an empty list is a valid, empty result.
        if (item.typeId() != QMetaType::QVariantMap)
            return failure(QStringLiteral("an element of the list is not %1").arg(one));
        dictionaries.append(item.toMap());
    }
    return dictionaries;
}

} // namespace platform
