// Windows that a form window opens, or that point into it, live no longer than it. Each is opened
// through the form window's own commands, then the form window is closed, or a merge drops the
// pages the window holds, and the window's buttons are pressed. Run in the sanitizer build, a
// freed page, field or e-filer that is touched fails the test. A wizard or sheet closed with Esc,
// its close button or its form window is Cancel: it stores nothing in the filing history.
#include "app/EfilerLink.h"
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
#include "tests/window/WindowTestSupport.h"
#include "window/FormWindowEfiler.h"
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
#include <utility>
#include <vector>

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

// A one-page form of the test's own. Its FLD lines are text fields at a fixed place; a matrix of
// `rows` rows where rows > 0.
QString ownForm(const QString& title, bool asksForQuarter, const std::vector<std::pair<QString, int>>& fields)
{
    QStringList pgv = {"PGV"};
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16 || i == 17 ? "None" : i == 38 && asksForQuarter ? "1" : "0");
    QStringList lines = {"VER\t10", "PGP\t8.50\t11.00\t72\t72\t1", pgv.join('\t'),
                         "DCN\t" + title + "\t" + title + "\t\t\t\t1\t0\t010125\t010125\tXXXXXX\tFederal\tFE"};
    int top = 100;
    for (const auto& [name, rows] : fields) {
        QStringList line(79);
        line[0] = "FLD";
        line[1] = name;
        line[2] = "1";
        line[5] = "10";
        line[15] = "1";
        line[18] = QString::number(top);
        line[19] = "112";
        line[20] = "50";
        line[21] = "200";
        line[22] = rows > 0 ? QString::number(rows) : QString();
        line[35] = "Helvetica";
        lines << line.join('\t');
        top += 40;
    }
    return lines.join('\n') + '\n';
}

// A 941 page that lists the employees two to a page: the sample 941 data's four employees take
// a second page, which a merge drops. The page is filed with a signature as every 941 is.
const QString kWages941 = QStringLiteral("941_Wages.ydl");
// A page that asks for the quarter it reports on as it opens.
const QString kQuarterForm = QStringLiteral("941_Quarter.ydl");

// What the signing window told the e-filers of a test (each goes with its form window).
struct SigningCalls {
    int started = 0;
    QStringList aborted;
};

// The program's e-filer with its signing callbacks counted; the form window reaches it as it
// reaches the program's own, and what it was last given stays in sight.
class CountedEfiler : public ZPREFiling {
public:
    explicit CountedEfiler(SigningCalls& calls) : m_calls(calls) {}
    using ZPREFiling::startEFileProcess;
    void startEFileProcess(qint64 result, const QByteArray& image) override
    {
        ++m_calls.started;
        ZPREFiling::startEFileProcess(result, image);
    }
    void abortEFileProcess(const QString& reason) override
    {
        m_calls.aborted << reason;
        ZPREFiling::abortEFileProcess(reason);
    }

private:
    SigningCalls& m_calls;
};

// The form window reaches it through the program's own link.
using EfilerLinkOfTest = EfilerLinkTo<CountedEfiler>;

const ZPREFiling& efilerOf(const ZPRFormWindowController& window)
{
    return dynamic_cast<const EfilerLinkOfTest&>(*window.efiler()).efiler();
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
        for (const char* name : {"Sample_W-2.wqd", "Sample_941.wqd", "Sample_1099-NEC.wqd"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + name, folder + "/" + name));
        window_test::writeForm(folder, kWages941, ownForm("941 Wage Detail", false, {{"EIN", 0}, {"ENameF*", 2}, {"ENameL*", 2}}));
        window_test::writeForm(folder, kQuarterForm, ownForm("941 Quarter Detail", true, {{"EIN", 0}}));
        FormWindowServices::shared().makeEfiler = [this] { return std::make_unique<EfilerLinkOfTest>(calls); };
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
        const QString data = folder + (form.startsWith("941")    ? "/Sample_941.wqd"
                                       : form.startsWith("1099") ? "/Sample_1099-NEC.wqd"
                                                                 : "/Sample_W-2.wqd");
        const QString own = folder + "/" + form;
        ZPRFormWindowController* window = ZPRMainLoops::sharedInstance().openForm(
            QFileInfo::exists(own) ? own : QStringLiteral(TALLISK_SAMPLE_FORMS "/") + form, data);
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
        QList<ZPRForm*> kept;
        for (ZPRForm* page : window.formSet())
            if (!page->addedAfterTheFact)
                kept << page;
        EXPECT_LT(kept.size(), window.formSet().size()) << "a merge drops no page of this set";
        const QPointer<ZPRFormWindowController> guard(&window);
        presenter.answerOpenPanel({window.returnPathToWQD()});
        // Checks or recipients of the file are all in the set already: the merge asks, and is told to go on.
        const QByteArray data = platform::readWholeFile(window.returnPathToWQD()).value_or(QByteArray());
        if (data.contains("\nGEN\t") || data.contains("\nRCP\t"))
            presenter.answerAlertWith("Merge");
        window.handleMergeDatafile();
        ASSERT_TRUE(guard);
        // The e-filer was told of each page as it went: it lists the pages kept and none dropped.
        EXPECT_EQ(efilerOf(window).formSet(), kept);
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
    SigningCalls calls;
};

// ---- Windows that stay open beside their form window ----

struct ModelessCase {
    const char* name;
    QString form;
    std::function<void(ZPRFormWindowController&)> open;
    std::function<void()> pressEachButton;
    // Whether the window still holds what it was opened on; empty where nothing tells.
    std::function<bool()> stillHolds;
    // A signing run: the e-filer hears it end once, as Cancel.
    bool signs;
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
    {"the signing window", kWages941,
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
     [] { return signing().selection() != -10; }, true},
    {"the select signature window", kWages941,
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
     },
     {}, true},
    {"the new signature window", kWages941,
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
     },
     {}, true},
    {"the signature pad", kWages941,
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
     },
     {}, true},
    {"the document attribute editor", QStringLiteral("W-2.ydl"),
     [](ZPRFormWindowController& window) {
         showAnAddedPage(window);
         window.editDocumentInformation();
         ASSERT_TRUE(ZPRDocumentAttributesWindowController::sharedInstance().editor().isOpen());
     },
     [] { editEveryRowAndPressEachButton(documentEditor()); },
     [] { return ZPRDocumentAttributesWindowController::sharedInstance().editor().isOpen(); }, false},
    {"the field attribute editor", QStringLiteral("W-2.ydl"),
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
     [] { return ZPRFieldAttributeWindowController::sharedInstance().editor().isOpen(); }, false},
};

TEST_F(WindowLifetimes, AWindowBesideItsFormWindowClosesAsCancelWhenWhatItHoldsGoes)
{
    for (const ModelessCase& c : kModelessCases)
        for (Action action : {Action::CloseFormWindow, Action::MergeDroppingPages}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << actionName(action));
            calls = {};
            ZPRFormWindowController* window = open(c.form);
            ASSERT_NE(window, nullptr);
            const QPointer<ZPRFormWindowController> guard(window);
            c.open(*window);
            act(action, *window);
            // Closed as Cancel: what the window held is let go before it goes.
            if (c.stillHolds) {
                EXPECT_FALSE(c.stillHolds());
            }
            settle();
            EXPECT_EQ(guard.isNull(), action == Action::CloseFormWindow);
            c.pressEachButton();
            settle();
            // The run ended once, as Cancel, and the buttons pressed after started nothing.
            EXPECT_EQ(calls.started, 0);
            EXPECT_EQ(calls.aborted, c.signs ? QStringList{"User cancelled efile signature process."} : QStringList());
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

// A window the history opens, editable or read-only, or one a portable file opens, is a form
// window like any other: its editor closes as Cancel with it, and what was unpacked for it goes
// too.
TEST_F(WindowLifetimes, AWindowTheHistoryOrAPortableFileOpenedTakesItsEditorWithIt)
{
    const QString portable = folder + "/W-2.zip";
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"edited from the history", [] { ZPRArchiveWindow::sharedInstance().handleEditHistoryButton(0); }},
        {"viewed from the history", [] { ZPRArchiveWindow::sharedInstance().handleViewHistoryButton(0); }},
        {"a portable file", [&] { ZPRArchiveWindow::openPortableFile(portable, "pine-4821"); }},
    };
    ZPRFormWindowController* original = open(QStringLiteral("W-2.ydl"));
    ASSERT_NE(original, nullptr);
    original->saveToArchive(false);
    presenter.answerSavePanel(portable);
    presenter.answerPrompt(QStringLiteral("pine-4821"));
    original->saveToPortable();
    ASSERT_TRUE(QFileInfo::exists(portable));
    original->returnFormWindow()->close();
    settle();
    ASSERT_EQ(history().size(), 1);

    for (const auto& [name, openIt] : ways) {
        SCOPED_TRACE(name);
        openIt();
        ASSERT_EQ(ZPRMainLoops::sharedInstance().formWindows().size(), 1u);
        ZPRFormWindowController* restored = ZPRMainLoops::sharedInstance().formWindows().front().get();
        const QString unpacked = restored->pathToArchive();
        ASSERT_FALSE(unpacked.isEmpty());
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

    // A wrong password is said once, in one alert, and opens nothing.
    presenter.clear();
    ZPRArchiveWindow::openPortableFile(portable, "pine-4822");
    EXPECT_TRUE(ZPRMainLoops::sharedInstance().formWindows().empty());
    const auto alerts = presenter.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error accessing archive.");
    EXPECT_EQ(alerts[0].text, "The selected archive cannot be restored. You may have used the wrong password.");
}

// ---- Wizards, sheets and dialogs over their form window ----

struct ModalCase {
    const char* name;
    QString form;
    // Queues the answers of the dialogs before the one in question; the last answers it with
    // `inQuestion`. Then runs the window's command that shows them.
    std::function<void(platform::ScriptedPresenter&, std::function<int(QDialog&)> inQuestion)> queue;
    std::function<void(ZPRFormWindowController&)> command;
    qsizetype dialogsBefore;   // shown before the one in question
    // Continue or OK on the dialog, with what it needs filled in; empty where it has none.
    std::function<void(QDialog&)> proceed;
};

int chooseOption(QDialog& sheet, const char* option)
{
    click(sheet, option);
    click(sheet, "okButton");
    click(sheet, "continueButton");
    return sheet.result();
}

int throughTheWizard(QDialog& wizard)
{
    for (int guard = 0; wizard.isVisible() && guard < 8; ++guard)
        click(wizard, "nextDoneButton");
    return wizard.result();
}

void continueW3(QDialog& sheet)
{
    click(sheet, "payer941");
    sheet.findChild<QLineEdit*>("email")->setText("payroll@harrowpine.example");
    click(sheet, "continueButton");
}

// The 1096 sheet's entries, where the company left one empty.
void continue1096(QDialog& sheet)
{
    const std::pair<const char*, const char*> entries[] = {{"contactField", "Lena Marsh Okafor"},
                                                           {"emailField", "payroll@harrowpine.example"},
                                                           {"phoneField", "(503) 555-0142"},
                                                           {"einField", "93-4827150"}};
    for (const auto& [name, value] : entries)
        if (auto* field = sheet.findChild<QLineEdit*>(name); field && field->text().isEmpty())
            field->setText(value);
    click(sheet, "continueButton");
}

void eFile(ZPRFormWindowController& window) { window.handleEFile(); }

const ModalCase kModalCases[] = {
    {"the e-file option sheet", QStringLiteral("W-2.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) { presenter.answerDialog(inQuestion); }, eFile, 0,
     [](QDialog& sheet) { chooseOption(sheet, "efileFederalOption"); }},
    {"the print wizard", QStringLiteral("W-2.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efilePrintOnlyOption"); });
         presenter.answerDialog(inQuestion);
     },
     eFile, 1, {}},
    {"the print-offset dialog over the wizard", QStringLiteral("W-2.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efilePrintOnlyOption"); });
         presenter.answerDialog([](QDialog& wizard) {
             click(wizard, "pageAlignButton");
             click(wizard, "nextDoneButton");
             return wizard.result();
         });
         presenter.answerDialog(inQuestion);
     },
     eFile, 2, {}},
    {"the W-3 sheet", QStringLiteral("W-2.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "efileFederalOption"); });
         presenter.answerDialog(throughTheWizard);
         presenter.answerDialog(inQuestion);
     },
     eFile, 2, continueW3},
    {"the 1099 e-file option sheet", QStringLiteral("1099-NEC.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) { presenter.answerDialog(inQuestion); }, eFile, 0,
     [](QDialog& sheet) { chooseOption(sheet, "federalOnly"); }},
    {"the 1096 sheet", QStringLiteral("1099-NEC.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) {
         presenter.answerDialog([](QDialog& sheet) { return chooseOption(sheet, "federalOnly"); });
         presenter.answerDialog(throughTheWizard);
         presenter.answerDialog(inQuestion);
     },
     eFile, 2, continue1096},
    {"the jump-to-page sheet", QStringLiteral("W-2.ydl"),
     [](platform::ScriptedPresenter& presenter, auto inQuestion) { presenter.answerDialog(inQuestion); },
     [](ZPRFormWindowController& window) { window.showJumpToPage(); }, 0, {}},
};

// How the dialog is left: its form window closes it, or after a merge the user presses Esc or
// goes on with Continue or OK.
enum class Leave { CloseFormWindow, MergeThenEscape, MergeThenProceed };

TEST_F(WindowLifetimes, ADialogOverItsFormWindowClosesAsCancelAndItsRunStoresNothing)
{
    for (const ModalCase& c : kModalCases)
        for (Leave leave : {Leave::CloseFormWindow, Leave::MergeThenEscape, Leave::MergeThenProceed}) {
            if (leave == Leave::MergeThenProceed && !c.proceed)
                continue;
            const Action action = leave == Leave::CloseFormWindow ? Action::CloseFormWindow : Action::MergeDroppingPages;
            SCOPED_TRACE(testing::Message() << c.name << ", " << actionName(action)
                                            << (leave == Leave::MergeThenProceed ? ", then Continue" : ""));
            presenter.clear();
            ZPRFormWindowController* window = open(c.form);
            ASSERT_NE(window, nullptr);
            const QPointer<ZPRFormWindowController> guard(window);
            const qint64 pageShown = window->pageOn();
            bool reached = false;
            c.queue(presenter, [&](QDialog& dialog) {
                reached = true;
                act(action, *window);
                // A merge leaves the dialog up: the user then presses Esc, or goes on.
                if (dialog.isVisible()) {
                    if (leave == Leave::MergeThenProceed)
                        c.proceed(dialog);
                    else
                        pressEscape(dialog);
                }
                EXPECT_FALSE(dialog.isVisible());
                return dialog.result();
            });
            c.command(*window);
            EXPECT_TRUE(reached);
            // Nothing was shown after a dialog closed as Cancel; nothing was stored (a run that
            // goes on finds no upload client, or meets a wizard left unanswered, which is
            // Cancel); the window is let go once its command returned.
            if (leave != Leave::MergeThenProceed) {
                EXPECT_EQ(dialogsShown(), c.dialogsBefore + 1);
            }
            EXPECT_TRUE(history().isEmpty());
            settle();
            EXPECT_EQ(guard.isNull(), action == Action::CloseFormWindow);
            if (guard) {
                if (leave != Leave::MergeThenProceed) {
                    EXPECT_EQ(guard->pageOn(), std::min(pageShown, guard->maxPages()));
                }
                guard->returnFormWindow()->close();
            }
            settle();
        }
}

// Quarter select runs as the set opens: a form window closed over it is not opened, and its
// data file is not read.
TEST_F(WindowLifetimes, AFormWindowClosedOverQuarterSelectIsNotOpened)
{
    bool reached = false;
    presenter.answerDialog([&](QDialog& dialog) {
        reached = true;
        dialog.parentWidget()->close();
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    EXPECT_EQ(open(kQuarterForm), nullptr);
    EXPECT_TRUE(reached);
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_TRUE(presenter.alerts().empty());
    EXPECT_TRUE(ZPRMainLoops::sharedInstance().formWindows().empty());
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
