#include "form/ZPRFormText.h"

#include "base/StringUtilities.h"
#include "field/ZPRRule.h"
#include "form/FormFonts.h"
#include "form/FormHooks.h"
#include "form/FormattedText.h"
#include "form/PageDrawing.h"
#include "form/RecordColumns.h"
#include "platform/SystemLog.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTextLayout>

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace RecordColumns;

namespace {

// Whole-name substitutions of the forms' font names.
QString substitutedFontName(const QString& name)
{
    static const std::pair<QLatin1String, QLatin1String> substitutions[] = {
        {QLatin1String("Helveltica"), QLatin1String("Arial")},
        {QLatin1String("Courier"), QLatin1String("Courier New")},
        {QLatin1String("Times"), QLatin1String("Times New Roman")},
    };
    for (const auto& [from, to] : substitutions)
        if (name.compare(from, Qt::CaseInsensitive) == 0)
            return to;
    return name;
}

// A drawing font that exists nowhere is reported once per name and drawn in the sans font.
void reportMissingFont(const QString& extendedName, const QString& name)
{
    static QSet<QString> reported;
    const QString key = extendedName + QLatin1Char('\t') + name;
    if (reported.contains(key))
        return;
    reported.insert(key);
    ZPRFormText::installFonts();
    platform::systemLog(QStringLiteral("ruh-roh: '%1' and '%2' returned nil").arg(extendedName, name));
}

// A caption shaped for one font and paint device, its runs laid out once. The copy sheets of a
// layout draw the same captions on every sheet, thousands of sheets a job, and shaping is most of
// a caption's cost: the layouts are kept and drawn again.
struct ShapedRun {
    std::unique_ptr<QTextLayout> layout;
    double advance = 0;   // the run's width, as the font measures it
    double ascent = 0;    // the font's, for a background
    double height = 0;
    double lineAscent = 0;   // the laid-out line's, from its top to its baseline
};
struct ShapedCaption {
    std::vector<ShapedRun> runs;
    double width = 0;    // the runs' widths with bold and italic as styled
    double ascent = 0;   // the caption font's, from the box's top to the baseline
};

// What a caption is shaped from: its runs, its font as the forms set it (family and style name,
// pixel size, weight, slant, underline, stretch) and the paint device's kind and resolution.
struct CaptionKey {
    QString runs;   // each run's style code and text
    QString family, styleName;
    int pixelSize = 0, weight = 0, stretch = 0;
    bool italic = false, underline = false;
    int device = 0, dpiX = 0, dpiY = 0;
    bool operator==(const CaptionKey&) const = default;
};

struct CaptionKeyHash {
    size_t operator()(const CaptionKey& k) const
    {
        return qHashMulti(0, k.runs, k.family, k.styleName, k.pixelSize, k.weight, k.stretch, k.italic, k.underline, k.device, k.dpiX, k.dpiY);
    }
};

CaptionKey captionKey(const QList<FormattedText::Run>& runs, const QFont& font, const QPaintDevice* device)
{
    CaptionKey key{QString(), font.family(), font.styleName(), font.pixelSize(), font.weight(), font.stretch(),
                   font.italic(), font.underline()};
    if (device) {
        key.device = device->devType();
        key.dpiX = device->logicalDpiX();
        key.dpiY = device->logicalDpiY();
    }
    // A plain caption is keyed by its text alone, which is shared, not copied.
    if (runs.size() == 1 && !runs[0].style.bold && !runs[0].style.italic && !runs[0].style.underline)
        key.runs = runs[0].text;
    else
        for (const FormattedText::Run& run : runs) {
            key.runs += QLatin1Char('\x1e');
            key.runs += QLatin1Char(char('0' + (run.style.bold ? 1 : 0) + (run.style.italic ? 2 : 0) + (run.style.underline ? 4 : 0)));
            key.runs += run.text;
        }
    return key;
}

using ShapedCaptions = std::unordered_map<CaptionKey, ShapedCaption, CaptionKeyHash>;

// Kept for the program's life and dropped whenever the fonts change: a layout holds the font it
// was shaped with. Never destroyed, so no layout outlives the application's fonts at exit.
ShapedCaptions& shapedCaptions()
{
    static auto* kept = [] {
        auto* made = new ShapedCaptions;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [made] { made->clear(); });
        return made;
    }();
    return *kept;
}

const ShapedCaption& shapedCaption(const QList<FormattedText::Run>& runs, const QFont& base, QPaintDevice* device)
{
    // Captions differ by the few hundred a layout; a store grown past many layouts' worth starts again.
    constexpr qsizetype kMostKept = 8192;
    ShapedCaptions& kept = shapedCaptions();
    CaptionKey key = captionKey(runs, base, device);
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    if (qsizetype(kept.size()) >= kMostKept)
        kept.clear();
    ShapedCaption caption;
    caption.ascent = QFontMetricsF(base).ascent();
    for (const FormattedText::Run& run : runs) {
        QFont font = base;
        // Fonts are only changed where a run differs, so a plain text keeps its prepared font.
        if (font.bold() != run.style.bold)
            font.setBold(run.style.bold);
        if (font.italic() != run.style.italic)
            font.setItalic(run.style.italic);
        if (font.underline() != run.style.underline)
            font.setUnderline(run.style.underline);
        ShapedRun shaped;
        const QFontMetricsF metrics(font);
        shaped.advance = metrics.horizontalAdvance(run.text);
        shaped.ascent = metrics.ascent();
        shaped.height = metrics.height();
        QFont measured = base;
        measured.setBold(run.style.bold);
        measured.setItalic(run.style.italic);
        caption.width += QFontMetricsF(measured).horizontalAdvance(run.text);
        shaped.layout = std::make_unique<QTextLayout>(run.text, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        shaped.layout->setTextOption(option);
        shaped.layout->setCacheEnabled(true);
        shaped.layout->beginLayout();
        QTextLine line = shaped.layout->createLine();
        if (line.isValid()) {
            // One line holds the whole run, never wrapped.
            line.setLineWidth(std::numeric_limits<float>::max() / 4);
            line.setPosition(QPointF(0, 0));
        }
        shaped.layout->endLayout();
        if (line.isValid())
            shaped.lineAscent = line.ascent();
        caption.runs.push_back(std::move(shaped));
    }
    return kept.emplace(std::move(key), std::move(caption)).first->second;
}

// Draws the runs one after another on one baseline, starting at `origin` (x, baseline).
void drawRuns(QPainter& painter, const ZPRFormText::Attributes& attributes, const ShapedCaption& caption, QPointF origin)
{
    double x = origin.x();
    painter.setPen(attributes.color);
    for (const ShapedRun& run : caption.runs) {
        if (attributes.background.isValid())
            painter.fillRect(QRectF(x, origin.y() - run.ascent, run.advance, run.height), attributes.background);
        run.layout->draw(&painter, QPointF(x, origin.y() - run.lineAscent));
        x += run.advance;
    }
}

} // namespace

void ZPRFormText::load(const QStringList& c, float pageHeight)
{
    fontType = toInt16(c[1]);
    fontSize = recordFontSize = toInt16(c[2]);
    plainText = toFlag(c[3]);
    if (!plainText) {
        bold = toFlag(c[4]);
        italic = toFlag(c[5]);
        underline = toFlag(c[6]);
        outline = toFlag(c[7]);
        shadow = toFlag(c[8]);
        condensed = toFlag(c[9]);
        expanded = toFlag(c[10]);
    }
    justification = toInt(c[11]);
    const bool rightAligned = justification == 3;
    top = qint16(toInt16(c[12]) - 1);
    bottom = qint16(toInt16(c[13]) - 1);
    left = qint16(toInt16(c[14]) + (rightAligned ? -7 : 3));
    right = qint16(toInt16(c[15]) + (rightAligned ? -3 : 7));
    widthOfLongestLine = toInt16(c[16]);
    invertedText = toFlag(c[17]);
    suppressPrinting = toFlag(c[18]);
    hideOnEntryScreen = originalHideOnEntryScreen = toFlag(c[19]);
    hideOnClientPrintout = originalHideOnClientPrintout = toFlag(c[20]);
    hideOnServerPrintout = toFlag(c[21]);
    recordFontName = c[22];
    textColor = toInt(c[23]);
    specialTextType = toInt(c[24]);
    identifier = toInt(c[25]);
    text = c[26];
    spacing = toInt(c[27]);

    // The box is at least the font size plus 10 points high.
    const qint16 minimumBottom = qint16(top + fontSize + 10);
    bottomOffset = fontSize + 10 > bottom - top ? qint16(bottom - minimumBottom) : qint16(0);
    if (bottomOffset != 0)
        bottom = minimumBottom;
    rectHeight = qint16(bottom - top);
    rectWidth = qint16(right - left);

    fontName = substitutedFontName(recordFontName);
    extendedFontName = fontName;
    if (bold)
        extendedFontName = QStringLiteral("%1 bold").arg(extendedFontName);
    if (italic)
        extendedFontName = QStringLiteral("%1 italic").arg(extendedFontName);
    fontSize = adjustFontSizeToFit();
    lastPageHeight = pageHeight;
}

void ZPRFormText::save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& rules) const
{
    const bool rightAligned = justification == 3;
    file.writeRecord({
        QStringLiteral("TXT"), fromInt(fontType), fromInt(recordFontSize), fromFlag(plainText),
        fromFlag(bold), fromFlag(italic), fromFlag(underline), fromFlag(outline), fromFlag(shadow),
        fromFlag(condensed), fromFlag(expanded), fromInt(justification),
        fromInt(qint16(top + 1)), fromInt(qint16(bottom + bottomOffset + 1)),
        fromInt(qint16(left + (rightAligned ? 7 : -3))), fromInt(qint16(right + (rightAligned ? 3 : -7))),
        fromInt(widthOfLongestLine), fromFlag(invertedText), fromFlag(suppressPrinting),
        fromFlag(originalHideOnEntryScreen), fromFlag(originalHideOnClientPrintout), fromFlag(hideOnServerPrintout),
        recordFontName, fromInt(textColor), fromInt(specialTextType), fromInt(identifier), text, fromInt(spacing),
    });
    ZPRRule::saveRuleLine(file, QStringLiteral("RLO"), rules, this);
}

namespace {

// What fitting found for a text in a font and box: the name it draws with and the size. A set
// holds the same captions on thousands of pages and many sets share captions, so each is measured
// once; the fonts are registered at start, so an answer stays true.
struct FitQuestion {
    QString fontName, text;
    qint16 fontSize = 0;
    int available = 0;
    bool operator==(const FitQuestion&) const = default;
};
size_t qHash(const FitQuestion& q, size_t seed = 0) { return qHashMulti(seed, q.fontName, q.text, q.fontSize, q.available); }
struct FitAnswer {
    QString fontName;
    qint16 fontSize = 0;
};

FitAnswer measuredFit(QString fontName, qint16 fontSize, const QString& text, int available)
{
    auto font = FormFonts::fontNamed(fontName, fontSize);
    if (!font) {
        QString fallback = fontName.contains(QLatin1String("Helvetica"), Qt::CaseInsensitive) ? QStringLiteral("Helvetica")
                                                                                              : QStringLiteral("Arial");
        if (fontName.contains(QLatin1String("Bold"), Qt::CaseInsensitive))
            fallback = QStringLiteral("%1 Bold").arg(fallback);
        fontName = fallback;
        font = FormFonts::fontNamed(fontName, fontSize);
        if (!font)
            return {fontName, fontSize};
    }
    const auto fits = [&](int size) {
        font->setPixelSize(size);
        return available >= int(QFontMetricsF(*font).horizontalAdvance(text));
    };
    if (fontSize <= 0 || fits(fontSize))
        return {fontName, fontSize};
    for (int size = fontSize - 1; size >= 1; --size)
        if (fits(size))
            return {fontName, qint16(size)};
    return {fontName, fontSize};
}

} // namespace

qint16 ZPRFormText::adjustFontSizeToFit()
{
    // Bounded: a long session of many forms starts the answers over rather than growing.
    static QHash<FitQuestion, FitAnswer> answers;
    constexpr qsizetype kMostAnswers = 1 << 16;
    FitQuestion question{fontName, text, fontSize, right - left};
    auto known = answers.constFind(question);
    if (known == answers.cend()) {
        if (answers.size() >= kMostAnswers)
            answers.clear();
        FitAnswer answer = measuredFit(fontName, fontSize, text, question.available);
        known = answers.insert(std::move(question), std::move(answer));
    }
    fontName = known->fontName;
    return known->fontSize;
}

ZPRFormText::Attributes ZPRFormText::attributes() const
{
    const AttributeInputs inputs{extendedFontName, fontName, fontSize, rectWidth, textColor, bold, italic, underline,
                                 condensed, expanded, invertedText};
    auto& kept = m_attributes.kept();
    if (kept && kept->first == inputs)
        return kept->second;
    bool fontFound = true;
    const Attributes made = makeAttributes(fontFound);
    // A text drawn in the stand-in font looks for its own font again at the next drawing.
    if (fontFound)
        kept.emplace(inputs, made);
    return made;
}

ZPRFormText::Attributes ZPRFormText::makeAttributes(bool& fontFound) const
{
    Attributes a;
    if (auto named = FormFonts::fontNamed(extendedFontName, fontSize)) {
        a.font = *named;
    } else {
        auto plain = FormFonts::fontNamed(fontName, fontSize);
        fontFound = plain.has_value();
        if (!fontFound)
            reportMissingFont(extendedFontName, fontName);
        a.font = plain.value_or(FormFonts::sansFont(fontSize));
        a.font.setBold(bold);
        a.font.setItalic(italic);
        a.font.setStretch(condensed ? QFont::Condensed : expanded ? QFont::Expanded : QFont::Unstretched);
    }
    a.font.setUnderline(underline);
    if (invertedText) {
        a.background = Qt::black;
        a.color = Qt::white;
    } else {
        a.color = textColor == 1 ? QColor(Qt::red) : textColor == 2 ? QColor(Qt::blue) : QColor(Qt::black);
    }
    return a;
}

void ZPRFormText::draw(QPainter& painter) const
{
    if (hideOnEntryScreen)
        return;
    const Attributes a = attributes();
    if (isRotated())
        drawRotated(painter, a, QPointF(rectWidth / 2.0, rectHeight / 2.0));
    else
        drawInBox(painter, a, QPointF(0, 0));
}

void ZPRFormText::print(QPainter& painter) const
{
    if (hideOnClientPrintout || suppressPrinting)
        return;
    const Attributes a = attributes();
    const PageCoords page{lastPageHeight};
    if (isRotated())
        drawRotated(painter, a, page.toQt(left + rectWidth / 2.0, lastPageHeight - top - rectHeight / 2.0));
    else
        drawInBox(painter, a, viewFrame().topLeft());
}

void ZPRFormText::drawInBox(QPainter& painter, const Attributes& attributes, QPointF boxTopLeft) const
{
    // The screen draws into the box's own view and the paper into the page: both place the line
    // alike, its top on the box's top, so that a caption stands on screen where it prints.
    const QList<FormattedText::Run> runs = text.contains(QLatin1String("&&"))
                                               ? FormattedText::runs(text, {bold, italic, underline})
                                               : QList<FormattedText::Run>{{text, {bold, italic, underline}}};
    const ShapedCaption& caption = shapedCaption(runs, attributes.font, painter.device());
    double x = 0;
    if (justification == 2 || justification == 3)
        x = std::trunc(justification == 3 ? rectWidth - caption.width : rectWidth / 2 - caption.width / 2);
    drawRuns(painter, attributes, caption, {boxTopLeft.x() + x, boxTopLeft.y() + caption.ascent});
}

void ZPRFormText::drawRotated(QPainter& painter, const Attributes& attributes, QPointF boxCentre) const
{
    const double angle = justification == 10 ? 90 : justification == 11 ? -90 : 180;
    StringUtilities::drawWithBasePoint(painter, text, boxCentre, angle, attributes.font, attributes.color);
}

QRectF ZPRFormText::viewFrame() const
{
    return PageCoords{lastPageHeight}.toQt(left, lastPageHeight - top - rectHeight, rectWidth, rectHeight);
}

void ZPRFormText::hideText()
{
    hideOnEntryScreen = hideOnClientPrintout = hideOnServerPrintout = true;
    if (visibilityChanged)
        visibilityChanged();
}

void ZPRFormText::showText()
{
    hideOnEntryScreen = hideOnClientPrintout = hideOnServerPrintout = false;
    if (visibilityChanged)
        visibilityChanged();
}

void ZPRFormText::shiftLeftForW2()
{
    left = qint16(left - 5);
    right = qint16(right - 5);
}

void ZPRFormText::installFonts()
{
    FormHooks::installFonts();
}
