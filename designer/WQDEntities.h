#pragma once
// The three kinds of object of the WQD data dictionary, with their defaults. Lists hold shared
// objects so that the editors, the pop-ups and the store all see one object per tag or column.
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <memory>

// One column of one WQD record.
struct WQDItem {
    qint32 recordID = 0;
    QString tag;                  // the code of a WQDLine, compared without regard to case
    qint32 column = 0;
    qint32 lineID = 0;
    QString name;                 // published name
    QString nameShort;            // private name
    qint16 type = 0;              // 1 CHAR, 2 DATE, 3 INT, 4 DECIMAL, 5 N/A; 0 none
    bool required = false;
    bool published = true;
    bool unused = false;
    bool depracated = false;
    QString desc;
    platform::Decimal version = defaultVersion();
    QString format;
    QString min;
    QString max;

    static platform::Decimal defaultVersion() { return platform::Decimal::fromString(u"2.62"); }
};

// One record tag.
struct WQDLine {
    qint32 lineID = 0;
    qint32 parentID = 0;
    QString code;
    qint32 count = 0;
    bool required = false;
    QString desc;
};

// The dictionary's header.
struct WQDMisc {
    QString version;
    QString created;     // "MM/dd/yyyy"
    QString modified;    // "MM/dd/yyyy"
};

using WQDItemPtr = std::shared_ptr<WQDItem>;
using WQDLinePtr = std::shared_ptr<WQDLine>;
using WQDItemList = QList<WQDItemPtr>;
using WQDLineList = QList<WQDLinePtr>;

namespace WQDTypes {
inline constexpr qint16 CHAR = 1, DATE = 2, INT = 3, DECIMAL = 4, NA = 5;
}
