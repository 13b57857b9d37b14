#pragma once
// The page operations that opening a form set and the set-wide services call, in one place, so
// the window's steps read in the order the form set runs them.
#include "form/ZPRForm.h"

class ZPRWQDSupport;

namespace PageSteps {

inline void handlePostFormLoad(ZPRForm& page) { page.handlePostFormLoad(); }
inline void copyAssociatedFieldNames(ZPRForm& page) { page.copyAssociatedFieldNames(); }
inline void calculateForm(ZPRForm& page, bool runRules) { page.calculateForm(runRules); }
inline void validateFieldSizes(ZPRForm& page) { page.validateFieldSizes(); }
inline void runFormRules(ZPRForm& page) { page.runFormRules(); }
inline void dropCalculations(ZPRForm& page) { page.dropCalculations(); }
inline void checkOptionalForms(ZPRForm& page) { page.checkOptionalForms(); }
inline void checkRequired(ZPRForm& page) { page.checkRequired(); }
// The account IDs come from the reader's payroll items, whose manager is not part of the reader
// yet: the page gets no link and fills no IDs.
inline void fillIDs(ZPRForm& page, ZPRWQDSupport*) { page.fillIDs(nullptr); }
inline void updatePageNumbers(ZPRForm& page, qint64 pageNumber, qint64 maxPages)
{
    page.updatePageNumbers(pageNumber, maxPages);
}
inline void markAsReadOnly(ZPRForm& page) { page.markAsReadOnly(); }
inline void selectFirstField(ZPRForm& page) { page.selectFirstField(); }
inline void refigureTabOrder(ZPRForm& page, bool selectFirst) { page.refigureTabOrder(selectFirst); }
inline void checkOptionalFormsFromMenu(ZPRForm& page) { page.checkOptionalFormsFromMenu(); }
inline void handleCounts(ZPRForm& page, qint64& employeeCount, qint64& statementsCount)
{
    page.handleCounts(employeeCount, statementsCount);
}
inline void handle1099Counts(ZPRForm& page, qint64& employeeCount) { page.handle1099Counts(employeeCount); }
inline void handleCountsSecondSwipe(ZPRForm& page, qint64& employeeCount) { page.handleCountsSecondSwipe(employeeCount); }
// The W-2 count answers the identity text the next page compares with.
inline QString handleW2Counts(ZPRForm& page, qint64& employeeCount, const QString& nameToCompare)
{
    return page.handleW2Counts(employeeCount, nameToCompare);
}

// Design mode is never turned on: leaving it clears the flag, and the document editor is not
// part of this program.
inline void changeEditMode(ZPRForm& page) { page.editMode = false; }
inline void editDocumentInformation(ZPRForm&) {}
inline bool inEditMode(const ZPRForm& page) { return page.editMode; }

inline bool formIsAW2(const ZPRForm& page) { return page.formIsAW2(); }
inline bool formIsA1099(const ZPRForm& page) { return page.formIsA1099(); }
inline bool formCannotBePrintedCheck(const ZPRForm& page) { return page.formCannotBePrintedCheck(); }
inline bool formContainsMatrix(const ZPRForm& page) { return page.formContainsMatrix(); }
inline bool askForQuarterNumber(const ZPRForm& page) { return page.askForQuarterNumber(); }

} // namespace PageSteps
