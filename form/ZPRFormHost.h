#pragma once
// What a page asks of the form window that holds it: set-wide totals and global variables, and
// the showing and hiding of optional pages. The form window implements it; a page without a
// window (tests, tools) has none and these calls are simply not made.
#include "platform/Decimal.h"

#include <QString>

class ZPRForm;

class ZPRFormHost {
public:
    virtual ~ZPRFormHost() = default;

    // Set-wide sums of the fields of a name over all pages.
    virtual QString handleGlobalAddChangedChain(const QString& name) = 0;
    virtual platform::Decimal returnMatrixTotalAllPages(const QString& name) = 0;
    virtual platform::Decimal returnNonMatrixTotalAllPages(const QString& name) = 0;
    // A global variable of a visible page changed; the window offers it to every page.
    virtual void globalVariableChanged(const QString& value, const QString& name) = 0;
    virtual void globalVariableChangedAndWeNeedToReSummarize(const QString& name) = 0;
    virtual void globalAdditionVariableChanged(const QString& value, const QString& name) = 0;

    // Optional pages, named by their file name ("Schedule_B.ydl").
    virtual bool formAlreadyExists(const QString& fileName) = 0;
    virtual ZPRForm* insertOptionalForm(const QString& fileName, bool jumpToPage) = 0;
    virtual void removeOptionalForm(const QString& fileName) = 0;
};
