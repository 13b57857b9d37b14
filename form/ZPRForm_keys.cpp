// The keyboard order of a page: the ring of fields that can take input, in page order, and the
// first of them selected when the page is shown.
#include "form/ZPRForm.h"

ZPRFormField* ZPRForm::returnNextValidField(ZPRFormField* start, bool, bool& looped) const
{
    if (!start || formFields.empty())
        return start;
    ZPRFormField* current = start;
    while (!current->fieldCanBeActive()) {
        current = current->nextRealField;
        if (!current) {
            current = formFields.front().get();
            looped = true;
        }
        if (current == start)
            return start;
    }
    return current;
}

void ZPRForm::refigureTabOrder(bool selectFirst)
{
    if (!formFields.empty()) {
        bool looped = false;
        ZPRFormField* previous = nullptr;
        ZPRFormField* start = formFields.front().get();
        for (;;) {
            ZPRFormField* next = returnNextValidField(start, false, looped);
            if (previous && previous != next)
                previous->setNextTabField(next);
            if (looped)
                break;
            previous = next;
            start = next->nextRealField;
            // Past the last field the search starts over at the first, which closes the ring.
            if (!start) {
                start = formFields.front().get();
                looped = true;
            }
        }
    }
    if (selectFirst)
        selectFirstField();
}

void ZPRForm::selectFirstField()
{
    if (formFields.empty())
        return;
    bool looped = false;
    if (ZPRFormField* first = returnNextValidField(formFields.front().get(), false, looped))
        first->highlightField();
}
