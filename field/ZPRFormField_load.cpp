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

// The load's record steps: the definition as the record alone makes it, kept beside the record
// for every page read again from the same records.
class FieldLoader {
public:
    struct Kept final : RecordParse {
        std::shared_ptr<FieldDefinition> definition;
    };
    // Steps 3-12 and the formatters of 14. The names are asked for every page kind; the page's
    // kind picks the answers it needs.
    static void readRecord(FieldDefinition& d, const FormRecord& columns);
    static void loadColumns(FieldDefinition& d, const FormRecord& record);
    static void makeFormatters(FieldDefinition& d);
    static void stripFormatting(FieldDefinition& d);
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

void FieldLoader::stripFormatting(FieldDefinition& d)
{
    d.formatting.clear();
    QString& title = d.title;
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
    d.formatting = mask;
}

QRectF ZPRFormField::validateFieldHeight() const
{
    QRectF frame = frameRect;
    const double lineHeight = textHeight(font(), QStringLiteral("Sample gg"));
    if (frame.height() < lineHeight)
        frame.setHeight(lineHeight);
    return frame;
}

void FieldLoader::readRecord(FieldDefinition& d, const FormRecord& columns)
{
    const qint32 kind = toInt(columns[2]);
    d.decimalHandler = DecimalHandler{kind == c_Allow_Percent || kind == c_Allow_MultiPlaceDecimal ? 10 : 2};

    // 3-7: names.
    FieldDefinition::Names& names = d.names;
    d.originalTitle = sharedText(columns[1]);
    d.title = d.originalTitle.endsWith(QLatin1Char('*')) ? sharedText(QStringView(d.originalTitle).chopped(1)) : d.originalTitle;
    names.employeeName = NameCompare::sameName(d.title, QLatin1String("ENameF")) || NameCompare::sameName(d.title, QLatin1String("ENameL"));
    names.lastName = d.title == QLatin1String("ENameL");
    names.unlockOnW2 = ZPRFormField::unlockField(d.originalTitle, false);
    names.unlockOn1099 = ZPRFormField::unlockField(d.originalTitle, true);
    stripFormatting(d);

    // 8-12: the columns, with their adjustments.
    loadColumns(d, columns);
    names.locked = ZPRFormField::lockFieldAutomatically(d.title);
    names.stateAbbreviation = NameCompare::sameName(d.title, QLatin1String("State_Abbreviation"));
    names.calendarYear = NameCompare::sameName(d.title, QLatin1String("Calendar Year"));
    names.companyAddress = NameCompare::sameName(d.title, QLatin1String("CAddress1"));
    makeFormatters(d);
}

void ZPRFormField::load(const FormRecord& columns, float pageHeight, FieldPage* form, qint64 matrixCount,
                        ZPRFormField* firstMatrix, qint64 withFieldCounter)
{
    parentForm = form;
    // The rows of a matrix read the same record: each row shares the definition of row 0.
    mainMatrix = firstMatrix;

    // 1-2: run-time state, the field's ordinal on the page.
    spacingValid = spacing.useCharacterSpacing = kansasFormNeedsTweaking = false;
    globalMatrixSum = ignoreContentsCompare = filledFromArchive = hiddenByRule = false;
    W2ENameLAdjustment = 0;
    fieldCounter = withFieldCounter;

    // 3-12 and the formatters: the definition, made once per record.
    if (firstMatrix && firstMatrix != this) {
        m_def = firstMatrix->m_def;
        m_definitionKept = firstMatrix->m_definitionKept;
    } else if (const auto* kept = columns.keptParse<FieldLoader::Kept>()) {
        m_def = kept->definition;
        m_definitionKept = true;
    } else {
        m_def = std::make_shared<FieldDefinition>();
        m_definitionKept = false;
        FieldLoader::readRecord(*m_def, columns);
        if (columns.keepsParses()) {
            auto made = std::make_unique<FieldLoader::Kept>();
            made->definition = m_def;
            columns.keepParse(std::move(made));
        }
    }
    const FieldDefinition& d = *m_def;
    originalTitle = d.originalTitle;
    title = d.title;
    rowCount = d.rowCount;
    fieldType = d.originalFieldType;
    dropCalculations = d.originalDropCalculations;
    globalVariable = d.globalVariable;
    userCantChange = d.userCantChange;
    checksumWarnUser = d.checksumWarnUser;
    notRequired = d.notRequired;
    top = d.top;
    bottom = d.bottom;

    // Identity fields of W-2 and 1099 pages stay editable and required.
    const bool w2Page = form && form->formIsAW2();
    const bool page1099 = form && form->formIsA1099();
    const FieldDefinition::Names& names = d.names;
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
        const qint64 every = d.alternatePixelHeightFieldCount - 1;
        if (d.alternatePixelHeightAfterFieldCount && d.alternatePixelHeightFieldCount != 1)
            correction = every != 0 && matrixIndex % every == 0 ? 1 : 0;
        else if (d.alternatePixelHeight)
            correction = matrixIndex % 2 == 0 ? 1 : 0;
        const qint64 shift = matrixIndex * d.verticalRowOffset + correction;
        top += shift;
        bottom += shift;
    }

    // 14-15: controls; empty lists and value state. The follow-on names of a kept definition
    // are row 0's already.
    makeControls(pageHeight);
    associatedFields.clear();
    if (m_definitionKept && matrixIndex == 0)
        associatedFieldNames = d.associatedFieldNames;
    else
        associatedFieldNames.clear();
    if (rare) {
        rare->optionalForms.clear();
        rare->lastValidValue.clear();
    }
    fieldIsDirty = false;

    // 16-18: drawing corrections of federal, new-hire and Kansas pages; W-2 and 1099 pages keep
    // every shown field editable.
    const bool federal = form && form->federalForm();
    spacingAdjustment2 = federal && names.stateAbbreviation;
    spacingAdjustment3 = federal && names.calendarYear;
    spacingAdjustment4 = !federal && form && form->newHireForm() && names.companyAddress;
    if ((w2Page || page1099) && !d.hideOnDisplay) {
        userCantChange = false;
        if (fieldControl)
            fieldControl->enabled = true;
        if (textField)
            textField->editable = true;
    }
    if (form && NameCompare::sameName(form->pageStateName(), QLatin1String("KS")))
        kansasFormNeedsTweaking = true;

    // The design-mode box of the field (rows after the first have none), made when asked for.
    fieldInEditMode.enable(matrixCount == 0 ? this : nullptr);
}

void FieldLoader::loadColumns(FieldDefinition& d, const FormRecord& record)
{
    // Every column is read: taken out of the record at once, missing ones empty.
    QStringView c[kColumns];
    record.views(c, kColumns);
    d.allow = toInt(c[2]);
    d.justification = toInt(c[3]);
    d.deprecatedFontType = toInt(c[4]);
    d.fontSize = toInt(c[5]);
    d.hideOnDisplay = d.neverDisplay = toFlag(c[6]);
    d.hideOnClientPrintout = d.neverPrint = toFlag(c[7]);
    d.hideOnServerPrintout = toFlag(c[8]);
    d.ifBlankInsertZero = toFlag(c[9]);
    d.ifNegativeInsertZero = toFlag(c[10]);
    d.recalculateOnChange = true;   // whatever column 11 says
    d.userCantChange = toFlag(c[12]);
    d.globalVariable = toFlag(c[13]);
    d.fillOnPageOneOnly = toFlag(c[14]);
    d.originalFieldType = toInt(c[15]);
    d.mathematicalConstant = constantColumn(c[16]) / 1000.0;
    d.checkboxGroupOption = toInt(c[17]);

    // The rectangle sits 4 points lower and 2 points further left than its columns, less the
    // field offset that check boxes do without; the justification moves the text's edges.
    d.fieldOffset = isCheckboxType(d.originalFieldType) ? 0.0f : 2.0f;
    d.top = truncatedCoordinate(toInt(c[18]) - d.fieldOffset + 4);
    d.bottom = truncatedCoordinate(toInt(c[19]) - d.fieldOffset + 4);
    d.left = truncatedCoordinate(toInt(c[20]) - d.fieldOffset - 2);
    d.right = truncatedCoordinate(toInt(c[21]) - d.fieldOffset - 2);
    if (d.justification == 1) {
        d.left -= 2;
    } else if (d.justification == 2) {
        d.left += 2;
        d.right += 4;
    } else if (d.justification == 3) {
        d.right += 2;
    }

    d.rowCount = toInt(c[22]);
    d.verticalRowOffset = toInt(c[23]);
    d.columnCount = toInt(c[24]);
    d.horizontalColumnOffset = toInt(c[25]);
    d.alternatePixelHeight = toFlag(c[26]);
    d.alternatePixelHeightAfterFieldCount = toFlag(c[27]);
    d.alternatePixelHeightFieldCount = toInt(c[28]);
    d.rangeChecking = toInt(c[29]);
    d.rangeVariable1 = sharedText(c[30]);
    d.rangeVariable2 = sharedText(c[31]);
    d.notRequired = toFlag(c[32]);
    d.singleCharacter = toFlag(c[33]);
    d.staticText = sharedText(c[34]);
    d.fontName = substitutedFontName(c[35]);
    if (NameCompare::sameName(d.fontName, kBarcodeFont)) {
        d.top -= 15;
        d.bottom -= 15;
    }
    d.fieldHeight = d.bottom - d.top;
    d.fieldWidth = d.right - d.left;
    d.font = ZPRFormField::fieldFont(d.fontName, double(d.fontSize));

    d.precision = d.checkboxPrintMode = toInt(c[36]);
    d.hiddenEFileField = toFlag(c[37]);
    d.maximumCharacters = toFlag(c[38]) ? toInt(c[39]) : -1;
    if (NameCompare::sameName(d.originalTitle, QLatin1String("EIN")) && d.maximumCharacters <= 10)
        d.maximumCharacters = 11;   // room for the dash of "12-3456789"
    d.maximumCharactersStored = toFlag(c[40]) ? toInt(c[41]) : -1;
    d.textBoundary = toInt(c[42]);
    d.checksumMethodForcedTwoDigit = toInt(c[43]);
    d.checksumWarnUser = toFlag(c[44]);
    d.ifNegativeUseParenthesis = toFlag(c[45]);
    d.ifNegativeUseAbsoluteValue = toFlag(c[46]);
    d.zeroFill = toFlag(c[47]);
    d.zeroFillOption = toInt(c[48]);
    d.separatedFieldIsAlphaNumeric = toFlag(c[49]);
    d.separatedFieldStartsFromLeft = toFlag(c[50]);
    d.originalDropCalculations = toFlag(c[51]);
    bool* styles[] = {&d.plainText, &d.bold, &d.italic, &d.underline, &d.outline, &d.shadow, &d.condensed, &d.expanded};
    for (qsizetype i = 0; i < 8; ++i)
        *styles[i] = toFlag(c[52 + i]);
    d.pimID = sharedText(c[60]);
    d.linkDescription = sharedText(c[61]);
    d.dropCents = toFlag(c[62]);
    d.keyField = toFlag(c[63]);
    d.outputID = sharedText(c[64]);
    d.roundingOption = toInt(c[65]);
    d.ifZeroBlankField = toFlag(c[66]);
    d.barcode = toInt(c[67]);
    d.paymentField = toInt(c[68]);
    d.eraseBackground = toFlag(c[69]);
    d.alignFieldToNearestLine = toFlag(c[70]);
    d.printMasking = sharedText(c[71]);
    d.fieldID = sharedText(c[72]);
    d.placeHolderText = sharedText(c[73]);
    d.ignoreUpperCaseDocumentSetting = toFlag(c[74]);
    d.suppressDecimals = toFlag(c[75]);
    d.ifNegativeFlagAsError = toFlag(c[76]);
    d.wqdTag = sharedText(c[77]);
    d.wqdColumn = sharedText(c[78]);
}

void FieldLoader::makeFormatters(FieldDefinition& d)
{
    d.numberFormatter = FieldNumberFormatter::forField(d.allow, d.precision, d.ifNegativeUseParenthesis, d.roundingOption);
    d.dateFormatter.reset();
    const bool weird = DateWriter::isWeirdFormatting(d.formatting);
    if (d.formatting == QLatin1String("YYYY%q"))
        d.formatting = QStringLiteral("YYYY");
    if (weird)
        d.manuallyFormatDateFlag = true;
    else if (isDateAllow(d.allow) && !d.formatting.isEmpty())
        d.dateFormatter = DateWriter::formatterPattern(d.formatting);
}

void ZPRFormField::makeControls(float pageHeight)
{
    optionPicker.reset();
    barcodeView.reset();
    textField.reset();
    fieldControl.reset();

    const FieldDefinition& d = *m_def;
    frameRect = QRectF(double(d.left + W2ENameLAdjustment), double(pageHeight) - double(top) - double(d.fieldHeight),
                       double(d.fieldWidth), double(d.fieldHeight));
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
    textField->font = d.font;
    textField->hidden = d.hideOnDisplay;
    textField->editable = !userCantChange;
    textField->background = returnClearOrWhite();
    if (darkMode())
        textField->textColor = Qt::black;
    textField->alignment = d.justification == 2 ? Qt::AlignHCenter : d.justification == 3 ? Qt::AlignRight : Qt::AlignLeft;
    if (isBarcodeAllow(d.allow)) {
        textField->editable = false;
        textField->hidden = true;
        barcodeView.emplace();
        barcodeView->frame = frameRect;
        barcodeView->symbology = qint16(d.barcode);
        barcodeView->orientation = qint16(d.justification);
        barcodeView->pageHeight = pageHeight;
    }
    if (fieldType == c_FieldType_StaticText)
        setContents(d.staticText, true);
    else
        calcFontSizeToFitRect();
}

// ---- Writing ----

QStringList ZPRFormField::columns() const
{
    // The rectangle as its columns said: the load's offsets, justification shifts and the lift of
    // barcode-font fields undone. Only row 0 is written, so no row offset is left in it.
    const qint64 offset = qint64(fieldOffset());
    const qint64 lift = NameCompare::sameName(fontName(), kBarcodeFont) ? 15 : 0;
    const qint64 leftShift = justification() == 1 ? 2 : justification() == 2 ? -2 : 0;
    const qint64 rightShift = justification() == 2 ? -4 : justification() == 3 ? -2 : 0;

    QStringList c;
    c.reserve(kColumns);
    c << QStringLiteral("FLD") << originalTitle << fromInt(allow()) << fromInt(justification())
      << fromInt(deprecatedFontType()) << fromInt(fontSize()) << fromFlag(neverDisplay()) << fromFlag(neverPrint())
      << fromFlag(hideOnServerPrintout()) << fromFlag(ifBlankInsertZero()) << fromFlag(ifNegativeInsertZero())
      << fromFlag(recalculateOnChange()) << fromFlag(userCantChange) << fromFlag(globalVariable)
      << fromFlag(fillOnPageOneOnly())
      // The kind and the required flag as read: a dropped calculation or a blanked zero is
      // run-time state, not part of the form.
      << fromInt(originalFieldType())
      << (mathematicalConstant() == 0 ? QString() : QString::asprintf("%02f", mathematicalConstant() * 1000.0))
      << (checkboxGroupOption() == 0 ? QString() : fromInt(checkboxGroupOption()))
      << fromInt(top + offset - 4 + lift) << fromInt(bottom + offset - 4 + lift)
      << fromInt(left() + offset + 2 + leftShift) << fromInt(right() + offset + 2 + rightShift)
      << fromInt(rowCount) << fromInt(verticalRowOffset()) << fromInt(columnCount())
      << fromInt(horizontalColumnOffset()) << fromFlag(alternatePixelHeight())
      << fromFlag(alternatePixelHeightAfterFieldCount()) << fromInt(alternatePixelHeightFieldCount())
      << fromInt(rangeChecking()) << m_def->rangeVariable1 << m_def->rangeVariable2 << fromFlag(originalNotRequired)
      << fromFlag(singleCharacter()) << staticText() << fontName() << fromInt(precision()) << fromFlag(hiddenEFileField())
      << fromFlag(maximumCharacters() != -1) << fromInt(maximumCharacters()) << fromFlag(maximumCharactersStored() != -1)
      << fromInt(maximumCharactersStored()) << fromInt(textBoundary()) << fromInt(checksumMethodForcedTwoDigit())
      << (checksumWarnUser ? QStringLiteral("1") : QString()) << fromFlag(ifNegativeUseParenthesis())
      << fromFlag(ifNegativeUseAbsoluteValue()) << fromFlag(zeroFill()) << fromInt(zeroFillOption())
      << fromFlag(separatedFieldIsAlphaNumeric()) << fromFlag(separatedFieldStartsFromLeft())
      << fromFlag(originalDropCalculations());
    for (bool style : {plainText(), bold(), italic(), underline(), outline(), shadow(), condensed(), expanded()})
        c << fromFlag(style);
    c << pimID() << linkDescription() << fromFlag(dropCents()) << fromFlag(keyField()) << m_def->outputID << fromInt(roundingOption())
      << fromFlag(ifZeroBlankField()) << fromInt(barcode()) << fromInt(paymentField()) << fromFlag(eraseBackground())
      << fromFlag(alignFieldToNearestLine()) << printMasking() << fieldID() << placeHolderText()
      << fromFlag(ignoreUpperCaseDocumentSetting()) << fromFlag(suppressDecimals()) << fromFlag(ifNegativeFlagAsError())
      << wqdTag() << (toInt(wqdColumn()) == 0 ? QStringLiteral("0") : wqdColumn());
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
    if (!fieldHelp().isEmpty())
        saveFieldHelp(file);
    if (!longFieldHelp().isEmpty())
        saveLongFieldHelp(file);
    for (const ZPRInterviewQuestion& question : interviewQuestions())
        question.save(file);
    ZPRRule::saveRuleLine(file, QStringLiteral("RLZ"), withRules, this);
    if (!attachedItem_Types().isEmpty())
        saveFAI(file);
}
