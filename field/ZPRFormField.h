#pragma once
// One field of a page. It holds its definition (the FLD record and its follow-on records), its
// value, always a text, and the model side of the controls that show it (FieldControls.h). A
// matrix field is one object per row; the row-0 object heads the matrix.
//
// The class is spread over files by concern: ZPRFormField.cpp (set-up, queries, follow-on
// records), ZPRFormField_load.cpp (the FLD record in both directions), ZPRFormField_values.cpp
// (setting, formatting, validating and reading values), ZPRFormField_editing.cpp (typing, check
// boxes, option pickers, required colours), ZPRFormField_fill.cpp (payroll data, archives, dates,
// the e-file element), ZPRFormField_calc.cpp (the calculated kinds).
#include "field/ContentObject.h"
#include "field/DecimalHandler.h"
#include "field/FieldControls.h"
#include "field/FieldDefinition.h"
#include "field/FieldEditMode.h"
#include "field/FieldKinds.h"
#include "field/FieldNumberFormatter.h"
#include "field/HeapOptional.h"
#include "field/Spacing.h"
#include "field/ZPRRect.h"
#include "field/ZPRInterviewQuestion.h"
#include "field/ZPROptionPicker.h"
#include "form/FormRecords.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class ZPRFileObject;
class FieldPage;
class ZPRFormHost;
class ZPROptionalForm;
class ZPRRule;

class ZPRFormField {
public:
    ZPRFormField();
    ~ZPRFormField();
    ZPRFormField(const ZPRFormField&) = delete;
    ZPRFormField& operator=(const ZPRFormField&) = delete;
    // A large set has fields by the hundred thousand: they live in large shared blocks, so that
    // opening touches few pages and closing frees few blocks (ZPRFormField_blocks.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* field, std::size_t size) noexcept;
    // The bytes of those blocks, for the benchmarks (the allocator's own figures leave them out).
    static std::size_t blockBytes();

    // ---- Definition (ZPRFormField_load.cpp) ----
    // Reads one FLD record (missing columns read as empty) and builds the control states.
    // `matrixCount` is this object's row (0 for a plain field), `firstMatrix` the row-0 object of a
    // matrix (itself for row 0), none for a plain field.
    void load(const FormRecord& record, float pageHeight, FieldPage* parentForm, qint64 matrixCount,
              ZPRFormField* firstMatrix, qint64 withFieldCounter);
    // The FLD line and the follow-on lines, its rules out of the page's rule list. The columns are
    // written as they were read, and a matrix is written once, by its row-0 object, so that a saved
    // page reads back as the same form.
    void save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& withRules) const;

    static bool lockFieldAutomatically(const QString& name);
    static bool unlockField(const QString& name, bool is1099);
    // The frame raised, when lower, to the height of a line of text in the field's font.
    QRectF validateFieldHeight() const;

    // Follow-on records (ZPRFormField.cpp).
    void addAssociatedFields(const FormRecord& record, const QString& ofType);
    void saveAssociatedFields(ZPRFileObject& file) const;
    void loadSpacing(const FormRecord& record);
    void copySpacing(const ZPRFormField& other);
    void saveSpacing(ZPRFileObject& file) const;
    void addFieldHelp(const FormRecord& record);
    void saveFieldHelp(ZPRFileObject& file) const;
    void loadLongFieldHelp(const FormRecord& record);
    void saveLongFieldHelp(ZPRFileObject& file) const;
    void addInterviewQuestion(const FormRecord& record);
    // Every row of a matrix shares its definition: the page gives the record to row 0 only.
    void handleFAI(const FormRecord& record);
    void saveFAI(ZPRFileObject& file) const;
    void handleOPL(const FormRecord& record);
    // Resolves associatedFieldNames against the page's fields (in page order): a matrix field takes
    // the fields of its own row and plain fields; a plain field every row of a matrix column and at
    // most one plain field per name.
    void expandAssociatedFields(const std::vector<std::unique_ptr<ZPRFormField>>& fields);
    // Design mode: moves the frames (the box's too); the stored rectangle stays.
    void moveField(double dx, double dy);
    // Edit mode shows the field's box in place of its controls (the form window swaps them).
    void setEditMode(bool on);
    bool isSelected() const { return fieldInEditMode.made() && fieldInEditMode->selected; }
    void setSelected(bool on);
    // 1 up, 2 down, 3 right, 4 left: one point in the page's y-up coordinates.
    void handleArrowKeyInEdit(int code);
    // The box says "<counter> (<title>)" again and is drawn again.
    void refreshEditModeContents();

    // ---- Queries (ZPRFormField.cpp) ----
    double returnLocationX() const { return frameRect.x(); }
    double returnLocationY() const { return frameRect.y() + frameRect.height(); }
    ZPRRect returnFieldRect() const;
    QRectF getFrameRect() const { return frameRect; }
    bool isMatrix() const { return rowCount > 1; }
    qint64 getRowCount() const { return rowCount; }
    qint64 returnMatrixIndex() const { return matrixIndex; }
    bool isChildOfField(const ZPRFormField* field) const { return field && field == mainMatrix; }
    bool isSSNField() const;
    bool isTextField() const;
    bool fieldIsTextOnly() const { return !fieldControl && !optionPicker; }
    bool isChecked() const;
    bool fieldIsCalled(const QString& name) const;
    bool nameMatchesPartial(const QString& name, qint64 length) const;
    bool fieldIsEmpty() const;
    bool fieldCanBeActive() const;
    qint32 returnFieldType() const { return fieldType; }
    qint32 returnAllow() const { return allow(); }
    void setNextRealField(ZPRFormField* field) { nextRealField = field; }
    void setNextTabField(ZPRFormField* field) { nextTabField = field; }
    void setUpperCase(bool value) { upperCase = value; }
    void setWindowController(ZPRFormHost* value) { windowController = value; }
    void setOptionalForm(ZPROptionalForm* trigger) { rareParts().optionalForms.append(trigger); }

    // Presentation state kept on the model (the window shows it).
    // The family at the size in points (a painter unit each), Arial when the family exists nowhere.
    static QFont fieldFont(const QString& family, double size);
    // The height of one line of the text in the font (QFontMetricsF), kept once measured.
    static double textHeight(const QFont& font, const QString& text);
    static bool darkMode();
    QColor returnClearOrWhite() const;
    // The font of the text control: Arial at the largest size up to fontSize at which "0.00"
    // is lower than the control, plus one.
    void calcFontSizeToFitRect();
    void changeControlSetting(bool on);
    void hideField();
    void showField();
    bool isHidden() const { return hidden; }
    void markAsReadOnly();
    void markAsReadWrite();
    void markAsReadWriteFromMenu();
    bool fieldActsLikeAMatrix(bool globalsAreSignificant) const;
    void forceControlUpdate() { controlsChanged(); }
    void highlightField();

    // ---- Values (ZPRFormField_values.cpp) ----
    // The central setter: formats the text (unless told not to), shows it, checks it and tells
    // the page what depends on it.
    void setContents(const QString& text, bool ignoreFormatting);
    // The setter of validateContents: no second validation, no optional-form triggers.
    void setContentsNoLooping(const QString& text, bool ignoreFormatting);
    void setContentsAsDate(const QDateTime& date, bool ignoreFormatting);
    void setContentsNoMathChange(const QString& text, bool ignoreFormatting);
    // A dollar or multi-place field with dropCents keeps only whole units.
    platform::Decimal applyCentsRules(const platform::Decimal& value) const;

    QString returnContents() const;
    // The text returnContents() answers, where the field holds it as text (not a check box or an
    // option picker, whose value is made on asking): a set-wide pass reads it without a copy.
    const QString* heldContents() const;
    QString returnContentsIgnoreControlsAndOptionPickers() const;
    // "(12.00)" reads as -12, like the "-12.00" it stands for.
    double doubleValue() const;
    platform::Decimal decimalValue() const;
    std::optional<QDateTime> returnContentsAsDate() const;

    QString formatContents(const QString& text) const;
    QString checkNumbers(const QString& text) const;
    // The one length check: cut to maximumCharacters, where 0 and any negative mean unlimited.
    QString checkMaximumLength(const QString& text) const;
    void validateContents();
    void validateFieldSize();
    // While one is alive, validateFieldSize keeps the widths it measured: a pass over the fields of
    // thousands of pages lays out the same few texts in the same font again and again. Kept only
    // for the pass, so no change of the fonts installed can outlive it.
    class MeasuredWidths {
    public:
        MeasuredWidths();
        ~MeasuredWidths();
        MeasuredWidths(const MeasuredWidths&) = delete;
        MeasuredWidths& operator=(const MeasuredWidths&) = delete;
    };
    // The size pass over the fields of thousands of pages waits on memory for each field in turn;
    // the page asks a few fields ahead for what validateFieldSize reads: first the field's text
    // state and definition, then, once those are at hand, the text and the font's name and size.
    // Nothing is answered and nothing changes.
    void readAheadForSize() const;
    void readAheadTextForSize() const;

    // ---- Editing (ZPRFormField_editing.cpp) ----
    void controlTextDidBeginEditing();
    // The text control now holds `typed`: length limit, then the entry filter of the value kind.
    void controlTextDidChange(const QString& typed);
    void controlTextDidEndEditing();
    void textDidChange();
    // The user clicked the check box, which now holds `state`.
    void checkBoxClicked(int state);
    void fieldControlChanged();
    void optionPickerChanged();
    void checkRequired();
    // YES when the field passes the required check of the review stages; else the name to report.
    bool checkRedField(QString& name) const;
    // A date field whose text names a day that does not exist: a formatting error, shown in the
    // required colour and stopping the review.
    bool holdsImpossibleDate() const;
    // An amount field whose text holds a letter, or a notation read as no amount ("12,50",
    // "1.234,56", "12.5.0"): typed so, it is kept as typed (never read as the number its digits
    // would make), shown in the required colour, stops the review, the printing and the archive.
    bool holdsUnreadableAmount() const;
    // What an identification field holds, by its name: an EIN ("...EIN") or an SSN ("...SSN").
    enum class Identification { None, EIN, SSN };
    Identification identification() const;
    // Nine digits typed into an identification field, dashed in its shape ("93-4827150",
    // "123-45-6789"); any other text as it is.
    QString identificationShape(const QString& text) const;
    bool matrixBeyondScope() const;

    // Global variables, field side.
    bool passGlobalAddedVariable(const QString& value, const QString& nameToCheck);
    bool passGlobalVariable(const QString& value, const QString& nameToCheck);
    // A set-wide sum that keeps the total it works out itself: it takes no offered value.
    bool keepsOwnTotal() const;
    void globalVariableChangedReSummarize() { handleGlobalAddition(); }
    void handleGlobalAddition();

    // ---- Filling (ZPRFormField_fill.cpp) ----
    void fillFromWQD(qint32 contentType, const ContentObject& contentObject, qint64 offsetLength);
    void fillFromWQDClone(qint32 contentType, const ContentObject& contentObject, qint64 offsetLength);
    void fillFromArchive(const QString& text, bool ignoreFormatting);
    QString manuallyFormatDate(const QDateTime& date) const;
    // The e-file element of this field; rowOffset is the matrix rows of earlier pages.
    QString encodeContentsAsXML(qint64 rowOffset, qint64 pageNum, bool globalsAreSignificant) const;

    // ---- Calculated kinds (ZPRFormField_calc.cpp) ----
    // The field's part of the page's post-load step: its inputs, the all-pages decision, its value.
    void handlePostFormLoad(const std::vector<std::unique_ptr<ZPRFormField>>& fields);
    // A global add field becomes a sum over the whole set when an input is a matrix field or for
    // the page totals the set sums; otherwise it stays an ordinary global variable.
    void checkGlobalSum();
    // One calculation by the field type; the kinds below, other types calculate nothing.
    void calculate();
    void calculateAdd();
    void calculateSubtract();
    void calculateMultiply();
    void calculateDivide();
    void calculateChecksum();
    // Spreads the field's text over its boxes, one character each (also after every set).
    void handleSeparated();
    void handleCombined();
    platform::Decimal returnOptionPickerAsNSDecimal() const;
    // An add field's share of a set-wide sum: its contents read as a decimal; 0 for other types.
    platform::Decimal returnGlobalAdd() const;
    // After an import a droppable field keeps its value as a plain field and its rules rest;
    // restoring brings back its type and rules.
    void dropOwnCalculations(const std::vector<std::unique_ptr<ZPRRule>>& rules);
    void restoreOwnCalculations(const std::vector<std::unique_ptr<ZPRRule>>& rules);
    void checkOptionalForms();

    // ---- The definition (FieldDefinition.h), shared with every field read from the same record ----
    const FieldDefinition& definition() const { return *m_def; }
    // The definition for changing it after the load (design mode, tests): a field that shares its
    // definition takes a copy of its own first, so no other page or row changes with it.
    FieldDefinition& ownDefinition();

    const QString& formatting() const { return m_def->formatting; }
    const QString& staticText() const { return m_def->staticText; }
    const QString& fieldID() const { return m_def->fieldID; }
    const QString& pimID() const { return m_def->pimID; }
    const QString& linkDescription() const { return m_def->linkDescription; }
    const QString& placeHolderText() const { return m_def->placeHolderText; }
    const QString& printMasking() const { return m_def->printMasking; }
    const QString& wqdTag() const { return m_def->wqdTag; }
    const QString& wqdColumn() const { return m_def->wqdColumn; }
    const QString& fontName() const { return m_def->fontName; }
    // SHP, HLP and INT belong to row 0 of a matrix.
    const QString& fieldHelp() const { return matrixIndex > 0 ? emptyText() : m_def->fieldHelp; }
    const QString& longFieldHelp() const { return matrixIndex > 0 ? emptyText() : m_def->longFieldHelp; }
    const QList<ZPRInterviewQuestion>& interviewQuestions() const;
    const QList<qint32>& attachedItem_Types() const { return m_def->attachedItem_Types; }
    const QList<qint32>& attachedItem_FieldIDs() const { return m_def->attachedItem_FieldIDs; }
    const QFont& font() const { return m_def->font; }
    const std::optional<FieldNumberFormatter>& numberFormatter() const { return m_def->numberFormatter; }
    const DecimalHandler& decimalHandler() const { return m_def->decimalHandler; }
    qint32 allow() const { return m_def->allow; }
    qint32 originalFieldType() const { return m_def->originalFieldType; }
    qint64 precision() const { return m_def->precision; }
    qint64 maximumCharacters() const { return m_def->maximumCharacters; }
    qint64 maximumCharactersStored() const { return m_def->maximumCharactersStored; }
    qint32 roundingOption() const { return m_def->roundingOption; }
    bool manuallyFormatDateFlag() const { return m_def->manuallyFormatDateFlag; }
    bool dropCents() const { return m_def->dropCents; }
    bool suppressDecimals() const { return m_def->suppressDecimals; }
    bool ifNegativeUseParenthesis() const { return m_def->ifNegativeUseParenthesis; }
    bool ifNegativeUseAbsoluteValue() const { return m_def->ifNegativeUseAbsoluteValue; }
    bool ifNegativeInsertZero() const { return m_def->ifNegativeInsertZero; }
    bool ifNegativeFlagAsError() const { return m_def->ifNegativeFlagAsError; }
    bool ifBlankInsertZero() const { return m_def->ifBlankInsertZero; }
    bool ifZeroBlankField() const { return m_def->ifZeroBlankField; }
    bool zeroFill() const { return m_def->zeroFill; }
    bool singleCharacter() const { return m_def->singleCharacter; }
    bool keyField() const { return m_def->keyField; }
    qint32 zeroFillOption() const { return m_def->zeroFillOption; }
    qint32 textBoundary() const { return m_def->textBoundary; }
    qint32 rangeChecking() const { return m_def->rangeChecking; }
    qint32 paymentField() const { return m_def->paymentField; }
    qint32 barcode() const { return m_def->barcode; }
    qint32 checkboxGroupOption() const { return m_def->checkboxGroupOption; }
    qint32 checkboxPrintMode() const { return m_def->checkboxPrintMode; }
    double mathematicalConstant() const { return m_def->mathematicalConstant; }
    qint64 checksumMethodForcedTwoDigit() const { return m_def->checksumMethodForcedTwoDigit; }
    bool separatedFieldIsAlphaNumeric() const { return m_def->separatedFieldIsAlphaNumeric; }
    bool separatedFieldStartsFromLeft() const { return m_def->separatedFieldStartsFromLeft; }
    bool originalDropCalculations() const { return m_def->originalDropCalculations; }
    bool hideOnDisplay() const { return m_def->hideOnDisplay; }
    bool neverDisplay() const { return m_def->neverDisplay; }
    bool hideOnClientPrintout() const { return m_def->hideOnClientPrintout; }
    bool neverPrint() const { return m_def->neverPrint; }
    bool hideOnServerPrintout() const { return m_def->hideOnServerPrintout; }
    bool recalculateOnChange() const { return m_def->recalculateOnChange; }
    bool fillOnPageOneOnly() const { return m_def->fillOnPageOneOnly; }
    bool hiddenEFileField() const { return m_def->hiddenEFileField; }
    bool eraseBackground() const { return m_def->eraseBackground; }
    bool alignFieldToNearestLine() const { return m_def->alignFieldToNearestLine; }
    bool ignoreUpperCaseDocumentSetting() const { return m_def->ignoreUpperCaseDocumentSetting; }
    qint64 left() const { return m_def->left; }
    qint64 right() const { return m_def->right; }
    qint64 fieldHeight() const { return m_def->fieldHeight; }
    qint64 fieldWidth() const { return m_def->fieldWidth; }
    float fieldOffset() const { return m_def->fieldOffset; }
    qint32 justification() const { return m_def->justification; }
    qint64 fontSize() const { return m_def->fontSize; }
    qint64 deprecatedFontType() const { return m_def->deprecatedFontType; }
    bool plainText() const { return m_def->plainText; }
    bool bold() const { return m_def->bold; }
    bool italic() const { return m_def->italic; }
    bool underline() const { return m_def->underline; }
    bool outline() const { return m_def->outline; }
    bool shadow() const { return m_def->shadow; }
    bool condensed() const { return m_def->condensed; }
    bool expanded() const { return m_def->expanded; }
    bool alternatePixelHeight() const { return m_def->alternatePixelHeight; }
    bool alternatePixelHeightAfterFieldCount() const { return m_def->alternatePixelHeightAfterFieldCount; }
    qint64 alternatePixelHeightFieldCount() const { return m_def->alternatePixelHeightFieldCount; }
    qint64 verticalRowOffset() const { return m_def->verticalRowOffset; }
    qint64 columnCount() const { return m_def->columnCount; }
    qint64 horizontalColumnOffset() const { return m_def->horizontalColumnOffset; }

    // ---- Fields: what differs per page ----
    // What every lookup of a value reads comes first, together: the review and the set's sums
    // walk a few fields of each of thousands of pages, and each field then costs one or two
    // cache lines instead of several spread over the object. The controls a field has are
    // each made only for a field that has it (a set holds a field object per row of every page);
    // the text control's text is the last member of its state, next to the optional's flag.
    std::unique_ptr<ZPROptionPicker> optionPicker;
    HeapOptional<CheckBoxState> fieldControl;
    QString contents;
    qint64 matrixIndex = 0;
    qint64 rowCount = 0;
    qint32 fieldType = 0;
    bool notRequired = false, originalNotRequired = false;
    bool globalVariable = false, globalMatrixSum = false;
    std::optional<TextFieldState> textField;

    // The names, as every lookup by name reads them: the definition's texts, shared.
    QString originalTitle;      // as stored, with a matrix "*" and a bracketed mask
    QString title;              // without the trailing "*" and the mask

    // Value state
    bool fieldIsDirty = false;
    bool typedInWindow = false;   // the clerk changed it in the window since the pages were last filled
    bool erasedText = false;
    bool stopProcessing = false;
    bool filledFromArchive = false;
    bool ignoreContentsCompare = false;
    bool upperCase = false;
    bool dropCalculations = false;
    bool userCantChange = false;
    bool checksumWarnUser = false;          // until the user was warned once

    // Showing and editing
    bool hidden = false, hiddenByRule = false, inEditMode = false, readOnly = false;
    bool spacingValid = false;
    bool spacingAdjustment2 = false, spacingAdjustment3 = false, spacingAdjustment4 = false;
    bool kansasFormNeedsTweaking = false;
private:
    // The definition came made from the record's kept one: the follow-on records are in it already.
    bool m_definitionKept = false;
public:
    Spacing spacing;
    qint32 W2ENameLAdjustment = 0;

    // Geometry: row 0's rectangle moved down to the row
    qint64 top = 0, bottom = 0;
    QRectF frameRect;                       // page coordinates, y up

    // Links and controls
    QStringList associatedFieldNames;       // row 0's AFS or CMB names; the rows take them after the load
    QList<ZPRFormField*> associatedFields;
    ZPRFormField* mainMatrix = nullptr;
    FieldPage* parentForm = nullptr;
    ZPRFormHost* windowController = nullptr;
    HeapOptional<BarcodeState> barcodeView;
    qint64 fieldCounter = 0;
    ZPRFormField* nextTabField = nullptr;
    ZPRFormField* nextRealField = nullptr;
    FieldControlObserver* controlObserver = nullptr;   // the form window, while it shows the page
    EditModeBox fieldInEditMode;                       // row 0 only: the design-mode box

private:
    friend class FieldLoader;   // the load's record steps (ZPRFormField_load.cpp)
    std::shared_ptr<FieldDefinition> m_def;
    static const QString& emptyText();
    // The definition the follow-on records of this load add to; none when they are in it already.
    FieldDefinition* definitionBeingRead();

    // What few fields hold, made the first time one is set.
    struct RareParts {
        QString lastFieldValue;     // the text when editing began
        QString lastValidValue;     // the last text the entry filter accepted
        QList<ZPROptionalForm*> optionalForms;   // the triggers that read this field
    };
    std::unique_ptr<RareParts> rare;
    RareParts& rareParts()
    {
        if (!rare)
            rare = std::make_unique<RareParts>();
        return *rare;
    }
    const RareParts& rareOrNone() const
    {
        static const RareParts none;
        return rare ? *rare : none;
    }

    // The text control's text, else contents.
    QString shownText() const;
    // Shows the text in the text control, when there is one.
    void showText(const QString& text);
    void controlsChanged();
    void beep();
    // Sets the box and answers whether that changed it; an exclusive box that becomes checked
    // clears its associated boxes.
    bool setControlState(int state);
    // Asks each optional-form trigger of the field about the text and check state.
    void evaluateTriggers(const QString& text, bool isChecked);
    void tellPageGlobalChanged(const QString& value);
    void setWithoutEcho(const QString& value);
    // A check box of a group of which one box must be checked, and whether one is.
    bool isCheckboxGroup() const;
    bool groupHasCheck() const;
    void makeControls(float pageHeight);
    QStringList columns() const;
    // Steps of a set shared by the setters: format, show, check, spread.
    void storeContents(const QString& text, bool ignoreFormatting);
    void writeFilledDate(qint32 contentType, const ContentObject& contentObject, qint64 offsetLength);
};
