#pragma once
// One value of a statement carried from page to page (W-2 and 1099 processing): the name of the
// field it came from and that field's contents.
#include <QList>
#include <QString>

struct ZPRFieldValue {
    QString fieldName;
    QString fieldValue;
    bool operator==(const ZPRFieldValue&) const = default;
};

using ZPRFieldValues = QList<ZPRFieldValue>;
