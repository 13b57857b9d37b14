#include "window/ZPRStatusWindow.h"

#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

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

namespace {

// Runs the events while an alert is up, as a modal alert of the program does, and notes how many
// alerts stood at once.
class ModalPresenter : public platform::ScriptedPresenter {
public:
    platform::AlertAnswer runAlert(const platform::Alert& alert) override
    {
        ++m_depth;
        m_mostAtOnce = std::max(m_mostAtOnce, m_depth);
        QCoreApplication::processEvents();
        const platform::AlertAnswer answer = ScriptedPresenter::runAlert(alert);
        --m_depth;
        return answer;
    }
    int mostAtOnce() const { return m_mostAtOnce; }

private:
    int m_depth = 0;
    int m_mostAtOnce = 0;
};

} // namespace

// Next Stage of a 941 while page 2 is shown: the check's alert and the question that asks for page
// one come one after the other, and the question only while the page shown is not page one.
TEST(ReviewWindow, NextStageFromPageTwoShowsOneAlertAtATime)
{
    const struct {
        const char* label;
        qsizetype problemPage;   // the page left with a missing field
        QStringList alerts;
        qint64 pageAfter;
    } cases[] = {
        {"the problem on the page shown", 2, {"Missing required data!", "Form navigation error!"}, 1},
        {"the problem on page one", 1, {"Missing required data!"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ModalPresenter presenter;
        FormWindowServices::resetShared();
        ZPRFormWindowController window;
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", QString(), true, 0));
        ZPRStatusWindow status(window);
        status.positionAndOpenStatusWindow();
        for (qint64 page = 2; page <= window.maxPages(); ++page)
            window.jumpToPage(page);
        // Every required field is filled but those of the problem page (and their namesakes elsewhere).
        QStringList left;
        for (const auto& field : window.formSet()[c.problemPage - 1]->returnFormFields())
            if (QString name; !field->checkRedField(name))
                left << field->title;
        ASSERT_FALSE(left.isEmpty()) << "no required field on the page";
        for (const ZPRForm* page : window.formSet())
            for (const auto& field : page->returnFormFields())
                if (QString name; !field->checkRedField(name) && !left.contains(field->title))
                    field->setContents(field->title.endsWith("EIN") || field->title.endsWith("SSN") ? "12-3456789" : "1",
                                       true);
        window.jumpToPage(2);
        presenter.clear();
        status.handleAccept();
        QTest::qWait(50);
        EXPECT_EQ(presenter.alertTitles(), c.alerts);
        EXPECT_EQ(presenter.mostAtOnce(), 1);
        EXPECT_EQ(window.pageOn(), c.pageAfter);
        EXPECT_EQ(status.stage(), 0);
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
