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

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace printed_boxes {

struct Labelled {
    QString name;         // a field's name, or a caption's text
    QString text;         // what it prints, without spaces
    QRectF box;           // sheet points, y down
    QStringList words;    // a caption's words
    QFont font;           // what it prints with
};

// One sheet as its page prints it.
struct Sheet {
    QString page;   // the page's file name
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
    for (const auto& caption : page.formTexts)
        if (!caption->hideOnClientPrintout && !caption->suppressPrinting)
            sheet.captions.push_back({caption->text, withoutSpaces(caption->text), caption->viewFrame().translated(shift),
                                      caption->text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
                                      caption->attributes(false).font});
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
    QString kind;    // "outside", "caption", "line"
    int sheet = 0;
    QString page, word, field, other;
    QRectF wordBox, fieldBox;
};

struct Report {
    int values = 0;                  // value words checked
    std::vector<Fault> faults;
    QStringList unmatched;           // value words no printing field holds
    QStringList paper;               // sheets not of their page's size

    int count(const QString& kind) const
    {
        return int(std::count_if(faults.begin(), faults.end(), [&](const Fault& f) { return f.kind == kind; }));
    }
    QString summary(int listed = 40) const
    {
        QString text;
        QTextStream out(&text);
        out << values << " values: " << count("outside") << " outside their field, " << count("caption")
            << " on a caption, " << count("line") << " on a line; " << unmatched.size() << " unmatched";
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
            QRectF ink;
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
                captionWords.push_back({w.text, inkOf(w.text, box, caption->font)});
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
        // A field that prints a value but owns no printed word printed it away from its box.
        for (const Labelled& field : sheet.fields)
            if (!placed.count(&field))
                report.faults.push_back({QStringLiteral("unplaced"), n, sheet.page, field.text, field.name, {}, {}, field.box});
    }
}

inline Report check(const std::vector<Job>& jobs)
{
    Report report;
    for (const Job& job : jobs)
        check(job.path, job.sheets, report);
    return report;
}

} // namespace printed_boxes
