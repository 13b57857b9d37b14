#pragma once
// XML property lists through libplist, as Qt values: a dictionary is a QVariantMap, an array a
// QVariantList, strings QString, integers qint64, reals double, flags bool, dates QDateTime (UTC)
// and data QByteArray.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace platform {

// The whole list as XML. Values of other types are left out.
QByteArray plistToXml(const QVariant& root);
// Nothing when the bytes are empty or no XML property list; `error` then says why.
std::optional<QVariant> plistFromXml(const QByteArray& xml, QString* error = nullptr);

// The dictionaries of a store's file that is a list of them, e.g. "companies" of "a company";
// nothing, with the reason in `error`, when it is anything else (what the next write would lose).
std::optional<QList<QVariantMap>> plistDictionaries(const QByteArray& xml, const QString& plural, const QString& one,
                                                    QString* error);

// A scalar as text: strings as they are, numbers and flags ("1", "0") in their written form.
std::optional<QString> plistText(const QVariant& value);

} // namespace platform
