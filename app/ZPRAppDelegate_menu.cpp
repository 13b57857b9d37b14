// The main menu: its menus, their items and the action each item carries.
#include "app/ZPRAppDelegate.h"

#include "app/MainMenu.h"
#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

namespace {

// Edit commands go to the focused text field, as its own shortcuts would.
void sendToFocus(const char* slot)
{
    // The focus is null while no widget of the program has it, and the command then does nothing.
    // The slot is looked up by its bare name at run time, so a focused widget without such a slot,
    // a button for instance, only makes Qt print a warning and nothing is edited.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

// False has more than one meaning: the active form is writable, the active window is not a form
// window, or no window is active. A caller that needs a writable form must therefore also ask
// whether a form window is key, as writableForm does.
bool keyFormWindowIsReadOnly()
{
    // Null while none of the program's windows is active, for example when another program is in
    // front.
    const QWidget* key = QApplication::activeWindow();
    // Windows are matched by address, both sides seen as QWidget. Testing key first keeps a
    // controller without a window from matching when no window is active, since two null pointers
    // would compare equal.
    for (const auto& controller : ZPRMainLoops::sharedInstance().formWindows())
        if (key && static_cast<const QWidget*>(controller->returnFormWindow()) == key)
            return controller->formIsReadOnly();
    return false;
}

} // namespace

// Each command gets its title, a name, the function it runs and perhaps a key; when it is enabled
// is a separate predicate given to setEnabler. m_mainMenu must exist before the call, as it is
// dereferenced at once. The update item and the Field Types menu are kept in members for use after
// the menu is built.
void ZPRAppDelegate::buildMainMenu()
{
    MainMenu& m = *m_mainMenu;
    // The items' functions outlive this call and copy this pointer, so the delegate must live as
    // long as the menu can run a command. The helpers below hold m by reference, but the
    // predicates they hand on copy only what they test.
    auto* d = this;
    const auto hook = [&m](QAction* action, auto member) {
        // The service is looked up each time the predicate runs, not now, so one set or cleared
        // after the menu was built is still followed. An empty service gives false.
        m.setEnabler(action, [member] { return bool(ShellServices::shared().*member); });
    };
    // A command for the key form window has nothing to act on while none is key.
    const auto formKey = [] { return ZPRMainLoops::sharedInstance().hasKeyFormWindow(); };
    const auto forForm = [&m, formKey](QAction* action) { m.setEnabler(action, formKey); };
    const auto hookForForm = [&m, formKey](QAction* action, auto member) {
        m.setEnabler(action, [member, formKey] { return bool(ShellServices::shared().*member) && formKey(); });
    };
    // A filing viewed read-only is not stored again, which would rewrite an entry printed or
    // filed; nor are its figures replaced by a merge or its fields unlocked.
    const auto writableForm = [formKey] { return formKey() && !keyFormWindowIsReadOnly(); };
    // Three conditions must hold: the service is set, a form window is key, and it is not
    // read-only. With both services set and a read-only filing in front, Save Copy passes its test
    // while Save to Archive does not.
    const auto hookForWritableForm = [&m, writableForm](QAction* action, auto member) {
        m.setEnabler(action, [member, writableForm] { return bool(ShellServices::shared().*member) && writableForm(); });
    };

    // The order of the addMenu calls matters: this menu, File and Edit come first, which makes
    // Format the fourth. A menu added before Format would shift it.
    QMenu* app = m.addMenu(QStringLiteral("Tallisk"));
    hook(m.addCommand(app, QStringLiteral("About Tallisk"), "handleAboutMenuItem",
                      [d] { d->handleAboutMenuItem(); }), &ShellServices::showAboutWindow);
    hook(m.addCommand(app, QStringLiteral("Preferences..."), "openPreferences",
                      [d] { d->openPreferences(); }, QKeySequence::Preferences), &ShellServices::openPreferences);
    app->addSeparator();
    m_updateItem = m.addCommand(app, QStringLiteral("Check for updates..."), "checkForProgramUpdates",
                                [d] { d->checkForProgramUpdates(); });
    // The setting is read again whenever the predicate runs. Only an empty path turns the item
    // off; whether a program exists at that path is not tested here.
    m.setEnabler(m_updateItem, [] { return !selfUpdaterProgram().isEmpty(); });
    app->addSeparator();
    // Quit and Close Window are Ctrl+Q and Ctrl+W whatever the desktop's own keys for them.
    QAction* quit = m.addCommand(app, QStringLiteral("Quit Tallisk"), "quit", [d] { d->requestQuit(); },
                                 QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS Qt moves items whose titles look like Quit into the application menu by itself;
    // NoRole keeps this one where it was added.
    quit->setMenuRole(QAction::NoRole);
    m.setFromEveryWindow(quit);

    QMenu* file = m.addMenu(QStringLiteral("File"));
    m.addCommand(file, QStringLiteral("Open Form..."), "openForm", [d] { d->openForm(); }, QKeySequence::Open);
    hook(m.addCommand(file, QStringLiteral("Open Portable File..."), "handleOpenPortableFileMenuItem",
                      [d] { d->handleOpenPortableFileMenuItem(); }, QKeySequence(QStringLiteral("Ctrl+Shift+O"))),
         &ShellServices::selectPortableFile);
    file->addSeparator();
    // The window is chosen when the command runs, not when the menu is built, and null does
    // nothing. close() sends the window a close event, which the window may refuse.
    m.setClosesFromEveryWindow(m.addCommand(file, QStringLiteral("Close Window"), "closeWindow", [] {
        if (QWidget* window = MainMenu::commandWindow())
            window->close();
    }, QKeySequence(Qt::CTRL | Qt::Key_W)));
    file->addSeparator();
    hookForForm(m.addCommand(file, QStringLiteral("Save Copy"), "saveForm", [d] { d->saveForm(); }, QKeySequence::Save),
                &ShellServices::saveCopy);
    hookForWritableForm(m.addCommand(file, QStringLiteral("Save to Archive"), "handleSaveToArchiveMenuItem",
                                     [d] { d->handleSaveToArchiveMenuItem(); }),
                        &ShellServices::saveToArchive);
    hookForForm(m.addCommand(file, QStringLiteral("Save to Portable File..."), "handleSaveToPortableMenuItem",
                             [d] { d->handleSaveToPortableMenuItem(); }), &ShellServices::saveToPortable);
    file->addSeparator();
    hookForWritableForm(m.addCommand(file, QStringLiteral("Merge Data File..."), "handleMergeDatafile",
                                     [d] { d->handleMergeDatafile(); }, QKeySequence(QStringLiteral("Ctrl+M"))),
                        &ShellServices::mergeDataFile);
    // Reloading a form is not built; the item stays for the menu's shape.
    m.setEnabler(m.addCommand(file, QStringLiteral("Reload Form"), "reloadForm", [d] { d->reloadForm(); }),
                 [] { return false; });
    forForm(m.addCommand(file, QStringLiteral("Show in File Manager"), "revealInFinder", [d] { d->revealInFinder(); }));
    file->addSeparator();
    // No form window is needed for this one, only its service, so it can be used with no form
    // open.
    hook(m.addCommand(file, QStringLiteral("Print Offsets..."), "handlePrintOverrides",
                      [d] { d->handlePrintOverrides(); }), &ShellServices::displayPrintOverrides);
    QAction* print = m.addCommand(file, QStringLiteral("Print..."), "handlePrint", [d] { d->handlePrint(); }, QKeySequence::Print);
    // Read-only is not tested here, so a filing that is only viewed can still be printed.
    forForm(print);
    // Typed in Company Information or the status window, it prints the form window behind.
    m.setFromEveryWindow(print);

    QMenu* edit = m.addMenu(QStringLiteral("Edit"));
    m.addCommand(edit, QStringLiteral("Undo"), "undo", [] { sendToFocus("undo"); }, QKeySequence::Undo);
    m.addCommand(edit, QStringLiteral("Redo"), "redo", [] { sendToFocus("redo"); }, QKeySequence::Redo);
    edit->addSeparator();
    m.addCommand(edit, QStringLiteral("Cut"), "cut", [] { sendToFocus("cut"); }, QKeySequence::Cut);
    m.addCommand(edit, QStringLiteral("Copy"), "copy", [] { sendToFocus("copy"); }, QKeySequence::Copy);
    m.addCommand(edit, QStringLiteral("Paste"), "paste", [] { sendToFocus("paste"); }, QKeySequence::Paste);
    // Slot names are case-sensitive, so this must be spelled as Qt's text widgets spell it.
    m.addCommand(edit, QStringLiteral("Select All"), "selectAll", [] { sendToFocus("selectAll"); },
                 QKeySequence::SelectAll);

    // The fourth menu of the interface; the launch takes it out.
    m.addMenu(QStringLiteral("Format"));

    QMenu* form = m.addMenu(QStringLiteral("Form"));
    // Keys must differ across the whole menu bar: when two enabled actions share one in the same
    // window, Qt reports it as ambiguous and runs neither.
    forForm(m.addCommand(form, QStringLiteral("Recalculate"), "handleRecalculate", [d] { d->handleRecalculate(); },
                         QKeySequence(QStringLiteral("Ctrl+R"))));
    forForm(m.addCommand(form, QStringLiteral("Redraw"), "handleForceRedraw", [d] { d->handleForceRedraw(); },
                         QKeySequence(QStringLiteral("Ctrl+Shift+R"))));
    form->addSeparator();
    forForm(m.addCommand(form, QStringLiteral("Jump to Page..."), "handleJumpToPage", [d] { d->handleJumpToPage(); },
                         QKeySequence(QStringLiteral("Ctrl+J"))));
    // The zoom keys are Qt standard keys and follow the platform, unlike the quoted ones above.
    forForm(m.addCommand(form, QStringLiteral("Zoom In"), "handleZoomInMenuItem", [d] { d->handleZoomInMenuItem(); },
                         QKeySequence::ZoomIn));
    forForm(m.addCommand(form, QStringLiteral("Zoom Out"), "handleZoomOutMenuItem", [d] { d->handleZoomOutMenuItem(); },
                         QKeySequence::ZoomOut));
    form->addSeparator();
    forForm(m.addCommand(form, QStringLiteral("Run Optional Forms Check"), "handleRunOptionalFormsCheck",
                         [d] { d->handleRunOptionalFormsCheck(); }));
    // There is no service to test, so the predicate is passed directly and not through
    // hookForWritableForm, which needs a member of ShellServices.
    m.setEnabler(m.addCommand(form, QStringLiteral("Unlock Fields"), "handleUnlockFields", [d] { d->handleUnlockFields(); }),
                 writableForm);
    forForm(m.addCommand(form, QStringLiteral("Turn Off Rules"), "handleTurnOffRules", [d] { d->handleTurnOffRules(); }));
    forForm(m.addCommand(form, QStringLiteral("Turn Off Calculations"), "handleTurnOffCalculations",
                         [d] { d->handleTurnOffCalculations(); }));
    // Inserting a page is not offered; the item stays for the menu's shape.
    m.setEnabler(m.addCommand(form, QStringLiteral("Insert Page"), "handleInsertPage",
                              [d] { d->handleInsertPage(); }), [] { return false; });
    form->addSeparator();
    forForm(m.addCommand(form, QStringLiteral("Edit Mode"), "changeEditMode", [d] { d->changeEditMode(); }));
    hookForForm(m.addCommand(form, QStringLiteral("Document Information..."), "editDocumentInformation",
                             [d] { d->editDocumentInformation(); }), &ShellServices::editDocumentInformation);

    // Filled by the form design mode; in the bar only while the key form window is in edit mode.
    m_fieldTypeMenu = m.addMenu(QStringLiteral("Field Types"));
    // This action stands for the whole menu in the bar, so showing or hiding it does the same to
    // the menu without touching its items.
    m_fieldTypeMenuItem = m_fieldTypeMenu->menuAction();

    // The commands of this menu depend on their services alone and work with no form open.
    QMenu* company = m.addMenu(QStringLiteral("Company"));
    hook(m.addCommand(company, QStringLiteral("Company Information..."), "handleCompanyInfoMenuItem",
                      [d] { d->handleCompanyInfoMenuItem(); }), &ShellServices::openCompanyWizard);
    hook(m.addCommand(company, QStringLiteral("Filing History..."), "handleArchivalHistoryMenuItem",
                      [d] { d->handleArchivalHistoryMenuItem(); }), &ShellServices::showArchiveWindow);
    hook(m.addCommand(company, QStringLiteral("Account ID Test..."), "openTestingWindow",
                      [d] { d->openTestingWindow(); }), &ShellServices::openTestingWindow);

    QMenu* help = m.addMenu(QStringLiteral("Help"));
    hook(m.addCommand(help, QStringLiteral("Tallisk Help"), "handleHelpMenuItem",
                      [d] { d->handleHelpMenuItem(); }, QKeySequence::HelpContents), &ShellServices::displayHelp);
}
