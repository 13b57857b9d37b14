#pragma once
// The window of one open form set. This first form only opens a window for an existing form
// file and carries the operations the window manager forwards; reading the chain of
// form-definition files, pages, review stages and printing come with the full form window.
#include <QObject>
#include <QPointer>
#include <QString>

class QMainWindow;

class ZPRFormWindowController : public QObject {
    Q_OBJECT
public:
    ZPRFormWindowController();            // init: creates the (hidden) form window
    ~ZPRFormWindowController() override;  // releases the window without its close-time clean-up

    // Opening. Both answer whether the form set could be read; the window manager keeps only
    // controllers whose set was read. windowCount cascades the new window.
    virtual bool openWindowWithPath(const QString& path, const QString& wqd, bool visibleOnOpen,
                                    qsizetype windowCount);
    virtual bool openFromArchive(const QString& path, bool readOnly, qsizetype windowCount,
                                 const QString& archiveName);

    QMainWindow* returnFormWindow() const;
    QString returnPathToForm() const { return m_pathToForm; }
    QString returnPathToWQD() const { return m_pathToWQD; }

    // What closing the window cleans up (status window, the launch configuration's data files,
    // the temporary archive folder). Runs when the window closes, and for a controller whose set
    // could not be read, which the window manager drops.
    virtual void closeCleanup();

    // Commands of the menu, sent to the controller of the key window.
    virtual void handlePrint() {}
    virtual void revealInFinder() {}
    virtual void changeEditMode() {}
    virtual void editDocumentInformation() {}
    virtual bool saveForm() { return false; }
    virtual void handleMergeDatafile() {}
    virtual void saveToArchive(bool processed) { (void)processed; }
    virtual void forceRecalculation() {}
    virtual void forceRedraw() {}
    virtual void unlockFieldsFromMenu() {}
    virtual void showJumpToPage() {}
    virtual void turnOffCalculations() {}
    virtual void turnOffRules() {}
    virtual void handleRunOptionalFormsCheck() {}
    virtual void saveToPortable() {}
    virtual void handleZoomIn(QObject* sender) { (void)sender; }
    virtual void handleZoomOut(QObject* sender) { (void)sender; }
    virtual bool inEditMode() const { return false; }

signals:
    // The window closed (after closeCleanup); the window manager then lets the controller go.
    void windowClosed(ZPRFormWindowController* controller);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shows the window cascaded 32 points right and down per window already open.
    void showCascaded(qsizetype windowCount);

    QString m_pathToForm;
    QString m_pathToWQD;
    QString m_archiveName;
    bool m_formIsReadOnly = false;

private:
    bool readFormSet(const QString& path);
    QPointer<QMainWindow> m_window;
};
