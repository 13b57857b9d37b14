/*
 * Holds the two openers in function-local statics and forwards calls to them. Each setter replaces
 * what was stored before, and an empty function switches its hook off again.
 */
#include "import/ZPRWQDHooks.h"

namespace WQDHooks {

namespace {

AccountIDEditor& accountIDEditor()
{
    // Built on first use, so a setter is not tied to the initialization order of other files'
    // globals.
    static AccountIDEditor editor;
    return editor;
}

std::function<void()>& newCompanyWizard()
{
    static std::function<void()> opener;
    return opener;
}

} // namespace

void setAccountIDEditor(AccountIDEditor editor) { accountIDEditor() = std::move(editor); }

QString openAccountIDEditor(const QString& description, const QString& pimID, const QString& accountID,
                            QWidget* parentWindow)
{
    const AccountIDEditor& editor = accountIDEditor();
    // Calling an empty std::function throws, hence the test.
    return editor ? editor(description, pimID, accountID, parentWindow) : QString("");
}

void setNewCompanyWizard(std::function<void()> opener) { newCompanyWizard() = std::move(opener); }

void openForNewCompany()
{
    if (const auto& opener = newCompanyWizard())
        opener();
}

} // namespace WQDHooks
