#pragma once
// What a field reads from its FLD record and the follow-on records after it, and what the page
// never changes afterwards: names, masks, formatters, columns, the rectangle of row 0, the font,
// help texts and flags of kind. One definition is made per record and shared by every field read
// from it, on every page a set reads from the same records (and by every row of a matrix); a
// field keeps only what differs per page. A field that must change its definition later takes a
// copy of its own first (ZPRFormField::ownDefinition).
#include "field/DecimalHandler.h"
#include "field/FieldNumberFormatter.h"
#include "field/ZPRInterviewQuestion.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct FieldDefinition {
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
    QString fontName;
    QString rangeVariable1, rangeVariable2, outputID;
    std::optional<QString> dateFormatter;   // the date pattern of a plain date mask

    // Follow-on records. SHP, HLP and INT reach row 0 of a matrix only (ZPRFormField's accessors
    // answer empty for the other rows); FAI reaches every row.
    QString fieldHelp;          // SHP: the tool tip
    QString longFieldHelp;      // HLP
    QString associatedFieldsAre;   // "AFS" or "CMB"
    QStringList associatedFieldNames;   // of row 0, which the field copies as it loads
    QList<ZPRInterviewQuestion> interviewQuestions;
    QList<qint32> attachedItem_Types;
    QList<qint32> attachedItem_FieldIDs;

    // Kinds and formatting
    QFont font;
    std::optional<FieldNumberFormatter> numberFormatter;
    DecimalHandler decimalHandler;
    double mathematicalConstant = 0;
    qint64 precision = 0;
    qint64 maximumCharacters = -1;
    qint64 maximumCharactersStored = -1;
    qint64 checksumMethodForcedTwoDigit = 0;
    qint32 allow = 0;
    qint32 originalFieldType = 0;
    qint32 roundingOption = 0;
    qint32 zeroFillOption = 0, textBoundary = 0, rangeChecking = 0, paymentField = 0, barcode = 0;
    qint32 checkboxGroupOption = 0, checkboxPrintMode = 0;
    qint32 justification = 0;

    // Geometry of row 0 and the matrix
    qint64 top = 0, bottom = 0, left = 0, right = 0;
    qint64 fieldHeight = 0, fieldWidth = 0;
    qint64 fontSize = 0, deprecatedFontType = 0;
    qint64 rowCount = 0, verticalRowOffset = 0, columnCount = 0, horizontalColumnOffset = 0;
    qint64 alternatePixelHeightFieldCount = 0;
    float fieldOffset = 2.0f;

    bool manuallyFormatDateFlag = false;   // dates go through the own date writer (a special mask)
    bool dropCents = false, suppressDecimals = false;
    bool ifNegativeUseParenthesis = false, ifNegativeUseAbsoluteValue = false;
    bool ifNegativeInsertZero = false, ifNegativeFlagAsError = false;
    bool ifBlankInsertZero = false, ifZeroBlankField = false;
    bool zeroFill = false, singleCharacter = false, keyField = false;
    bool checksumWarnUser = false;
    bool separatedFieldIsAlphaNumeric = false, separatedFieldStartsFromLeft = false;
    bool originalDropCalculations = false;
    bool hideOnDisplay = false, neverDisplay = false;
    bool hideOnClientPrintout = false, neverPrint = false;
    bool hideOnServerPrintout = false;
    bool recalculateOnChange = true;
    bool fillOnPageOneOnly = false;
    bool hiddenEFileField = false, eraseBackground = false, alignFieldToNearestLine = false;
    bool ignoreUpperCaseDocumentSetting = false;
    bool plainText = false, bold = false, italic = false, underline = false;
    bool outline = false, shadow = false, condensed = false, expanded = false;
    bool alternatePixelHeight = false, alternatePixelHeightAfterFieldCount = false;

    // The record's values of what a field keeps per page (the page's kind adjusts them).
    bool userCantChange = false, notRequired = false, globalVariable = false;

    // What the names say, for the page's kind to decide on.
    struct Names {
        bool employeeName = false;    // ENameF or ENameL: the page holds employee data
        bool lastName = false;        // the W-2 last name, moved right on the page
        bool unlockOnW2 = false, unlockOn1099 = false;
        bool locked = false;
        bool stateAbbreviation = false, calendarYear = false, companyAddress = false;
    } names;
};
