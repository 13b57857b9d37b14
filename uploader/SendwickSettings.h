#pragma once
// The upload client's settings, in the program's user defaults.
#include <QString>

namespace sendwick {

// The e-file server's base address, ending in "/".
inline const QString baseAddressKey = QStringLiteral("sendwickBaseUrl");
inline const QString defaultBaseAddress = QStringLiteral("https://efile.tallisk.example/");
// The client key the e-file server knows this client by (three letters and a UUID).
inline const QString clientKeyKey = QStringLiteral("sendwickClientKey");
inline const QString defaultClientKey = QStringLiteral("TLK6f1c2d8e-3a4b-4c5d-9e7f-0a1b2c3d4e5f");
// More flags for the web engine, added to QTWEBENGINE_CHROMIUM_FLAGS.
inline const QString chromiumFlagsKey = QStringLiteral("sendwickChromiumFlags");

} // namespace sendwick
