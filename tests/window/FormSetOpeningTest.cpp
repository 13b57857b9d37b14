// Opening a form window: the payroll-data read of the finishing steps and the data file it
// leaves or removes, the quarter panel, the window's place, and the sample form set on screen.
#include "tests/window/WindowTestSupport.h"

#include "form/ZPRAliasManager.h"
#include "form/ZPRForm.h"
#include "platform/Folders.h"
#include "platform/widgets/QtPresenter.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "window/FormWindowServices.h"
#include "window/QuarterSelectDialog.h"
#include "window/StartupSheet.h"
#include "window/ZPRStatusWindow.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QFile>
#include <QMainWindow>

namespace {

// A page of the given DCN type; quarter asks for the quarter it reports on.
QString pageText(const QString& type = "Federal", bool quarter = false)
{
    // The tag sits at index 0, so index i is the i-th value. Values 16 and 17 must read "None" and
    // the other ones "0", save that value 38 becomes "1" when quarter is set, which makes the
    // window ask for its quarter while opening.
    QStringList pgv = {"PGV"};
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16 || i == 17 ? "None" : i == 38 && quarter ? "1" : "0");
    return "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n" + pgv.join('\t') + "\nDCN\tOne\tOne Page\t\t\t\t1\t0\t010125\t010125\tXXXXXX\t"
           + type + "\tFE\n";
}

// The payroll-data reader as the window sees it: it keeps what it is given and answers as told.
class RecordingReader : public PayrollDataReader {
public:
    // Several start values are the opposite of what the first test expects (merging and
    // fillingOutStateW2 true, annualQuarter -1), so a setter the window forgets to call shows up
    // as a failure instead of passing by its default.
    struct Seen {
        QString path, vendorCode;
        bool includeAll = false, loadingDuringRead = false, merging = true, fillingOutStateW2 = true;
        qint64 annualQuarter = -1, quarterSelected = 0;
        const ZPRFormArray* formSet = nullptr;
        const QStringList* stateStrings = nullptr;
        ZPRFormWindowController* window = nullptr;
    };
    // Holds a reference, not a copy: the window owns the reader, and the test reads the results
    // from the fixture's Seen afterwards. That Seen must therefore outlive every reader built on
    // it.
    RecordingReader(Seen& seen, bool answer) : m_seen(seen), m_answer(answer) {}

    // Only the address matters. The tests compare it with the link stored in the first page, and
    // no ZPRWQDSupport object stands behind it.
    ZPRWQDSupport* wqdSupport() override { return reinterpret_cast<ZPRWQDSupport*>(this); }
    void setIncludeAll(bool value) override { m_seen.includeAll = value; }
    void setFormWindow(QWidget*) override {}
    QString vendorCode() const override { return m_seen.vendorCode; }
    void setVendorCode(const QString& code) override { m_seen.vendorCode = code; }
    void setEmployeesAreSortedBySSN(bool) override {}
    void setUIWagesFrom(qint32) override {}
    void setFormSet(ZPRFormArray* pages) override { m_seen.formSet = pages; }
    void setAnnualReportQuarterNumber(qint64 quarter) override { m_seen.annualQuarter = quarter; }
    void setFillingOutStateW2(bool value) override { m_seen.fillingOutStateW2 = value; }
    void setMerging(bool value) override { m_seen.merging = value; }
    void setStateStrings(const QStringList* states) override { m_seen.stateStrings = states; }
    void setWindowController(ZPRFormWindowController* controller) override { m_seen.window = controller; }
    void setFirstDate(const std::optional<QDateTime>&) override {}
    void setLastDate(const std::optional<QDateTime>&) override {}
    // Leaves the page sets untouched. It fills ein whatever the answer is, so the answer alone
    // decides between the "read" and "read failed" cases of the removal test.
    bool readWQD(const QString& path, ZPRFormArray&, const ZPRFormArray*, ZPRWQDEfilerLink*, QString& ein) override
    {
        m_seen.path = path;
        // The flag has to be sampled here, inside the call, because it is down again by the time
        // openWindowWithPath returns.
        m_seen.loadingDuringRead = ZPRFormWindowController::formSetIsLoading();
        ein = QStringLiteral("12-3456789");
        return m_answer;
    }
    void setProperDatesFromQuarterSelect(qint64 quarter, ZPRFormArray&) override { m_seen.quarterSelected = quarter; }

private:
    Seen& m_seen;
    bool m_answer;
};

// Gives each test fresh user folders, services and aliases, and one Seen that all readers of the
// test share. A second window's read overwrites what the first one left there.
class FormSetOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These three are process-wide, so a setting such as dontDeleteWQD or a service installed
        // by one test would otherwise reach the next.
        testing_support::resetUserFolders();
        FormWindowServices::resetShared();
        ZPRAliasManager::resetSharedInstance();
        folder = testing_support::makeTempFolder(QStringLiteral("forms"));
    }
    void useReader(bool answer = true)
    {
        // The window calls this factory later, during opening, when useReader has long returned.
        // The answer is therefore captured by value, while seen is reached through the fixture.
        FormWindowServices::shared().makePayrollDataReader = [this, answer] {
            return std::make_unique<RecordingReader>(seen, answer);
        };
    }

    platform::ScriptedPresenter presenter;
    RecordingReader::Seen seen;
    QString folder;
};

// Opens with an empty data path, so the window must work out the path itself: the form written as
// "My Form.ydl" leads to "My_Form.WQD" in the same folder, with an underscore for the blank.
TEST_F(FormSetOpening, ThePayrollDataBesideTheFormIsReadIntoTheSet)
{
    useReader();
    const QString form = window_test::writeForm(folder, "My Form.ydl", pageText());
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(form, QString(), false, 0));

    EXPECT_EQ(seen.path, folder + "/My_Form.WQD");
    EXPECT_TRUE(seen.loadingDuringRead);
    EXPECT_FALSE(ZPRFormWindowController::formSetIsLoading());
    // With no launchVendorCode service installed the window falls back to this code, and reader
    // and window must agree on it.
    EXPECT_EQ(seen.vendorCode, "ZEL318");
    EXPECT_EQ(window.efilerVendorCode(), "ZEL318");
    // These are compared as addresses: the reader must work on the window's own set and state
    // strings, not on copies that would go stale.
    EXPECT_EQ(seen.formSet, &window.formSet());
    EXPECT_EQ(seen.stateStrings, &window.stateStrings());
    EXPECT_EQ(seen.window, &window);
    // This page does not ask for its quarter, so includeAll stays false and the annual quarter is
    // 0. The quarter test below sees true and 3 for the same calls.
    EXPECT_FALSE(seen.includeAll);
    EXPECT_FALSE(seen.merging);
    EXPECT_FALSE(seen.fillingOutStateW2);
    EXPECT_EQ(seen.annualQuarter, 0);
    EXPECT_EQ(window.ein(), "12-3456789");
    EXPECT_EQ(window.formSet().first()->wqdSupportLink, window.wqdSupport()->wqdSupport());
    EXPECT_EQ(window.returnPathToWQD(), folder + "/My_Form.WQD");

    // Installed between two windows: the service is asked when a window opens, so the second
    // window over the same form takes the new code without a reset.
    FormWindowServices::shared().launchVendorCode = [] { return QStringLiteral("QB2024"); };
    ZPRFormWindowController configured;
    ASSERT_TRUE(configured.openWindowWithPath(form, QString(), false, 0));
    EXPECT_EQ(seen.vendorCode, "QB2024");
    EXPECT_EQ(configured.efilerVendorCode(), "QB2024");
}

TEST_F(FormSetOpening, OnlyAHandedOverDataFileThatWasReadIsRemoved)
{
    // Each row after the first changes one condition of the first row. The file goes only if it
    // was handed over, the read answered true, dontDeleteWQD is 0 and the set is not a W-2 set.
    struct Case { const char* name; bool handedOver; bool readAnswer; QString type; int dontDelete; bool removed; };
    const Case cases[] = {
        {"handed over and read", true, true, "Federal", 0, true},
        {"read failed", true, false, "Federal", 0, false},
        {"the user's own file", false, true, "Federal", 0, false},
        {"dontDeleteWQD", true, true, "Federal", 1, false},
        {"W-2 set", true, true, "W2", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useReader(c.readAnswer);
        // Written in every pass, also when it is 0, so that the 1 of the fourth row does not carry
        // over into the W-2 row and hide what that row tests.
        platform::UserDefaults::standard().setInteger("dontDeleteWQD", c.dontDelete);
        const QString form = window_test::writeForm(folder, "Form.ydl", pageText(c.type));
        // Being handed over is a matter of place: a file in the clean-up folder counts as such,
        // and one beside the form is the user's own.
        const QString data = (c.handedOver ? platform::cleanupAtStartupFolder() : folder) + "/data.wqd";
        // The recording reader does not open the file, but it must exist beforehand, or "removed"
        // would hold without anything having been deleted.
        platform::writeFileAtomically(data, "VER\t3.02\n");
        ZPRFormWindowController window;
        // Opening succeeds in the "read failed" row too: a failed payroll-data read keeps the data
        // file but does not stop the window.
        ASSERT_TRUE(window.openWindowWithPath(form, data, false, 0));
        EXPECT_EQ(seen.path, data);
        EXPECT_EQ(!QFile::exists(data), c.removed);
        EXPECT_EQ(window.isW2(), c.type == "W2");
    }
}

TEST_F(FormSetOpening, AFormThatAsksForItsQuarterGetsTheQuarterChosen)
{
    useReader();
    // The answer must be in place before the window opens, because the dialog runs inside
    // openWindowWithPath. Popup entries count from 0, so index 2 is quarter 3.
    presenter.answerDialog([](QDialog& dialog) {
        auto* popup = dialog.findChild<QComboBox*>("whichQuarterPopup");
        popup->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(window_test::writeForm(folder, "Q.ydl", pageText("Federal", true)), QString(),
                                          false, 0));
    // One choice has to arrive in four places: the window's own number, includeAll, the annual
    // report quarter and the dates set from the quarter.
    EXPECT_EQ(window.quarterNumber(), 3);
    EXPECT_TRUE(seen.includeAll);
    EXPECT_EQ(seen.annualQuarter, 3);
    EXPECT_EQ(seen.quarterSelected, 3);

    // The quarter that ended last is offered first.
    const std::pair<int, int> preselected[] = {{1, 4}, {2, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3}, {10, 3}, {11, 4}, {12, 4}};
    // The first month of a quarter still offers the quarter before it: April gives 1 and January
    // gives 4. From the second month on the current quarter is offered, so May gives 2 and
    // November gives 4.
    for (const auto& [month, quarter] : preselected)
        EXPECT_EQ(QuarterSelectDialog::preselectedQuarter(QDate(2025, month, 15)), quarter) << month;
}

// The last argument of openWindowWithPath is the window's place in the row. Places 0 and 2 lie two
// steps of 32 apart, hence 64 in both directions; comparing the difference keeps the starting
// point out of this test.
TEST_F(FormSetOpening, EachFurtherWindowStandsThirtyTwoPointsRightAndBelow)
{
    const QString form = window_test::writeForm(folder, "Form.ydl", pageText());
    ZPRFormWindowController first, third;
    ASSERT_TRUE(first.openWindowWithPath(form, QString(), true, 0));
    ASSERT_TRUE(third.openWindowWithPath(form, QString(), true, 2));
    EXPECT_EQ(third.returnFormWindow()->pos() - first.returnFormWindow()->pos(), QPoint(64, 64));
}

TEST_F(FormSetOpening, TheSampleSetOpensOnItsFirstPage)
{
    ZPRFormWindowController window;
    // TALLISK_SAMPLE_FORMS is a folder fixed at build time. This test therefore depends on the
    // real sample files, and a change to them can alter the title, the names and the counts below.
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", QString(), true, 0));
    EXPECT_TRUE(presenter.alerts().empty());
    EXPECT_EQ(window.returnFormWindow()->windowTitle(), "Form 941 for 2026: Employer's Quarterly Federal Tax Return");
    EXPECT_EQ(window.pageCounterText(), "Page 1 of 2");   // Schedule B comes with the semiweekly box
    QStringList names;
    for (const ZPRForm* page : window.formSet())
        names << page->fileName;
    // The set holds four files although the counter says 2, because hidden pages are in the set
    // but are not counted.
    EXPECT_EQ(names, (QStringList{"941_Form.ydl", "941_Page_2.ydl", "941-V.ydl", "Schedule_B.ydl"}));
    EXPECT_FALSE(window.formSet().last()->isVisible);
    EXPECT_TRUE(window.returnFormWindow()->isVisible());
    EXPECT_EQ(window.formView()->currentForm(), window.formSet().first());
    // The size is in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_EQ(window.formView()->formWidth(), 612);
    EXPECT_EQ(window.formView()->formHeight(), 792);
    // 93 is three months of 31 days, so the page must have at least one field beyond a full grid
    // of days.
    EXPECT_GT(window.formSet()[3]->formFields.size(), 93u);   // a field for every day of the quarter
}

// Shown windows begin the start-up sheet unless its box was ticked; OK keeps the box.
TEST_F(FormSetOpening, TheStartupSheetComesWithTheWindowUntilItsBoxIsTicked)
{
    const QString form = window_test::writeForm(folder, "Form.ydl", pageText());
    // Counts over everything the presenter has recorded since the test began, so later checks
    // expect the running total and not the sheets of the latest window.
    const auto sheetsShown = [this] {
        int shown = 0;
        for (const auto& record : presenter.records())
            shown += record.kind == platform::ScriptedPresenter::Record::WindowKind && record.title == "Getting started";
        return shown;
    };
    {
        // Opened without being shown, a window has no sheet. The inner scope ends this window
        // before the shown one is opened.
        ZPRFormWindowController hidden;
        ASSERT_TRUE(hidden.openWindowWithPath(form, QString(), false, 0));
        EXPECT_EQ(hidden.startupPanel(), nullptr);
    }
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(form, QString(), true, 0));
    EXPECT_EQ(sheetsShown(), 1);
    auto* sheet = qobject_cast<StartupSheet*>(window.startupPanel());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), window.returnFormWindow());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->dontShowAgainBox()->setChecked(true);
    // Without a name findChild gives the first push button it meets, so this relies on OK being
    // that button.
    sheet->findChild<QPushButton*>()->click();
    // No event loop runs here, and a deferred delete waits for one. Sending those events by hand
    // lets the closed sheet really go, after which startupPanel is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.startupPanel(), nullptr);
    EXPECT_EQ(platform::UserDefaults::standard().integer(ZPRStatusWindow::kStartupDontShowAgainKey), 1);

    ZPRFormWindowController again;
    // The stored 1 is read when a window opens, so this one comes up without a sheet and the total
    // stays at 1.
    ASSERT_TRUE(again.openWindowWithPath(form, QString(), true, 1));
    EXPECT_EQ(again.startupPanel(), nullptr);
    EXPECT_EQ(sheetsShown(), 1);

    // An archive shows it too, unless it is opened read-only.
    platform::UserDefaults::standard().setInteger(ZPRStatusWindow::kStartupDontShowAgainKey, 0);
    // The second argument of openFromArchive is the read-only flag. With the box's setting back at
    // 0, that flag is the one thing that separates these two windows.
    ZPRFormWindowController archive, readOnly;
    ASSERT_TRUE(archive.openFromArchive(form, false, 0, "A1"));
    ASSERT_TRUE(readOnly.openFromArchive(form, true, 0, "A2"));
    ASSERT_NE(archive.startupPanel(), nullptr);
    EXPECT_EQ(readOnly.startupPanel(), nullptr);
    // Its text tells what that window offers, and promises no review stage.
    QString said;
    for (const QLabel* label : archive.startupPanel()->findChildren<QLabel*>())
        said += label->text();
    EXPECT_TRUE(said.contains("open for editing")) << said.toStdString();
    EXPECT_TRUE(said.contains("Save to Archive"));
    EXPECT_FALSE(said.contains("Press Next Stage"));
    // The text and the toolbar must agree: the sheet leaves out the next stage because the item is
    // disabled in this window.
    EXPECT_FALSE(archive.toolbarItem(ZPRFormWindowController::Item::NextStage)->isEnabled());
}

// The sheet shown at opening has the keyboard, also after the window manager has activated the
// window beneath it (which the sheet blocks): Enter there is the sheet's OK.
TEST_F(FormSetOpening, TheStartupSheetTakesTheKeyboardFromTheWindowItBlocks)
{
    platform::QtPresenter shown;   // the program's own, which shows windows
    // Must come before the window is opened, since focus and activation can be observed only on
    // windows that are really shown.
    platform::Presenter::setShared(&shown);
    // Activation arrives through events, so the condition is polled. It gives up after 200 rounds
    // of event handling, each limited to 10 ms, and answers with the condition tested once more.
    const auto waitUntil = [](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(window_test::writeForm(folder, "Form.ydl", pageText()), QString(), true, 0));
    // A QPointer turns null when its dialog is deleted, which lets the end of the test ask whether
    // the sheet has gone.
    QPointer<QDialog> sheet = window.startupPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));

    window.returnFormWindow()->activateWindow();
    // The result is dropped on purpose: the blocked window may not become active on every
    // platform. What counts is the next wait, which wants the sheet active in the end.
    waitUntil([&] { return QApplication::activeWindow() == window.returnFormWindow(); });
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->window(), sheet.data());
    // The key goes to the widget that has the focus, not to the sheet by name, so it reaches OK
    // only if the focus is really inside the sheet.
    testing_support::typeKey(focus, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());   // OK ends it (the sheet goes when closed)
    // The box was left unticked, so closing by OK must not store a 1.
    EXPECT_EQ(platform::UserDefaults::standard().integer(ZPRStatusWindow::kStartupDontShowAgainKey), 0);
    // The shared pointer still names the local presenter, which ends with this scope, so the
    // fixture's one is put back.
    platform::Presenter::setShared(&presenter);
}

TEST_F(FormSetOpening, AWindowHeldBackWhileFormsAreHeldShowsWhenTheyNoLongerAre)
{
    bool showForms = false;
    // Captured by reference, so changing the variable below changes what the window is told at its
    // next question.
    FormWindowServices::shared().showFormsDuringOpen = [&showForms] { return showForms; };
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(window_test::writeForm(folder, "Form.ydl", pageText()), QString(), true, 3));
    EXPECT_FALSE(window.returnFormWindow()->isVisible());
    EXPECT_TRUE(window.heldBack());
    // Asking while forms are still held must leave the window hidden, and still held back, so that
    // the later call can show it.
    window.showHeldBackWindow();
    EXPECT_FALSE(window.returnFormWindow()->isVisible());
    showForms = true;
    window.showHeldBackWindow();
    EXPECT_TRUE(window.returnFormWindow()->isVisible());
    // Place 3 is kept from the opening call: 40 + 32 + 32 x 3 = 168 in both directions. The
    // start-up sheet, too, comes only with this late showing.
    EXPECT_EQ(window.returnFormWindow()->pos(), QPoint(40 + 32 + 32 * 3, 40 + 32 + 32 * 3));
    EXPECT_NE(window.startupPanel(), nullptr);
    EXPECT_FALSE(window.heldBack());
}

// The file manager opens on the folder of the set's first page file.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // setUrlHandler finds its method by name through the meta-object system. It therefore has to
    // be a slot of a Q_OBJECT class, and the .moc file is included at the end because the class is
    // defined in a .cpp file.
    void open(const QUrl& url) { urls << url; }
};

TEST_F(FormSetOpening, ShowInFileManagerOpensTheFolderOfTheFirstPage)
{
    const QString form = window_test::writeForm(folder, "Form.ydl", pageText());
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(form, QString(), false, 0));
    UrlCatcher catcher;
    // The handler is process-wide for the "file" scheme. It is taken off again right after the
    // call, so that no later link goes to the local catcher.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    window.revealInFinder();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Comparing the whole list also proves that one address was opened, and that it is the folder,
    // not the form file in it.
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

} // namespace

#include "FormSetOpeningTest.moc"
