#pragma once
// One page of a form: what its form-definition file says (titles, dates, options, value records),
// the elements it is drawn and filled with (fields, texts, lines, boxes, pictures, rules, ...),
// its run-time state, and the links to the form window and payroll-data reader that hold it.
//
// The class is spread over files by concern: ZPRForm.cpp (set-up, accessors, form types),
// ZPRForm_records.cpp (the record handlers and their dispatch by tag), ZPRForm_write.cpp (the
// record writers and saveFormFile), ZPRForm_draw.cpp (drawing the page). Later concerns
// (filling, e-file output, calculation, rules, lookups, view set-up) add files of their own.
#include "field/DecimalHandler.h"
#include "field/FieldPage.h"
#include "field/ZPRFormField.h"
#include "field/ZPRRule.h"
#include "form/FieldValue.h"
#include "form/FormRecords.h"
#include "form/PageRecords.h"
#include "form/SharedElement.h"
#include "form/ZPRErrorCheck.h"
#include "form/ZPRFileObject.h"
#include "form/ZPRFormAlias.h"
#include "form/ZPRFormButton.h"
#include "form/ZPRFormLine.h"
#include "form/ZPRFormRect.h"
#include "form/ZPRFormText.h"
#include "form/ZPRGraphicMatrix.h"
#include "form/ZPROldGraphics.h"
#include "form/ZPROptionalForm.h"
#include "form/ZPRPNGGraphic.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class ZPRFieldPainter;
class ZPRFormHost;
class ZPRWQDSupport;
class ZPRDateObject;
class ZPREmployeeItemSums;
class ZPRLocalItemRates;
class ZPRPayrollDataLink;
class ZPRStateItemRates;

template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;
// Drawn elements that pages read from the same records share until a page changes one.
template <class T>
using SharedList = std::vector<SharedElement<T>>;

class ZPRForm : public FieldPage {
public:
    ZPRForm();
    ~ZPRForm() override;
    ZPRForm(const ZPRForm&) = delete;
    ZPRForm& operator=(const ZPRForm&) = delete;

    // Makes the page empty and ready for its records; keeps what the reader set before
    // (windowController, pathToForm, fileName, includeInXMLHeader, addedAfterTheFact).
    void initFormVariables(ZPRFormHost* formWindow);

    // ---- Records (ZPRForm_records.cpp) ----
    // Hands one record to the handler of its tag (compared without regard to case). Unknown tags
    // are ignored; OPF only reaches its handler when the reader follows the chain of pages.
    // False only when the record stops the file (a VER record of a version above 10).
    bool handleRecord(const FormRecord& record, bool followChain = true);
    bool handleRecord(const QStringList& record, bool followChain = true);

    bool handleVER(QStringList record);
    void handleKVB(QStringList record);
    void handleCRT(QStringList record);
    void handlePGP(QStringList record);
    void handlePGV(QStringList record);
    void handleDAT(QStringList record);
    void handleMMF(QStringList record);
    void handleDCN(QStringList record);
    void handleEVI(QStringList record);
    void handleNTS(QStringList record);
    void handleCRY(QStringList record);
    void handleLNS(const FormRecord& record);
    void handleBXS(const FormRecord& record);
    void handlePNG(const FormRecord& record);
    void handleGFX(QStringList record);
    void handleMTX(QStringList record);
    void handleTXT(const FormRecord& record);
    void handleERR(QStringList record);
    void handleOPF(QStringList record);
    void handleBTN(QStringList record);
    void handleFMA(QStringList record);
    void handleFLD(const FormRecord& record);
    void handleAFS(const FormRecord& record);
    void handleCMB(const FormRecord& record);
    void handleSPC(const FormRecord& record);
    void handleSHP(const FormRecord& record);
    void handleHLP(const FormRecord& record);
    void handleINT(const FormRecord& record);
    void handleOPL(const FormRecord& record);
    void handleFAI(const FormRecord& record);
    void handleRLZ(QStringList record);   // RLZ and RLO

    // ---- Writing (ZPRForm_write.cpp) ----
    // Writes the page as a plain form-definition text. The old file at the path is replaced only
    // when the whole text was written; on any failure the line "Error creating file during save."
    // is logged, the old file stays as it was and the answer is false.
    bool saveFormFile(const QString& path);
    // Every record of the page in the order of a saved file.
    void writeFormDefinition(ZPRFileObject& file) const;

    void writeVER(ZPRFileObject& file) const;
    void writeKVB(ZPRFileObject& file) const;
    void writeCRT(ZPRFileObject& file) const;
    void writePGP(ZPRFileObject& file) const;
    void writePGV(ZPRFileObject& file) const;
    void writeDAT(ZPRFileObject& file) const;
    void writeMMF(ZPRFileObject& file) const;
    void writeCRY(ZPRFileObject& file) const;
    void writeDCN(ZPRFileObject& file) const;
    void writeEVI(ZPRFileObject& file) const;   // EVI records are kept, but a save never writes them
    void writeERR(ZPRFileObject& file) const;
    void writeNTS(ZPRFileObject& file) const;

    // ---- Drawing (ZPRForm_draw.cpp) ----
    // Painter coordinates are points from the page's top-left corner, y downwards; the caller
    // scales for zoom or device resolution. The same drawing serves the screen, images and PDF.
    // The views call setPrintMode right before every draw: the page view with false, the print
    // view with true and the stage at which the set is printed.
    void setPrintMode(bool mode, qint64 stage);
    // The whole page: on screen the frame; boxes, lines, in print the texts (on screen they draw
    // in their own views), pictures (none of these in print at certification level 3); the
    // fields through `fieldPainter` (none when it is null); in print the watermark when due.
    // `printingPhase` is the print view's phase, 0 on screen.
    void draw(QPainter& painter, qint64 printingPhase = 0, ZPRFieldPainter* fieldPainter = nullptr) const;
    // A printout carries the watermark at print stage 1 or below, or when the page is marked as
    // not printable (formCannotBePrinted).
    bool shouldDrawWatermark() const;
    void drawWatermark(QPainter& painter) const;

    // ---- Filling and cloning (ZPRForm_fill.cpp) ----
    // Payroll data reaches fields by name. `lengthCheck` 0: the plain title is the name; -1: the
    // title is at least as long as the name and the stored name begins with it; n > 0: the title
    // has at least n characters and the first n of the stored name are the name; -2 (matrix fill
    // only): the stored name is the name; any other negative value matches nothing. Names are
    // compared without regard to case, and lengthCheck goes on to the field as its offset length.
    // Every write goes through the field's own fill or setter.
    //
    // Every matching field outside a matrix that is not static text; nothing for a text fill
    // without a value.
    void fillFromWQD(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject);
    // Only the index-th matching field outside a matrix (from 0, page order), static text too;
    // with useOrigninalTitle the stored name stands in for the title in the rule.
    void fillFromWQD(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject,
                     qint64 index, bool useOrigninalTitle);
    // Matched on the stored name in every rule; the fields outside a matrix take the value as it
    // stands (ZPRFormField::fillFromWQDClone).
    void fillFromWQDClone(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject);
    // The first matching matrix field of the row (every one of the row for "SSN"). True, with
    // matrixFull set and nothing filled, when the row is the page's row count: the caller goes on
    // to the next matrix page. A page without matrix columns is full at row 0. requireMatrix has
    // no effect.
    bool fillMatrixFromWQD(const QString& name, qint64 lengthCheck, qint32 contentType, const ContentObject& contentObject,
                           qint64 matrixIndex, bool requireMatrix);
    // A matrix row's fields in page order, as the matrix fill walks them; none past the rows.
    const std::vector<ZPRFormField*>& matrixRowFields(qint64 matrixIndex) const;
    // The places among a row's fields (as matrixRowFields gives them) that fillMatrixFromWQD
    // fills for the name, in order; they depend on the fields' names alone.
    static void matrixFillPlaces(const std::vector<ZPRFormField*>& rowFields, const QString& name, qint64 lengthCheck,
                                 std::vector<quint16>& places);
    // Matching fields whose payroll-item id is pimID, with offset length 0.
    void fillFromWQDByPIM(const QString& name, qint64 lengthCheck, const QString& pimID, qint32 contentType,
                          const ContentObject& contentObject);
    // The local-tax fields (payroll items 2000-2999 and 5000-5999 outside the name-matching
    // list): " wages" fields the ELI (else ESI) wages, " rate" fields the CSI (else CLI) rate,
    // others the ELI (else ESI) tax total; " payment" fields and items without a sum keep theirs.
    void fillELIPIMs(const ZPREmployeeItemSums& employeesManager, const ZPRStateItemRates& csiManager,
                     const ZPRLocalItemRates& cliManager, const ZPRDateObject& dateObject);
    // Asked of payrollDataLink; false without one.
    bool pimAppearsInNameMatching(qint64 pimID) const;
    // Account-ID fields ("1XX", "StateID1XX", "StateUID1XX", "TCD Account Number"), written with
    // whatever the reader answers, an empty text included. Nothing without a reader.
    void fillIDs(ZPRPayrollDataLink* wqdSupport);
    // "Max Pages..." and "Page Number..." fields; when one was written every field calculates once.
    void updatePageNumbers(qint64 pageNumber, qint64 maxPages);
    // Every field of this page that holds a text goes into the target's clone fill by its stored
    // name; the target's matrix fields and the names empty here keep the target's values.
    void clone(ZPRForm& target) const;
    // The 12 names and values of the row's W-2 statement ("SSN*", "ENameF*", ...); "" when the
    // page lacks a name.
    ZPRFieldValues cloneForW2(qint64 row) const;
    // Every field, empty ones too, into the target's clone fill by its stored name without "*".
    void cloneForW3(ZPRForm& target) const;
    // One statement on the page through the fields' setter (formatting applies). SSN mask
    // option 1 shows "***-**-" and option 2 "XXX-XX-" before the last four characters.
    void cloneFromArrayOnePerPage(const ZPRFieldValues& values, qint32 maskOption);
    // One statement into the indexOnPage-th place of a four-statement page.
    void cloneFromArrayFourPerPage(const ZPRFieldValues& values, qint64 indexOnPage, bool removeAsterisks);
    // The page's names and values grouped by matrix row, up to the first row without data.
    QList<ZPRFieldValues> returnFormFieldsAsArray() const;
    // Appends the "E1State*"/"E2State*" values not yet in the list (compared without regard to case).
    void returnStateList(QStringList& states) const;
    // "title<TAB>pimID" of every row-0 matrix field with a payroll-item id.
    QStringList returnPIMIDsMatrixFields() const;
    // The greatest row count of the page's matrix columns; 0 without any.
    qint64 maxMatrixCount() const;
    qint32 returnDCNTotalUIWages() const { return dcnData.totalUIWagesAlternative; }
    void setPayrollDataLink(ZPRPayrollDataLink* value) { payrollDataLink = value; }

    // ---- Filing and archive output (ZPRForm_output.cpp) ----
    // Counts of the filing header, called over the set in the form window's order: statements
    // (W-2 and 1099 pages) or the "NumEmps" employee count (other pages, set, not added).
    void handleCounts(qint64& employeeCount, qint64& statementsCount) const;
    // Recipients of rows 0 to 2 whose names have at least 4 characters.
    void handle1099Counts(qint64& employeeCount) const;
    // The two statements of a W-2 page, each counted unless it repeats the one before;
    // nameToCompare is the answer of the page before ("" for the first), the answer this
    // page's second statement.
    QString handleW2Counts(qint64& employeeCount, const QString& nameToCompare) const;
    void handleCountsSecondSwipe(qint64& employeeCount) const;
    // Appends indent TABs, the text and CR to body.
    void addToBlock(const QString& text);
    // The highest row plus 1; 0 when no field lies below row 0.
    qint64 getHighMatrixIndex() const;
    // Appends one element line per field, in page order, one TAB deeper than withIndent, leaving
    // out matrix rows from the first empty employee or recipient name on; indent is left as
    // given. Characters XML does not allow are dropped from the lines.
    QString efileForm(qint64 withIndent, QString withBody, qint64 previousMatrixCount, qint64 pageNum);
    // Every "1099 TinType" takes the type its row's recipient TIN ("RIN") has by its shape: an
    // EIN "12-3456789" 1, an SSN "123-45-6789" 2, an ITIN "9XX-XX-XXXX" 3; any other TIN leaves it.
    void matchTinTypesToTINs();
    // Restores the values of an archived page: three parallel lists as the archive reader parsed
    // them (names already unescaped). Item number 0 restores every field of the name outside a
    // matrix, once in its life; item number n the first field of the name on row n - 1, except
    // on a page that files its plain fields under its page number, where n restores those.
    void fillFromArchive(const QStringList& names, const QStringList& itemNums, const QStringList& values);
    void markAsReadOnly();
    // Appends the contents of every SSN field (title beginning "SSN"), empty ones too.
    void downloadSSNs(QStringList& ssns) const;
    // The same, as views into the fields' texts; a value made on asking is kept in `made`. A pass
    // over thousands of pages then copies no text.
    void downloadSSNs(std::vector<QStringView>& ssns, std::deque<QString>& made) const;

    // ---- Answers about the records (ZPRForm.cpp) ----
    PGVData returnPGVData() const { return pgvData; }
    void returnPGVData(PGVData& into) const { into = pgvData; }
    DCNData returnDCNData() const { return dcnData; }
    DATData returnDATData() const { return datData; }
    QString returnFormTitle() const { return secondaryTitle; }
    // The form type whose text equals `text` without regard to case; 0 ("Federal") otherwise.
    static qint32 formTypeFromString(const QString& text);
    // The text of form types 1-15; "Federal" for 0 and anything outside.
    static QString stringFromFormType(qint32 formType);
    // The page's size in points: its PGP inches times its dots per inch.
    float pageHeightInPoints() const { return pageHeight * float(verticalDPI); }
    float pageWidthInPoints() const { return pageWidth * float(horizontalDPI); }

    // Plain accessors (the fields below are public; these are the setters other code calls).
    void setInternalTitle(const QString& value) { internalTitle = value; }
    void setFileNameOfNextPage(const QString& value) { fileNameOfNextPage = value; }
    void setStateName(const QString& value) { stateName = value; }
    void setPathToForm(const QString& value) { pathToForm = value; }
    void setFileName(const QString& value) { fileName = value; }
    void setReportStart(const QDate& value) { reportStart = value; }
    void setReportEnd(const QDate& value) { reportEnd = value; }
    void setPageWidth(float value) { pageWidth = value; }
    void setPageHeight(float value) { pageHeight = value; }
    void setGlobalsDisabled(bool value) { globalsDisabled = value; }
    void setIsVisible(bool value) { isVisible = value; }
    void setLoading(bool value) { loading = value; }
    void setWindowController(ZPRFormHost* value) { windowController = value; }
    void setFormContainsEmployeeData(bool value) final { formContainsEmployeeData = value; }
    void setFormCannotBePrinted(bool value) { formCannotBePrinted = value; }
    void setEfileInNewDocument(bool value) { efileInNewDocument = value; }
    void setIncludeInXMLHeader(bool value) { includeInXMLHeader = value; }
    void setAddedAfterTheFact(bool value) { addedAfterTheFact = value; }
    void setRuleRunFromCheckbox(bool value) final { ruleRunFromCheckbox = value; }
    void setCalculationsOn(bool value) { calculationsOn = value; }
    void setWqdSupportLink(ZPRWQDSupport* value) { wqdSupportLink = value; }

    // ---- What a field asks of its page (FieldPage) ----
    // Calculation, rules, global variables and optional-form triggers reach the page through
    // these (ZPRForm_calc.cpp, ZPRForm_rules.cpp; the trigger in ZPRForm.cpp). They are virtual
    // so that tests can watch what fields ask.
    //
    // One pass: every field calculates once, in page order; nothing while calculations are off
    // or the page is loading. With thenRunRules the page's rules run after it.
    void calculateForm(bool thenRunRules) override;
    // Runs every rule of the page, unless rules are off, the page is loading, some page of any
    // set is running its rules (the request is dropped), or the page is a voucher whose rules
    // were not asked for by a check box. When a rule acted: one more pass, then the keyboard ring.
    void runFormRules() override;
    // With fillOnPageOneOnly the value stays on this page (its rules run when a field took it);
    // otherwise a visible page hands it to the form window, which offers it to every page.
    void globalVariableChanged(const QString& value, const QString& name, bool fillOnPageOneOnly) override;
    void globalVariableChangedAndWeNeedToReSummarize(const QString& name) override;
    // The form set's total of a name; nothing while the page has no form set to ask.
    std::optional<QString> handleGlobalAddChangedChain(const QString& name) override;
    // One optional-form trigger of a field evaluated for the field's text and check state.
    bool checkTrigger(ZPROptionalForm& optionalForm, const QString& text, bool isChecked, qint32 fieldType,
                      qint32 allow) override;

    // ---- Calculation and global variables (ZPRForm_calc.cpp) ----
    // After the page's file was read: page order, the matrix rows' inputs, each field's post-load
    // step, rule bindings, the next-field links, the matrix rules, the triggers, and a pass
    // (which does nothing while the reader still holds the page as loading).
    void handlePostFormLoad();
    // Page order: from the top down, a line being the fields whose tops lie within 2 points of
    // the line's first top, and left to right within a line. Equal places keep record order.
    void sortFields();
    // Every matrix row below 0 takes the input names of its column's row 0.
    void copyAssociatedFieldNames();
    // Around an import: droppable fields become plain and their rules rest, and back.
    void dropCalculations();
    void restoreCalculations();
    // Menu switches: each call inverts its switch.
    void turnOffCalculations() { calculationsOn = !calculationsOn; }
    void turnOffRules() { rulesOn = !rulesOn; }
    void resetCompares(bool flag);
    void validateFieldSizes();
    void checkOptionalForms();
    // The page owns its two trigger lists; only the triggers linked to fields are evaluated, so
    // from the menu this is the same evaluation.
    void checkOptionalFormsFromMenu() { checkOptionalForms(); }
    // The form window offers a global value: true when a field took it (nothing while loading).
    bool passGlobalVariable(const QString& value, const QString& name);
    bool passGlobalAddedVariable(const QString& value, const QString& name);
    void globalAdditionVariableChanged(const QString& value, const QString& name);
    // Fields outside a matrix titled `name` (any case) take the set-wide sum again.
    void globalVariableChangedReSummarize(const QString& name);
    // This page's share of a set-wide sum: the add fields of that stored name (any case), in decimal.
    platform::Decimal handleGlobalAddChanged(const QString& name) const;
    // The form window's totals of a stored name over the whole set; 0 without a window.
    platform::Decimal returnMatrixTotalAllPages(const QString& name) final;
    platform::Decimal returnNonMatrixTotalAllPages(const QString& name) final;

    // ---- Rules (ZPRForm_rules.cpp) ----
    // The same run with two guards only (rules off, some page running its rules): also while
    // loading and on voucher pages, for the W-2 processing.
    void runFormRulesFromW2();
    // A rule read for a matrix column belongs to row 0; this gives every row its own copy,
    // bound to the fields of that row (and to the plain fields of the names).
    void fixRulesInMatrix();
    // One flag for every page of every open set: set while a page runs its rules.
    static bool rulesRunning();
    static void resetRulesRunning();

    // ---- Keyboard order (ZPRForm_keys.cpp) ----
    // Links every field that can take input to the next one in page order, the last back to
    // the first; with selectFirst the first such field is then selected.
    void refigureTabOrder(bool selectFirst);
    void selectFirstField();
    // From `start` on (wrapping at the end, which sets `looped`), the first field that can take
    // input; `start` when none can. withinMatrix has no effect.
    ZPRFormField* returnNextValidField(ZPRFormField* start, bool withinMatrix, bool& looped) const;

    // Page lookups the fields rely on. "The row" is a field's matrixIndex.
    // YES when some matrix field of the row holds a text whose leading number is not 0
    // (despite its name, YES means the row is not empty).
    bool emptyMatrix(qint64 row) const final;
    // The total length of returnContents of the row's matrix fields that are plain text fields.
    qint64 returnMatrixRowCharCount(qint64 row) const final;
    bool matrixRowHasText(qint64 row) const final;
    // A statement page (W-2, 1099) holds one statement a matrix row. A plain field whose name
    // the page repeats once a row (the employer's or payer's block) belongs to the row of its
    // place, in page order from the top; a matrix field to its own row. A field of a row without
    // text, on a page that holds a statement in another row, is in an unused statement: it
    // prints nothing and is not marked missing.
    bool fieldInUnusedStatement(const ZPRFormField& field) const final;
    // The same whether or not the page is still being read: a copy sheet, made from its layout
    // and filled from the statements, prints without ever ending its read.
    bool fieldInUnusedStatementPlace(const ZPRFormField& field) const;
    // returnContents of the first field of that stored name (exact) in the row; empty when none.
    QString returnMatrixContents(const QString& name, qint64 row) const final;
    bool formIsAW2() const final;
    bool formIsA1099() const final { return dcnData.formType == c_FormType_1099; }
    bool federalForm() const final { return dcnData.formType == c_FormType_Federal || dcnData.formType == c_FormType_FUTA; }
    bool newHireForm() const final { return dcnData.formType == c_FormType_NewHire; }
    const QString& pageStateName() const final { return stateName; }

    // ---- Lookups, form types and checks (ZPRForm_lookups.cpp) ----
    // Names are plain titles compared without regard to case, unless a line says "stored name"
    // (originalTitle). The first field in page order answers.
    // The fields of a stored name ("SSN*") and of a title ("SSN"), any case, in page order.
    // A range of the page's fields: valid until the page's field list changes.
    class FieldsAt {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = ZPRFormField*;
            using difference_type = std::ptrdiff_t;
            using pointer = ZPRFormField* const*;
            using reference = ZPRFormField*;
            const_iterator() = default;
            const_iterator(const std::unique_ptr<ZPRFormField>* fields, const qint32* at) : m_fields(fields), m_at(at) {}
            ZPRFormField* operator*() const { return m_fields[*m_at].get(); }
            const_iterator& operator++()
            {
                ++m_at;
                return *this;
            }
            const_iterator operator++(int)
            {
                const const_iterator before = *this;
                ++m_at;
                return before;
            }
            bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

        private:
            const std::unique_ptr<ZPRFormField>* m_fields = nullptr;
            const qint32* m_at = nullptr;
        };
        FieldsAt() = default;
        FieldsAt(const std::unique_ptr<ZPRFormField>* fields, const QList<qint32>& positions)
            : m_fields(fields), m_begin(positions.constData()), m_size(positions.size())
        {
        }
        const_iterator begin() const { return {m_fields, m_begin}; }
        const_iterator end() const { return {m_fields, m_begin + m_size}; }
        qsizetype size() const { return m_size; }
        bool isEmpty() const { return m_size == 0; }
        ZPRFormField* operator[](qsizetype i) const { return m_fields[m_begin[i]].get(); }
        ZPRFormField* first() const { return (*this)[0]; }

    private:
        const std::unique_ptr<ZPRFormField>* m_fields = nullptr;
        const qint32* m_begin = nullptr;
        qsizetype m_size = 0;
    };
    FieldsAt fieldsNamed(const QString& storedName) const;
    FieldsAt fieldsTitled(const QString& title) const;
    // The first matrix field of the title in that row; none when the page has none.
    const ZPRFormField* rowField(const QString& title, qint64 row) const;
    // A name folded as the index keys it, once: a pass over thousands of pages looks its fields
    // up with these and makes no string per lookup.
    struct FoldedName {
        explicit FoldedName(const QString& name);
        QString key;
    };
    FieldsAt fieldsNamed(const FoldedName& storedName) const;
    const ZPRFormField* rowField(const FoldedName& title, qint64 row) const;
    // The fields whose titles begin with the prefix, without regard to case, in page order (those
    // nameMatchesPartial(prefix, prefix.size()) finds); looked for once for the pages of a layout.
    std::vector<ZPRFormField*> fieldsTitledFrom(const QString& prefix) const;
    // The text returnContents() answers, read in place where the field holds it; a value made on
    // asking (a check box's, an option picker's) is kept in `made`, which the view then reads.
    static QStringView contentsView(const ZPRFormField& field, QString& made);
    // The same, but "XXX" for a field the page does not require (the review takes it as filled).
    static QStringView contentsDealWithNotRequired(const ZPRFormField& field, QString& made);
    // returnNamedFieldContents(title, row) as a view: empty when the page has no such field.
    QStringView rowContents(const FoldedName& title, qint64 row, QString& made) const;
    std::optional<QString> returnNamedFieldContents(const QString& name) const;
    // The first field of the name that holds a text: its mask is copied into `formatting` and
    // its date answered; nothing (and `formatting` untouched) when no field of the name has one.
    std::optional<QDateTime> returnNamedFieldContentsAsDate(const QString& name, QString& formatting) const;
    // Matrix fields of the row only.
    std::optional<QString> returnNamedFieldContents(const QString& name, qint64 row) const;
    // As the previous one, but "XXX" when the field found is not required.
    std::optional<QString> returnNamedFieldContentsDealWithNotRequired(const QString& name, qint64 row) const;
    // The employees shown: fields of stored name "ENameL*" (any case) that hold a text.
    qint64 numEmpsPage() const;
    bool formContainsMatrix() const;
    // The sum of decimalValue over the matrix fields (returnMatrixTotal) or the other fields
    // (returnValue) of the stored name, exactly; rounded by the page's handler at every step.
    platform::Decimal returnMatrixTotal(const QString& name) const;
    platform::Decimal returnValue(const QString& name) const;
    // Box 12 codes of deferred compensation (any case); "EE" alone for isDeferredTotal.
    static bool isDeferredCompensation(const QString& code);
    static bool isDeferredTotal(const QString& code);
    // The box 12 amounts of the page's W-2 rows whose codes are deferred compensation.
    platform::Decimal returnDeferredCompensationTotal() const;

    bool formIsAnnual() const;
    bool formIsA1099NEC() const;
    bool formIsA1099Misc() const;
    bool formIsA1099R() const;
    // Both answer for the one W-2G page file, which therefore files under "U", never "G".
    bool formIsA1099G() const;
    bool formIsAW2G() const;
    bool formIsAPaymentCoupon() const;
    qint32 returnFormType() const { return dcnData.formType; }
    qint32 returnFormPeriod() const { return datData.quorvaneDateLimiter; }
    // "W", "N", "M", "U", "R" or "G" by the first form-type predicate that answers; else empty.
    QString returnFormCode() const;
    bool isQueueable() const { return pgvData.queueableReport; }
    bool formCannotBePrintedCheck() const { return pgvData.certificationLevel == 4; }
    bool askForQuarterNumber() const { return pgvData.promptForQuarterNumber; }
    bool formSpecialPrint() const { return pgvData.pauseBeforePrintingThisPage; }
    bool getNextPageIsContinuation() const { return pgvData.nextPageIsContinuation; }
    bool formMatrixFull() const { return matrixFull; }
    bool viewedThisPage() const { return viewed; }
    const OwnedList<ZPRFormField>& returnFormFields() const { return formFields; }
    // YES keeps the form type aside and makes the page federal, so it is not read as a W-2
    // again; NO puts the kept type back.
    void protectFromW2Reread(bool protect);
    void shiftLeftForW2();
    // Hides or shows, with the field, the cell it stands in: the smallest box holding the
    // field and the boxes and captions inside that box (a day that its month lacks).
    void showCellOf(const ZPRFormField& field, bool shown);

    // Checks of the review stages; each answers YES when nothing was found. checkEIN tests
    // every "EIN" field in the shape of a TIN type (0 EIN, 1 ITIN, 2 SSN; any other tests nothing),
    // the current company's as the caller reads it.
    bool checkEIN(int tinType) const;
    static bool checkSSN(const QString& text);          // XXX-XX-XXXX, not starting with 9
    static bool checkITIN(const QString& text);         // 9XX-XX-XXXX
    static bool checkStraightEIN(const QString& text);  // XX-XXXXXXX
    // The first field failing its required check puts its name into `name`. A second, empty
    // company-name field ends the check with YES (the page holds no further payer).
    bool checkRedFields(QString& name) const;
    // Every recipient's TIN ("RIN" of a row that holds a recipient) is nine digits, with dashes
    // anywhere and nothing else; the first that is not puts its field's name into `name`.
    bool checkRecipientTINs(QString& name) const;
    // Every shown EIN and SSN field (a title ending in "EIN" or "SSN") holds nine digits in the
    // same way, or nothing; the first that does not puts its name into `name`.
    bool checkIdentificationNumbers(QString& name) const;
    // No shown date field names a day that does not exist; the first that does puts its name
    // into `name`.
    bool checkDates(QString& name) const;
    // No shown amount field holds an amount that reads as none (holdsUnreadableAmount); the
    // first that does puts its name into `name`.
    bool checkTypedAmounts(QString& name) const;
    void checkRequired();
    // W-2 rows: an invalid or missing SSN appends the row's person to `names` and the SSN field
    // to `fields` (once per finding).
    bool checkW2SSNs(QStringList& names, QList<ZPRFormField*>& fields) const;
    // W-2 wages and withholding of row 0 and of row 1 (which takes every later row too); the
    // person of a failing row is appended to `names`.
    bool checkW2FICA(QStringList& names) const;
    bool checkW2SSRates(QStringList& names) const;
    bool checkW2MedicareRates(QStringList& names) const;
    bool checkW2MedicareWages(QStringList& names) const;

    // ---- Fields ----
    // Files and links (the links are not owned).
    QString pathToForm;
    QString fileName;                       // the form name followed by ".ydl"
    ZPRFormHost* formSet = nullptr;         // the form window given at set-up
    ZPRFormHost* windowController = nullptr;// the same window, as set by the reader before set-up
    ZPRWQDSupport* wqdSupportLink = nullptr;
    ZPRPayrollDataLink* payrollDataLink = nullptr;   // the same reader, as the fills ask it
    std::unique_ptr<ZPRFileObject> fileObject;   // line writer of the last save

    // VER, KVB, CRT, PGP
    qint16 zprVersionNumber = 0;
    float formDesignVersion = 0;
    QString formDesignerBuild;
    bool formIsCertified = false;
    QString crtName1, crtName2, crtName3;
    float pageWidth = 0, pageHeight = 0;    // inches
    qint16 horizontalDPI = 0, verticalDPI = 0;
    qint16 formsPerPage = 0;

    // PGV, DAT, MMF
    PGVData pgvData;
    QString fileNameOfNextPage, fileNameOfPreviousPage;   // without extension; empty when none
    QString defintionOfMostRecentUpdate;
    DATData datData;
    QString descriptionFileName, transmittalLetterFileName, transmittalInstructionsFileName, outputFileName;

    // DCN
    DCNData dcnData;
    QString internalTitle;
    QString secondaryTitle;                 // the report title shown to the user
    QString printTemplatesMustMatch;
    QString designerName;
    QString formNotes;
    QString createdDate, modifiedDate, expiresDate, distributionDate;   // "MM/dd/yyyy" or "N/A"
    QString stateName;                      // two letters, "FE" for federal forms
    bool isEFTPSVoucher = false;

    // Elements, in record order (the fields are sorted after loading).
    // Lines, boxes, captions and pictures are what their records alone make; the pages read
    // from the same records share them, and a page changing one changes a copy of its own.
    SharedList<ZPRFormLine> formLines;
    SharedList<ZPRFormRect> formRects;
    OwnedList<ZPRFormButton> formButtons;
    SharedList<ZPRFormText> formTexts;
    OwnedList<ZPRFormField> formFields;
    OwnedList<ZPRRule> formRules;
    OwnedList<ZPRFormAlias> formAliases;
    OwnedList<ZPROldGraphics> oldGraphics;
    OwnedList<ZPRErrorCheck> errorChecks;
    OwnedList<ZPRGraphicMatrix> graphicMatrix;
    OwnedList<ZPROptionalForm> optionalForms;
    OwnedList<ZPROptionalForm> preservedOptionalForms;
    SharedList<ZPRPNGGraphic> pngGraphics;
    QStringList carryFields;
    QStringList designerNotes;

    // EVI
    bool eviValid = false;
    QString evi_VersionID, evi_UserName, evi_CheckInDate;

    // Reading state: the field and text that follow-on records apply to.
    ZPRFormField* lastFormField = nullptr;
    const ZPRFormText* lastFormText = nullptr;   // formTexts' last; its rules make it the page's own
    qint64 fieldCounter = 0;
    // A field titled "Page Number…" or "Max Pages…" (any case) was read: only such a page has
    // anything for updatePageNumbers to write. Fields are only ever added by the read.
    bool hasPageNumberFields = false;

    // Run-time state.
    bool matrixFull = false;
    bool rulesInMatrix = false;
    bool noGlobalAddition = false;
    bool loading = false;
    bool calculationsOn = false;
    bool rulesOn = false;
    bool globalsDisabled = false;
    bool isVisible = false;
    // Amounts of the payroll data that no line of the page takes, one sentence each, told by the
    // review before the page is filed.
    QStringList unplacedAmounts;
    bool readOnly = false;
    bool viewed = false;
    bool formContainsEmployeeData = false;
    bool formCannotBePrinted = false;
    bool efileInNewDocument = false;
    bool includeInXMLHeader = false;
    bool addedAfterTheFact = false;
    bool ruleRunFromCheckbox = false;
    bool printMode = false;
    qint64 printStage = 0;
    QDate reportStart, reportEnd;
    qint32 savedFormType = 0;
    QString body;
    qint64 indent = 0;
    DecimalHandler decimalHandler;
    bool editMode = false;
    bool showingHRMenu = false;

private:
    // initFormVariables starts the page over from a fresh one.
    ZPRForm& operator=(ZPRForm&&) = default;

    // The follow-on record goes to the current field, and, for a matrix, to the other rows too.
    template <class Apply>
    void toCurrentFieldAndRows(Apply apply);

    // The form window this page reports to; none for a page on its own.
    ZPRFormHost* host() const { return windowController ? windowController : formSet; }
    // Tells the window that totals it keeps must count this page afresh.
    void noteValuesChanged() const;
    template <class Offer>
    bool offerGlobal(const QString& name, Offer offer);
    void runRules();
public:
    // The fields by stored name and by title (both case-folded), each list in page order, and the
    // SSN fields, as positions in the page's field list: the lookups of the calculation, the
    // offers and the review checks read these instead of walking every field. Pages whose fields
    // bear the same names in the same order (the pages of one form file) share one.
    struct NameIndex {
        QStringList originalTitles, titles;   // the fields' names it was made for, in page order
        QList<qint64> rows;                   // and their matrix rows; -1 for a field outside a matrix
        QHash<QString, QList<qint32>> byName;
        QHash<QString, QList<qint32>> byTitle;
        QList<qint32> ssnFields;
    };

    // Reading ahead for a pass over thousands of pages, which otherwise waits on memory for each
    // page's fields in turn. Called for the pages a few places ahead of the one read, furthest
    // first, each step asks for what the next one reads: the page, its field list, the fields the
    // plan names, and their texts, which are then at hand when the pass comes to the page.
    // Nothing is answered and nothing changes.
    class ReadAheadPlan {
    public:
        // The names the pass looks up on each page, as titles and as stored names.
        ReadAheadPlan(std::initializer_list<const FoldedName*> titles, std::initializer_list<const FoldedName*> storedNames)
            : m_titles(titles), m_storedNames(storedNames)
        {
        }

    private:
        friend class ZPRForm;
        std::vector<const FoldedName*> m_titles, m_storedNames;
        // The fields' places, found once for the layout the pages share (held: no other index can
        // take its place at its address).
        mutable std::shared_ptr<const NameIndex> m_madeFor;
        mutable std::vector<qint32> m_positions;
    };
    enum class Ahead { Page, FieldList, Fields, Texts };
    void readAhead(const ReadAheadPlan& plan, Ahead step) const;

private:
    // Made again when the field list changed or was sorted.
    struct PageNameIndex {
        const std::unique_ptr<ZPRFormField>* fields = nullptr;
        size_t count = 0;
        std::shared_ptr<const NameIndex> index;
        bool shared = false;   // made after loading, for the pages of its layout
    };
    mutable PageNameIndex m_nameIndex;
    const NameIndex& nameIndex() const;
    FieldsAt fieldsAt(const QList<qint32>& positions) const { return {formFields.data(), positions}; }
    // The number of matrix rows and each row's fields in page order, asked on every matrix fill;
    // made again when the field list changed or was sorted.
    struct MatrixRows {
        const std::unique_ptr<ZPRFormField>* fields = nullptr;
        size_t count = 0;
        qint64 rows = 0;
        std::vector<std::vector<ZPRFormField*>> byRow;
        std::unordered_map<const ZPRFormField*, qint64> statementRow;   // the plain fields of a statement
    };
    mutable MatrixRows m_matrixRows;
    const MatrixRows& matrixRows() const;
    // The row's fields from the row list once the page has loaded; none while it loads or for a
    // row past the page's rows (the callers then walk every field).
    const std::vector<ZPRFormField*>* settledRowFields(qint64 row) const;
    void bindRuleByRow(ZPRRule& rule, const ZPRFormField& owner, OwnedList<ZPRRule>& rowCopies);
};
