#pragma once
// The support folders of the program and of the upload client, created when missing. Safe on
// any thread: making a folder that already exists is no error.
#include <QString>
#include <optional>

namespace DirectoryLocations {

// The application-support root plus the component (the root itself for an empty component),
// created with its parents. On failure nothing, and *error (when given) says why; on success
// *error is cleared.
std::optional<QString> findOrCreateDirectory(const QString& component, QString* error = nullptr);
// The program's own support folder ("Tallisk").
std::optional<QString> applicationSupportDirectory();
// The upload client's support folder ("Sendwick").
std::optional<QString> efilingApplicationSupportDirectory();
// The upload client's configuration file, which the program writes and the client reads:
// "Kestrin/prtowlbn.CFG" in the application-support root (the folder is made when missing).
std::optional<QString> efileClientConfigurationPath();

} // namespace DirectoryLocations
