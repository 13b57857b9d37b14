#pragma once
// The state list of the reference database, loaded once at start-up, and the answer to "which
// state form is to be added for this state" when a W-2 set is prepared for e-filing. A state
// with two forms asks the user every time; a state with one form is answered at once, and the
// caller tells the user about it the first time only (per program run, across all windows).
// Main thread only.
#include "company/ZPRStateList.h"

#include <QList>

class QWidget;

class ZPRStateListDATSupport {
public:
    static ZPRStateListDATSupport& sharedInstance();
    // Drops the shared list (tests); the next sharedInstance() is a new, empty one.
    static void resetSharedInstance();

    // Replaces the list with the rows of the reference table "StateList", in row order. A
    // missing or unreadable database gives an empty list (the runner logs why).
    void loadStateListDB();
    // The same list from the text file "StateList.dat" of the bundle resources (ISO Latin-1,
    // one header line, TAB-separated). False, with a log line and an empty list, when the file
    // cannot be read. Kept for data delivered in that form; the program itself does not call it.
    bool loadStateListDAT();

    // The form to add for the state (compared ignoring case), or "" when there is none. The
    // first row of the state with a form A answers; a state with two forms shows the choice
    // window. `notify` (may be null) becomes true when the caller is to tell the user the form
    // was added. The answer is a name from data: the caller resolves it through the
    // platform's single-file-name lookup.
    QString addForm(const QString& state, bool* notify);

    // What the caller does with the answer: "" and "None" (any case) add nothing.
    static bool namesNoForm(const QString& answer);
    // The notice of a form added without asking, as an alert over the window.
    static void showFormAddedNotice(const QString& form, QWidget* window);

    const QList<ZPRStateList>& stateList() const { return m_stateList; }
    void setStateList(QList<ZPRStateList> rows) { m_stateList = std::move(rows); }

private:
    QList<ZPRStateList> m_stateList;
};
