// The print wizard's records-copy step for a W-2 set of 5,000 statements (2,500 pages): the copy
// layout read for 1,250 sheets, every statement copied four to a sheet, the sheets printed to
// PDF. Beside it the floor: the same 1,250 filled sheets printed straight through the print view.
#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "field/ZPRFormField.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "window/FormFieldPainter.h"
#include "window/ZPRFormPrintView.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Has to be divisible by four: w2Set() makes kStatements / 2 pages of two statements (2,500), and
// the floor reads kStatements / 4 sheets of four (1,250).
constexpr int kStatements = 5000;

QTemporaryDir& scratch()
{
    // Made at the first call, which comes while w2Set() is still building its set, so the folder
    // is removed only after that set has been destroyed at exit.
    static QTemporaryDir dir;
    return dir;
}

// The sample W-2 form and its records-copy layout, scrambled into the support folder's Forms.
QString installForms()
{
    const QString forms = platform::applicationSupportFolder(QStringLiteral("Tallisk/Forms"));
    for (const char* name : {"W-2", "W-2_EMPLOYER"}) {
        const auto plain = platform::readWholeFile(platform::bundleResources() + "/forms/src/" + name + ".txt");
        // A form that cannot be read is skipped here; opening or reading it later is what fails.
        if (plain)
            platform::writeFileAtomically(forms + "/" + name + ".ydl",
                                          *FormFileCodec::encode(QString::fromUtf8(*plain), FormFileCodec::defaultKey()));
    }
    return forms;
}

// The open window with the filled W-2 pages, and the folder from which further layouts are read.
struct WizardSet {
    std::unique_ptr<ZPRFormWindowController> window;
    QString forms;
};

// Built once, at the first call, and shared by both benchmarks. Each calls it ahead of its timing
// loop, so the reading and filling of 2,500 pages is not measured.
WizardSet& w2Set()
{
    static WizardSet set = [] {
        // Comes before installForms(), so that the XDG folders already point into the scratch
        // folder when the support folder is looked up.
        bench_support::ensureApplication([] {
            for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
                setenv(variable, qPrintable(scratch().path()), 1);
        });
        WizardSet s;
        s.forms = installForms();
        s.window = std::make_unique<ZPRFormWindowController>();
        // On failure the set is returned without its statements, which BM_WizardRecordsCopies
        // detects by their count.
        if (!s.window->openWindowWithPath(s.forms + "/W-2.ydl", QString(), false, 0))
            return s;
        // Starts at 1 because opening the window has already read the first page: 1 + 2,499
        // appended pages make 2,500.
        for (int p = 1; p < kStatements / 2; ++p) {
            ZPRForm* page = nullptr;
            s.window->readFormFile(false, &page, s.forms + "/W-2.ydl", ZPRFormWindowController::kAppendPage, false);
        }
        // n runs on across pages while row picks the statement on a page by matrixIndex. Page 0
        // gets n = 0 and 1 (SSNs ending 1000 and 1001, Lee0 and Lee1), the last page 4998 and 4999
        // (5998 and 5999). The modulo keeps the SSN's last group at four digits.
        int n = 0;
        for (ZPRForm* page : s.window->formSet())
            for (qint64 row = 0; row < 2; ++row, ++n)
                for (const auto& [name, value] : {std::pair{"SSN*", QStringLiteral("123-45-%1").arg(1000 + n % 9000)},
                                                  std::pair{"ENameF*", QStringLiteral("Ann")},
                                                  std::pair{"ENameL*", QStringLiteral("Lee%1").arg(n)},
                                                  std::pair{"Federal Wages*", QStringLiteral("52000.00")}})
                    for (ZPRFormField* field : page->fieldsNamed(QLatin1String(name)))
                        if (field->matrixIndex == row)
                            field->setContents(value, true);
        s.window->handleCounts();
        return s;
    }();
    return set;
}

void BM_WizardRecordsCopies(benchmark::State& state)
{
    WizardSet& set = w2Set();
    if (set.window->statementsCount() != kStatements) {
        state.SkipWithError("the set has not its statements");
        return;
    }
    platform::ScriptedPresenter presenter;
    for (auto _ : state) {
        // A new service for each pass, so jobs() holds that pass's work alone and exactly one
        // printed job is expected.
        ZPRPdfPrintService service(scratch().path());
        set.window->prepareW2(QStringLiteral("W-2_EMPLOYER.YDL"), 0, 0);
        if (service.jobs().size() != 1 || !service.jobs().front().printed)
            state.SkipWithError("nothing printed");
    }
    state.SetItemsProcessed(state.iterations() * kStatements);
    state.SetLabel("5,000 statements on 1,250 sheets: read, copied, printed");
}
BENCHMARK(BM_WizardRecordsCopies)->Unit(benchmark::kMillisecond);

// The floor: the same 1,250 sheets, read and filled once, printed through the print view.
void BM_PrintFilledSheetsRaw(benchmark::State& state)
{
    WizardSet& set = w2Set();
    platform::ScriptedPresenter presenter;
    std::vector<std::unique_ptr<ZPRForm>> owned;
    ZPRFormArray sheets;
    for (int i = 0; i < kStatements / 4; ++i) {
        ZPRForm* page = nullptr;
        if (!set.window->readFormFile(false, &page, set.forms + "/W-2_EMPLOYER.ydl", ZPRFormWindowController::kTemplatePage, false))
            break;
        // sheets holds plain pointers; owned keeps the pages alive until the printing is over.
        owned.push_back(set.window->takeTemplatePage(page));
        sheets.append(page);
    }
    // Fills the sheets once, outside the loop: 5,000 statements at four to a sheet take up all
    // 1,250, and only the printing is timed.
    set.window->cloneToFourPerPage(sheets, false);
    FormFieldPainter fields;   // the fields drawn as the window's printing draws them
    ZPRFormPrintView view;
    // The view is given a pointer, so the painter is declared before it and outlives it.
    view.setFieldPainter(&fields);
    view.setFormSet(sheets);
    view.setFormCount(sheets.size());
    view.setPrintingPhase(2);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch().filePath(QStringLiteral("raw-sheets.pdf")));
        if (!view.print(printer))
            state.SkipWithError("print failed");
    }
    // Counted in statements rather than sheets, so the rate compares directly with that of
    // BM_WizardRecordsCopies.
    state.SetItemsProcessed(state.iterations() * kStatements);
    state.SetLabel("floor: the filled sheets printed alone");
}
BENCHMARK(BM_PrintFilledSheetsRaw)->Unit(benchmark::kMillisecond);

} // namespace
