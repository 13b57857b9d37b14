// The pages of a filled W-2 set share the captions of their layout. Paging through the set shows
// each page's own captions and copies none of them, so a set of thousands of pages keeps no
// memory for every page the user has looked at.
#include "tests/window/PageTestSupport.h"

#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "form/ZPRForm.h"
#include "form/ZPRFormText.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormTextView.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Returns the addresses of the page's captions in page order, so callers compare object identity,
// not text: two captions with equal wording but separate objects count as different. The pointers
// own nothing and hold only while the page keeps those objects.
std::vector<const ZPRFormText*> captions(const ZPRForm& page)
{
    std::vector<const ZPRFormText*> held;
    for (const auto& text : page.formTexts)
        held.push_back(text.get());
    return held;
}

TEST(SharedCaptions, PagingThroughAFilledSetShowsThePagesCaptionsAndCopiesNone)
{
    window_test::startWindowTest();
    ZPRCompanyData::resetSharedInstance();
    ShellServices::resetShared();
    platform::ScriptedPresenter presenter;
    testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
    const QString data = testing_support::makeTempFolder(QStringLiteral("data")) + "/Sample_W-2.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_W-2.wqd"), data));
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0));
    ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
    // The sharing check below indexes the second and third pages, so a shorter set has to stop
    // here.
    ASSERT_GE(window.maxPages(), 3);

    // Taken before any paging, so that a caption later replaced by a copy shows up as a changed
    // address.
    std::vector<std::vector<const ZPRFormText*>> before;
    for (const ZPRForm* page : window.formSet())
        before.push_back(captions(*page));
    // The statement pages hold one set of captions.
    qsizetype shared = 0;
    // Adds one for each position where both pages hold the very same object; the shorter list
    // bounds the index.
    for (size_t i = 0; i < std::min(before[1].size(), before[2].size()); ++i)
        shared += before[1][i] == before[2][i];
    // Without this, the closing comparison would also pass for pages that each had their own
    // captions from the start.
    EXPECT_GT(shared, 10);

    // Page numbers start at 1: the first pass ends with a jump to page 1, and each later pass
    // steps one page forward.
    for (qint64 page = 1; page <= window.maxPages(); ++page) {
        window.toolbarItem(page == 1 ? ZPRFormWindowController::Item::PreviousPage : ZPRFormWindowController::Item::NextPage)
            ->trigger();
        if (page == 1)
            window.jumpToPage(1);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.pageOn(), page);
        std::vector<const ZPRFormText*> viewed;
        for (const ZPRFormTextView* view : window.formView()->findChildren<ZPRFormTextView*>())
            viewed.push_back(view->formTextObject());
        std::vector<const ZPRFormText*> held = captions(*window.formSet()[page - 1]);
        // Child views need not come in caption order, so both lists are sorted; a missing, extra
        // or doubled view still fails.
        std::sort(viewed.begin(), viewed.end());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(viewed, held) << "page " << page;
    }
    // Unsorted this time, so a reordered caption fails as well as a copied one.
    for (qsizetype n = 0; n < window.formSet().size(); ++n)
        EXPECT_EQ(captions(*window.formSet()[n]), before[size_t(n)]) << "page " << n + 1;
}

} // namespace
