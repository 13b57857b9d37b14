#pragma once
// The printing of one form window: a list of pages printed one per sheet in one job (its progress
// shown with a Cancel that stops it after the sheet being printed), or, when a
// page of the list asks to pause before it prints (paper to be turned over and fed again), one
// job per page with a prompt before each pausing page. A set that is not a W-2 set, printed from
// its window at review stage 2 or later, is stored once in the filing history as "Printed".
#include "window/PayrollDataReader.h"
#include "window/ZPRFormPrintView.h"

#include <QString>

class QPrinter;
class QWidget;
class ZPRFieldPainter;

// What printing asks of its form window.
class ZPRPrintHost {
public:
    virtual ~ZPRPrintHost() = default;
    virtual const ZPRFormArray& formSet() const = 0;
    virtual qint64 maxPages() const = 0;              // the visible pages, at the front of formSet
    virtual bool isW2() const = 0;
    virtual qint32 currentStage() const = 0;
    virtual QString ein() const = 0;
    virtual QWidget* printWindow() const = 0;         // the panels and alerts are sheets over it
    // The W-2/1099 print wizard's window while it is open; its prints run over it.
    virtual QWidget* wizardWindow() const { return nullptr; }
    // What a job prints, as its progress names it ("Employee copies"); empty names nothing.
    virtual QString jobTitle(bool fromW2W3Print) const
    {
        (void)fromW2W3Print;
        return QString();
    }
    // Whether the set is in the filing history already; printing sets it before it archives.
    virtual bool archived() const = 0;
    virtual void setArchived(bool archived) = 0;
    // Sets up the e-filer, writes its filing files and stores formSet with them in the filing
    // history under the company and status. False when nothing was stored.
    virtual bool createArchive(const QString& companyName, const QString& status) = 0;
};

class ZPRPrinting {
public:
    explicit ZPRPrinting(ZPRPrintHost& host)
        : m_host(host)
    {
    }

    // The Print item and menu command: the visible pages of the set.
    bool handlePrint() { return formPrint(m_host.formSet(), false, m_host.maxPages()); }
    // Prints the first `passedMaxPages` pages of the list (never more than it holds), one per
    // sheet. `fromW2W3Print` marks a print of the W-2/1099 print wizard: phase 2, and no archive.
    // True when every job printed.
    bool formPrint(const ZPRFormArray& pages, bool fromW2W3Print, qint64 passedMaxPages);
    // A wizard print of `count` sheets made one at a time as the job prints (none may pause).
    bool formPrintMade(const ZPRFormPrintView::SheetMaker& make, qint64 count);
    // Stores the set in the filing history as "Printed", under the name of its company; true
    // when the archive was written.
    bool archiveAfterPrint();

    // Where the last paused print stopped: the index of the page it did not print, or the
    // length of its list when every page printed.
    qint64 specialPageCounter() const { return m_specialPageCounter; }
    // Draws the pages' fields in every printout; none draws no fields.
    void setFieldPainter(ZPRFieldPainter* painter) { m_fieldPainter = painter; }

private:
    qint64 phaseFor(bool fromW2W3Print) const;
    QWidget* windowFor(bool fromW2W3Print) const;
    // Runs one job of the view's sheets, `pages` being those made before it.
    bool runJob(ZPRFormPrintView& view, const ZPRFormArray& pages, bool fromW2W3Print);
    // After a cancelled job into a file: the file holds only the sheets printed.
    static void tellPartialFile(const QPrinter& printer, qint64 printed, qint64 sheets, QWidget* window);
    // The next job of a paused print; false when it was cancelled or failed, or none is left.
    bool specialPrint();
    // The end of a window print's job: archives the set once when it is due.
    void printOperationDidRunMain(bool success);

    ZPRPrintHost& m_host;
    ZPRFieldPainter* m_fieldPainter = nullptr;
    ZPRFormArray m_specialList;
    qint64 m_specialPhase = 0;
    QWidget* m_specialWindow = nullptr;
    qint64 m_specialPageCounter = 0;
};
