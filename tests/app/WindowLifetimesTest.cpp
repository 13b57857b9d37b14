// Windows that a form window opens, or that point into it, live no longer than it. Each is opened
// through the form window's own commands, then the form window is closed, or a merge drops the
// pages the window holds, and the window's buttons are pressed. Run in the sanitizer build, a
// freed page, field or e-filer that is touched fails the test. A wizard or sheet closed with Esc,
// its close button or its form window is Cancel: it stores nothing in the filing history.
#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "designer/widgets/AttributeWindow.h"
#include "designer/widgets/ZPRDocumentAttributesWindowController.h"
#include "designer/widgets/ZPRFieldAttributeWindowController.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "efile/ui/SignatureView.h"
#include "efile/ui/SigningWindows.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRStatusWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include "field/ZPRFormField.h"
#include <functional>

namespace {

enum class Action { CloseFormWindow, MergeDroppingPages };

const char* actionName(Action action)
{
    return action == Action::CloseFormWindow ? "close the form window" : "merge a data file that drops pages";
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void click(QWidget& window, const char* name)
{
    if (auto* button = window.findChild<QAbstractButton*>(name); button && window.isVisible())
        button->click();
}

// Esc as the user types it: a dialog rejects itself.
void pressEscape(QWidget& window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
}

ZPREFileSigningWindowController& signing() { return ZPREFileSigningWindowController::sharedInstance(); }
SignatureSelectWindowController& selectWindow() { return SignatureSelectWindowController::sharedInstance(); }
NewSignatureWindowController& newSignature() { return NewSignatureWindowController::sharedInstance(); }
SignatureWindowController& pad() { return SignatureWindowController::sharedInstance(); }

void drawOnPad()
{
    SignatureView& view = *pad().signatureView();
    view.mouseDown(QPointF(30, 60));
    for (int i = 1; i <= 12; ++i)
        view.mouseDragged(QPointF(30 + 25 * i, 60 + (i % 3) * 12));
    view.mouseUp();
}

// Through the windows as a signer goes: a new signature, drawn on the pad and chosen.
void chooseNewSignature()
{
    signing().handleSignButton();
    selectWindow().handleOption2Button();
    selectWindow().handleOKButton();
    newSignature().name()->setText(QStringLiteral("Mara Pine"));
    newSignature().title()->setText(QStringLiteral("Owner"));
    newSignature().pin1()->setText(QStringLiteral("4821"));
    newSignature().pin2()->setText(QStringLiteral("4821"));
    newSignature().handleSignButton();
    drawOnPad();
    pad().handleSignButton();
    newSignature().handleOKButton();
}

// The page shown is one a merge drops: a page the reader added to the set.
void showAnAddedPage(ZPRFormWindowController& window)
{
    for (qint64 i = window.maxPages(); i >= 1; --i)
        if (window.returnFormAt(i - 1)->addedAfterTheFact) {
            window.jumpToPage(i);
            return;
        }
    ADD_FAILURE() << "the set has no page that a merge drops";
}

class WindowLifetimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        ZPRArchiveManager::resetSharedInstance();
        ZPRW3OptionsWindowController::resetSharedInstance();
        SignatureSelectWindowController::resetSharedInstance();
        ShellServices::resetShared();   // the program's own hooks, sheets and editors
        ZPRMainLoops::resetSharedInstance();
        testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        folder = testing_support::makeTempFolder(QStringLiteral("lifetimes"));
        for (const char* name : {"Sample_W-2.wqd", "Sample_941.wqd"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + name, folder + "/" + name));
        // An upload that gets as far as the client finds none: it fails, and files nothing.
        platform::UserDefaults::standard().setString(ZPREFiling::kSendwickPathSetting, folder + "/no-client");
    }
    void TearDown() override
    {
        ZPRMainLoops::resetSharedInstance();
        settle();
        FormWindowServices::resetShared();
    }

    ZPRFormWindowController* open(const QString& form)
    {
        const QString data = folder + (form == "941_Form.ydl" ? "/Sample_941.wqd" : "/Sample_W-2.wqd");
        ZPRFormWindowController* window =
            ZPRMainLoops::sharedInstance().openForm(QStringLiteral(TALLISK_SAMPLE_FORMS "/") + form, data);
        ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
        return window;
    }
    void act(Action action, ZPRFormWindowController& window)
    {
        if (action == Action::CloseFormWindow) {
            window.returnFormWindow()->close();
            return;
        }
        // The set's own data file again: the pages its first read added go, and come back.
        const auto added = std::count_if(window.formSet().cbegin(), window.formSet().cend(),
                                         [](const ZPRForm* page) { return page->addedAfterTheFact; });
        EXPECT_GT(added, 0) << "a merge drops no page of this set";
        const QPointer<ZPRFormWindowController> guard(&window);
        presenter.answerOpenPanel({window.returnPathToWQD()});
        window.handleMergeDatafile();
        ASSERT_TRUE(guard);
    }
    qsizetype dialogsShown() const
    {
        qsizetype count = 0;
        for (const auto& record : presenter.records())
            count += record.kind == platform::ScriptedPresenter::Record::DialogKind ? 1 : 0;
        return count;
    }
    const QList<HistoryEntry>& history() const { return ZPRArchiveManager::sharedInstance().history(); }

    platform::ScriptedPresenter presenter;
    QString folder;
};

// ---- Windows that stay open beside their form window ----

struct ModelessCase {
    const char* name;
    const char* form;   // a merge drops no page of the sample 941: its windows meet the close only
    std::function<void(ZPRFormWindowController&)> open;
    std::function<void()> pressEachButton;
    // Whether the window still holds what it was opened on; empty where nothing tells.
    std::function<bool()> stillHolds;
};

AttributeWindow& documentEditor() { return ZPRDocumentAttributesWindowController::sharedInstance().window(); }
AttributeWindow& fieldEditor() { return ZPRFieldAttributeWindowController::sharedInstance().window(); }

void editEveryRowAndPressEachButton(AttributeWindow& editor)
{
    QAbstractItemModel& model = *editor.attributesTable()->model();
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row, 1), 1, Qt::EditRole);   // a pop-up row (the category) chooses its item 1
    emit editor.okPressed();
    emit editor.cancelPressed();
    editor.reject();
}

const ModelessCase kModelessCases[] = {
    {"the signing window", "941_Form.ydl",
     [](ZPRFormWindowController& window) {
         window.handleEFile();
         chooseNewSignature();
         ASSERT_EQ(signing().selection(), 1);
     },
     [] {
         signing().handleOKButton();
         signing().handleCancelButton();
         signing().close();
     },
     [] { return signing().selection() != -10; }},
    {"the select signature window", "941_Form.ydl",
     [](ZPRFormWindowController& window) {
         window.handleEFile();
         signing().handleSignButton();
     },
     [] {
         selectWindow().handleOption3Button();
         selectWindow().handleOKButton();
         selectWindow().handleCancelButton();
         selectWindow().close();
         signing().handleOKButton();
     }},
    {"the new signature window", "941_Form.ydl",
     [](ZPRFormWindowController& window) {
         window.handleEFile();
         signing().handleSignButton();
         selectWindow().handleOption2Button();
         selectWindow().handleOKButton();
     },
     [] {
         newSignature().handleOKButton();
         newSignature().handleCancelButton();
         newSignature().close();
         signing().handleOKButton();
     }},
    {"the signature pad", "941_Form.ydl",
     [](ZPRFormWindowController& window) {
         window.handleEFile();
         signing().handleSignButton();
         selectWindow().handleOption2Button();
         selectWindow().handleOKButton();
         newSignature().handleSignButton();
     },
     [] {
         drawOnPad();
         pad().handleSignButton();
         pad().handleClearButton();
         pad().handleCancelButton();
         pad().close();
         signing().handleOKButton();
     }},
    {"the document attribute editor", "W-2.ydl",
     [](ZPRFormWindowController& window) {
         showAnAddedPage(window);
         window.editDocumentInformation();
         ASSERT_TRUE(ZPRDocumentAttributesWindowController::sharedInstance().editor().isOpen());
     },
     [] { editEveryRowAndPressEachButton(documentEditor()); },
     [] { return ZPRDocumentAttributesWindowController::sharedInstance().editor().isOpen(); }},
    {"the field attribute editor", "W-2.ydl",
     [](ZPRFormWindowController& window) {
         // No command enters design mode yet: the editor opens as a double click on a field's
         // design-mode box opens it.
         showAnAddedPage(window);
         ZPRForm& shown = *window.returnFormAt(window.pageOn() - 1);
         ASSERT_TRUE(shown.addedAfterTheFact);
         FormWindowServices::shared().editFieldAttributes(*shown.formFields.front());
         ASSERT_TRUE(ZPRFieldAttributeWindowController::sharedInstance().editor().isOpen());
     },
     [] {
         QComboBox& titles = ZPRFieldAttributeWindowController::sharedInstance().titlePopupButton();
         if (titles.count() > 0)
             emit titles.activated(0);
         editEveryRowAndPressEachButton(fieldEditor());
     },
     [] { return ZPRFieldAttributeWindowController::sharedInstance().editor().isOpen(); }},
};

TEST_F(WindowLifetimes, AWindowBesideItsFormWindowClosesAsCancelWhenWhatItHoldsGoes)
{
    for (const ModelessCase& c : kModelessCases)
        for (Action action : {Action::CloseFormWindow, Action::MergeDroppingPages}) {
            if (action == Action::MergeDroppingPages && QLatin1String(c.form) == QLatin1String("941_Form.ydl"))
                continue;
            SCOPED_TRACE(testing::Message() << c.name << ", " << actionName(action));
            ZPRFormWindowController* window = open(QString::fromLatin1(c.form));
            ASSERT_NE(window, nullptr);
            const QPointer<ZPRFormWindowController> guard(window);
            c.open(*window);
            act(action, *window);
            // Closed as Cancel: what the window held is let go before it goes.
            if (c.stillHolds)
                EXPECT_FALSE(c.stillHolds());
            settle();
            EXPECT_EQ(guard.isNull(), action == Action::CloseFormWindow);
            c.pressEachButton();
            settle();
            // Neither a cancelled signing nor an upload without a client is a filing.
            EXPECT_TRUE(history().isEmpty()) << c.name;
            if (guard)
                guard->returnFormWindow()->close();
            settle();
        }
}

// The status window and the start-up sheet belong to the form window and go with it.
TEST_F(WindowLifetimes, TheStatusWindowAndTheStartupSheetGoWithTheirFormWindow)
{
    for (Action action : {Action::CloseFormWindow, Action::MergeDroppingPages}) {
        SCOPED_TRACE(actionName(action));
        ZPRFormWindowController* window = open(QStringLiteral("W-2.ydl"));
        ASSERT_NE(window, nullptr);
        const QPointer<ZPRStatusWindow> status(window->statusWindow());
        const QPointer<QDialog> startup(window->startupPanel());
        ASSERT_TRUE(status);
        ASSERT_TRUE(startup);
        act(action, *window);
        settle();
        EXPECT_EQ(status.isNull(), action == Action::CloseFormWindow);
        EXPECT_EQ(startup.isNull(), action == Action::CloseFormWindow);
        if (status) {
            status->handleAccept();
            status->handlePreviousStage();
        }
        if (startup)
            pressEscape(*startup);
        EXPECT_TRUE(history().isEmpty());
        if (status)
            window->returnFormWindow()->close();
        settle();
    }
}

// A window the history opens is a form window like any other: its editor closes as Cancel with
// it, and what the history unpacked for it goes too.
TEST_F(WindowLifetimes, AWindowTheHistoryOpenedTakesItsEditorWithIt)
{
    ZPRFormWindowController* original = open(QStringLiteral("W-2.ydl"));
    ASSERT_NE(original, nullptr);
    original->saveToArchive(false);
    original->returnFormWindow()->close();
    settle();
    ASSERT_EQ(history().size(), 1);

    ZPRArchiveWindow::sharedInstance().handleEditHistoryButton(0);
    ASSERT_EQ(ZPRMainLoops::sharedInstance().formWindows().size(), 1u);
    ZPRFormWindowController* restored = ZPRMainLoops::sharedInstance().formWindows().front().get();
    ASSERT_TRUE(restored->validArchive());
    const QString unpacked = restored->pathToArchive();
    restored->editDocumentInformation();
    ASSERT_TRUE(ZPRDocumentAttributesWindowController::sharedInstance().editor().isOpen());
    restored->returnFormWindow()->close();
    settle();
    EXPECT_TRUE(ZPRMainLoops::sharedInstance().formWindows().empty());
    EXPECT_FALSE(ZPRDocumentAttributesWindowController::sharedInstance().editor().isOpen());
    editEveryRowAndPressEachButton(documentEditor());
    EXPECT_FALSE(QFileInfo::exists(unpacked));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].status, "Not processed");
}

// ---- Wizards, sheets and dialogs over their form window ----

struct ModalCase {
    const char* name;
    // Queues the answers of the dialogs before the one in question; the last answers it with
    // `inQuestion`. Then runs the window's command that shows them.
    std::function<void(WindowLifetimes&, platform::ScriptedPresenter&, std::function<int(QDialog&)> inQuestion)> queue;
    std::function<void(ZPRFormWindowController&)> command;
    qsizetype dialogsBefore;   // shown before the one in question
};

int chooseOption(QDialog& sheet, const char* option)
{
    click(sheet, option);
    click(sheet, "okButton");
    return sheet.result();
}

const ModalCase kModalCases[] = {
    {"the e-file option sheet",
     [](WindowLifetimes&, platform::ScriptedPresenter& presenter, auto inQuestion) { presenter.answerDialog(inQuestion); },
     [](ZPRFormWindowController& window) { window.handleEFile(); }, 0},
    {"the print wizard",
     [](WindowLifetimes&, platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efilePrintOnlyOption"); });
         presenter.answerDialog(inQuestion);
     },
     [](ZPRFormWindowController& window) { window.handleEFile(); }, 1},
    {"the print-offset dialog over the wizard",
     [](WindowLifetimes&, platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efilePrintOnlyOption"); });
         presenter.answerDialog([](QDialog& wizard) {
             click(wizard, "pageAlignButton");
             click(wizard, "nextDoneButton");
             return wizard.result();
         });
         presenter.answerDialog(inQuestion);
     },
     [](ZPRFormWindowController& window) { window.handleEFile(); }, 2},
    {"the W-3 sheet",
     [](WindowLifetimes&, platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efileFederalOption"); });
         presenter.answerDialog([](QDialog& wizard) {
             for (int guard = 0; wizard.isVisible() && guard < 8; ++guard)
                 click(wizard, "nextDoneButton");
             return wizard.result();
         });
         presenter.answerDialog(inQuestion);
     },
     [](ZPRFormWindowController& window) { window.handleEFile(); }, 2},
    {"the jump-to-page sheet",
     [](WindowLifetimes&, platform::ScriptedPresenter& presenter, auto inQuestion) { presenter.answerDialog(inQuestion); },
     [](ZPRFormWindowController& window) { window.showJumpToPage(); }, 0},
};

TEST_F(WindowLifetimes, ADialogOverItsFormWindowClosesAsCancelAndItsRunStoresNothing)
{
    for (const ModalCase& c : kModalCases)
        for (Action action : {Action::CloseFormWindow, Action::MergeDroppingPages}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << actionName(action));
            presenter.clear();
            ZPRFormWindowController* window = open(QStringLiteral("W-2.ydl"));
            ASSERT_NE(window, nullptr);
            const QPointer<ZPRFormWindowController> guard(window);
            const qint64 pageShown = window->pageOn();
            bool reached = false;
            c.queue(*this, presenter, [&](QDialog& dialog) {
                reached = true;
                act(action, *window);
                // A merge leaves the dialog up: the user then presses Esc.
                if (dialog.isVisible())
                    pressEscape(dialog);
                EXPECT_FALSE(dialog.isVisible());
                return dialog.result();
            });
            c.command(*window);
            EXPECT_TRUE(reached);
            // Nothing was shown after the dialog, nothing was stored, the window is let go once
            // its command returned.
            EXPECT_EQ(dialogsShown(), c.dialogsBefore + 1);
            EXPECT_TRUE(history().isEmpty());
            settle();
            EXPECT_EQ(guard.isNull(), action == Action::CloseFormWindow);
            if (guard) {
                EXPECT_EQ(guard->pageOn(), std::min(pageShown, guard->maxPages()));
                guard->returnFormWindow()->close();
            }
            settle();
        }
}

// Esc and the close button on the print wizard are Cancel: a print-only run stores no
// "Processed" entry and goes no further.
TEST_F(WindowLifetimes, EscOrTheCloseButtonOnThePrintWizardIsCancel)
{
    const std::function<void(QDialog&)> ways[] = {[](QDialog& wizard) { pressEscape(wizard); },
                                                  [](QDialog& wizard) { wizard.close(); }};
    for (const char* option : {"efilePrintOnlyOption", "efileFederalOption"})
        for (const auto& closeIt : ways) {
            SCOPED_TRACE(option);
            presenter.clear();
            ZPRFormWindowController* window = open(QStringLiteral("W-2.ydl"));
            ASSERT_NE(window, nullptr);
            presenter.answerDialog([option](QDialog& sheet) { return chooseOption(sheet, option); });
            presenter.answerDialog([&](QDialog& wizard) {
                click(wizard, "nextDoneButton");
                closeIt(wizard);
                return wizard.result();
            });
            window->handleEFile();
            EXPECT_EQ(dialogsShown(), 2);   // no W-3 sheet after the wizard
            EXPECT_TRUE(history().isEmpty());
            EXPECT_EQ(window->efilerOption(), 0);
            window->returnFormWindow()->close();
            settle();
        }
}

// A cancelled W-3 sheet replaces the transmittal page the e-filer was given: the e-filer is
// given the new one, so the next Save to Archive files the W-3 that the window holds.
TEST_F(WindowLifetimes, ACancelledAndReopenedTransmittalSheetLeavesTheEfilerNoFreedPage)
{
    ZPRFormWindowController* first = open(QStringLiteral("W-2.ydl"));
    ASSERT_NE(first, nullptr);
    const auto w3Continue = [](QDialog& sheet) {
        click(sheet, "payer941");
        sheet.findChild<QLineEdit*>("email")->setText("payroll@harrowpine.example");
        click(sheet, "continueButton");
        return sheet.result();
    };
    const auto w3Cancel = [](QDialog& sheet) {
        click(sheet, "cancelButton");
        return sheet.result();
    };
    // A federal run to its hand-off: the e-filer is given the W-3 page (the upload finds no client).
    presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efileFederalOption"); });
    presenter.answerDialog([](QDialog& wizard) {
        for (int guard = 0; wizard.isVisible() && guard < 8; ++guard)
            click(wizard, "nextDoneButton");
        return wizard.result();
    });
    presenter.answerDialog(w3Continue);
    first->handleEFile();
    ZPRForm* handedOff = first->transmittalPage();
    ASSERT_NE(handedOff, nullptr);

    // A second window of the company shows the sheet again and cancels it: the company's options
    // wait for a new Continue.
    ZPRFormWindowController* second = open(QStringLiteral("W-2.ydl"));
    ASSERT_NE(second, nullptr);
    presenter.answerDialog([](QDialog& sheet) {
        click(sheet, "printW3Button");
        return sheet.result();
    });
    presenter.answerDialog(w3Cancel);
    second->handleEFile();

    // The first window's next run shows the sheet; it is cancelled, then re-opened and closed.
    for (const auto& answer : {std::function<int(QDialog&)>(w3Cancel), std::function<int(QDialog&)>([](QDialog& sheet) {
             pressEscape(sheet);
             return sheet.result();
         })}) {
        presenter.answerDialog(answer);
        first->handleEFile();
        EXPECT_NE(first->transmittalPage(), nullptr);
    }
    // Save to Archive files what the window holds: its pages and its present W-3.
    first->saveToArchive(false);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].status, "Not processed");
    const std::optional<RestoredFiling> restored = ZPRArchiveManager::sharedInstance().unpackArchive(history()[0]);
    ASSERT_TRUE(restored);
    const QString contents =
        QString::fromUtf8(platform::readWholeFile(restored->folder + "/efile_content.xml").value_or(QByteArray()));
    EXPECT_TRUE(contents.contains("W-3_SSA", Qt::CaseInsensitive)) << contents.left(400).toStdString();

    // Re-opened once more and continued, the run goes on to the hand-off with the new page.
    presenter.answerDialog(w3Continue);
    first->handleEFile();
    EXPECT_NE(first->transmittalPage(), nullptr);
}

} // namespace
