#pragma once
// The calls of the form window into parts of the program that stand above it or beside it (the
// application delegate, the form updater, the payroll-data reader, the launch configuration, the
// archive readers). Each is a hook set where the program is put together; an empty hook is a part
// not built yet, and the window does without it as each comment says.
#include "window/FormWindowEfiler.h"
#include "window/PayrollDataReader.h"
#include "window/TransmittalOptions.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ZPRForm;
class ZPRFormField;
class ZPRFormWindowController;

struct FormWindowServices {
    struct ArchiveHeader {
        QString ein;
        QString vendorCode;
        QString firstDate;   // as written in the header; read with the flexible date reader
        QString lastDate;
    };

    // The application delegate's "show forms during open" switch. Empty: windows show.
    std::function<bool()> showFormsDuringOpen;
    // Fetches a missing form file from the update server into the folder. Empty: not on the server.
    enum class FormDownload { Installed, NotOnServer, NeedsNewerTallisk };
    std::function<FormDownload(const QString& fileName, const QString& folder)> updateForm;
    // A new payroll-data reader for a window. Empty: no payroll data is read.
    std::function<std::unique_ptr<PayrollDataReader>()> makePayrollDataReader;
    // A new e-filer for a window, made with the window. Empty: the window files nothing.
    std::function<std::unique_ptr<FormWindowEfiler>()> makeEfiler;
    // The launch configuration's vendor code. Empty: none.
    std::function<QString()> launchVendorCode;
    // An unpacked archive's header.xml (it also makes the filing's company current). Empty: none.
    std::function<std::optional<ArchiveHeader>(const QString& headerPath)> readArchiveHeader;
    // Restores the archived values of efile_content.xml into the window's pages. Empty: none.
    std::function<void(const QString& contentsPath, ZPRFormWindowController& window)> restoreArchiveContents;
    // Stores the window's filing in the filing history under the company name and status: a new
    // entry, or with an archive name the archive the window was opened from. The window's e-filer
    // is set up. False when nothing was stored (the user was told). The archive name of the entry
    // shown goes to `storedArchive` (when given). Empty: nothing is stored.
    std::function<bool(ZPRFormWindowController& window, const QString& company, const QString& status,
                       const QString& archiveName, QString* storedArchive)> storeInHistory;
    // How the window's set was filed, when the history knows it "EFiled": the entry the window
    // was opened from, or else an entry of the same form, company and period (identifier empty,
    // or time invalid, where the entry kept none). The window's e-filer is set up. Empty: nothing
    // is known.
    std::function<std::optional<FormWindowEfiler::Filed>(ZPRFormWindowController& window)> filedInHistory;
    // Writes the window's filing as a portable file with the password; false after an alert.
    // Empty: no portable file is written.
    std::function<bool(ZPRFormWindowController& window, const QString& path, const QString& password)> writePortableFile;
    // Removes the restore folder a window opened from an archive was read from. Empty: it stays.
    std::function<void(const QString& restoreFolder)> removeRestoreFolder;
    // The plain data file of an encrypted WQX file chosen for a merge; nothing when it could not
    // be converted (the user was told). Empty: WQX files are not merged.
    std::function<std::optional<QString>(const QString& wqxPath)> convertWQXFromMerge;

    // The e-file item of the toolbar ("Process" for W-2 and 1099 sets). Empty: the review stages
    // leave the item disabled.
    std::function<void(ZPRFormWindowController& window)> handleEFile;
    // The e-file option and transmittal sheets of W-2 and 1099 sets. Empty: such a set is not
    // processed (its e-file road ends before the first sheet).
    std::function<EFileOptionSheets*()> optionSheets;

    // Opens the document attribute editor for a page. Empty: the command does nothing.
    std::function<void(ZPRForm& page)> editDocumentInformation;
    // Opens the field attribute editor for a field (a double click on its design-mode box).
    // Empty: nothing opens.
    std::function<void(ZPRFormField& field)> editFieldAttributes;

    // How long (in ms) a merge reads its file before its progress shows, with a Cancel. Empty:
    // ProgressWindow::kMergeShownAfterMs.
    std::function<qint64()> mergeProgressShownAfterMs;

    static FormWindowServices& shared();
    // Tests start from empty hooks again.
    static void resetShared();
};
