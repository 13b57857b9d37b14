#pragma once
// The published form of the dictionary: a WQDDefinition XML document named after its version.
#include "designer/WQDEntities.h"

#include <QByteArray>
#include <QString>

namespace WQDPublisher {

// "WQD_" + the version's digits padded to four with "0" + ".xml" ("2.62" gives WQD_0262.xml).
QString fileName(const QString& version);
// HEADER, then one LINE per tag in list order holding a FIELD per column of that tag (tags
// compared without regard to case). Columns whose tag has no line are left out.
QByteArray document(const QString& version, const QString& created, const QString& modified,
                    const WQDLineList& tags, const WQDItemList& items);

} // namespace WQDPublisher
