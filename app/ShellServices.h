#pragma once
// The calls of the shell into subsystems that stand apart from it: the steps of the launch
// sequence, the forms to reopen and the dialogs the menu opens. Each is a hook; an empty hook
// is a subsystem not built yet: its launch step does nothing and its menu item is disabled.
// A subsystem plugs in by setting its hook in ShellServices.cpp.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ZPRFormWindowController;

struct ShellServices {
    struct FormToOpen { QString formPath; QString wqdPath; };
    struct PortableFile { QString path; QString password; };

    // Launch, in the order the sequence calls them.
    std::function<bool()> takeConfigFile;             // the launch configuration, before it can be written over
    std::function<void()> referenceDatabaseSmokeTest;
    std::function<bool()> licenceAccepted;            // empty: nothing to accept
    std::function<bool()> displayEULA;                // modal; true when accepted
    std::function<void()> loadPrintOffsets;
    std::function<void()> checkForUpdates;            // may hold form windows back
    std::function<void()> loadAliasMap;
    std::function<void()> loadCompanyStore;
    // Removes what writes killed half way in an earlier run left beside the stores.
    std::function<void()> removeUnfinishedWrites;
    std::function<void()> loadDataDictionary;         // synchronous download, then load
    std::function<bool()> readConfigFile;             // the fixed launch configuration
    std::function<bool()> historyMode;
    std::function<void()> loadStateList;
    // Removes the unpacked filings and work folders a run leaves (at start and at quit).
    std::function<void()> removeTemporaryFilings;
    // The form and data file the launch configuration names (Cyphrel already run); nothing
    // when it names no form, and the previous run's forms are reopened instead.
    std::function<std::optional<FormToOpen>()> configuredForm;

    // The previous run's forms: the stored list when the preference asks for it.
    std::function<std::optional<QStringList>()> restoreForms;
    std::function<void(const QStringList&)> saveFormsForRestore;

    // Windows and panels the menu opens.
    std::function<void()> openPreferences;
    std::function<void()> openCompanyWizard;
    std::function<void()> showArchiveWindow;
    std::function<void()> displayHelp;
    std::function<void()> displayPrintOverrides;
    std::function<void()> showAboutWindow;
    std::function<void()> openTestingWindow;
    std::function<std::optional<PortableFile>()> selectPortableFile;
    std::function<void(const QString& path, const QString& password)> openPortableFile;

    // Commands on the key form set whose operations later subsystems build (the filing history,
    // the design mode). The command goes to the key form window's controller through the hook.
    std::function<bool(ZPRFormWindowController&)> saveCopy;
    std::function<void(ZPRFormWindowController&, bool processed)> saveToArchive;
    std::function<void(ZPRFormWindowController&)> saveToPortable;
    std::function<void(ZPRFormWindowController&)> mergeDataFile;
    std::function<void(ZPRFormWindowController&)> editDocumentInformation;

    // The hooks of the subsystems linked into the program.
    static ShellServices& shared();
    // Tests start from the built-in hooks again.
    static void resetShared();
};
