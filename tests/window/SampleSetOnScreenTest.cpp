// The sample 941 set on screen, as a user meets it: typing into a field and leaving it with Tab
// recalculates the page's totals, Next goes through the pages; screenshots of the window are
// written beside the test program for a look.
#include "tests/window/PageTestSupport.h"

#include "platform/widgets/ScriptedPresenter.h"
#include "window/ZPRFieldControl.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRTextField.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>

namespace {

void send(QWidget& widget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &press);
}

void screenshot(ZPRFormWindowController& window, const QString& name)
{
    const QString folder = QStringLiteral(TALLISK_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    window.returnFormWindow()->grab().save(folder + "/" + name + ".png");
}

TEST(SampleSetOnScreen, TypingATotalAndPagingThroughTheSet)
{
    window_test::startWindowTest();
    platform::ScriptedPresenter presenter;

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", QString(), true, 0));
    QMainWindow& mainWindow = *window.returnFormWindow();
    mainWindow.resize(700, 900);
    QApplication::setActiveWindow(&mainWindow);
    QApplication::processEvents();

    ZPRForm& first = *window.formSet().first();
    ZPRFormField* wages = window_test::fieldNamed(first, "SS Wages");
    ZPRFormField* tax = window_test::fieldNamed(first, "Line 5a Tax");
    ZPRFormField* total = window_test::fieldNamed(first, "Line 5e");
    ASSERT_TRUE(wages && tax && total);
    ZPRTextField* wagesText = window.pageControls()->textField(*wages);
    ASSERT_TRUE(wagesText);
    wagesText->setFocus();
    ASSERT_TRUE(wagesText->hasFocus());
    for (QChar c : QStringLiteral("1000"))
        send(*wagesText, c.unicode(), QString(c));
    EXPECT_EQ(tax->textField->text, "0.00");
    send(*wagesText, Qt::Key_Tab);
    QApplication::processEvents();

    // Leaving the field formats it and calculates the page: line 5a is 12.4 % of it, 5e sums 5a to 5d.
    EXPECT_FALSE(wagesText->hasFocus());
    EXPECT_EQ(wagesText->text(), "1000.00");
    EXPECT_EQ(window.pageControls()->textField(*tax)->text(), "124.00");
    EXPECT_EQ(window.pageControls()->textField(*total)->text(), "124.00");
    screenshot(window, "941-page-1");

    window.toolbarItem(ZPRFormWindowController::Item::NextPage)->trigger();
    screenshot(window, "941-page-2");
    // The semiweekly box brings Schedule B in as the third page.
    EXPECT_FALSE(window.toolbarItem(ZPRFormWindowController::Item::NextPage)->isEnabled());
    ZPRFormField* semiweekly = window_test::fieldNamed(*window.formSet()[1], "CB_Semiweekly Depositor");
    ASSERT_TRUE(semiweekly && window.pageControls()->fieldControl(*semiweekly));
    window.pageControls()->fieldControl(*semiweekly)->click();
    window.toolbarItem(ZPRFormWindowController::Item::NextPage)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(window.pageCounterText(), "Page 3 of 3");
    EXPECT_FALSE(window.toolbarItem(ZPRFormWindowController::Item::NextPage)->isEnabled());
    EXPECT_TRUE(window.toolbarItem(ZPRFormWindowController::Item::PreviousPage)->isEnabled());
    EXPECT_EQ(window.formView()->currentForm(), window.formSet()[2]);
    screenshot(window, "941-page-3");
    window.handleZoomIn(nullptr);
    QApplication::processEvents();
    screenshot(window, "941-page-3-zoomed");
    EXPECT_TRUE(presenter.alerts().empty());
}

} // namespace
