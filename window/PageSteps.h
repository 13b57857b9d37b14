#pragma once
// The page operations that opening a form set and the set-wide services call, under the names the
// page gives them. Some come with later work on the page (calculation, rules, checks, filling,
// filing counts, design mode): a step whose operation the page does not have yet does nothing
// (an answer is its fallback), so the window runs its steps in full order now and each takes
// effect as its operation lands. The predicates answer from the page's records until the page
// answers them itself.
#include "form/ZPRForm.h"

#include <algorithm>

class ZPRWQDSupport;

namespace PageSteps {

#define TALLISK_PAGE_STEP(name, signature, call)                          \
    template <class Page> void name signature                             \
    {                                                                     \
        if constexpr (requires { page.call; })                            \
            page.call;                                                    \
    }

TALLISK_PAGE_STEP(handlePostFormLoad, (Page& page), handlePostFormLoad())
TALLISK_PAGE_STEP(copyAssociatedFieldNames, (Page& page), copyAssociatedFieldNames())
TALLISK_PAGE_STEP(calculateForm, (Page& page, bool runRules), calculateForm(runRules))
TALLISK_PAGE_STEP(validateFieldSizes, (Page& page), validateFieldSizes())
TALLISK_PAGE_STEP(runFormRules, (Page& page), runFormRules())
TALLISK_PAGE_STEP(dropCalculations, (Page& page), dropCalculations())
TALLISK_PAGE_STEP(checkOptionalForms, (Page& page), checkOptionalForms())
TALLISK_PAGE_STEP(checkRequired, (Page& page), checkRequired())
TALLISK_PAGE_STEP(fillIDs, (Page& page, ZPRWQDSupport* reader), fillIDs(reader))
TALLISK_PAGE_STEP(updatePageNumbers, (Page& page, qint64 pageNumber, qint64 maxPages),
                  updatePageNumbers(pageNumber, maxPages))
TALLISK_PAGE_STEP(markAsReadOnly, (Page& page), markAsReadOnly())
TALLISK_PAGE_STEP(selectFirstField, (Page& page), selectFirstField())
TALLISK_PAGE_STEP(refigureTabOrder, (Page& page, bool selectFirst), refigureTabOrder(selectFirst))
TALLISK_PAGE_STEP(checkOptionalFormsFromMenu, (Page& page), checkOptionalFormsFromMenu())
TALLISK_PAGE_STEP(changeEditMode, (Page& page), changeEditMode())
TALLISK_PAGE_STEP(editDocumentInformation, (Page& page), editDocumentInformation())
TALLISK_PAGE_STEP(handleCounts, (Page& page, qint64& employeeCount, qint64& statementsCount),
                  handleCounts(employeeCount, statementsCount))
TALLISK_PAGE_STEP(handle1099Counts, (Page& page, qint64& employeeCount), handle1099Counts(employeeCount))
TALLISK_PAGE_STEP(handleCountsSecondSwipe, (Page& page, qint64& employeeCount), handleCountsSecondSwipe(employeeCount))

#undef TALLISK_PAGE_STEP

// The W-2 count answers the identity text the next page compares with; "" until the page counts.
template <class Page> QString handleW2Counts(Page& page, qint64& employeeCount, const QString& nameToCompare)
{
    if constexpr (requires { page.handleW2Counts(employeeCount, nameToCompare); })
        return page.handleW2Counts(employeeCount, nameToCompare);
    else
        return QString();
}

template <class Page> bool inEditMode(const Page& page)
{
    if constexpr (requires { page.inEditMode(); })
        return page.inEditMode();
    else
        return page.editMode;
}

template <class Page> bool formIsAW2(const Page& page)
{
    if constexpr (requires { page.formIsAW2(); })
        return page.formIsAW2();
    else
        return page.dcnData.formType == c_FormType_W2;
}

template <class Page> bool formIsA1099(const Page& page)
{
    if constexpr (requires { page.formIsA1099(); })
        return page.formIsA1099();
    else
        return page.dcnData.formType == c_FormType_1099;
}

template <class Page> bool formCannotBePrintedCheck(const Page& page)
{
    if constexpr (requires { page.formCannotBePrintedCheck(); })
        return page.formCannotBePrintedCheck();
    else
        return page.pgvData.certificationLevel == 4;
}

template <class Page> bool formContainsMatrix(const Page& page)
{
    if constexpr (requires { page.formContainsMatrix(); })
        return page.formContainsMatrix();
    else
        return std::any_of(page.formFields.begin(), page.formFields.end(),
                           [](const auto& field) { return field->isMatrix(); });
}

template <class Page> bool askForQuarterNumber(const Page& page)
{
    if constexpr (requires { page.askForQuarterNumber(); })
        return page.askForQuarterNumber();
    else
        return page.pgvData.promptForQuarterNumber;
}

} // namespace PageSteps
