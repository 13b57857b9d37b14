// Drawing a dense page (300 boxes, 300 lines, 200 texts, a few pictures) into an image at 100%
// and 200%, as every screen refresh and printout does, beside the floor: the same primitives
// drawn straight through QPainter with everything measured and built beforehand.
#include "base/BundledFonts.h"
#include "form/FormDefinitionText.h"
#include "form/FormattedText.h"
#include "form/ZPRForm.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const char* const kRedPicture =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR42mP4z8AARwzEcQCukw/xOF6MEQAAAABJRU5ErkJggg==";

// Shapes, dash types and fills vary over the page the way real forms mix them.
QString densePageText()
{
    // Page size and drawing surface must agree: 8.5 and 11 times 72 give the 612 by 792 that
    // blankImage uses, and the coordinates below stay inside it.
    QStringList records = {"VER\t10", "PGP\t8.5\t11\t72\t72\t1"};
    // The value 1 stands three times so that three boxes in eight take it. The table's eight
    // entries, the seven values of i % 7 and the three of i % 3 share no factor, so a combination
    // comes back only after 168 boxes.
    const int shapes[] = {1, 1, 1, 3, 12, 13, 8, 16};
    for (int i = 0; i < 300; ++i) {
        // Fifteen boxes to a row: box 299 lands in row 19, column 14, at top 723 and left 552, and
        // ends at 753 and 586.
        const int top = 20 + (i / 15) * 37, left = 20 + (i % 15) * 38;
        records.append(QStringLiteral("BXS\t%1\t%2\t%3\t%4\t%5\t%6\t%7\t0\t0\t0\t0\t0\t%8")
                           .arg(i % 3).arg(shapes[i % 8]).arg(i % 7).arg(top).arg(top + 30).arg(left).arg(left + 34).arg(i));
    }
    for (int i = 0; i < 300; ++i) {
        // The integer division makes the step alternate between 2 and 3 points: 25, 27, 30, 32, up
        // to 772 for the last line.
        const int y = 25 + i * 5 / 2, x = 20 + (i % 5) * 10;
        records.append(QStringLiteral("LNS\t%1\t%2\t%3\t%4\t%5\t%6\t0\t0\t0\t0\t0\t%7")
                           .arg(1 + i % 2).arg(i % 4 == 0 ? 3 : 1).arg(y).arg(x).arg(y).arg(x + 500).arg(i));
    }
    for (int i = 0; i < 200; ++i) {
        const int top = 22 + (i / 4) * 15, left = 24 + (i % 4) * 145;
        // Every fifth text carries bold markup, so drawing it takes the splitting into runs as
        // well as plain text.
        const QString text = i % 5 == 0 ? QStringLiteral("Line %1 &&Bamount&&/B due").arg(i) : QStringLiteral("Wages, tips and other compensation %1").arg(i);
        records.append(QStringLiteral("TXT\t0\t%1\t0\t%2\t0\t0\t0\t0\t0\t0\t%3\t%4\t%5\t%6\t%7\t0\t0\t0\t0\t0\t0\t%8\t%9\t0\t%10\t%11\t0")
                           .arg(7 + i % 4).arg(i % 6 == 0 ? 1 : 0).arg(i % 3 + 1).arg(top).arg(top + 10).arg(left).arg(left + 135)
                           .arg(i % 2 ? QStringLiteral("Helvetica") : QStringLiteral("Times")).arg(i % 9 == 0 ? 1 : 0).arg(i).arg(text));
    }
    for (int i = 0; i < 5; ++i)
        records.append(QStringLiteral("PNG\tp.png\t%1\t%2\t740\t770\t0\t0\t0\t0\t0\t0\t0\t%3\t%4")
                           .arg(20 + i * 60).arg(70 + i * 60).arg(QLatin1String(kRedPicture)).arg(i));
    return records.join(QLatin1Char('\n'));
}

// Built on the first call and kept until the process ends, so both benchmarks draw from the same
// page and neither times its reading. The application must exist before the page is read and its
// fonts are used.
ZPRForm& densePage()
{
    static ZPRForm* page = [] {
        bench_support::ensureApplication();
        auto* form = new ZPRForm;
        form->initFormVariables(nullptr);
        FormDefinitionText::read(*form, densePageText());
        form->setPrintMode(true, 2);
        return form;
    }();
    return *page;
}

// Scale 2 gives 1224 by 1584, four times the pixels of scale 1. The fill is needed because a new
// QImage holds undefined pixels.
QImage blankImage(double scale)
{
    QImage image(QSize(int(612 * scale), int(792 * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void BM_PageDraw(benchmark::State& state)
{
    ZPRForm& page = densePage();
    const double scale = state.range(0) / 100.0;
    QImage image = blankImage(scale);
    for (auto _ : state) {
        // A new painter per pass puts its setup and its end inside the timing, here and in
        // BM_RawPrimitives alike. The image is not cleared, so later passes draw over the earlier
        // ones.
        QPainter painter(&image);
        painter.scale(scale, scale);
        page.draw(painter);
    }
    state.SetLabel("300 boxes, 300 lines, 200 texts, 5 pictures");
}
BENCHMARK(BM_PageDraw)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: the page's own shapes, pens, fonts, text runs and positions, prepared once and
// drawn with plain QPainter calls.
struct RawPage {
    struct Shape {
        QPainterPath path;
        QColor fill;
        QPen pen;
        // False for a box of line width 0: Qt takes a pen of width 0 as a one-pixel line, so
        // stroking it would draw an outline.
        bool stroked;
    };
    struct Glyphs {
        QFont font;
        QColor color;
        // The start of the baseline, not the top left corner, as drawText expects for a point.
        QPointF at;
        QString text;
    };
    std::vector<Shape> shapes;
    std::vector<Glyphs> texts;
    std::vector<std::pair<QRectF, QImage>> pictures;
};

const RawPage& rawPage()
{
    static const RawPage raw = [] {
        // This call comes first because it also sets up the application, which the font metrics
        // below need.
        const ZPRForm& page = densePage();
        const double height = page.pageHeightInPoints();
        RawPage prepared;
        for (const auto& rect : page.formRects) {
            QPen pen(Qt::black, rect->lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            ZPRFormLine::addDashedLineToBezier(pen, rect->lineType);
            prepared.shapes.push_back({rect->shapePath(height), rect->fillColor(), pen, rect->lineWidth > 0});
        }
        for (const auto& line : page.formLines) {
            QPen pen(Qt::black, line->lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            ZPRFormLine::addDashedLineToBezier(pen, line->lineType);
            // The transparent fill has alpha 0, so the drawing loop skips fillPath for lines and
            // only strokes them.
            prepared.shapes.push_back({line->path(height), Qt::transparent, pen, true});
        }
        for (const auto& text : page.formTexts) {
            const ZPRFormText::Attributes a = text->attributes();
            // The ascent moves the text's top down to its baseline. It is taken from the text's
            // base font once, so bold and plain runs stay on one baseline.
            QPointF at(text->left, text->top + QFontMetricsF(a.font).ascent());
            for (const auto& run : FormattedText::runs(text->text, {text->bold, text->italic, text->underline})) {
                QFont font = a.font;
                font.setBold(run.style.bold);
                prepared.texts.push_back({font, a.color, at, run.text});
                // The next run starts where this one ends, measured in the run's own font since
                // bold letters can be wider.
                at.rx() += QFontMetricsF(font).horizontalAdvance(run.text);
            }
        }
        for (const auto& png : page.pngGraphics)
            prepared.pictures.emplace_back(QRectF(png->left, png->top, png->rectWidth, png->rectHeight), png->png);
        return prepared;
    }();
    return raw;
}

void BM_RawPrimitives(benchmark::State& state)
{
    const RawPage& raw = rawPage();
    const double scale = state.range(0) / 100.0;
    QImage image = blankImage(scale);
    for (auto _ : state) {
        QPainter painter(&image);
        // Hints belong to the painter and are lost with it, so they are set again in each pass.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        for (const RawPage::Shape& shape : raw.shapes) {
            // Fill comes before stroke, or the fill would cover the inner half of the outline.
            if (shape.fill.alpha() != 0)
                painter.fillPath(shape.path, shape.fill);
            if (shape.stroked)
                painter.strokePath(shape.path, shape.pen);
        }
        for (const RawPage::Glyphs& text : raw.texts) {
            painter.setFont(text.font);
            painter.setPen(text.color);
            painter.drawText(text.at, text.text);
        }
        for (const auto& [rect, picture] : raw.pictures)
            painter.drawImage(rect, picture);
    }
    state.SetLabel("floor: the same primitives, prepared");
}
BENCHMARK(BM_RawPrimitives)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
