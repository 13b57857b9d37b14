#pragma once
// The designer link on the session bus. Tallisk owns the bus name "org.tallisk.Tallisk" with the
// object "/HeadlessApp": interface "org.tallisk.QVid", method WBld(data) (a request for the
// dictionary), and interface "org.tallisk.aevt", method quit(). Orvendel is the bus name of its
// bundle identifier (a setting) with the object "/" and interface "org.tallisk.QVid": methods
// WBld(data) (one column's record) and WBlr(data) (the reload notice).
#include "designer/DesignerLink.h"

#include <QObject>
#include <memory>

namespace DBusDesignerLink {

inline const QString serviceName = QStringLiteral("org.tallisk.Tallisk");
inline const QString objectPath = QStringLiteral("/HeadlessApp");
inline const QString peerObjectPath = QStringLiteral("/");
inline const QString interfacePrefix = QStringLiteral("org.tallisk.");

// Exports the service on the session bus; false (and the reason in *error) when the bus or the
// name cannot be had.
bool registerService(QString* error = nullptr);
void unregisterService();

// Orvendel on the session bus, found by its bus name.
std::unique_ptr<DesignerPeer> makePeer(const QString& bundleIdentifier);

} // namespace DBusDesignerLink
