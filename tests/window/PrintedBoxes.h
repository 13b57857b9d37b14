#pragma once
// Where printed values land, read back from the printed PDF. While a job prints (the PDF print
// service tells of each job with its pages still alive) every sheet's page is noted: the
// rectangle and text of each field that prints, the printed captions and the drawn lines and box
// edges, all on the sheet. Afterwards each word of the PDF (pdftotext -bbox) is sorted out: a
// word of a caption stands inside that caption's box; any other word is a value and belongs to
// the nearest printing field whose text holds it. A value is at fault when its glyphs are not
// inside its field's rectangle, when they touch a caption's, or when a line or box edge runs
// through them.
//
// The rectangles come from the pages' own records (the field's frame, the caption's box, the
// line's points), never from the code that places the printed text.
#include "tests/window/PrintTestSupport.h"

#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "form/PageDrawing.h"
#include "form/ZPRFormLine.h"
#include "form/ZPRFormRect.h"
#include "form/ZPRFormText.h"
#include "window/ZPRFormPrintView.h"
#include "window/ZPRPrintService.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace printed_boxes {

struct Labelled {
    QString name;         // a field's name, or a caption's text
    QString text;         // what it prints, without spaces
    QRectF box;           // sheet points, y down
    QStringList words;    // a caption's words
    QFont font;           // what it prints with
    int index = -1;       // a caption's place in its page's captions
};

// One sheet as its page prints it.
struct Sheet {
    QString page;   // the page's file name
    QPointF shift;  // where the page's origin lands on the sheet
    std::vector<Labelled> fields, captions;
    std::vector<QPainterPath> strokes;   // lines and box edges, as outlines at least 0.5 point wide
};

struct Job {
    QString path;
    std::vector<Sheet> sheets;
};

inline QString withoutSpaces(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// What a field prints: the picker's value, a text field's text (barcodes aside), a mark for a
// ticked box. Empty when nothing.
inline QString printedText(const ZPRFormField& field)
{
    if (field.neverPrint() || field.hideOnClientPrintout() || field.hiddenByRule)
        return {};
    if (field.fieldControl)
        return field.fieldControl->state != 0 && field.checkboxPrintMode() != 2 && field.checkboxPrintMode() != 4
                   ? (field.checkboxPrintMode() == 3 ? QString(QChar(0x221A)) : QStringLiteral("X"))
                   : QString();
    if (field.optionPicker)
        return field.optionPicker->optionPickerValue();
    if (field.textField && !isBarcodeAllow(field.allow()))
        return field.textField->text;
    return {};
}

// The page on a sheet of `paperWidth` points: moved by the print offsets and centred.
inline Sheet sheetOf(const ZPRForm& page, double paperWidth)
{
    const ZPRFormPrintView view;
    const double height = page.pageHeightInPoints();
    const QPointF shift((paperWidth - page.pageWidthInPoints()) / 2 - view.horizontalOffset(), view.verticalOffset());
    Sheet sheet;
    sheet.page = page.fileName;
    sheet.shift = shift;
    for (const auto& field : page.formFields) {
        const QString text = withoutSpaces(printedText(*field));
        // A statement place that holds no statement prints blank (its own test says so).
        if (text.isEmpty() || page.fieldInUnusedStatementPlace(*field))
            continue;
        const QRectF& frame = field->frameRect;
        const QFont font = field->fieldControl
                               ? ZPRFormField::fieldFont(field->checkboxPrintMode() == 1 ? QStringLiteral("Helvetica")
                                                                                         : QStringLiteral("Courier New"),
                                                         double(field->bottom - field->top))
                               : ZPRFormField::fieldFont(field->fontName(), double(field->fontSize()));
        sheet.fields.push_back({field->title + (field->rowCount > 0 || field->matrixIndex > 0
                                                    ? QStringLiteral("[%1]").arg(field->matrixIndex) : QString()),
                                text,
                                PageCoords{height}.toQt(frame.x(), frame.y(), frame.width(), frame.height()).translated(shift),
                                {}, font});
    }
    for (int i = 0; i < int(page.formTexts.size()); ++i)
        if (const ZPRFormText& caption = *page.formTexts[size_t(i)]; !caption.hideOnClientPrintout && !caption.suppressPrinting)
            sheet.captions.push_back({caption.text, withoutSpaces(caption.text), caption.viewFrame().translated(shift),
                                      caption.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                                      caption.attributes().font, i});
    QPainterPathStroker stroker;
    const auto outline = [&](const QPainterPath& path, double width) {
        stroker.setWidth(std::max(width, 0.5));
        sheet.strokes.push_back(stroker.createStroke(path).translated(shift));
    };
    for (const auto& line : page.formLines)
        if (line->isDrawn(true))
            outline(line->path(height), line->lineWidth);
    for (const auto& rect : page.formRects)
        if (rect->isDrawn(true) && rect->lineWidth > 0)
            outline(rect->shapePath(height), rect->lineWidth);
    return sheet;
}

// Notes the sheets of every job the service prints.
class Recorder {
public:
    explicit Recorder(ZPRPdfPrintService& service)
    {
        // A wizard's copy sheet lives only while it prints: each is noted as it is printed.
        service.sheetPrinted = [this](const ZPRPdfPrintService::Record&, const ZPRForm& page) {
            m_sheets.push_back(sheetOf(page, page.pageWidthInPoints()));
        };
        service.jobPrinted = [this](const ZPRPdfPrintService::Record& record) {
            std::vector<Sheet> sheets = std::move(m_sheets);
            m_sheets.clear();
            if (record.printed)
                jobs.push_back({record.path, std::move(sheets)});
        };
    }
    std::vector<Job> jobs;

private:
    std::vector<Sheet> m_sheets;   // those of the job printing
};

struct Fault {
    // A value "outside" its field, on a "caption" or on a "line"; a caption word on a rule or box
    // edge ("caption on line") or on another caption ("caption on caption").
    QString kind;
    int sheet = 0;
    QString page, word, field, other;
    QRectF wordBox, fieldBox;
};

// A caption as it printed: the ink of its words, on the sheet.
struct PrintedCaption {
    int sheet = 0;       // from 1, in the job
    int index = -1;      // its place in its page's captions
    QRectF ink;
    int words = 0;       // of its words, how many were read back
    bool complete = false;   // all of them
};

struct Report {
    int values = 0;                  // value words checked
    int captionWords = 0;            // caption words checked
    std::vector<Fault> faults;
    QStringList unmatched;           // value words no printing field holds
    QStringList paper;               // sheets not of their page's size
    std::vector<PrintedCaption> captions;

    int count(const QString& kind) const
    {
        return int(std::count_if(faults.begin(), faults.end(), [&](const Fault& f) { return f.kind == kind; }));
    }
    QString summary(int listed = 40) const
    {
        QString text;
        QTextStream out(&text);
        out << values << " values: " << count("outside") << " outside their field, " << count("caption")
            << " on a caption, " << count("line") << " on a line; " << unmatched.size() << " unmatched; "
            << captionWords << " caption words: " << count("caption on line") << " on a line, "
            << count("caption on caption") << " on another caption";
        for (const QString& sheet : paper)
            out << "\n  paper: " << sheet;
        for (int i = 0; i < int(faults.size()) && i < listed; ++i) {
            const Fault& f = faults[size_t(i)];
            out << "\n  " << f.kind << " sheet " << f.sheet << " " << f.page << ": \"" << f.word << "\" of " << f.field
                << " at " << f.wordBox.left() << "," << f.wordBox.top() << "-" << f.wordBox.right() << ","
                << f.wordBox.bottom() << " field " << f.fieldBox.left() << "," << f.fieldBox.top() << "-"
                << f.fieldBox.right() << "," << f.fieldBox.bottom();
            if (!f.other.isEmpty())
                out << " (" << f.other << ")";
        }
        for (int i = 0; i < unmatched.size() && i < listed; ++i)
            out << "\n  unmatched " << unmatched[i];
        return text;
    }
};

// The part of a word's box its glyphs cover: pdftotext's box runs from the font's ascent to its
// descent, well beyond the ink of digits and capitals; the glyphs' own outline, measured in the
// font the word prints with, stands on the baseline a descent above the box's bottom. A little is
// taken off every side, as a touch of anti-aliasing is no collision.
inline QRectF inkOf(const QString& word, const QRectF& box, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(word).translated(box.left(), box.bottom() - metrics.descent());
    return (ink & box.adjusted(-1, -1, 1, 1)).adjusted(0.25, 0.25, -0.25, -0.25);
}

// The same, measured in the font sixteen times larger: at a caption's small size the font's
// own measure rounds to whole points.
inline QRectF preciseInkOf(const QString& word, const QRectF& box, const QFont& font)
{
    constexpr double kTimes = 16;
    QFont large = font;
    large.setPixelSize(int(font.pixelSize() > 0 ? font.pixelSize() * kTimes : font.pointSizeF() * kTimes));
    const QFontMetricsF metrics(large);
    const QRectF ink = metrics.tightBoundingRect(word);
    const QRectF scaled(ink.topLeft() / kTimes, ink.size() / kTimes);
    return scaled.translated(box.left(), box.bottom() - metrics.descent() / kTimes);
}

inline double distance(const QRectF& box, QPointF point)
{
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

inline void check(const QString& pdf, const std::vector<Sheet>& sheets, Report& report)
{
    const QStringList sizes = print_test::pdfSheetSizes(pdf);
    for (int n = 1; n <= int(sheets.size()); ++n) {
        const Sheet& sheet = sheets[size_t(n - 1)];
        if (n > sizes.size())
            report.paper << QStringLiteral("sheet %1 %2: no size read").arg(n).arg(sheet.page);
        else if (sizes[n - 1] != QStringLiteral("612 x 792") && sizes[n - 1] != QStringLiteral("792 x 612"))
            report.paper << QStringLiteral("sheet %1 %2: %3").arg(n).arg(sheet.page, sizes[n - 1]);
        struct CaptionWord {
            QString text;
            QRectF ink, exact;
            const Labelled* caption;
        };
        std::vector<CaptionWord> captionWords;
        std::vector<std::pair<QString, QRectF>> values;
        for (print_test::Word w : print_test::pdfWords(pdf, n)) {
            // pdftotext writes its words as XML text.
            w.text.replace(QLatin1String("&apos;"), QLatin1String("'")).replace(QLatin1String("&quot;"), QLatin1String("\""));
            w.text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
            w.text.replace(QLatin1String("&amp;"), QLatin1String("&"));
            const QRectF box(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
            const auto caption = std::find_if(sheet.captions.begin(), sheet.captions.end(), [&](const Labelled& c) {
                // A styled caption's words carry its style codes.
                const bool word = c.words.contains(w.text) || (c.text.contains(QLatin1String("&&")) && c.text.contains(w.text));
                return word && c.box.adjusted(-4, -4, 4, 4).contains(box.center());
            });
            if (caption != sheet.captions.end())
                captionWords.push_back({w.text, inkOf(w.text, box, caption->font), preciseInkOf(w.text, box, caption->font), &*caption});
            else
                values.emplace_back(w.text, box);
        }
        std::set<const Labelled*> placed;
        for (const auto& [word, box] : values) {
            const Labelled* owner = nullptr;
            double nearest = std::numeric_limits<double>::max();
            // A value strays a little at most; a word far from every field holding it is no value
            // (a caption's word that runs out of its box).
            for (const Labelled& field : sheet.fields)
                if (field.text.contains(word))
                    if (const double d = distance(field.box, box.center()); d < nearest && d < 24) {
                        nearest = d;
                        owner = &field;
                    }
            if (!owner) {
                report.unmatched << QStringLiteral("sheet %1 %2: \"%3\" at %4,%5")
                                        .arg(n).arg(sheet.page, word).arg(box.left()).arg(box.top());
                continue;
            }
            ++report.values;
            placed.insert(owner);
            const auto fault = [&](const QString& kind, const QString& other = {}) {
                report.faults.push_back({kind, n, sheet.page, word, owner->name, other, box, owner->box});
            };
            const QRectF ink = inkOf(word, box, owner->font);
            if (!owner->box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink))
                fault(QStringLiteral("outside"));
            for (const auto& caption : captionWords)
                if (const QRectF both = ink & caption.ink; !both.isEmpty()) {
                    fault(QStringLiteral("caption"), caption.text);
                    break;
                }
            for (const QPainterPath& stroke : sheet.strokes)
                if (stroke.intersects(ink)) {
                    fault(QStringLiteral("line"), QStringLiteral("line at %1,%2").arg(stroke.boundingRect().left()).arg(stroke.boundingRect().top()));
                    break;
                }
        }
        // No caption word on a rule, a box edge or another caption.
        std::map<const Labelled*, PrintedCaption> printed;
        for (size_t i = 0; i < captionWords.size(); ++i) {
            const CaptionWord& word = captionWords[i];
            PrintedCaption& whole = printed[word.caption];
            whole.ink |= word.exact;
            ++whole.words;
            // A cents point stands on its divider, as on the paper form.
            if (word.caption->text == QLatin1String("."))
                continue;
            ++report.captionWords;
            const auto fault = [&](const QString& kind, const QString& other) {
                report.faults.push_back({kind, n, sheet.page, word.text, word.caption->name, other, word.ink, word.caption->box});
            };
            for (const QPainterPath& stroke : sheet.strokes)
                if (stroke.intersects(word.ink)) {
                    const QRectF line = stroke.boundingRect();
                    fault(QStringLiteral("caption on line"), QStringLiteral("line %1,%2-%3,%4").arg(line.left()).arg(line.top())
                                                                 .arg(line.right()).arg(line.bottom()));
                    break;
                }
            for (size_t j = i + 1; j < captionWords.size(); ++j)
                if (captionWords[j].caption != word.caption && !(captionWords[j].ink & word.ink).isEmpty()) {
                    fault(QStringLiteral("caption on caption"), QStringLiteral("\"%1\" of %2").arg(captionWords[j].text,
                                                                                                 captionWords[j].caption->name));
                    break;
                }
        }
        for (auto& [caption, whole] : printed) {
            whole.sheet = n;
            whole.index = caption->index;
            whole.complete = whole.words == caption->words.size();
            report.captions.push_back(whole);
        }
        // A field that prints a value but owns no printed word printed it away from its box.
        for (const Labelled& field : sheet.fields)
            if (!placed.count(&field))
                report.faults.push_back({QStringLiteral("unplaced"), n, sheet.page, field.text, field.name, {}, {}, field.box});
    }
}

// The PDF with every sheet's page box `margin` points larger on each side, written beside it:
// what is drawn off the sheet is then read and rendered too (the tools drop it otherwise). The
// cross-reference table is made again for the longer boxes.
inline QString withLargerPageBox(const QString& pdf, int margin)
{
    QFile in(pdf);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString data = QString::fromLatin1(in.readAll());
    static const QRegularExpression box(QStringLiteral(R"(/(MediaBox|CropBox)\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
    QString larger;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : box.globalMatch(data)) {
        larger += QStringView(data).mid(at, m.capturedStart() - at);
        larger += QStringLiteral("/%1 [%2 %3 %4 %5]").arg(m.captured(1)).arg(m.captured(2).toDouble() - margin)
                      .arg(m.captured(3).toDouble() - margin).arg(m.captured(4).toDouble() + margin)
                      .arg(m.captured(5).toDouble() + margin);
        at = m.capturedEnd();
    }
    larger += QStringView(data).mid(at);
    const qsizetype table = larger.lastIndexOf(QLatin1String("\nxref")) + 1;
    const qsizetype trailer = larger.indexOf(QLatin1String("trailer"), table);
    static const QRegularExpression size(QStringLiteral(R"(/Size\s+(\d+))"));
    const int objects = size.match(larger, trailer).captured(1).toInt();
    if (table <= 0 || trailer < 0 || objects <= 0)
        return {};
    std::vector<qsizetype> offsets(size_t(objects), -1);
    static const QRegularExpression object(QStringLiteral(R"((?:^|[\r\n])(\d+) 0 obj)"));
    for (const QRegularExpressionMatch& m : object.globalMatch(larger.left(table)))
        if (const int number = m.captured(1).toInt(); number > 0 && number < objects)
            offsets[size_t(number)] = m.capturedStart(1);
    QString xref = QStringLiteral("xref\n0 %1\n0000000000 65535 f \n").arg(objects);
    for (int i = 1; i < objects; ++i)
        xref += offsets[size_t(i)] < 0 ? QStringLiteral("0000000000 00000 f \n")
                                       : QStringLiteral("%1 00000 n \n").arg(offsets[size_t(i)], 10, 10, QLatin1Char('0'));
    QString tail = larger.mid(trailer);
    static const QRegularExpression start(QStringLiteral(R"(startxref\s+\d+)"));
    tail.replace(start, QStringLiteral("startxref\n%1").arg(table));
    const QString out = pdf + QStringLiteral("-larger.pdf");
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write((larger.left(table) + xref + tail).toLatin1());
    return out;
}

// Whatever a sheet draws less than a quarter inch from its edge: each sheet rendered with a page
// box larger than the sheet, its ink looked for in the band along the edge and beyond.
inline QStringList nearTheEdge(const QString& pdf, int sheets)
{
    constexpr int kMargin = 36, kDpi = 144;
    constexpr double kQuarterInch = 18, kPixel = 72.0 / kDpi;
    const QString larger = withLargerPageBox(pdf, kMargin);
    if (larger.isEmpty())
        return {QStringLiteral("%1: its page boxes could not be made larger").arg(pdf)};
    const QStringList sizes = print_test::pdfSheetSizes(pdf);
    QStringList found;
    for (int n = 1; n <= sheets && n <= sizes.size(); ++n) {
        const QStringList size = sizes[n - 1].split(QStringLiteral(" x "));
        const QRectF inside = QRectF(0, 0, size[0].toDouble(), size[1].toDouble())
                                  .adjusted(kQuarterInch, kQuarterInch, -kQuarterInch, -kQuarterInch);
        const QString stem = QStringLiteral("%1-sheet%2").arg(larger).arg(n);
        print_test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                                                         QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                                         QString::number(n), QStringLiteral("-singlefile"),
                                                         QStringLiteral("-png"), larger, stem});
        const QImage image = QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
        if (image.isNull()) {
            found << QStringLiteral("sheet %1: not rendered").arg(n);
            continue;
        }
        QRectF ink;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                // Darker than the records-copy watermark's light grey outlines, which run over the
                // whole sheet on purpose.
                if (row[x] < 150) {
                    const QRectF pixel(x * kPixel - kMargin, y * kPixel - kMargin, kPixel, kPixel);
                    if (!inside.contains(pixel))
                        ink |= pixel;
                }
        }
        if (ink.isEmpty())
            continue;
        QStringList words;
        for (const print_test::Word& w : print_test::pdfWords(larger, n))
            if (const QRectF box(QPointF(w.xMin - kMargin, w.yMin - kMargin), QPointF(w.xMax - kMargin, w.yMax - kMargin));
                !inside.contains(box) && words.size() < 6)
                words << QStringLiteral("\"%1\" at %2,%3").arg(w.text).arg(box.left()).arg(box.top());
        found << QStringLiteral("sheet %1: ink at %2,%3-%4,%5 %6").arg(n).arg(ink.left()).arg(ink.top()).arg(ink.right())
                     .arg(ink.bottom()).arg(words.join(QStringLiteral(", ")));
    }
    return found;
}

inline Report check(const std::vector<Job>& jobs)
{
    Report report;
    for (const Job& job : jobs)
        check(job.path, job.sheets, report);
    return report;
}

} // namespace printed_boxes
