#pragma once
// Pages, a form window stand-in and PDF readers for the printing and barcode tests. Printed PDFs
// are read back with the poppler tools: the words with their boxes in points from the sheet's
// top-left corner (pdftotext -bbox), the sheet sizes (pdfinfo) and the sheets as images (pdftoppm).
#include "base/BundledFonts.h"
#include "form/FormDefinitionText.h"
#include "form/ZPRForm.h"
#include "window/ZPRPrinting.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace print_test {

struct PageSpec {
    double widthInches = 8.5;
    double heightInches = 11;
    bool pause = false;          // the page asks to pause before it prints
};

// A TXT record: 12-point Helvetica `text`, left-justified, its box's top-left at (left, top).
inline QString mark(const QString& text, int top, int left)
{
    return QStringLiteral("TXT\t0\t12\t0\t0\t0\t0\t0\t0\t0\t0\t1\t%1\t%2\t%3\t%4\t0\t0\t0\t0\t0\t0\tHelvetica\t0\t0\t1\t%5\t0")
        .arg(top).arg(top + 12).arg(left).arg(left + 200).arg(text);
}

// A page of that size and pause flag from plain records, read without a window.
inline std::unique_ptr<ZPRForm> page(const QString& records, const PageSpec& spec = {})
{
    BundledFonts::registerBundledFonts();
    QStringList pgv{QStringLiteral("PGV")};
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16 || i == 17 ? QStringLiteral("None") : i == 21 && spec.pause ? QStringLiteral("1") : QStringLiteral("0"));
    auto form = std::make_unique<ZPRForm>();
    form->initFormVariables(nullptr);
    FormDefinitionText::read(*form, QStringLiteral("VER\t10\nPGP\t%1\t%2\t72\t72\t1\n").arg(spec.widthInches).arg(spec.heightInches)
                                        + pgv.join(QLatin1Char('\t'))
                                        + QStringLiteral("\nDCN\tPrint Page\tPrint Page\t\t\t\t1\t0\t010125\t010125\tXXXXXX\tFederal\tFE\n")
                                        + records);
    form->setLoading(false);
    return form;
}

// The form window as printing sees it.
class Host : public ZPRPrintHost {
public:
    struct Archive {
        QString company;
        QString status;
    };
    ZPRFormArray pages;
    qint64 visible = 0;
    bool w2 = false;
    qint32 stage = 0;
    QString einText = QStringLiteral("12-3456789");
    bool isArchived = false;
    std::vector<Archive> archives;

    const ZPRFormArray& formSet() const override { return pages; }
    qint64 maxPages() const override { return visible; }
    bool isW2() const override { return w2; }
    qint32 currentStage() const override { return stage; }
    QString ein() const override { return einText; }
    QWidget* printWindow() const override { return nullptr; }
    bool archiveWritten = true;   // what the next createArchive answers
    bool archived() const override { return isArchived; }
    void setArchived(bool archived) override { isArchived = archived; }
    bool createArchive(const QString& companyName, const QString& status) override
    {
        archives.push_back({companyName, status});
        return archiveWritten;
    }
};

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of one sheet (from 1).
inline std::vector<Word> pdfWords(const QString& pdf, int sheet = 1)
{
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(sheet),
                                                               QStringLiteral("-l"), QString::number(sheet), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    return words;
}

inline std::optional<Word> pdfWord(const QString& pdf, const QString& text, int sheet = 1)
{
    for (const Word& w : pdfWords(pdf, sheet))
        if (w.text == text)
            return w;
    return std::nullopt;
}

// A text of several words where it first prints: its first and last word, printed one after the
// other; none when it is not printed whole.
inline std::optional<std::pair<Word, Word>> pdfRun(const std::vector<Word>& words, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    for (size_t at = 0; at + size_t(parts.size()) <= words.size(); ++at)
        if (std::equal(parts.begin(), parts.end(), words.begin() + qsizetype(at),
                       [](const QString& part, const Word& w) { return w.text == part; }))
            return std::pair(words[at], words[at + size_t(parts.size()) - 1]);
    return std::nullopt;
}

// "612 x 792" for every sheet, in order.
inline QStringList pdfSheetSizes(const QString& pdf)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                             QStringLiteral("1000"), pdf});
    static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    QStringList sizes;
    for (const QRegularExpressionMatch& m : size.globalMatch(info))
        sizes << QStringLiteral("%1 x %2").arg(m.captured(1), m.captured(2));
    return sizes;
}

// The first sheet rendered at `dpi`, in grey.
inline QImage pdfSheetImage(const QString& pdf, int dpi)
{
    const QString stem = pdf + QStringLiteral("-sheet");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

} // namespace print_test
