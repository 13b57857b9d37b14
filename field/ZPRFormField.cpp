// A field's set-up, its queries, its follow-on records and the presentation state it keeps for
// the form window.
#include "field/ZPRFormField.h"

#include "base/StringUtilities.h"
#include "field/ZPRRule.h"
#include "form/FormFonts.h"
#include "form/NameCompare.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"
#include "platform/UserDefaults.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>

using RecordColumns::fromFlag;
using RecordColumns::fromInt;
using RecordColumns::toFlag;
using RecordColumns::toInt;
using RecordColumns::toInt16;


// ---- Queries ----

ZPRRect ZPRFormField::returnFieldRect() const { return ZPRRect{left(), right(), top, bottom}; }

bool ZPRFormField::isSSNField() const
{
    return title.startsWith(QLatin1String("SSN"), Qt::CaseInsensitive);
}

bool ZPRFormField::isTextField() const
{
    return !isCheckboxType(fieldType) && fieldType != c_FieldType_OptionPicker;
}

bool ZPRFormField::isChecked() const
{
    if (!isCheckboxType(fieldType))
        return false;
    if (fieldControl)
        return fieldControl->state == 1;
    return contents.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

bool ZPRFormField::fieldIsCalled(const QString& name) const
{
    // Asked for every field of a page per name a page resolves: ASCII names compare in line,
    // from the end, where the names of a page mostly differ.
    if (originalTitle.size() != name.size())
        return false;
    const QChar* a = originalTitle.constData();
    const QChar* b = name.constData();
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = name.size(); i-- > 0;) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return originalTitle.compare(name, Qt::CaseInsensitive) == 0;
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

bool ZPRFormField::nameMatchesPartial(const QString& name, qint64 length) const
{
    if (length < 0 || title.size() < length)
        return false;
    // Read in place: the late fills ask every field of the set.
    return QStringView(title).left(length).compare(name, Qt::CaseInsensitive) == 0;
}

bool ZPRFormField::fieldIsEmpty() const { return shownText().isEmpty(); }

bool ZPRFormField::fieldCanBeActive() const
{
    return textField && !textField->hidden && textField->editable;
}

QString ZPRFormField::shownText() const { return textField ? textField->text : contents; }

void ZPRFormField::showText(const QString& text)
{
    if (textField)
        textField->text = text;
}

void ZPRFormField::controlsChanged()
{
    if (controlObserver)
        controlObserver->fieldControlsChanged(*this);
}

void ZPRFormField::beep()
{
    if (controlObserver)
        controlObserver->beep(*this);
}

void ZPRFormField::highlightField()
{
    if (textField && controlObserver)
        controlObserver->highlightField(*this);
}

// ---- The definition ----

namespace {
// The definition of a field that was never loaded, one per kind of start font (the application's,
// once there is one).
const std::shared_ptr<FieldDefinition>& unloadedDefinition()
{
    static const std::shared_ptr<FieldDefinition> withoutApplication = std::make_shared<FieldDefinition>();
    if (!qGuiApp)
        return withoutApplication;
    static const std::shared_ptr<FieldDefinition> withApplication = [] {
        auto made = std::make_shared<FieldDefinition>();
        made->font = startingFont();
        return made;
    }();
    return withApplication;
}
} // namespace

ZPRFormField::ZPRFormField() : m_def(unloadedDefinition()) {}
ZPRFormField::~ZPRFormField() = default;

FieldDefinition& ZPRFormField::ownDefinition()
{
    if (m_def.use_count() > 1)
        m_def = std::make_shared<FieldDefinition>(*m_def);
    return *m_def;
}

FieldDefinition* ZPRFormField::definitionBeingRead()
{
    if (m_definitionKept)
        return nullptr;
    // A field that was never loaded shares the empty definition, and takes its own first.
    return m_def == unloadedDefinition() ? &ownDefinition() : m_def.get();
}

const QString& ZPRFormField::emptyText()
{
    static const QString none;
    return none;
}

const QList<ZPRInterviewQuestion>& ZPRFormField::interviewQuestions() const
{
    static const QList<ZPRInterviewQuestion> none;
    return matrixIndex > 0 ? none : m_def->interviewQuestions;
}

// ---- Follow-on records ----
// Each adds to the definition while its first page reads it; a field whose definition was kept
// from an earlier page has them already, and takes only its own page's part.

void ZPRFormField::addAssociatedFields(const FormRecord& record, const QString& ofType)
{
    FieldDefinition* const def = definitionBeingRead();
    if (!def)
        return;   // the load took the kept names
    // A separated field that fills from the right takes its boxes in reverse.
    const bool reversed = fieldType == c_FieldType_Separated && !def->separatedFieldStartsFromLeft;
    associatedFieldNames.reserve(associatedFieldNames.size() + record.size() - 1);
    for (qsizetype i = 1; i < record.size(); ++i) {
        if (reversed)
            associatedFieldNames.prepend(record.text(i));
        else
            associatedFieldNames.append(record.text(i));
    }
    if (matrixIndex == 0)
        def->associatedFieldNames = associatedFieldNames;
    def->associatedFieldsAre = ofType;
}

void ZPRFormField::saveAssociatedFields(ZPRFileObject& file) const
{
    file.writeRecord(QStringList{m_def->associatedFieldsAre} + associatedFieldNames);
}

void ZPRFormField::loadSpacing(const FormRecord& record)
{
    spacingValid = true;
    spacing.useCharacterSpacing = toFlag(record[1]);
    spacing.characterSpacingFromLeft = !toFlag(record[2]);
    spacing.pixelsBetweenCharacters = qint16(toInt16(record[3]) + 3);
    spacing.replaceDecimalWithSpacing = toFlag(record[4]);
    spacing.pixelsToReplaceDecimal = toInt16(record[5]);
    spacing.applyDecimalSpacingForAllPunctuation = toFlag(record[6]);
    if (!spacing.useCharacterSpacing) {
        spacing.pixelsBetweenCharacters = 0;
        spacing.characterSpacingFromLeft = justification() == 1;
    }
    if (kansasFormNeedsTweaking && allow() == c_Allow_Dollar && !isMatrix()) {
        if (fieldInEditMode)
            fieldInEditMode.make();   // the box keeps the frame as it loaded
        frameRect.setWidth(frameRect.width() - 12);
        if (textField)
            textField->frame = frameRect;
    }
}

void ZPRFormField::copySpacing(const ZPRFormField& other)
{
    spacing = other.spacing;
    spacingValid = true;
    if (kansasFormNeedsTweaking
        && (fieldIsCalled(QStringLiteral("Total UI Wages*")) || fieldIsCalled(QStringLiteral("Calc Excess Wages*")))) {
        if (fieldInEditMode)
            fieldInEditMode.make();   // the box keeps the frame as it loaded
        frameRect.setWidth(frameRect.width() - 12);
        if (textField)
            textField->frame = frameRect;
    }
}

void ZPRFormField::saveSpacing(ZPRFileObject& file) const
{
    // The spacing column as it was read: the load adds 3 to it, and clears it without spacing.
    const qint64 pixels = spacing.useCharacterSpacing ? spacing.pixelsBetweenCharacters - 3 : 0;
    file.writeRecord({QStringLiteral("SPC"), fromFlag(spacing.useCharacterSpacing),
                      fromFlag(!spacing.characterSpacingFromLeft), fromInt(pixels),
                      fromFlag(spacing.replaceDecimalWithSpacing), fromInt(spacing.pixelsToReplaceDecimal),
                      fromFlag(spacing.applyDecimalSpacingForAllPunctuation)});
}

void ZPRFormField::addFieldHelp(const FormRecord& record)
{
    if (FieldDefinition* const def = definitionBeingRead())
        def->fieldHelp = record.text(1);
    if (textField)
        textField->toolTip = fieldHelp();
}

void ZPRFormField::saveFieldHelp(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("SHP"), fieldHelp()});
}

void ZPRFormField::loadLongFieldHelp(const FormRecord& record)
{
    if (FieldDefinition* const def = definitionBeingRead())
        def->longFieldHelp = StringUtilities::fromBase64String(record.text(1));
}

void ZPRFormField::saveLongFieldHelp(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("HLP"), QString::fromLatin1(longFieldHelp().toLatin1().toBase64())});
}

void ZPRFormField::addInterviewQuestion(const FormRecord& record)
{
    FieldDefinition* const def = definitionBeingRead();
    if (!def)
        return;
    ZPRInterviewQuestion question;
    question.load(record.toStringList());
    def->interviewQuestions.append(question);
}

void ZPRFormField::handleFAI(const FormRecord& record)
{
    FieldDefinition* const def = definitionBeingRead();
    if (!def)
        return;
    for (qsizetype i = 1; i + 1 < record.size(); i += 2) {
        def->attachedItem_Types.append(toInt(record[i]));
        def->attachedItem_FieldIDs.append(toInt(record[i + 1]));
    }
}

void ZPRFormField::saveFAI(ZPRFileObject& file) const
{
    QStringList columns{QStringLiteral("FAI")};
    for (qsizetype i = 0; i < attachedItem_Types().size(); ++i)
        columns << fromInt(attachedItem_Types()[i]) << fromInt(attachedItem_FieldIDs()[i]);
    file.writeRecord(columns);
}

void ZPRFormField::handleOPL(const FormRecord& record)
{
    if (fieldType != c_FieldType_OptionPicker)
        return;
    optionPicker = std::make_unique<ZPROptionPicker>();
    optionPicker->load(record.toStringList(), this);
}

void ZPRFormField::expandAssociatedFields(const std::vector<std::unique_ptr<ZPRFormField>>& fields)
{
    if (associatedFieldNames.isEmpty() && associatedFields.isEmpty())
        return;   // most fields: nothing to resolve and nothing to clear
    associatedFields.clear();
    for (const QString& name : associatedFieldNames) {
        for (const auto& candidate : fields) {
            if (!candidate->fieldIsCalled(name))
                continue;
            if (isMatrix()) {
                if (candidate->matrixIndex == matrixIndex || !candidate->isMatrix())
                    associatedFields.append(candidate.get());
            } else {
                associatedFields.append(candidate.get());
                if (!candidate->isMatrix())
                    break;
            }
        }
    }
}

void ZPRFormField::moveField(double dx, double dy)
{
    frameRect.translate(dx, dy);
    if (textField)
        textField->frame.translate(dx, dy);
    if (fieldControl)
        fieldControl->frame.translate(dx, dy);
    // A box not made yet is made from the moved frame; asking for it here would move it twice.
    if (fieldInEditMode.made())
        fieldInEditMode->frame.translate(dx, dy);
    controlsChanged();
}

void ZPRFormField::setEditMode(bool on)
{
    inEditMode = on;
    controlsChanged();
}

void ZPRFormField::setSelected(bool on)
{
    // A box not made yet is not selected, and no view shows it.
    if (fieldInEditMode && (on || fieldInEditMode.made()))
        fieldInEditMode->setSelected(on, true);
}

void ZPRFormField::handleArrowKeyInEdit(int code)
{
    static const double moves[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    if (code >= 1 && code <= 4)
        moveField(moves[code - 1][0], moves[code - 1][1]);
}

void ZPRFormField::refreshEditModeContents()
{
    if (!fieldInEditMode)
        return;
    // One string, written in place: a page in design mode makes one for each of its fields.
    char counter[24];
    const auto end = std::to_chars(counter, counter + sizeof counter, fieldCounter).ptr;
    const qsizetype digits = qsizetype(end - counter);
    QString text(digits + 3 + title.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < digits; ++i)
        *out++ = QLatin1Char(counter[i]);
    *out++ = QLatin1Char(' ');
    *out++ = QLatin1Char('(');
    out = std::copy(title.cbegin(), title.cend(), out);
    *out = QLatin1Char(')');
    fieldInEditMode->contents = std::move(text);
    if (fieldInEditMode->redisplay)
        fieldInEditMode->redisplay();
}

// ---- Presentation state ----

QFont ZPRFormField::fieldFont(const QString& family, double size)
{
    // Every field of a page asks, mostly for the same few fonts: each answer is kept, as the
    // families found are (FormFonts::installedFamily), and the fields share its font.
    static QHash<QPair<QString, double>, QFont> fonts;
    // Neighbouring fields mostly ask for the font asked last.
    static QString lastFamily;
    static double lastSize = -1;
    static QFont lastFont;
    if (size == lastSize && family == lastFamily)
        return lastFont;
    const QPair<QString, double> key(family, size);
    if (const auto known = fonts.constFind(key); known != fonts.cend()) {
        lastFamily = family;
        lastSize = size;
        lastFont = *known;
        return lastFont;
    }
    QFont font;
    if (auto named = FormFonts::fontNamed(family, size))
        font = *named;
    else
        font = FormFonts::fontNamed(QStringLiteral("Arial"), size).value_or(FormFonts::sansFont(size));
    lastFamily = family;
    lastSize = size;
    lastFont = fonts.insert(key, font).value();
    return lastFont;
}

double ZPRFormField::textHeight(const QFont& font, const QString& text)
{
    // Laying out a text costs far more than finding its font; fields measure a few texts in a
    // few fonts.
    // Fields ask mostly with the font they share from fieldFont(), which compares equal at once.
    static QFont lastFont;
    static QString lastText;
    static double lastHeight = -1;
    if (lastHeight >= 0 && lastText == text && lastFont == font)
        return lastHeight;
    static QHash<QPair<QFont, QString>, double> heights;
    const QPair<QFont, QString> key(font, text);
    lastFont = font;
    lastText = text;
    if (const auto known = heights.constFind(key); known != heights.cend())
        return lastHeight = *known;
    const double height = QFontMetricsF(font).size(Qt::TextSingleLine, text).height();
    heights.insert(key, height);
    return lastHeight = height;
}

bool ZPRFormField::darkMode()
{
    // Every text field of a page asks as it loads; the settings only change when written (the
    // first read of them counts as a change too). Nothing is read while none was.
    static quint64 readAt = ~quint64(0);
    static bool dark = false;
    if (const quint64 now = platform::UserDefaults::changes(); now != readAt) {
        dark = platform::UserDefaults::standard().stringOr(QStringLiteral("AppleInterfaceStyle"), QString())
                   .compare(QLatin1String("Dark"), Qt::CaseInsensitive)
               == 0;
        readAt = now;
    }
    return dark;
}

QColor ZPRFormField::returnClearOrWhite() const
{
    static const QColor white(Qt::white), clear(Qt::transparent);   // asked by every text field as it loads
    return spacingValid && NameCompare::sameName(title, QLatin1String("EIN")) ? white : clear;
}

void ZPRFormField::calcFontSizeToFitRect()
{
    if (!textField)
        return;
    const double height = textField->frame.height();
    // The answer hangs on the font, its size and the height alone; the fields of a page share a
    // few of each, and trying each size makes a font of its own.
    static QHash<QPair<qint64, double>, QList<QPair<QFont, QFont>>> fits;   // font → answer
    // Fields of a page mostly follow one like them: the last answer first.
    static qint64 lastSize = -1;
    static double lastHeight = -1;
    static QFont lastAsked, lastAnswer;
    if (fontSize() == lastSize && height == lastHeight && font() == lastAsked) {
        textField->font = lastAnswer;
        return;
    }
    lastSize = fontSize();
    lastHeight = height;
    lastAsked = font();
    QList<QPair<QFont, QFont>>& kept = fits[{fontSize(), height}];
    for (const auto& [asked, answer] : kept)
        if (asked == font()) {
            textField->font = lastAnswer = answer;
            return;
        }
    // A font taller than the box never fits, so the search starts at the box's height at most: a
    // form's font size of billions would otherwise measure a font per step.
    const qint64 tallest = height > 0 ? qint64(std::min(height, 4096.0)) : 0;
    qint64 size = fontSize();
    if (size > tallest)
        size = std::max<qint64>(tallest, 5);
    for (; size >= 6; --size) {
        QFont sized = font();
        sized.setPixelSize(int(size));
        if (height > textHeight(sized, QStringLiteral("0.00")))
            break;
    }
    textField->font = lastAnswer = fieldFont(QStringLiteral("Arial"), double(size + 1));
    kept.append({font(), textField->font});
}

void ZPRFormField::changeControlSetting(bool on)
{
    if (fieldControl && setControlState(on ? 1 : 0))
        controlsChanged();
}

void ZPRFormField::hideField()
{
    if (fieldControl)
        fieldControl->hidden = true;
    if (optionPicker)
        optionPicker->hidden = true;
    if (textField)
        textField->hidden = true;
    if (barcodeView)
        barcodeView->hidden = true;
    hidden = true;
    controlsChanged();
}

void ZPRFormField::showField()
{
    if (fieldControl)
        fieldControl->hidden = false;
    if (optionPicker)
        optionPicker->hidden = false;
    // A barcode shows in its barcode view; its text control stays hidden.
    if (textField && !isBarcodeAllow(allow()))
        textField->hidden = false;
    if (barcodeView)
        barcodeView->hidden = false;
    hidden = false;
    controlsChanged();
}

void ZPRFormField::markAsReadOnly()
{
    if (fieldControl)
        fieldControl->enabled = false;
    if (textField)
        textField->editable = false;
    if (optionPicker)
        optionPicker->readOnly = true;
    readOnly = true;
    controlsChanged();
}

void ZPRFormField::markAsReadWrite()
{
    if (fieldControl)
        fieldControl->enabled = true;
    if (textField)
        textField->editable = !userCantChange;
    if (optionPicker)
        optionPicker->readOnly = false;
    readOnly = false;
    controlsChanged();
}

void ZPRFormField::markAsReadWriteFromMenu()
{
    markAsReadWrite();
    if (textField)
        textField->editable = true;
    controlsChanged();
}

bool ZPRFormField::fieldActsLikeAMatrix(bool globalsAreSignificant) const
{
    return globalsAreSignificant && !isMatrix() && !globalVariable;
}
