// Printing: 1,000 W-2-sized pages printed to PDF through the print view (one sheet per page,
// orientation, offsets, the page drawing itself), beside the floor: the same primitives drawn
// straight onto a raw QPdfWriter of the same resolution. And one PDF417 render of a barcode field
// of a state W-2 form.
#include "base/BundledFonts.h"
#include "form/FormDefinitionText.h"
#include "form/ZPRForm.h"
#include "window/ZPRBarcodeView.h"
#include "window/ZPRFormPrintView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kPages = 1000;

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The print view reads the print offsets from the user defaults: folders of our own.
void ensureApplication()
{
    bench_support::ensureApplication([] {
        setenv("XDG_CONFIG_HOME", qPrintable(scratch().path()), 1);
        setenv("XDG_CACHE_HOME", qPrintable(scratch().path()), 1);
    });
}

// A W-2 sheet's worth: two statements of boxes with their captions, and ruled lines. The page
// is read from records of these, and the floor draws these.
struct W2Sheet {
    std::vector<QRect> boxes;
    std::vector<std::pair<QPoint, QString>> captions;   // the caption box's top-left corner
    std::vector<QLine> lines;
};

const W2Sheet& w2Sheet()
{
    static const W2Sheet sheet = [] {
        W2Sheet s;
        for (int statement = 0; statement < 2; ++statement) {
            const int base = 40 + statement * 380;
            for (int i = 0; i < 30; ++i) {
                const QRect box(30 + (i % 3) * 185, base + (i / 3) * 34, 185, 34);
                s.boxes.push_back(box);
                s.captions.emplace_back(box.topLeft() + QPoint(2, 2), QStringLiteral("%1 Wages, tips, other compensation").arg(i + 1));
            }
            for (int i = 0; i < 12; ++i)
                s.lines.emplace_back(30, base + i * 28, 585, base + i * 28);
        }
        return s;
    }();
    return sheet;
}

ZPRForm& w2Page()
{
    static ZPRForm* page = [] {
        ensureApplication();
        const W2Sheet& sheet = w2Sheet();
        QStringList records = {QStringLiteral("VER\t10"), QStringLiteral("PGP\t8.5\t11\t72\t72\t1")};
        int id = 0;
        for (const QRect& b : sheet.boxes)
            records.append(QStringLiteral("BXS\t0\t1\t1\t%1\t%2\t%3\t%4\t0\t0\t0\t0\t0\t%5")
                               .arg(b.top()).arg(b.top() + b.height()).arg(b.left()).arg(b.left() + b.width()).arg(++id));
        for (const auto& [at, text] : sheet.captions)
            records.append(QStringLiteral("TXT\t0\t7\t0\t0\t0\t0\t0\t0\t0\t0\t1\t%1\t%2\t%3\t%4\t0\t0\t0\t0\t0\t0\tHelvetica\t0\t0\t%5\t%6\t0")
                               .arg(at.y()).arg(at.y() + 8).arg(at.x()).arg(at.x() + 178).arg(++id).arg(text));
        for (const QLine& l : sheet.lines)
            records.append(QStringLiteral("LNS\t1\t1\t%1\t%2\t%3\t%4\t0\t0\t0\t0\t0\t%5")
                               .arg(l.y1()).arg(l.x1()).arg(l.y2()).arg(l.x2()).arg(++id));
        auto* form = new ZPRForm;
        form->initFormVariables(nullptr);
        FormDefinitionText::read(*form, records.join(QLatin1Char('\n')));
        form->setLoading(false);
        return form;
    }();
    return *page;
}

void BM_PrintPagesToPdf(benchmark::State& state)
{
    ZPRForm& page = w2Page();
    ZPRFormPrintView view;
    view.setFormSet(ZPRFormArray(kPages, &page));
    view.setFormCount(kPages);
    view.setPrintingPhase(2);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch().filePath(QStringLiteral("printed.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        if (!view.print(printer))
            state.SkipWithError("print failed");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    state.SetLabel("1,000 pages: 60 boxes, 60 captions, 24 lines each");
}
BENCHMARK(BM_PrintPagesToPdf)->Unit(benchmark::kMillisecond);

// The floor: the same boxes, lines and captions drawn with plain QPainter calls onto a raw PDF
// writer of the same resolution, sheet after sheet.
void BM_RawPdfWriterPages(benchmark::State& state)
{
    w2Page();
    const W2Sheet& sheet = w2Sheet();
    QFont caption(QStringLiteral("Helvetica"));
    caption.setPixelSize(7);
    for (auto _ : state) {
        QPdfWriter writer(scratch().filePath(QStringLiteral("raw.pdf")));
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        for (int n = 0; n < kPages; ++n) {
            if (n > 0)
                writer.newPage();
            painter.save();
            painter.scale(1200 / 72.0, 1200 / 72.0);
            painter.translate(20, 25);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            for (const QRect& box : sheet.boxes)
                painter.drawRect(box);
            for (const QLine& line : sheet.lines)
                painter.drawLine(line);
            painter.setFont(caption);
            for (const auto& [at, text] : sheet.captions)
                painter.drawText(QPointF(at) + QPointF(3, 7), text);
            painter.restore();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    state.SetLabel("floor: the same primitives, drawn raw");
}
BENCHMARK(BM_RawPdfWriterPages)->Unit(benchmark::kMillisecond);

// One barcode field of a state W-2 (its data a few hundred characters) drawn at 300 dpi.
void BM_Pdf417Render(benchmark::State& state)
{
    ensureApplication();
    QString data = QStringLiteral("W2*2024*12-3456789*KESTREL FARMS*");
    while (data.size() < 400)
        data += QStringLiteral("123-45-6789*JANE Q SAMPLE*54321.00*6543.21*");
    QImage image(1042, 375, QImage::Format_Grayscale8);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(300 / 72.0, 300 / 72.0);
        if (!ZPRBarcodeView::drawBarcode(painter, QRectF(0, 0, 250, 90), data, 55, 0))
            state.SkipWithError("nothing drawn");
    }
    state.SetLabel("400 characters into 250 x 90 points at 300 dpi");
}
BENCHMARK(BM_Pdf417Render)->Unit(benchmark::kMicrosecond);

} // namespace
