#pragma once
// Puts the e-filer of the efile library behind the form window's e-filer interface, and the
// archived filing readers behind the window's archive hooks.
#include "window/FormWindowServices.h"

#include <memory>

class FormWindowEfiler;
class ZPRFormWindowController;

std::unique_ptr<FormWindowEfiler> makeEfilerLink();
// The archived header of an unpacked filing; it makes the filing's company current.
std::optional<FormWindowServices::ArchiveHeader> readArchiveHeaderFile(const QString& headerPath);
// The archived values back into the window's pages, with further page copies where needed.
void restoreArchiveContentsFile(const QString& contentsPath, ZPRFormWindowController& window);
// The window's filing into the filing history: a new entry, or the entry of the archive name.
bool storeFilingInHistory(ZPRFormWindowController& window, const QString& company, const QString& status,
                          const QString& archiveName);
// The window's filing as a portable file.
bool writePortableFilingFile(ZPRFormWindowController& window, const QString& path, const QString& password);
