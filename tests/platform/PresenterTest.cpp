/*
 * Checks two ways of answering alerts, panels, prompts and dialogs: from a prepared script, and
 * through real Qt dialogs pressed by code. A ScriptedPresenter stands in as Presenter::shared()
 * while it lives, so a test builds one on the stack, queues answers and then calls the shared
 * presenter as application code would. A request takes the next queued answer of its kind, or a
 * default once none is left, and leaves a Record to inspect. The QtPresenterTest cases call a
 * QtPresenter of their own and schedule the click before the call, because the call returns only
 * when the dialog has ended.
 */
#include "platform/widgets/QtPresenter.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;
using Record = ScriptedPresenter::Record;

TEST(ScriptedPresenterTest, InstallsItselfAndRestoresThePreviousPresenter)
{
    // The default presenter is known here by its type alone, so the check is a cast that gives
    // null for another class, not a comparison of addresses.
    EXPECT_NE(dynamic_cast<QtPresenter*>(&Presenter::shared()), nullptr);
    {
        ScriptedPresenter outer;
        EXPECT_EQ(&Presenter::shared(), &outer);
        {
            // Scripted presenters nest, and each puts back the one it found. They have to go in
            // the reverse order of their making, which block scope guarantees.
            ScriptedPresenter inner;
            EXPECT_EQ(&Presenter::shared(), &inner);
        }
        EXPECT_EQ(&Presenter::shared(), &outer);
    }
    EXPECT_NE(dynamic_cast<QtPresenter*>(&Presenter::shared()), nullptr);
}

TEST(ScriptedPresenterTest, AlertsAreRecordedAndAnsweredInOrder)
{
    ScriptedPresenter script;
    QWidget window;
    // Three answers are queued for four alerts: a title, an index with the suppression box ticked,
    // and a title that none of the buttons has. "Don't Save" is looked up in the alert's own
    // buttons and gives 1.
    script.answerAlertWith("Don't Save");
    script.answerAlert(1, true);
    script.answerAlertWith("No Such Button");
    const QStringList buttons{"Save", "Don't Save", "Cancel"};
    Presenter& p = Presenter::shared();
    EXPECT_EQ(p.alert("Save changes?", "Your edits are lost otherwise.", buttons, &window), 1);
    Alert withBox;
    withBox.title = "Missing form!";
    withBox.buttons = {"OK", "Open"};
    withBox.showSuppression = true;
    withBox.style = AlertStyle::Critical;
    const AlertAnswer answer = p.runAlert(withBox);
    EXPECT_EQ(answer.button, 1);
    EXPECT_TRUE(answer.suppressed);
    EXPECT_EQ(p.alert("Third", "", buttons), 0);  // the script's mistake falls back to the first
    // The queue is empty by now, so the first button is the answer. No buttons were passed either,
    // and the record shows that the alert then has a single "OK".
    EXPECT_EQ(p.alert("Unscripted", "text"), 0);

    const std::vector<Record> alerts = script.alerts();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[0].title, "Save changes?");
    EXPECT_EQ(alerts[0].text, "Your edits are lost otherwise.");
    EXPECT_EQ(alerts[0].buttons, buttons);
    // Passing a window is what makes the alert a sheet; the second alert had none.
    EXPECT_TRUE(alerts[0].sheet);
    EXPECT_FALSE(alerts[1].sheet);
    EXPECT_TRUE(alerts[1].showSuppression);
    EXPECT_EQ(alerts[1].style, AlertStyle::Critical);
    EXPECT_EQ(alerts[3].buttons, QStringList{"OK"});
    EXPECT_EQ(script.alertTitles(), QStringList({"Save changes?", "Missing form!", "Third", "Unscripted"}));
    script.clear();
    EXPECT_TRUE(script.records().empty());
}

TEST(ScriptedPresenterTest, PanelsAndPromptsAnswerFromTheScriptThenCancel)
{
    ScriptedPresenter script;
    Presenter& p = Presenter::shared();
    script.answerOpenPanel({"/forms/941.YDL", "/forms/W-2.YDL"});
    script.answerSavePanel(QString("/out/941.pdf"));
    script.answerPrompt(QString("s3cret"));

    OpenPanel open;
    open.title = "Open Form";
    open.prompt = "Open";
    open.fileTypes = {"ydl"};
    EXPECT_EQ(p.runOpenPanel(open), QStringList({"/forms/941.YDL", "/forms/W-2.YDL"}));
    // The one scripted answer is used up, so this run counts as cancelled. An open panel says so
    // with an empty list, the save panel and the prompt with nullopt.
    EXPECT_TRUE(p.runOpenPanel(open).isEmpty());

    SavePanel save;
    save.title = "Save PDF";
    save.fileName = "941.pdf";
    save.directory = "/out";
    EXPECT_EQ(p.runSavePanel(save), QString("/out/941.pdf"));
    EXPECT_EQ(p.runSavePanel(save), std::nullopt);

    TextPrompt prompt;
    prompt.title = "Password";
    prompt.text = "Enter the archive's password.";
    prompt.secret = true;
    EXPECT_EQ(p.runTextPrompt(prompt), QString("s3cret"));
    EXPECT_EQ(p.runTextPrompt(prompt), std::nullopt);

    // Cancelled requests are recorded like answered ones, so the six records come in pairs: open
    // panels at 0 and 1, save panels at 2 and 3, prompts at 4 and 5.
    const std::vector<Record>& r = script.records();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].kind, Record::OpenPanelKind);
    EXPECT_EQ(r[0].buttons, QStringList{"Open"});
    EXPECT_EQ(r[0].fileTypes, QStringList{"ydl"});
    EXPECT_EQ(r[2].kind, Record::SavePanelKind);
    EXPECT_EQ(r[2].fileName, "941.pdf");
    EXPECT_EQ(r[2].directory, "/out");
    EXPECT_EQ(r[4].kind, Record::PromptKind);
    EXPECT_EQ(r[4].title, "Password");
    // The prompt set no buttons, so these are the defaults.
    EXPECT_EQ(r[4].buttons, QStringList({"OK", "Cancel"}));
    EXPECT_TRUE(r[4].secret);
    EXPECT_TRUE(script.alerts().empty());
}

TEST(ScriptedPresenterTest, DialogsAreHandedToTheHandlerAndFinishOnce)
{
    ScriptedPresenter script;
    QWidget window;
    QDialog sheet(&window);
    sheet.setWindowTitle("Company Info");
    int accepted = 0, rejected = 0;
    QObject::connect(&sheet, &QDialog::accepted, [&] { ++accepted; });
    QObject::connect(&sheet, &QDialog::rejected, [&] { ++rejected; });

    bool shownToHandler = false;
    // The first handler only returns a code and leaves the presenter to finish the dialog with it.
    // The second finishes the dialog itself, and its returned code must not finish it again: two
    // runs give two accepted signals, not three.
    script.answerDialog([&](QDialog& d) { shownToHandler = d.isVisible(); return int(QDialog::Accepted); });
    script.answerDialog([](QDialog& d) { d.accept(); return int(QDialog::Accepted); });
    Presenter& p = Presenter::shared();
    EXPECT_EQ(p.runDialog(sheet), QDialog::Accepted);
    EXPECT_TRUE(shownToHandler);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(p.runDialog(sheet), QDialog::Accepted);
    EXPECT_EQ(accepted, 2);
    // With no handler left the dialog is rejected, as if cancelled.
    EXPECT_EQ(p.runDialog(sheet), QDialog::Rejected);
    EXPECT_EQ(rejected, 1);

    QWidget other;
    other.setWindowTitle("Reports");
    p.showWindow(other);
    const std::vector<Record>& r = script.records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, Record::DialogKind);
    EXPECT_EQ(r[0].title, "Company Info");
    EXPECT_TRUE(r[0].sheet);
    EXPECT_EQ(r[3].kind, Record::WindowKind);
    EXPECT_EQ(r[3].title, "Reports");
}

// The Qt presenter, driven by "clicking" in the dialog it puts up.
class QtPresenterTest : public ::testing::Test {
protected:
    // Runs `act` on the modal dialog as soon as it is up.
    template <typename Act> void whenShown(Act act)
    {
        // The timer fires once an event loop runs, which is the dialog's own loop inside the
        // presenter call that follows. So whenShown() has to come before that call, and `act` is
        // copied because this function has returned by then.
        QTimer::singleShot(0, [act] {
            QWidget* modal = QApplication::activeModalWidget();
            // A failed ASSERT leaves only this lambda, which keeps `act` from running on a null
            // dialog.
            ASSERT_NE(modal, nullptr);
            act(modal);
        });
    }
    static void clickButton(QWidget* dialog, const QString& title, bool checkBox = false)
    {
        // The box is ticked first, since pressing a button ends the dialog.
        if (checkBox)
            dialog->findChild<QCheckBox*>()->setChecked(true);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == title)
                return button->click();
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }
    QtPresenter presenter;
};

TEST_F(QtPresenterTest, AlertAnswersTheIndexOfTheButtonPressed)
{
    QWidget window;
    window.show();
    // The rows press each button once, tick the box in one of them, and give the last a parent
    // window, which turns the alert from application-modal into window-modal.
    const struct { const char* press; int index; bool suppress; QWidget* over; } cases[] = {
        {"Save", 0, false, nullptr}, {"Don't Save", 1, true, nullptr}, {"Cancel", 2, false, &window},
    };
    for (const auto& c : cases) {
        Alert alert;
        // The tags must appear as typed, hence the check for plain text format below.
        alert.title = "Save <b>changes</b>?";
        alert.buttons = {"Save", "Don't Save", "Cancel"};
        alert.showSuppression = true;
        alert.window = c.over;
        const QString press = c.press;
        const bool suppress = c.suppress;
        const bool sheet = c.over != nullptr;
        whenShown([=](QWidget* box) {
            EXPECT_EQ(box->windowModality(), sheet ? Qt::WindowModal : Qt::ApplicationModal);
            EXPECT_EQ(static_cast<QMessageBox*>(box)->textFormat(), Qt::PlainText);
            clickButton(box, press, suppress);
        });
        const AlertAnswer answer = presenter.runAlert(alert);
        EXPECT_EQ(answer.button, c.index) << c.press;
        EXPECT_EQ(answer.suppressed, c.suppress) << c.press;
    }
}

TEST_F(QtPresenterTest, PromptAnswersTheTextOrNothing)
{
    TextPrompt prompt;
    prompt.title = "Password";
    prompt.initial = "start";
    prompt.secret = true;
    prompt.buttons = {"Unlock", "Stop"};
    whenShown([](QWidget* dialog) {
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->text(), "start");
        edit->setText("typed");
        clickButton(dialog, "Unlock");
    });
    EXPECT_EQ(presenter.runTextPrompt(prompt), QString("typed"));
    // The field still holds "start" here, yet the second button answers nothing. Which button
    // confirms follows from its place in the list, as the titles are the caller's own.
    whenShown([](QWidget* dialog) { clickButton(dialog, "Stop"); });
    EXPECT_EQ(presenter.runTextPrompt(prompt), std::nullopt);
}
