#pragma once
// The window of one open form set: it reads the set's chain of form-definition files into pages
// (ZPRFormWindowController_read.cpp), reads the payroll data into them and finishes the set
// (ZPRFormWindowController_open.cpp), shows the pages (this file), moves between them and serves
// the set as a whole: zoom, totals and global variables over all pages, optional forms, counts
// (ZPRFormWindowController_pages.cpp). The window manager owns the controller and forwards the
// menu commands of the key window to it.
#include "field/DecimalHandler.h"
#include "form/ZPRFormHost.h"
#include "form/FieldValue.h"
#include "platform/Files.h"
#include "window/FormWindowEfiler.h"
#include "window/PayrollDataReader.h"
#include "window/W2TypedEntries.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QDialog;
class QKeyEvent;
class QLabel;
class QMainWindow;
class QScrollArea;
class QTimer;
class FormRecords;
class StatementReader;
class ZPRForm;
class ZPRFormView;
class ZPRPageControls;
class ZPROptionalForm;
class ZPRStatusWindow;
class ControllerPrinting;

class ZPRFormWindowController : public QObject, public ZPRFormHost {
    Q_OBJECT
public:
    // Where readFormFile puts the pages it reads: behind the visible pages, or nowhere (a page
    // read as a template). An index n >= 0 puts the page at position n + 1.
    static constexpr qint64 kAppendPage = -1;
    static constexpr qint64 kTemplatePage = -2;
    // Pages are counted in 16 bits by the finishing steps.
    static constexpr qsizetype kMostPages = 32767;

    ZPRFormWindowController();            // creates the (hidden) form window
    ~ZPRFormWindowController() override;  // releases pages and window without the close-time clean-up

    // ---- Opening (ZPRFormWindowController_open.cpp) ----
    // Both answer whether the form set could be read; the window manager keeps only controllers
    // whose set was read. windowCount cascades the new window. An empty wqd reads the data file
    // beside the form.
    virtual bool openWindowWithPath(const QString& path, const QString& wqd, bool visibleOnOpen,
                                    qsizetype windowCount);
    virtual bool openFromArchive(const QString& path, bool readOnly, qsizetype windowCount,
                                 const QString& archiveName);
    // A window opened from its form file while form windows were held back (a forms update
    // runs) shows now, when they no longer are.
    void showHeldBackWindow();
    bool heldBack() const { return m_heldBack; }
    // The start-up sheet while it is up, else null.
    QDialog* startupPanel() const;

    // ---- The form-file reader (ZPRFormWindowController_read.cpp) ----
    // Reads a page file and, with readFormFile, the chain of pages it starts and the optional forms
    // behind it. returnForm (may be null) receives the first page of the call; duplicatePath is the
    // first file (empty: the set's own first file); initArrays starts a new set and finishes it.
    // The four uses: opening (true, null, "", kAppendPage, true); one page added (false, &page,
    // path, kAppendPage or an index, false); a template (false, &page, path, kTemplatePage,
    // false); a state form's chain appended (true, &page, path, kAppendPage, false).
    // False after a refused version, a missing file that could not be supplied, an empty file or
    // a damaged one (its last record not ended, or no page record; the user is told).
    bool readFormFile(bool readFormFile, ZPRForm** returnForm, const QString& duplicatePath,
                      qint64 insertAfter, bool initArrays);
    // A template page stays with the window until a caller takes it.
    std::unique_ptr<ZPRForm> takeTemplatePage(ZPRForm* page);
    // Set while form files are read and until the first calculation pass over a new set ended.
    static bool formSetIsLoading();

    // ---- The set ----
    const ZPRFormArray& formSet() const { return m_formSet; }     // visible pages first
    const ZPRFormArray& matrixSet() const { return m_matrixSet; }
    qint64 maxPages() const { return m_maxPages; }                // visible pages
    qint64 pageOn() const { return m_pageOn; }                    // from 1
    ZPRForm* currentForm() const { return m_currentForm; }
    ZPRForm* returnFormAt(qint64 position) const;
    // Appends every page's optional forms in page order; true when the list then holds any.
    bool collateOptionalForms(QList<ZPROptionalForm*>& list) const;
    void updatePageNumbers();
    void copyAssociatedFieldNames();
    PayrollDataReader* wqdSupport() const { return m_wqdSupport.get(); }
    // The window's e-filer, made with the window; null when the program sets none.
    FormWindowEfiler* efiler() const { return m_efiler.get(); }
    const QStringList& stateStrings() const { return m_stateStrings; }

    QString formTitle() const { return m_formTitle; }
    QString ein() const { return m_ein; }
    // The vendor code the set's e-filer gets (the launch configuration's, else "ZEL318").
    QString efilerVendorCode() const { return m_efilerVendorCode; }
    qint64 quarterNumber() const { return m_quarterNumber; }
    bool isW2() const { return m_isW2; }
    bool is1099() const { return m_is1099; }
    bool formCannotBePrinted() const { return m_formCannotBePrinted; }
    bool formIsReadOnly() const { return m_formIsReadOnly; }
    bool formIsArchive() const { return m_formIsArchive; }
    bool archived() const { return m_archived; }
    float currentScale() const { return m_currentScale; }
    // The review stage of the set (W-2 sets count their own steps); 0 before the status window.
    qint32 currentStage() const;
    qint32 currentW2Stage() const;
    ZPRStatusWindow* statusWindow() const { return m_statusWindow; }
    float viewHeight() const { return m_viewHeight; }
    float viewWidth() const { return m_viewWidth; }

    QString returnPathToForm() const { return m_pathToForm; }
    // Empty for a window opened from an archive.
    QString returnPathToWQD() const { return m_pathToWQD.value_or(QString()); }
    QString pathToArchive() const { return m_pathToArchive; }
    QString archiveName() const { return m_archiveName; }

    // ---- Pages and navigation (ZPRFormWindowController_pages.cpp) ----
    // Next and Previous do nothing at the ends, however they are reached.
    void handleNextPage(QObject* sender);
    void handlePreviousPage(QObject* sender);
    // Shows page n (from 1); nothing for a number outside 1 to maxPages.
    void jumpToPage(qint64 page);
    // The live controls of the page shown.
    ZPRPageControls* pageControls() const { return m_pageControls.get(); }
    platform::Decimal returnDeferredCompensationTotalAllPages();
    // The counts the e-filer is given: employees or recipients, pages, statements.
    void handleCounts();
    qint64 employeeCount() const { return m_employeeCount; }
    qint64 pagesCount() const { return m_pagesCount; }
    qint64 statementsCount() const { return m_statementsCount; }
    // The deferred-payroll-tax question; true for "Yes".
    bool skipChecks();
    // The window's size settled: the page shown is laid out again (not while Ctrl is held).
    void windowDidEndLiveResize();
    // Keys the window gets go to the page view first.
    void keyDown(QKeyEvent* event);

    // ---- The window ----
    QMainWindow* returnFormWindow() const;
    ZPRFormView* formView() const { return m_formView; }
    QString pageCounterText() const;
    // Toolbar items, in toolbar order.
    enum class Item { PreviousPage, NextPage, ZoomIn, ZoomOut, PreviousStage, NextStage, Print, EFile };
    QAction* toolbarItem(Item item) const;
    // The quarter panel, modal; quarterNumber becomes the quarter chosen.
    void askForQuarterNumber();
    void resetDates() {}

    // ---- What pages ask of their window ----
    QString handleGlobalAddChangedChain(const QString& name) override;
    platform::Decimal returnMatrixTotalAllPages(const QString& name) override;
    platform::Decimal returnNonMatrixTotalAllPages(const QString& name) override;
    void globalVariableChanged(const QString& value, const QString& name) override;
    void globalVariableChangedAndWeNeedToReSummarize(const QString& name) override;
    void globalAdditionVariableChanged(const QString& value, const QString& name) override;
    void pageValuesChanged(const ZPRForm& page) override;
    bool formAlreadyExists(const QString& fileName) override;
    ZPRForm* insertOptionalForm(const QString& fileName, bool jumpToPage) override;
    void removeOptionalForm(const QString& fileName) override;

    // ---- Lifetime ----
    // Set once the window closed: a run under way stops at its next step, as cancelled.
    bool windowIsClosed() const { return m_windowIsClosed; }
    // A command that may run sheets or dialogs holds one while it runs; the controller is not
    // let go under it.
    class CommandRun {
    public:
        explicit CommandRun(ZPRFormWindowController& controller);
        ~CommandRun();
        CommandRun(const CommandRun&) = delete;
        CommandRun& operator=(const CommandRun&) = delete;

    private:
        QPointer<ZPRFormWindowController> m_controller;
    };
    // The window manager lets the controller go: at once, or when the command under way has
    // returned (a sheet's run loop may be where the window was closed).
    void releaseWhenIdle();

    // What closing the window cleans up (status window, the launch configuration's data files,
    // the temporary archive folder). Runs when the window closes, and for a controller whose set
    // could not be read, which the window manager drops.
    virtual void closeCleanup();

    // Commands of the menu, sent to the controller of the key window.
    // Prints the visible pages, one per sheet, shifted by the print offsets.
    virtual void handlePrint();
    void setArchived(bool archived) { m_archived = archived; }
    // The history entry the window stores into, made by its save or the one it was opened from.
    void setArchiveName(const QString& name) { m_archiveName = name; }
    virtual void revealInFinder();
    virtual void changeEditMode();
    virtual void editDocumentInformation();
    // Writes a plain copy of every page beside its form file ("<path> copy"); true when any
    // page could not be written.
    virtual bool saveForm();
    // Merges a second payroll-data file into the pages of the first read.
    virtual void handleMergeDatafile();
    // Stores the filing in the filing history: the entry the window came from or its own last
    // save made, else a new one. A window opened read-only stores nothing.
    virtual void saveToArchive(bool processed);
    // Whether the set may be printed or stored: no amount kept as typed that reads as none, and
    // (`withHeader`) the filing header's company lines in its encoding; else the clerk is told
    // the field and its page.
    bool setCanBeKept(bool withHeader);
    // Stores the set in the filing history as "Printed", as a print past the first stages does:
    // into the entry its own save made, else a new one.
    void storePrinted();
    // True when the window stores into an entry of the filing history.
    bool validArchive() const { return !m_archiveName.isEmpty(); }
    // Hands the window's data to its e-filer.
    void setupEFiler();
    virtual void forceRecalculation();
    virtual void forceRedraw();
    virtual void unlockFieldsFromMenu();
    virtual void showJumpToPage();
    virtual void turnOffCalculations();
    virtual void turnOffRules();
    virtual void handleRunOptionalFormsCheck();
    // Writes a password-protected portable filing file at a path the user chooses.
    virtual void saveToPortable();
    // Zoom in steps of 0.5 between 0.5 and 2.0; nothing at the limits.
    virtual void handleZoomIn(QObject* sender);
    virtual void handleZoomOut(QObject* sender);
    virtual bool inEditMode() const;

    // ---- W-2 and 1099 processing (ZPRFormWindowController_efile.cpp) ----
    // The e-file item: W-2 and 1099 sets ask the e-file option, print their paper copies in the
    // print wizard, add the state forms (W-2) and fill the transmittal; every set then goes to
    // the e-filer.
    void handleEFile();
    // The option code of the run; 0 while none is under way.
    qint64 efilerOption() const { return m_efilerOption; }
    void setEfilerOption(qint64 option) { m_efilerOption = option; }
    bool stateListDATProcessed() const { return m_stateListDATProcessed; }
    bool insertedStateForm() const { return m_insertedStateForm; }
    // Whether a print-wizard step belongs to the run of the window's option code.
    bool thisStageIncludedW2(qint32 stage) const;
    bool thisStageIncluded1099(qint32 stage) const;
    // The copy-layout files of the six wizard steps.
    static QStringList w2StepFiles();
    QStringList ten99StepFiles() const;   // the 1099-NEC files while a 1099-NEC page is shown
    // Sheets a copy step prints (0 for none and for the transmittal step).
    qint64 copySheetCount(qint32 stage, bool ten99) const;
    // One wizard step: its copies read from the file, filled and printed.
    void prepareW2(const QString& fileName, qint32 stage, qint64 maskOption);
    void prepare1099(const QString& fileName, qint32 stage);
    // The transmittal sheet over the window, then the filled page printed alone.
    void prepareW3(const QString& fileName, QWidget* attachTo);
    void prepare1096(const QString& fileName, QWidget* attachTo);
    // The transmittal page read from the installed forms and filled; null when it could not be
    // read or the EIN has no options.
    std::unique_ptr<ZPRForm> loadAndFillW3(const QString& fileName);
    std::unique_ptr<ZPRForm> loadAndFill1096(const QString& fileName);
    // Every statement of the set, in page order.
    QList<ZPRFieldValues> collateFormsBeforeClone() const;
    void cloneToFourPerPage(const ZPRFormArray& sheets, bool removeAsterisks) const;
    void cloneToOnePerPage(const ZPRFormArray& sheets, qint64 maskOption) const;
    // A sheet of the copies filled with the next statements of the set.
    void cloneFourToSheet(ZPRForm& sheet, StatementReader& statements, bool removeAsterisks) const;
    void cloneOneToSheet(ZPRForm& sheet, StatementReader& statements, qint64 maskOption) const;
    // The first state (locality) of the set and its ID; true when the pages name more than one.
    bool checkForMultipleStatesOnW2(QString& state, QString& stateID) const;
    bool checkForMultipleLocalitiesOnW2(QString& locality, QString& localityID) const;
    // Adds the state e-file forms of a W-2 set; true when one was added.
    bool processStateList();
    // The transmittal page the e-filer was last given; null before one.
    ZPRForm* transmittalPage() const { return m_transmittalPage.get(); }
    // Print jobs of the wizard run over its window while it is open.
    void setWizardWindow(QWidget* window);
    QWidget* wizardWindow() const;

signals:
    // The window closed (after closeCleanup); the window manager then lets the controller go.
    void windowClosed(ZPRFormWindowController* controller);
    // The window closes (or the controller goes): the windows that observe it or its pages
    // close now, as Cancel, while all of it is still there.
    void windowClosing();
    // A page of the set is about to be freed (a merge, a state form that could not be filled):
    // whoever holds it lets go of it.
    void pageDropping(const ZPRForm* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_pathToForm;
    std::optional<QString> m_pathToWQD;   // nothing for a window opened from an archive
    QString m_pathToArchive;
    QString m_archiveName;
    bool m_formIsReadOnly = false;

private:
    // ---- The reader (ZPRFormWindowController_read.cpp) ----
    // One page file as read: the path it was found at and its bytes.
    struct PageFile {
        QString path;
        QByteArray bytes;
        std::optional<platform::FileStamp> stamp;   // the file as it was when read, when it held still
    };
    // The path of a page named by form data, or the name itself when it is no plain file name.
    struct PagePath {
        QString path;
        bool plainName = true;
    };
    // What one call of readFormFile keeps while it walks the chain.
    struct ReadCall {
        QString setFolder;
        QByteArray key;
        QList<ZPROptionalForm*> optionalForms;
        qsizetype listPosition = 0;
        bool optionalPhase = false;
        bool windowSetUp = false;
        bool quarterAsked = false;
        float largestWidth = 0, largestHeight = 0;
        QSet<QString> chainPaths;          // pages of the chain under way, to stop a loop
    };
    // The records of the form files read last, by path, bytes and key: a page added again for the
    // same file (each further statement or continuation page of a large set) skips decoding and
    // splitting. The bytes are read each time, so a file changed on disk is read anew.
    struct KeptRecords {
        QString path;
        QByteArray bytes;
        QByteArray key;
        std::shared_ptr<const FormRecords> records;
        std::optional<platform::FileStamp> stamp;   // the file as it was when read
    };
    std::vector<KeptRecords> m_keptRecords;   // the latest first
    std::optional<PageFile> readFormPath(const QString& path, QString& error) const;
    std::shared_ptr<const FormRecords> recordsOf(const PageFile& file, const QByteArray& key);
    PagePath pathOfPage(const QString& setFolder, const QString& formName) const;
    std::optional<PagePath> nextOptionalPage(ReadCall& call);
    bool formFileIsPresent(const QString& formName) const;
    // The file at the path, or what the missing-file road supplies. Nothing with endOfArchive
    // clear: the call fails (the user was told why); with endOfArchive set: the chain ends.
    std::optional<PageFile> supplyPageFile(const PagePath& pagePath, const QString& setFolder, bool& endOfArchive);
    ZPRForm* placeNewPage(const PageFile& file, qint64 insertAfter, bool firstOfCall, bool initArrays, bool counted);
    void dropPage(ZPRForm* page, bool counted);
    void setUpWindow(ZPRForm& page, ReadCall& call, const QString& path);
    static void clearFormSetIsLoading();
    bool finishSet(ReadCall& call);
    // The passes over a filled set: the first calculation and the fields fitted to their texts,
    // then (after the loading ends, when it does) the rules, the dropped calculations, the
    // optional forms and the required fields.
    void runFilledSetPasses(bool endsLoading);
    // After a read every page of the set, those the reader added too, is settled as an opened
    // set's pages are: no longer loading, taking global values, watermarked where the form may
    // not be printed.
    void settleReadPages();

    // ---- Opening (ZPRFormWindowController_open.cpp) ----
    void readPayrollData(bool quarterAsked);
    void prepareFirstRead(PayrollDataReader& reader, bool includeAll, const QString& vendorCode);
    // After a read: an alert naming the data file the reader found but could not read, and why;
    // true when it was shown.
    bool tellUnreadablePayrollData();
    QString payrollDataPathBesideForm() const;
    void showOpenedWindow(qsizetype windowCount);
    void beginStartupSheet();

    // ---- Showing (this file) ----
    // Closes every window that depends on this one as Cancel: observers hear windowClosing,
    // the sheets and dialogs over the window are rejected, the innermost first. Once.
    void closeDependentWindows();
    bool m_windowIsClosed = false;
    int m_commandsRunning = 0;
    bool m_releaseWhenIdle = false;
    void setPageCounterLabel();
    void showFirstPage();

    // ---- Pages (ZPRFormWindowController_pages.cpp) ----
    void setUpPages();
    void showPage(qint64 page);
    void applyScale();

    QPointer<QMainWindow> m_window;
    QPointer<QDialog> m_startupPanel;
    // The data file could not be read: the set is not filled, so it is not offered as ready.
    bool m_payrollDataUnread = false;
    bool m_heldBack = false;
    qsizetype m_heldBackWindowCount = 0;
    QScrollArea* m_scrollView = nullptr;
    ZPRFormView* m_formView = nullptr;
    QLabel* m_pageCounterLabel = nullptr;
    std::vector<QAction*> m_toolbarItems;

    std::vector<std::unique_ptr<ZPRForm>> m_pages;   // owns every page of the set and the templates
    ZPRFormArray m_formSet;
    ZPRFormArray m_matrixSet;
    qint64 m_maxPages = 0;
    // Pages read into this window with a page-number field (counted as read, never less than
    // those the set holds): while none was, page numbers have nowhere to go.
    qint64 m_pagesWithPageNumbers = 0;
    qint64 m_pageOn = 0;
    ZPRForm* m_currentForm = nullptr;
    std::unique_ptr<PayrollDataReader> m_wqdSupport;
    // The reader has read a data file into the set: a merge then adds to what it holds.
    bool m_payrollDataRead = false;
    std::unique_ptr<FormWindowEfiler> m_efiler;
    QStringList m_stateStrings;

    QString m_formTitle;
    QString m_ein;
    QString m_efilerVendorCode;
    qint64 m_quarterNumber = 0;
    bool m_isW2 = false, m_is1099 = false, m_formCannotBePrinted = false;
    bool m_formIsArchive = false, m_archived = false;
    bool m_recipientCopiesPrinted = false;   // by the print wizard of the e-file run under way
    QSet<qint32> m_wizardStepsPrinted;       // the wizard's steps printed whole in that run
    QStringList m_missingStateForms;         // states whose form the last processStateList could not add
    float m_currentScale = 1.0f;
    float m_viewHeight = 0, m_viewWidth = 0;
    qint32 m_currentStage = 0, m_currentW2Stage = 0;
    ZPRStatusWindow* m_statusWindow = nullptr;   // owned by the form window
    ControllerPrinting* m_printing = nullptr;    // a child of this controller, made at the first print
    // Starts the review stages of a freshly read set: the status window and the stage items.
    void setUpReview();
    std::optional<QDateTime> m_archiveFirstDate, m_archiveLastDate;
    // ---- Saving (ZPRFormWindowController_save.cpp) ----
    void mergeDataFile(const QString& path);
    // Before a merge: false (the user told why, or Cancel chosen) when the file is not to be read.
    bool mergeIsWanted(const QString& path);
    // The box 12 and 14 entries of the W-2 statements as the last fill gave them.
    W2TypedEntries::BySSN m_filledW2Entries;

    std::unique_ptr<ZPRPageControls> m_pageControls;
    ZPRSetWideTotals m_totals;
    ZPRGlobalOffers m_offers;
    // Every change of m_formSet in place comes here: the totals and offers take a list at the
    // same place and of the same size as the one they saw.
    void formSetChanged()
    {
        m_totals.reset();
        m_offers.reset();
    }
    DecimalHandler m_decimalHandler;
    qint64 m_employeeCount = 0, m_pagesCount = 0, m_statementsCount = 0;
    QTimer* m_resizeTimer = nullptr;
    bool m_forwardingKey = false;

    // ---- W-2 and 1099 processing ----
    // The first page of an installed layout (a copy step's or a transmittal's), read as a
    // template; null when it cannot be read.
    std::unique_ptr<ZPRForm> readLayoutPage(const QString& fileName);
    // A fresh page of a layout's records, as the layout's first page was read; null when the
    // records do not read.
    std::unique_ptr<ZPRForm> newCopyPage(const QString& pathToForm, const QString& fileName, const FormRecords& records);
    // The records of a layout just read: those the reader keeps, else the file decoded again;
    // null when it cannot be read.
    std::shared_ptr<const FormRecords> layoutRecords(const QString& pathToForm);
    // The statements collateFormsBeforeClone lists.
    qint64 statementCount() const;
    // The source alert of copies that have no place for every statement.
    void alertSourceInconsistency() const;
    void prepareCopies(const QString& fileName, qint32 stage, qint64 maskOption, bool ten99);
    QString formsFilePath(const QString& fileName) const;
    // Prints the first count pages of the list as a wizard print (over the wizard's window).
    bool printForWizard(const ZPRFormArray& pages, qint64 count);
    // A wizard print of `count` sheets, sheet n (from 1) made by `make` as it prints and dropped
    // once printed; null ends the job there.
    bool printMadeForWizard(const std::function<std::unique_ptr<ZPRForm>(qint64 n)>& make, qint64 count);
    // The wizard for the step files and mode; false when cancelled.
    bool runPrintWizard(const QStringList& stepFiles, bool ten99);
    bool multipleOnW2(const QString& first, const QString& second, const QString& firstID,
                      const QString& secondID, QString& value, QString& valueID) const;
    platform::Decimal totalOf(const QString& first, const QString& second, bool both);
    // The added pages of one state form; false (pages dropped) when the data could not be read.
    bool addStateForm(const QString& state, const QString& formName, bool notify);
    qint64 m_efilerOption = 0;
    bool m_stateListDATProcessed = false;
    bool m_insertedStateForm = false;
    qint64 m_w2Count = 0, m_ten99Count = 0;
    QSet<const ZPRForm*> m_stateFormPages;   // added by processStateList: no statements of their own
    std::unique_ptr<ZPRForm> m_transmittalPage;
    QPointer<QWidget> m_wizardWindow;
};
