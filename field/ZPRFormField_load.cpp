// The FLD record of a field in both directions: the load steps that turn its 79 columns into the
// field and its control states, and the writer that turns the field back into the same columns.
#include "field/ZPRFormField.h"

#include "field/DateWriter.h"
#include "field/FieldPage.h"
#include "field/FieldText.h"
#include "field/ZPRRule.h"
#include "form/FormFonts.h"
#include "form/NameCompare.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

using RecordColumns::fromFlag;
using RecordColumns::fromInt;
using RecordColumns::toFlag;
using RecordColumns::toFloat;
using RecordColumns::toInt;

namespace {

constexpr qsizetype kColumns = 79;
constexpr QLatin1String kBarcodeFont("Kestrin39Fine");

bool nameIn(const QString& name, std::initializer_list<std::string_view> names)
{
    for (const std::string_view candidate : names)
        if (NameCompare::sameName(name, QLatin1String(candidate.data(), qsizetype(candidate.size()))))
            return true;
    return false;
}

// Texts that many fields repeat (font names, data tags and columns), and every text of a page
// that a set opens more than once: one kept string serves them all, which spares a string per
// field and column. An open table of hashes beside the strings: a lookup mostly reads one hash.
QString sharedText(QStringView text)
{
    if (text.isEmpty())
        return QString();
    constexpr size_t kSlots = 32768;   // twice the most texts kept, a bound for a session that opens many unlike pages
    constexpr size_t kMostKept = kSlots / 2;
    static std::vector<quint32> hashes(kSlots);   // 0: an empty slot
    static std::vector<QString> texts(kSlots);
    static size_t kept = 0;
    quint32 hash = 2166136261u;   // FNV-1a over the UTF-16 units: the texts are short
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    hash |= 1u;
    size_t slot = hash & (kSlots - 1);
    for (; hashes[slot] != 0; slot = (slot + 1) & (kSlots - 1))
        if (hashes[slot] == hash && texts[slot] == text)
            return texts[slot];
    QString copy = text.toString();
    if (kept < kMostKept) {
        hashes[slot] = hash;
        texts[slot] = copy;
        ++kept;
    }
    return copy;
}

// Without regard to case; every old name is ASCII, so a text of another length or with another
// ASCII letter is told apart without the general comparison.
bool sameAsciiName(QStringView text, QLatin1String name)
{
    if (text.size() != name.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.compare(name, Qt::CaseInsensitive) == 0;
        const char16_t folded = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        const char16_t other = char16_t(uchar(name[i].toLatin1()));
        if (folded != (other >= u'A' && other <= u'Z' ? char16_t(other + 32) : other))
            return false;
    }
    return true;
}

// The font names of older forms, and the families that stand for them.
QString substitutedFontName(QStringView name)
{
    const auto is = [&](QLatin1String old) { return sameAsciiName(name, old); };
    if (is(QLatin1String("Helveltica")))
        return QStringLiteral("Arial");
    if (is(QLatin1String("Courier")))
        return QStringLiteral("Courier New");
    if (is(QLatin1String("Times")))
        return QStringLiteral("Times New Roman");
    return sharedText(name);
}

qint64 truncatedCoordinate(double value) { return qint64(std::trunc(value)); }

// The leading number of the constant column. Nearly every field's is empty or a few digits, whose
// value is the whole number itself (exact in a double up to 15 digits): those skip the parse.
double constantColumn(QStringView text)
{
    if (text.size() <= 15) {
        qint64 whole = 0;
        bool digits = true;
        for (const QChar c : text) {
            digits = c >= u'0' && c <= u'9';
            if (!digits)
                break;
            whole = whole * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return double(whole);
    }
    return FieldText::leadingDouble(text.toString());
}

} // namespace

// The load's record steps and the copy of what they set, for pages read again from their records.
class FieldLoader {
public:
    struct Names;
    struct Kept;
    static Names readRecord(ZPRFormField& field, const FormRecord& columns, bool w2Page, bool page1099);
    static void copyRecordParts(const ZPRFormField& from, ZPRFormField& to);
};

bool ZPRFormField::lockFieldAutomatically(const QString& name)
{
    return nameIn(name, {"EForeignState", "ECountryZip", "ECountry", "ECountryCode", "RecptForeignState",
                         "RecptForeignZip", "RecptCountryCode", "PayerForeignState", "PayerForeignZip",
                         "PayerCountryCode"});
}

bool ZPRFormField::unlockField(const QString& name, bool is1099)
{
    if (is1099)
        return nameIn(name, {"PayerName1", "PayerAddress1", "PayerCity", "PayerState", "PayerZip[xxxxx00000]",
                             "PayerPhone", "PayerEIN", "Payer1096EIN", "Payer1096SSN", "RIN", "RecptName1",
                             "RecptAddress1", "RecptCity", "RecptState", "RecptZip[xxxxx00000]"});
    return nameIn(name, {"EIN", "CName", "CAddress1", "CCity", "CState", "CZip[xxxxx00000]", "SSN*", "ENameF*",
                         "ENameL*", "EAddress1*", "ECity*", "EState*", "EZip*[xxxxx00000]"});
}

void ZPRFormField::stripFormatting()
{
    formatting.clear();
    // The title before the first bracket, the mask up to the next one (either kind).
    const auto bracket = [&](qsizetype from) {
        const qsizetype open = title.indexOf(QLatin1Char('['), from), close = title.indexOf(QLatin1Char(']'), from);
        return open < 0 ? close : close < 0 ? open : std::min(open, close);
    };
    const qsizetype first = bracket(0);
    if (first < 0)
        return;
    const qsizetype next = bracket(first + 1);
    const QString mask = title.mid(first + 1, next < 0 ? -1 : next - first - 1);
    title.truncate(first);
    if (title.endsWith(QLatin1Char(' ')))
        title.chop(1);
    formatting = mask;
}

QRectF ZPRFormField::validateFieldHeight() const
{
    QRectF frame = frameRect;
    const double lineHeight = textHeight(font, QStringLiteral("Sample gg"));
    if (frame.height() < lineHeight)
        frame.setHeight(lineHeight);
    return frame;
}

// What a field's names say about it as it loads, worked out with the rest of the record.
struct FieldLoader::Names {
    bool employeeName = false;    // ENameF or ENameL: the page holds employee data
    bool lastName = false;        // the W-2 last name, moved right on the page
    bool unlockOnW2 = false, unlockOn1099 = false;
    bool locked = false;
    bool stateAbbreviation = false, calendarYear = false, companyAddress = false;
};

// A field as its record alone makes it, and its names' answers: every page read again from the
// same records copies these instead of reading the columns.
struct FieldLoader::Kept final : RecordParse {
    ZPRFormField field;
    Names names;
};

// Steps 1-12 and the formatters of 14, all the record alone decides. The names are asked for
// the page kinds given.
FieldLoader::Names FieldLoader::readRecord(ZPRFormField& f, const FormRecord& columns, bool w2Page, bool page1099)
{
    const ZPRFormField* head = f.mainMatrix && f.mainMatrix != &f ? f.mainMatrix : nullptr;
    const qint32 kind = toInt(columns[2]);
    f.decimalHandler = DecimalHandler{kind == c_Allow_Percent || kind == c_Allow_MultiPlaceDecimal ? 10 : 2};

    // 3-7: names.
    Names names;
    f.originalTitle = head && head->originalTitle == columns[1] ? head->originalTitle : sharedText(columns[1]);
    f.title = f.originalTitle.endsWith(QLatin1Char('*')) ? sharedText(QStringView(f.originalTitle).chopped(1)) : f.originalTitle;
    names.employeeName = NameCompare::sameName(f.title, QLatin1String("ENameF")) || NameCompare::sameName(f.title, QLatin1String("ENameL"));
    names.lastName = f.title == QLatin1String("ENameL");
    names.unlockOnW2 = w2Page && ZPRFormField::unlockField(f.originalTitle, false);
    names.unlockOn1099 = page1099 && ZPRFormField::unlockField(f.originalTitle, true);
    f.stripFormatting();
    if (head && head->title == f.title)
        f.title = head->title;

    // 8-12: the columns, with their adjustments.
    f.loadColumns(columns);
    names.locked = ZPRFormField::lockFieldAutomatically(f.title);
    names.stateAbbreviation = NameCompare::sameName(f.title, QLatin1String("State_Abbreviation"));
    names.calendarYear = NameCompare::sameName(f.title, QLatin1String("Calendar Year"));
    names.companyAddress = NameCompare::sameName(f.title, QLatin1String("CAddress1"));
    f.makeFormatters();
    return names;
}

namespace {
// Most of a field's texts are empty, and so are those of the new field they are copied to.
void copyText(QString& to, const QString& from)
{
    if (!(from.isNull() && to.isNull()))
        to = from;
}
} // namespace

// Every member readRecord sets, from a field it read into another.
void FieldLoader::copyRecordParts(const ZPRFormField& from, ZPRFormField& to)
{
    to.decimalHandler = from.decimalHandler;
    copyText(to.originalTitle, from.originalTitle);
    copyText(to.title, from.title);
    copyText(to.formatting, from.formatting);
    to.allow = from.allow;
    to.justification = from.justification;
    to.deprecatedFontType = from.deprecatedFontType;
    to.fontSize = from.fontSize;
    to.hideOnDisplay = from.hideOnDisplay;
    to.neverDisplay = from.neverDisplay;
    to.hideOnClientPrintout = from.hideOnClientPrintout;
    to.neverPrint = from.neverPrint;
    to.hideOnServerPrintout = from.hideOnServerPrintout;
    to.ifBlankInsertZero = from.ifBlankInsertZero;
    to.ifNegativeInsertZero = from.ifNegativeInsertZero;
    to.recalculateOnChange = from.recalculateOnChange;
    to.userCantChange = from.userCantChange;
    to.globalVariable = from.globalVariable;
    to.fillOnPageOneOnly = from.fillOnPageOneOnly;
    to.fieldType = from.fieldType;
    to.originalFieldType = from.originalFieldType;
    to.mathematicalConstant = from.mathematicalConstant;
    to.checkboxGroupOption = from.checkboxGroupOption;
    to.fieldOffset = from.fieldOffset;
    to.top = from.top;
    to.bottom = from.bottom;
    to.left = from.left;
    to.right = from.right;
    to.rowCount = from.rowCount;
    to.verticalRowOffset = from.verticalRowOffset;
    to.columnCount = from.columnCount;
    to.horizontalColumnOffset = from.horizontalColumnOffset;
    to.alternatePixelHeight = from.alternatePixelHeight;
    to.alternatePixelHeightAfterFieldCount = from.alternatePixelHeightAfterFieldCount;
    to.alternatePixelHeightFieldCount = from.alternatePixelHeightFieldCount;
    to.rangeChecking = from.rangeChecking;
    to.notRequired = from.notRequired;
    to.singleCharacter = from.singleCharacter;
    copyText(to.staticText, from.staticText);
    copyText(to.fontName, from.fontName);
    to.fieldHeight = from.fieldHeight;
    to.fieldWidth = from.fieldWidth;
    to.font = from.font;
    to.precision = from.precision;
    to.checkboxPrintMode = from.checkboxPrintMode;
    to.hiddenEFileField = from.hiddenEFileField;
    to.maximumCharacters = from.maximumCharacters;
    to.maximumCharactersStored = from.maximumCharactersStored;
    to.textBoundary = from.textBoundary;
    to.checksumMethodForcedTwoDigit = from.checksumMethodForcedTwoDigit;
    to.checksumWarnUser = from.checksumWarnUser;
    to.ifNegativeUseParenthesis = from.ifNegativeUseParenthesis;
    to.ifNegativeUseAbsoluteValue = from.ifNegativeUseAbsoluteValue;
    to.zeroFill = from.zeroFill;
    to.zeroFillOption = from.zeroFillOption;
    to.separatedFieldIsAlphaNumeric = from.separatedFieldIsAlphaNumeric;
    to.separatedFieldStartsFromLeft = from.separatedFieldStartsFromLeft;
    to.dropCalculations = from.dropCalculations;
    to.originalDropCalculations = from.originalDropCalculations;
    to.plainText = from.plainText;
    to.bold = from.bold;
    to.italic = from.italic;
    to.underline = from.underline;
    to.outline = from.outline;
    to.shadow = from.shadow;
    to.condensed = from.condensed;
    to.expanded = from.expanded;
    copyText(to.pimID, from.pimID);
    copyText(to.linkDescription, from.linkDescription);
    to.dropCents = from.dropCents;
    to.keyField = from.keyField;
    to.roundingOption = from.roundingOption;
    to.ifZeroBlankField = from.ifZeroBlankField;
    to.barcode = from.barcode;
    to.paymentField = from.paymentField;
    to.eraseBackground = from.eraseBackground;
    to.alignFieldToNearestLine = from.alignFieldToNearestLine;
    copyText(to.printMasking, from.printMasking);
    copyText(to.fieldID, from.fieldID);
    copyText(to.placeHolderText, from.placeHolderText);
    to.ignoreUpperCaseDocumentSetting = from.ignoreUpperCaseDocumentSetting;
    to.suppressDecimals = from.suppressDecimals;
    to.ifNegativeFlagAsError = from.ifNegativeFlagAsError;
    copyText(to.wqdTag, from.wqdTag);
    copyText(to.wqdColumn, from.wqdColumn);
    to.numberFormatter = from.numberFormatter;
    to.manuallyFormatDateFlag = from.manuallyFormatDateFlag;
    // The rare texts: a field without them has none made, as a read of empty columns makes none.
    if (from.rare || to.rare) {
        const ZPRFormField::RareParts& source = from.rareOrNone();
        ZPRFormField::RareParts& target = to.rareParts();
        target.rangeVariable1 = source.rangeVariable1;
        target.rangeVariable2 = source.rangeVariable2;
        target.outputID = source.outputID;
        target.dateFormatter = source.dateFormatter;
    }
}

void ZPRFormField::load(const FormRecord& columns, float pageHeight, FieldPage* form, qint64 matrixCount,
                        ZPRFormField* firstMatrix, qint64 withFieldCounter)
{
    parentForm = form;
    // The rows of a matrix read the same record: each row shares the texts of the row-0 object.
    mainMatrix = firstMatrix;

    // 1-2: run-time state, the rounding of the field's amounts, its ordinal on the page.
    spacingValid = spacing.useCharacterSpacing = kansasFormNeedsTweaking = manuallyFormatDateFlag = false;
    globalMatrixSum = ignoreContentsCompare = filledFromArchive = hiddenByRule = false;
    W2ENameLAdjustment = 0;
    fieldHelp.clear();
    longFieldHelp.clear();
    fieldCounter = withFieldCounter;

    // 3-12 and the formatters: a record read again is copied from its first field.
    const bool w2Page = form && form->formIsAW2();
    const bool page1099 = form && form->formIsA1099();
    FieldLoader::Names names;
    if (const auto* kept = columns.keptParse<FieldLoader::Kept>()) {
        FieldLoader::copyRecordParts(kept->field, *this);
        names = kept->names;
    } else if (columns.keepsParses()) {
        auto made = std::make_unique<FieldLoader::Kept>();
        made->names = FieldLoader::readRecord(made->field, columns, true, true);
        FieldLoader::copyRecordParts(made->field, *this);
        names = made->names;
        columns.keepParse(std::move(made));
    } else {
        names = FieldLoader::readRecord(*this, columns, w2Page, page1099);
    }

    // Identity fields of W-2 and 1099 pages stay editable and required.
    if (form && names.employeeName)
        form->setFormContainsEmployeeData(true);
    const bool identityField = page1099 ? names.unlockOn1099 : w2Page && names.unlockOnW2;
    if (w2Page && names.lastName)
        W2ENameLAdjustment = 5;
    if (identityField) {
        userCantChange = false;
        notRequired = false;
    }
    if (names.locked)
        userCantChange = true;
    originalNotRequired = notRequired;

    // 13: links, and the rows of a matrix below row 0.
    nextTabField = nextRealField = nullptr;
    matrixIndex = matrixCount;
    if (matrixIndex > 0) {
        qint64 correction = 0;
        const qint64 every = alternatePixelHeightFieldCount - 1;
        if (alternatePixelHeightAfterFieldCount && alternatePixelHeightFieldCount != 1)
            correction = every != 0 && matrixIndex % every == 0 ? 1 : 0;
        else if (alternatePixelHeight)
            correction = matrixIndex % 2 == 0 ? 1 : 0;
        const qint64 shift = matrixIndex * verticalRowOffset + correction;
        top += shift;
        bottom += shift;
    }

    // 14-15: controls; empty lists and value state.
    makeControls(pageHeight);
    associatedFields.clear();
    associatedFieldNames.clear();
    attachedItem_Types.clear();
    attachedItem_FieldIDs.clear();
    interviewQuestions.clear();
    optionalForms.clear();
    if (rare)
        rare->lastValidValue.clear();
    fieldIsDirty = false;

    // 16-18: drawing corrections of federal, new-hire and Kansas pages; W-2 and 1099 pages keep
    // every shown field editable.
    const bool federal = form && form->federalForm();
    spacingAdjustment2 = federal && names.stateAbbreviation;
    spacingAdjustment3 = federal && names.calendarYear;
    spacingAdjustment4 = !federal && form && form->newHireForm() && names.companyAddress;
    if ((w2Page || page1099) && !hideOnDisplay) {
        userCantChange = false;
        if (fieldControl)
            fieldControl->enabled = true;
        if (textField)
            textField->editable = true;
    }
    if (form && NameCompare::sameName(form->pageStateName(), QLatin1String("KS")))
        kansasFormNeedsTweaking = true;

    // The design-mode box of the field (rows after the first have none).
    fieldInEditMode.reset();
    if (matrixCount == 0) {
        fieldInEditMode.emplace();
        fieldInEditMode->frame = frameRect.adjusted(-5, -5, 5, 5);
        fieldInEditMode->fieldObject = this;
        fieldInEditMode->fieldType = fieldType;
        fieldInEditMode->parentForm = form;
        refreshEditModeContents();
    }
}

void ZPRFormField::loadColumns(const FormRecord& record)
{
    const ZPRFormField* head = mainMatrix && mainMatrix != this ? mainMatrix : nullptr;
    // Every column is read: taken out of the record at once, missing ones empty.
    QStringView c[kColumns];
    record.views(c, kColumns);
    const auto text = [&](qsizetype column, QString ZPRFormField::*member) {
        const QStringView view = c[column];
        return head && head->*member == view ? head->*member : sharedText(view);
    };
    const auto rareText = [&](qsizetype column, QString RareParts::*member) {
        const QStringView view = c[column];
        if (view.isEmpty()) {
            if (rare)
                (*rare).*member = QString();
            return;
        }
        const QString* headText = head && head->rare ? &((*head->rare).*member) : nullptr;
        rareParts().*member = headText && *headText == view ? *headText : sharedText(view);
    };
    allow = toInt(c[2]);
    justification = toInt(c[3]);
    deprecatedFontType = toInt(c[4]);
    fontSize = toInt(c[5]);
    hideOnDisplay = neverDisplay = toFlag(c[6]);
    hideOnClientPrintout = neverPrint = toFlag(c[7]);
    hideOnServerPrintout = toFlag(c[8]);
    ifBlankInsertZero = toFlag(c[9]);
    ifNegativeInsertZero = toFlag(c[10]);
    recalculateOnChange = true;   // whatever column 11 says
    userCantChange = toFlag(c[12]);
    globalVariable = toFlag(c[13]);
    fillOnPageOneOnly = toFlag(c[14]);
    fieldType = originalFieldType = toInt(c[15]);
    mathematicalConstant = constantColumn(c[16]) / 1000.0;
    checkboxGroupOption = toInt(c[17]);

    // The rectangle sits 4 points lower and 2 points further left than its columns, less the
    // field offset that check boxes do without; the justification moves the text's edges.
    fieldOffset = isCheckboxType(fieldType) ? 0.0f : 2.0f;
    top = truncatedCoordinate(toInt(c[18]) - fieldOffset + 4);
    bottom = truncatedCoordinate(toInt(c[19]) - fieldOffset + 4);
    left = truncatedCoordinate(toInt(c[20]) - fieldOffset - 2);
    right = truncatedCoordinate(toInt(c[21]) - fieldOffset - 2);
    if (justification == 1) {
        left -= 2;
    } else if (justification == 2) {
        left += 2;
        right += 4;
    } else if (justification == 3) {
        right += 2;
    }

    rowCount = toInt(c[22]);
    verticalRowOffset = toInt(c[23]);
    columnCount = toInt(c[24]);
    horizontalColumnOffset = toInt(c[25]);
    alternatePixelHeight = toFlag(c[26]);
    alternatePixelHeightAfterFieldCount = toFlag(c[27]);
    alternatePixelHeightFieldCount = toInt(c[28]);
    rangeChecking = toInt(c[29]);
    rareText(30, &RareParts::rangeVariable1);
    rareText(31, &RareParts::rangeVariable2);
    notRequired = toFlag(c[32]);
    singleCharacter = toFlag(c[33]);
    staticText = text(34, &ZPRFormField::staticText);
    fontName = head ? head->fontName : substitutedFontName(c[35]);
    if (NameCompare::sameName(fontName, kBarcodeFont)) {
        top -= 15;
        bottom -= 15;
    }
    fieldHeight = bottom - top;
    fieldWidth = right - left;
    font = fieldFont(fontName, double(fontSize));

    precision = checkboxPrintMode = toInt(c[36]);
    hiddenEFileField = toFlag(c[37]);
    maximumCharacters = toFlag(c[38]) ? toInt(c[39]) : -1;
    if (NameCompare::sameName(originalTitle, QLatin1String("EIN")) && maximumCharacters <= 10)
        maximumCharacters = 11;   // room for the dash of "12-3456789"
    maximumCharactersStored = toFlag(c[40]) ? toInt(c[41]) : -1;
    textBoundary = toInt(c[42]);
    checksumMethodForcedTwoDigit = toInt(c[43]);
    checksumWarnUser = toFlag(c[44]);
    ifNegativeUseParenthesis = toFlag(c[45]);
    ifNegativeUseAbsoluteValue = toFlag(c[46]);
    zeroFill = toFlag(c[47]);
    zeroFillOption = toInt(c[48]);
    separatedFieldIsAlphaNumeric = toFlag(c[49]);
    separatedFieldStartsFromLeft = toFlag(c[50]);
    dropCalculations = originalDropCalculations = toFlag(c[51]);
    bool* styles[] = {&plainText, &bold, &italic, &underline, &outline, &shadow, &condensed, &expanded};
    for (qsizetype i = 0; i < 8; ++i)
        *styles[i] = toFlag(c[52 + i]);
    pimID = text(60, &ZPRFormField::pimID);
    linkDescription = text(61, &ZPRFormField::linkDescription);
    dropCents = toFlag(c[62]);
    keyField = toFlag(c[63]);
    rareText(64, &RareParts::outputID);
    roundingOption = toInt(c[65]);
    ifZeroBlankField = toFlag(c[66]);
    barcode = toInt(c[67]);
    paymentField = toInt(c[68]);
    eraseBackground = toFlag(c[69]);
    alignFieldToNearestLine = toFlag(c[70]);
    printMasking = text(71, &ZPRFormField::printMasking);
    fieldID = text(72, &ZPRFormField::fieldID);
    placeHolderText = text(73, &ZPRFormField::placeHolderText);
    ignoreUpperCaseDocumentSetting = toFlag(c[74]);
    suppressDecimals = toFlag(c[75]);
    ifNegativeFlagAsError = toFlag(c[76]);
    wqdTag = text(77, &ZPRFormField::wqdTag);
    wqdColumn = text(78, &ZPRFormField::wqdColumn);
}

void ZPRFormField::makeFormatters()
{
    numberFormatter = FieldNumberFormatter::forField(allow, precision, ifNegativeUseParenthesis, roundingOption);
    if (rare)
        rare->dateFormatter.reset();
    const bool weird = DateWriter::isWeirdFormatting(formatting);
    if (formatting == QLatin1String("YYYY%q"))
        formatting = QStringLiteral("YYYY");
    if (weird)
        manuallyFormatDateFlag = true;
    else if (isDateAllow(allow) && !formatting.isEmpty())
        rareParts().dateFormatter = DateWriter::formatterPattern(formatting);
}

void ZPRFormField::makeControls(float pageHeight)
{
    optionPicker.reset();
    barcodeView.reset();
    textField.reset();
    fieldControl.reset();

    frameRect = QRectF(double(left + W2ENameLAdjustment), double(pageHeight) - double(top) - double(fieldHeight),
                       double(fieldWidth), double(fieldHeight));
    frameRect = validateFieldHeight();

    if (isCheckboxType(fieldType)) {
        fieldControl.emplace();
        fieldControl->frame = frameRect;
        fieldControl->enabled = !userCantChange;
        return;
    }
    if (fieldType == c_FieldType_OptionPicker)
        return;   // the OPL record that follows makes the picker

    textField.emplace();
    textField->frame = frameRect;
    textField->font = font;
    textField->hidden = hideOnDisplay;
    textField->editable = !userCantChange;
    textField->background = returnClearOrWhite();
    if (darkMode())
        textField->textColor = Qt::black;
    textField->alignment = justification == 2 ? Qt::AlignHCenter : justification == 3 ? Qt::AlignRight : Qt::AlignLeft;
    if (isBarcodeAllow(allow)) {
        textField->editable = false;
        textField->hidden = true;
        barcodeView.emplace();
        barcodeView->frame = frameRect;
        barcodeView->symbology = qint16(barcode);
        barcodeView->orientation = qint16(justification);
        barcodeView->pageHeight = pageHeight;
    }
    if (fieldType == c_FieldType_StaticText)
        setContents(staticText, true);
    else
        calcFontSizeToFitRect();
}

// ---- Writing ----

QStringList ZPRFormField::columns() const
{
    // The rectangle as its columns said: the load's offsets, justification shifts and the lift of
    // barcode-font fields undone. Only row 0 is written, so no row offset is left in it.
    const qint64 offset = qint64(fieldOffset);
    const qint64 lift = NameCompare::sameName(fontName, kBarcodeFont) ? 15 : 0;
    const qint64 leftShift = justification == 1 ? 2 : justification == 2 ? -2 : 0;
    const qint64 rightShift = justification == 2 ? -4 : justification == 3 ? -2 : 0;

    QStringList c;
    c.reserve(kColumns);
    c << QStringLiteral("FLD") << originalTitle << fromInt(allow) << fromInt(justification)
      << fromInt(deprecatedFontType) << fromInt(fontSize) << fromFlag(neverDisplay) << fromFlag(neverPrint)
      << fromFlag(hideOnServerPrintout) << fromFlag(ifBlankInsertZero) << fromFlag(ifNegativeInsertZero)
      << fromFlag(recalculateOnChange) << fromFlag(userCantChange) << fromFlag(globalVariable)
      << fromFlag(fillOnPageOneOnly)
      // The kind and the required flag as read: a dropped calculation or a blanked zero is
      // run-time state, not part of the form.
      << fromInt(originalFieldType)
      << (mathematicalConstant == 0 ? QString() : QString::asprintf("%02f", mathematicalConstant * 1000.0))
      << (checkboxGroupOption == 0 ? QString() : fromInt(checkboxGroupOption))
      << fromInt(top + offset - 4 + lift) << fromInt(bottom + offset - 4 + lift)
      << fromInt(left + offset + 2 + leftShift) << fromInt(right + offset + 2 + rightShift)
      << fromInt(rowCount) << fromInt(verticalRowOffset) << fromInt(columnCount)
      << fromInt(horizontalColumnOffset) << fromFlag(alternatePixelHeight)
      << fromFlag(alternatePixelHeightAfterFieldCount) << fromInt(alternatePixelHeightFieldCount)
      << fromInt(rangeChecking) << rareOrNone().rangeVariable1 << rareOrNone().rangeVariable2 << fromFlag(originalNotRequired)
      << fromFlag(singleCharacter) << staticText << fontName << fromInt(precision) << fromFlag(hiddenEFileField)
      << fromFlag(maximumCharacters != -1) << fromInt(maximumCharacters) << fromFlag(maximumCharactersStored != -1)
      << fromInt(maximumCharactersStored) << fromInt(textBoundary) << fromInt(checksumMethodForcedTwoDigit)
      << (checksumWarnUser ? QStringLiteral("1") : QString()) << fromFlag(ifNegativeUseParenthesis)
      << fromFlag(ifNegativeUseAbsoluteValue) << fromFlag(zeroFill) << fromInt(zeroFillOption)
      << fromFlag(separatedFieldIsAlphaNumeric) << fromFlag(separatedFieldStartsFromLeft)
      << fromFlag(originalDropCalculations);
    for (bool style : {plainText, bold, italic, underline, outline, shadow, condensed, expanded})
        c << fromFlag(style);
    c << pimID << linkDescription << fromFlag(dropCents) << fromFlag(keyField) << rareOrNone().outputID << fromInt(roundingOption)
      << fromFlag(ifZeroBlankField) << fromInt(barcode) << fromInt(paymentField) << fromFlag(eraseBackground)
      << fromFlag(alignFieldToNearestLine) << printMasking << fieldID << placeHolderText
      << fromFlag(ignoreUpperCaseDocumentSetting) << fromFlag(suppressDecimals) << fromFlag(ifNegativeFlagAsError)
      << wqdTag << (toInt(wqdColumn) == 0 ? QStringLiteral("0") : wqdColumn);
    return c;
}

void ZPRFormField::save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& withRules) const
{
    if (matrixIndex > 0)
        return;   // the row-0 object writes the matrix
    file.writeRecord(columns());
    if (!associatedFieldNames.isEmpty())
        saveAssociatedFields(file);
    if (spacingValid)
        saveSpacing(file);
    if (optionPicker)
        optionPicker->save(file);
    if (!fieldHelp.isEmpty())
        saveFieldHelp(file);
    if (!longFieldHelp.isEmpty())
        saveLongFieldHelp(file);
    for (const ZPRInterviewQuestion& question : interviewQuestions)
        question.save(file);
    ZPRRule::saveRuleLine(file, QStringLiteral("RLZ"), withRules, this);
    if (!attachedItem_Types.isEmpty())
        saveFAI(file);
}
