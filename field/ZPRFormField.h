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

    void stripFormatting();
    static bool lockFieldAutomatically(const QString& name);
    static bool unlockField(const QString& name, bool is1099);
    // The frame raised, when lower, to the height of a line of text in the field's font.
    QRectF validateFieldHeight() const;

    // Follow-on records (ZPRFormField.cpp).
    void addAssociatedFields(const FormRecord& record, const QString& ofType);
    void saveAssociatedFields(ZPRFileObject& file) const;
    void loadSpacing(const QStringList& record);
    void copySpacing(const ZPRFormField& other);
    void saveSpacing(ZPRFileObject& file) const;
    void addFieldHelp(const QStringList& record);
    void saveFieldHelp(ZPRFileObject& file) const;
    void loadLongFieldHelp(const QStringList& record);
    void saveLongFieldHelp(ZPRFileObject& file) const;
    void addInterviewQuestion(const QStringList& record);
    void handleFAI(const QStringList& record);
    void saveFAI(ZPRFileObject& file) const;
    void handleOPL(const QStringList& record);
    // Resolves associatedFieldNames against the page's fields (in page order): a matrix field takes
    // the fields of its own row and plain fields; a plain field every row of a matrix column and at
    // most one plain field per name.
    void expandAssociatedFields(const std::vector<std::unique_ptr<ZPRFormField>>& fields);
    // Design mode: moves the frames (the box's too); the stored rectangle stays.
    void moveField(double dx, double dy);
    // Edit mode shows the field's box in place of its controls (the form window swaps them).
    void setEditMode(bool on);
    bool isSelected() const { return fieldInEditMode && fieldInEditMode->selected; }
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
    qint32 returnAllow() const { return allow; }
    void setNextRealField(ZPRFormField* field) { nextRealField = field; }
    void setNextTabField(ZPRFormField* field) { nextTabField = field; }
    void setUpperCase(bool value) { upperCase = value; }
    void setWindowController(ZPRFormHost* value) { windowController = value; }
    void setOptionalForm(ZPROptionalForm* trigger) { optionalForms.append(trigger); }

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

    // ---- Fields ----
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
    qint64 verticalRowOffset = 0, columnCount = 0, horizontalColumnOffset = 0;

    // Names and texts
    QString originalTitle;      // as stored, with a matrix "*" and a bracketed mask
    QString title;              // without the trailing "*" and the mask
    QString formatting;         // the mask
    QString staticText;
    QString fieldID;            // rows of one matrix share it
    QString pimID;
    QString linkDescription;
    QString placeHolderText, printMasking;
    QString wqdTag, wqdColumn;
    QString fieldHelp;          // SHP: the tool tip
    QString longFieldHelp;      // HLP
    QList<ZPRInterviewQuestion> interviewQuestions;
    QList<qint32> attachedItem_Types;
    QList<qint32> attachedItem_FieldIDs;

    // Value state
    bool fieldIsDirty = false;
    bool erasedText = false;
    bool stopProcessing = false;
    bool filledFromArchive = false;
    bool ignoreContentsCompare = false;
    bool upperCase = false;

    // Kinds and formatting
    qint32 allow = 0;
    qint32 originalFieldType = 0;
    qint64 precision = 0;
    qint64 maximumCharacters = -1;
    qint64 maximumCharactersStored = -1;
    qint32 roundingOption = 0;
    std::optional<FieldNumberFormatter> numberFormatter;
    bool manuallyFormatDateFlag = false;   // dates go through the own date writer (a special mask)
    DecimalHandler decimalHandler;
    bool dropCents = false, suppressDecimals = false;
    bool ifNegativeUseParenthesis = false, ifNegativeUseAbsoluteValue = false;
    bool ifNegativeInsertZero = false, ifNegativeFlagAsError = false;
    bool ifBlankInsertZero = false, ifZeroBlankField = false;
    bool zeroFill = false, singleCharacter = false, keyField = false;
    qint32 zeroFillOption = 0, textBoundary = 0, rangeChecking = 0, paymentField = 0, barcode = 0;
    qint32 checkboxGroupOption = 0, checkboxPrintMode = 0;
    double mathematicalConstant = 0;
    qint64 checksumMethodForcedTwoDigit = 0;
    bool checksumWarnUser = false;
    bool separatedFieldIsAlphaNumeric = false, separatedFieldStartsFromLeft = false;
    bool dropCalculations = false, originalDropCalculations = false;
    QStringList associatedFieldNames;
    QList<ZPRFormField*> associatedFields;

    // Showing and editing
    bool hideOnDisplay = false, neverDisplay = false;
    bool hideOnClientPrintout = false, neverPrint = false;
    bool hideOnServerPrintout = false;
    bool recalculateOnChange = true;
    bool userCantChange = false;
    bool fillOnPageOneOnly = false;
    bool hiddenEFileField = false, eraseBackground = false, alignFieldToNearestLine = false;
    bool ignoreUpperCaseDocumentSetting = false;
    bool hidden = false, hiddenByRule = false, inEditMode = false, readOnly = false;

    // Geometry, font and matrix
    qint64 top = 0, bottom = 0, left = 0, right = 0;
    qint64 fieldHeight = 0, fieldWidth = 0;
    float fieldOffset = 2.0f;
    QRectF frameRect;                       // page coordinates, y up
    qint64 W2ENameLAdjustment = 0;
    qint32 justification = 0;
    QString fontName;
    qint64 fontSize = 0, deprecatedFontType = 0;
    QFont font = startingFont();
    bool plainText = false, bold = false, italic = false, underline = false;
    bool outline = false, shadow = false, condensed = false, expanded = false;
    bool alternatePixelHeight = false, alternatePixelHeightAfterFieldCount = false;
    qint64 alternatePixelHeightFieldCount = 0;
    ZPRFormField* mainMatrix = nullptr;
    bool spacingValid = false;
    Spacing spacing;
    bool spacingAdjustment2 = false, spacingAdjustment3 = false, spacingAdjustment4 = false;
    bool kansasFormNeedsTweaking = false;

    // Links and controls
    FieldPage* parentForm = nullptr;
    ZPRFormHost* windowController = nullptr;
    HeapOptional<BarcodeState> barcodeView;
    QList<ZPROptionalForm*> optionalForms;
    qint64 fieldCounter = 0;
    ZPRFormField* nextTabField = nullptr;
    ZPRFormField* nextRealField = nullptr;
    FieldControlObserver* controlObserver = nullptr;   // the form window, while it shows the page
    HeapOptional<EditModeState> fieldInEditMode;       // row 0 only: the design-mode box

private:
    friend class FieldLoader;   // the load's record steps (ZPRFormField_load.cpp)
    // What few fields hold, made the first time one is set.
    struct RareParts {
        QString lastFieldValue;     // the text when editing began
        QString lastValidValue;     // the last text the entry filter accepted
        QString associatedFieldsAre;   // "AFS" or "CMB"
        QString rangeVariable1, rangeVariable2, outputID;
        std::optional<QString> dateFormatter;   // the date pattern of a plain date mask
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
    void loadColumns(const FormRecord& columns);
    void makeFormatters();
    void makeControls(float pageHeight);
    QStringList columns() const;
    // Steps of a set shared by the setters: format, show, check, spread.
    void storeContents(const QString& text, bool ignoreFormatting);
    void writeFilledDate(qint32 contentType, const ContentObject& contentObject, qint64 offsetLength);
};
