#include "window/ZPRStatusWindow.h"

#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#ifdef TALLISK_SAMPLE_FORMS

using Item = ZPRFormWindowController::Item;

TEST(ReviewWindow, TheSampleSetFromReviewToAgreement)
{
    platform::ScriptedPresenter presenter;
    FormWindowServices::resetShared();
    int filed = 0;
    FormWindowServices::shared().handleEFile = [&filed](ZPRFormWindowController&) { ++filed; };
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", QString(), true, 0));
    ZPRStatusWindow status(window);
    status.positionAndOpenStatusWindow();
    EXPECT_EQ(status.labelText(), "Done reviewing? Click Next Stage to print your copy.");
    EXPECT_EQ(status.progressValue(), 1);

    presenter.clear();
    presenter.answerAlertWith("No");
    status.handleAccept();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Page not reviewed!"});
    EXPECT_EQ(status.stage(), 0);

    for (qint64 page = 2; page <= window.maxPages(); ++page)
        window.jumpToPage(page);
    window.jumpToPage(1);
    // Every required field left empty is named, one Next Stage at a time, until all are filled
    // (an EIN or SSN with nine digits).
    for (int guard = 0; guard < 500 && status.stage() == 0; ++guard) {
        presenter.clear();
        status.handleAccept();
        if (status.stage() != 0)
            break;
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Missing required data!"});
        for (ZPRForm* page : window.formSet())
            for (const auto& field : page->returnFormFields())
                if (QString name; !field->checkRedField(name))
                    field->setContents(field->title.endsWith("EIN") || field->title.endsWith("SSN") ? "12-3456789" : "1",
                                       true);
    }
    ASSERT_EQ(status.stage(), 1);
    EXPECT_TRUE(window.toolbarItem(Item::PreviousStage)->isEnabled());

    presenter.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    status.handleAccept();
    EXPECT_EQ(status.stage(), 2);
    EXPECT_EQ(status.labelText(), "Click Print for the tax agency copy or EFile this form.");
    EXPECT_EQ(status.progressValue(), 3);
    EXPECT_FALSE(window.toolbarItem(Item::NextStage)->isEnabled());
    EXPECT_TRUE(window.toolbarItem(Item::EFile)->isEnabled());
    for (const ZPRForm* page : window.formSet())
        for (const auto& field : page->returnFormFields())
            EXPECT_TRUE(field->readOnly);

    window.toolbarItem(Item::EFile)->trigger();
    EXPECT_EQ(filed, 1);

    status.handlePreviousStage();
    EXPECT_EQ(status.stage(), 1);
    EXPECT_TRUE(window.toolbarItem(Item::NextStage)->isEnabled());
    EXPECT_FALSE(window.toolbarItem(Item::EFile)->isEnabled());
    EXPECT_FALSE(window.formSet().first()->returnFormFields().front()->readOnly);

    // Without the e-file road the item stays disabled at the agreed stage.
    FormWindowServices::resetShared();
    presenter.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    status.handleAccept();
    EXPECT_EQ(status.stage(), 2);
    EXPECT_FALSE(window.toolbarItem(Item::EFile)->isEnabled());
}

TEST(ReviewWindow, EveryStepOfAW2ReviewShowsItsWholeText)
{
    platform::ScriptedPresenter presenter;
    FormWindowServices::resetShared();
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/W-2.ydl", QString(), true, 0));
    ZPRStatusWindow status(window);
    status.positionAndOpenStatusWindow();
    status.show();   // as the program's presenter shows it
    auto* label = status.findChild<QLabel*>();
    ASSERT_TRUE(label);
    const int width = status.width();
    for (int stage = 0; stage < 8; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(status.stage(), stage);
        status.setStatusLabel();
        // The label has the height its wrapped text needs, and the window holds the label.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString() << " " << label->width() << " in " << status.width() << "x" << status.height();
        EXPECT_TRUE(status.rect().contains(label->geometry()));
        EXPECT_EQ(status.width(), width);
        status.stages().next([](ReviewStages::Check) { return true; });
    }
}

// Closed by the user, the status window shows again at the next stage change, and only then.
TEST(ReviewWindow, AClosedStatusWindowComesBackAtTheNextStageChange)
{
    platform::ScriptedPresenter presenter;
    FormWindowServices::resetShared();
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/W-2.ydl", QString(), true, 0));
    ZPRStatusWindow status(window);
    status.positionAndOpenStatusWindow();
    status.show();   // as the program's presenter shows it
    const auto timesShown = [&presenter] {
        int shown = 0;
        for (const auto& record : presenter.records())
            shown += record.kind == platform::ScriptedPresenter::Record::WindowKind && record.title == "Status";
        return shown;
    };
    for (int stage = 0; stage < 3; ++stage)
        status.stages().next([](ReviewStages::Check) { return true; });
    presenter.clear();
    status.handlePreviousStage();
    EXPECT_EQ(timesShown(), 0);   // open all along
    status.close();
    status.setStatusLabel();
    EXPECT_EQ(timesShown(), 0);
    status.handlePreviousStage();
    EXPECT_EQ(status.stage(), 1);
    EXPECT_EQ(timesShown(), 1);
    EXPECT_EQ(status.labelText(), status.stages().label());
}

#endif

TEST(ReviewWindow, StartupSheetKeepsItsBox)
{
    ZPRStatusWindow::handleStartupPanelOK(true);
    EXPECT_EQ(platform::UserDefaults::standard().integer(ZPRStatusWindow::kStartupDontShowAgainKey), 1);
    ZPRStatusWindow::handleStartupPanelOK(false);
    EXPECT_EQ(platform::UserDefaults::standard().integer(ZPRStatusWindow::kStartupDontShowAgainKey), 0);
}
