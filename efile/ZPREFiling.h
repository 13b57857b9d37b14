#pragma once
// The e-filer of one form window: it turns the window's form set into the two XML files of a
// filing, the filing header "header.xml" (who files what for which period; EFilingHeader.cpp)
// and the filing contents "efile_content.xml" (every field value of every page;
// EFilingContents.cpp). The same two files serve an upload, every archive of the filing history
// and portable filing files. The form window fills the fields before every run. Main thread only.
//
// Both files are written line by line: one TAB per nesting depth, the line, CR; no XML
// declaration and no LF.
#include "efile/EFilingProgress.h"
#include "import/ZPRWQDFormSetHost.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTemporaryDir;
class QWidget;
class ZPRForm;
class ZPRWQDSupport;

class ZPREFiling : public ZPRWQDEfilerLink {
public:
    ZPREFiling();
    ~ZPREFiling() override;
    ZPREFiling(const ZPREFiling&) = delete;
    ZPREFiling& operator=(const ZPREFiling&) = delete;

    // ---- Set by the form window (each setter only stores its value) ----
    ZPRWQDSupport* wqdSupport() const { return m_wqdSupport; }
    void setWqdSupport(ZPRWQDSupport* reader) { m_wqdSupport = reader; }
    QWidget* formWindow() const { return m_formWindow; }
    void setFormWindow(QWidget* window) { m_formWindow = window; }
    QString ein() const { return m_ein; }
    void setEin(const QString& ein) { m_ein = ein; }
    QString vendorCode() const { return m_vendorCode; }
    void setVendorCode(const QString& code) { m_vendorCode = code; }
    QString sourceProgram() const { return m_sourceProgram; }
    void setSourceProgram(const QString& sourceProgram) override { m_sourceProgram = sourceProgram; }
    const QList<ZPRForm*>& formSet() const { return m_formSet; }
    void setFormSet(const QList<ZPRForm*>& pages) { m_formSet = pages; }
    // Pages of the set whose fields the contents leave out (the header still reads them).
    void setPagesLeftOut(const QList<ZPRForm*>& pages) { m_pagesLeftOut = pages; }
    std::optional<QDateTime> firstDate() const { return m_firstDate; }
    void setFirstDate(const std::optional<QDateTime>& date) { m_firstDate = date; }
    std::optional<QDateTime> lastDate() const { return m_lastDate; }
    void setLastDate(const std::optional<QDateTime>& date) { m_lastDate = date; }
    QString formTitle() const { return m_formTitle; }
    void setFormTitle(const QString& title) { m_formTitle = title; }
    QString formState() const { return m_formState; }
    void setFormState(const QString& state) { m_formState = state; }
    const QStringList& stateStrings() const { return m_stateStrings; }
    void setStateStrings(const QStringList& states) { m_stateStrings = states; }
    // A transmittal page (W-3 or 1096) filed with the set as a report of its own, or null.
    ZPRForm* optionalForm() const { return m_optionalForm; }
    void setOptionalForm(ZPRForm* page) { m_optionalForm = page; }
    // Taken from page 1 and the option sheets when a run starts.
    qint32 formType() const { return m_formType; }
    void setFormType(qint32 formType) { m_formType = formType; }
    QString internalTitle() const { return m_internalTitle; }
    void setInternalTitle(const QString& title) { m_internalTitle = title; }
    qint64 efileCenterOption() const { return m_efileCenterOption; }
    void setEfileCenterOption(qint64 option) { m_efileCenterOption = option; }
    // The signing window's choice; 2 means a reporting agent signs.
    qint64 signatureResult() const { return m_signatureResult; }
    void setSignatureResult(qint64 result) { m_signatureResult = result; }
    // Set by a failed form check of the header; the run does not go on.
    bool abortEFile() const { return m_abortEFile; }
    void setAbortEFile(bool abort) { m_abortEFile = abort; }

    // The data file's year, quarter, month and period code (3 monthly, 2 quarterly, else annual).
    void setWQDDates(qint64 year, qint64 quarter, qint64 month, qint64 period);
    qint64 year() const { return m_year; }
    qint64 quarter() const { return m_quarter; }
    qint64 month() const { return m_month; }
    qint64 period() const { return m_period; }
    // Takes page 1's internal title and the counts; the employee count is 0 for a payment coupon
    // and for a 940-945 form of form type 0.
    void setCounts(qint64 employeeCount, qint64 pageCount, qint64 statementCount);
    qint64 employeesCount() const { return m_employeesCount; }
    qint64 pagesCount() const { return m_pagesCount; }
    qint64 statementsCount() const { return m_statementsCount; }

    // The program's short version ("2.7.1") and build number as the header reports them; from
    // the application and the build unless set.
    void setVersions(const std::optional<QString>& shortVersion, const QString& bundleVersion);

    // ---- The run (EFileRun.cpp) ----
    // Starts an e-file run of the set with the option code of the option sheets (1 for sets
    // that are neither W-2 nor 1099). Federal 94x returns wait for the signing window first.
    void efileForm(qint64 option);
    // Writes the filing files, packs them and runs the upload client, blocking until it ends.
    // The signing window continues a signed run with its choice and the signature's PNG bytes.
    void startEFileProcess();
    virtual void startEFileProcess(qint64 signatureResult, const QByteArray& signatureImage);
    // A run that stops before anything is written (the signing window was cancelled).
    virtual void abortEFileProcess(const QString& reason);
    // A signing run of this e-filer still open ends as Cancel: the set it was started on changed.
    void cancelSigning();
    // The caller's own work before efileForm (the transmittal's fill, the counts) shown as a step
    // of the run's progress, which opens with the first; the run's steps go on in the same
    // window. endSteps closes it when the caller stops before efileForm.
    void showStep(const QString& what);
    void endSteps();
    // The run's steps. Its work files live in a private folder of their own, made by
    // writeEFiles and removed by cleanUpAfterEFile.
    bool writeEFiles();
    QString buildPayloadFile();
    bool efile();
    bool launchEFileClient();
    void cleanUpAfterEFile();
    void archiveEFile();
    // The upload the client last confirmed from this e-filer: when, and the filing identifier it
    // reported. Kept for the e-filer's life, so a later run of the same set can be asked about.
    struct Filed {
        QDateTime filedAt;
        QString identifier;
    };
    const std::optional<Filed>& lastFiled() const { return m_lastFiled; }
    // The outcome of the last run: 0 uploaded, -1 failed or cancelled; and why.
    qint64 lastError() const { return m_lastError; }
    QString lastErrorReason() const { return m_lastErrorReason; }
    QString pathToHeaderFile() const { return m_pathToHeaderFile; }
    QString pathToDataFile() const { return m_pathToDataFile; }
    QString pathToSignatureFile() const { return m_pathToSignatureFile; }
    QString pathToPayloadFile() const { return m_pathToPayloadFile; }
    QString pathToLogFile() const { return m_pathToLogFile; }
    QString pathToOutputFile() const { return m_pathToOutputFile; }
    QString pathToEFileClient() const { return m_pathToEFileClient; }
    QString configFilePath() const { return m_configFilePath; }
    // The upload client is the setting "sendwickPath", by default libexec/tallisk/sendwick
    // beside the program (installed, or in the build tree).
    static constexpr const char* kSendwickPathSetting = "sendwickPath";
    static QString defaultEFileClientPath();

    // ---- The files ----
    // The header, written whole and atomically in Mac OS Roman. False after the file alert, or
    // after the form-check alert (the header is then written with its filing block cut short).
    bool writeHeader(const QString& path);
    // The contents: created empty, then appended in UTF-8 page by page. False after the file
    // alert when the file could not be created or a block could not be appended.
    bool writeContents(const QString& path);
    // An empty file at the path; false after the file alert.
    bool createXMLFile(const QString& path);
    // Appends the block to the file and empties it; false after the file alert.
    bool flushAndEmptyBlock(const QString& path);
    // Appends indent TABs, the text and CR to the block.
    void addToBlock(const QString& text);
    const QString& body() const { return m_body; }

    // The header's parts, in the order writeHeader calls them. XMLFilings answers false when
    // the form check failed.
    void XMLDebug();
    void XMLVendor();
    void XMLKestrin();
    void XMLSender();
    bool XMLFilings();
    bool XMLFiling();

    // "yyyy-MM-dd" with dashes, else "MM/dd/yyyy"; a null text without a date.
    static QString eFileDateAsString(const std::optional<QDateTime>& date, bool includeDashes);
    // The program's support folder and the "Cleanup At Startup" folder of its caches.
    static QString pathToASF();
    static QString pathToTempDir();

    // A page's form name in the filing: its file name with blanks as "_" and without its
    // extension. The archive reader matches archived pages by it.
    static QString formNameOfFile(const QString& fileName);
    // The value of a page's FORM item in the header: blanks as "_", the last "."-part dropped and
    // the other parts joined ("A.B.ydl" gives "AB").
    static QString formItemOfFile(const QString& fileName);

private:
    // Employees of the data file taxed in the state, as the reader counts them; 0 without one.
    qint64 employeeTaxStateCount(const QString& state) const;
    // The line escaped as a line of these files (addToBlock adds fixed lines as they are).
    void addLine(const QString& line);
    void openElement(const QString& line);
    void closeElement(const QString& line);
    void addCompanyLines(const QString& prefix);
    void addExtendedItem(const QString& nameLine, const QString& valueLine);
    void addFormLines();
    // The filing year: the data file's; without one the year page 1 reports on, else 2023 (kept).
    qint64 filingYear();
    // The contents' report and form lines.
    // Without a form name the report has no Form lines.
    void openReport(const QString& date, const QString& stateName, const std::optional<QString>& formName);
    void addPage(ZPRForm& page, qint64 pageNum, qint64& rowOffset);

    ZPRWQDSupport* m_wqdSupport = nullptr;
    QWidget* m_formWindow = nullptr;
    QString m_vendorCode;
    QString m_sourceProgram;
    QString m_body;
    qint64 m_indent = 0;
    QString m_ein;
    QString m_internalTitle;
    QString m_formTitle;
    QString m_formState;
    qint32 m_formType = 0;
    qint64 m_year = 0, m_quarter = 0, m_month = 0, m_period = 0;
    qint64 m_employeesCount = 0, m_pagesCount = 0, m_statementsCount = 0;
    std::optional<QDateTime> m_firstDate, m_lastDate;
    QStringList m_stateStrings;
    qint64 m_signatureResult = 0;
    qint64 m_efileCenterOption = 0;
    QList<ZPRForm*> m_formSet;
    QList<ZPRForm*> m_pagesLeftOut;
    bool m_abortEFile = false;
    ZPRForm* m_optionalForm = nullptr;
    std::optional<QString> m_shortVersion;
    QString m_bundleVersion;

    // The run.
    void runEFile();
    // The progress of the work under way (none while the client runs); its steps say where it is.
    void startProgress();
    void progressStep(const QString& what, qint64 units);
    void progressAdvance(qint64 done);
    std::unique_ptr<EFilingProgress> m_progress;
    qint64 m_lastError = 0;
    QString m_lastErrorReason;
    std::optional<Filed> m_lastFiled;
    QByteArray m_signatureImage;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    QString m_pathToHeaderFile, m_pathToDataFile, m_pathToSignatureFile, m_pathToPayloadFile;
    QString m_pathToLogFile, m_pathToOutputFile, m_pathToEFileClient, m_configFilePath;
};
