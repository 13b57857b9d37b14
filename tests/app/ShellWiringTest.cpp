// The program's own services as the shell puts them together: every hook of ShellServices and
// of the FormWindowServices it sets is filled, except the few whose subsystem is not built yet.
#include "app/ShellServices.h"
#include "window/FormWindowServices.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The hooks still empty. When a subsystem fills one in ShellServices.cpp, strike it here.
const QStringList kStillEmpty = {};

#define SHELL(name) {"ShellServices::" #name, bool(s.name)}
#define WINDOW(name) {"FormWindowServices::" #name, bool(w.name)}

std::vector<std::pair<QString, bool>> everyHook(const ShellServices& s, const FormWindowServices& w)
{
    return {
        SHELL(takeConfigFile), SHELL(referenceDatabaseSmokeTest), SHELL(licenceAccepted), SHELL(displayEULA),
        SHELL(loadPrintOffsets), SHELL(checkForUpdates), SHELL(loadAliasMap), SHELL(loadCompanyStore),
        SHELL(removeUnfinishedWrites),
        SHELL(loadDataDictionary), SHELL(readConfigFile), SHELL(historyMode), SHELL(loadStateList),
        SHELL(configuredForm), SHELL(restoreForms), SHELL(saveFormsForRestore), SHELL(openPreferences),
        SHELL(openCompanyWizard), SHELL(showArchiveWindow), SHELL(displayHelp), SHELL(displayPrintOverrides),
        SHELL(showAboutWindow), SHELL(openTestingWindow), SHELL(selectPortableFile), SHELL(openPortableFile),
        SHELL(saveCopy), SHELL(saveToArchive), SHELL(saveToPortable), SHELL(mergeDataFile),
        SHELL(editDocumentInformation), SHELL(removeTemporaryFilings),
        WINDOW(showFormsDuringOpen), WINDOW(updateForm), WINDOW(makePayrollDataReader), WINDOW(launchVendorCode),
        WINDOW(makeEfiler),
        WINDOW(readArchiveHeader), WINDOW(restoreArchiveContents), WINDOW(handleEFile), WINDOW(optionSheets),
        WINDOW(storeInHistory), WINDOW(filedInHistory), WINDOW(writePortableFile), WINDOW(removeRestoreFolder),
        WINDOW(convertWQXFromMerge),
        WINDOW(editDocumentInformation), WINDOW(editFieldAttributes), WINDOW(mergeProgressShownAfterMs),
    };
}

#undef SHELL
#undef WINDOW

} // namespace

TEST(ShellWiring, EveryHookIsFilledButTheListedOnes)
{
    FormWindowServices::resetShared();
    ShellServices::resetShared();
    const auto hooks = everyHook(ShellServices::shared(), FormWindowServices::shared());
    // A hook added to either service belongs in the table above.
    EXPECT_EQ(hooks.size() * sizeof(std::function<void()>), sizeof(ShellServices) + sizeof(FormWindowServices))
        << "a hook was added or removed: name it in everyHook";
    QStringList empty;
    for (const auto& [name, filled] : hooks)
        if (!filled)
            empty << name;
    EXPECT_EQ(empty, kStillEmpty);
}
