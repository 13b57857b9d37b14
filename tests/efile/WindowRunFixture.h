#pragma once
// A fresh start for a run of the sample forms through a form window: empty user folders, the
// shared company store, filing history, W-3 options and services made anew, and the sample forms
// installed.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"

#ifdef TALLISK_SAMPLE_FORMS

namespace window_run {

inline void reset()
{
    testing_support::resetUserFolders();
    ZPRCompanyData::resetSharedInstance();
    ZPRArchiveManager::resetSharedInstance();
    ZPRW3OptionsWindowController::resetSharedInstance();
    FormWindowServices::resetShared();
    ShellServices::resetShared();
    testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
}

} // namespace window_run

#endif
