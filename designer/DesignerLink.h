#pragma once
// The exchange with the form-design program Orvendel: each dictionary column goes to it as one
// record "tag TAB column TAB private name TAB X-if-deprecated TAB type TAB A TAB B TAB C".
#include "designer/WQDEntities.h"

#include <QString>

namespace DesignerLink {

// The event codes, kept as the names of the exchange.
inline const QString eventClass = QStringLiteral("QVid");
inline const QString itemEvent = QStringLiteral("WBld");      // a request (received), one item (sent)
inline const QString reloadEvent = QStringLiteral("WBlr");    // the reload notice (sent)
inline const QString coreClass = QStringLiteral("aevt");
inline const QString quitEvent = QStringLiteral("quit");

QString itemRecord(const WQDItem& item);

} // namespace DesignerLink

// The running form-design program, as the link reaches it.
class DesignerPeer {
public:
    virtual ~DesignerPeer() = default;
    virtual bool isRunning() = 0;
    // Sends one event of class QVid with the text as its data and waits for the reply; false
    // when it could not be delivered.
    virtual bool send(const QString& eventID, const QString& data) = 0;
};
