// The sample 941 and W-2 sets filled from the sample payroll data and printed through their
// window's Print item, read back from the PDF: the 941's EIN one digit a box (also typed without
// its dash), amounts typed in common notations read or stopped, a retyped recipient TIN filed
// under its own type, the longest names inside their boxes, Schedule B's day
// cells blank without a liability and absent for a day the month lacks, line 16 ticked from the
// data only under the threshold and required by the review, line 5d blank when nothing applies, page 2 and Schedule B printed and
// filed as the ticked box says, and a W-2 sheet's spare statement place blank on paper and not
// marked missing on screen. Boxes and amounts come from the form sources and the data files.
#include "tests/window/PageTestSupport.h"
#include "tests/window/PrintTestSupport.h"

#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFieldControl.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRPrintService.h"
#include "window/ZPRStatusWindow.h"
#include "window/ZPRTextField.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRectF>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <utility>

#ifdef TALLISK_SAMPLE_FORMS

namespace {

using Records = QList<QStringList>;

Records records(const QString& path, const QString& lineEnd)
{
    Records lines;
    for (const QString& line : QString::fromUtf8(platform::readWholeFile(path).value_or(QByteArray())).split(lineEnd))
        lines.append(line.split(QLatin1Char('\t')));
    return lines;
}

Records formSource(const QString& name)
{
    return records(QStringLiteral(TALLISK_SOURCE_DIR "/resources/forms/src/") + name, QStringLiteral("\n"));
}

QString sample(const QString& name) { return QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + name; }

// A BXS record's rectangle, y down from the page's top.
QRectF boxOf(const QStringList& r)
{
    return QRectF(QPointF(r[6].toDouble(), r[4].toDouble()), QPointF(r[7].toDouble(), r[5].toDouble()));
}

// The box drawn last before each field of the source, by field name (its last occurrence).
QMap<QString, QRectF> boxesBeforeFields(const Records& source)
{
    QMap<QString, QRectF> boxes;
    QRectF last;
    for (const QStringList& r : source) {
        if (r[0] == "BXS")
            last = boxOf(r);
        else if (r[0] == "FLD")
            boxes[r[1]] = last;
    }
    return boxes;
}

// Where the sheet stands on the paper: how far its captions are printed from their places in
// the form source, read from a left-justified caption whose first word the sheet prints once.
QPointF sheetShift(const std::vector<print_test::Word>& words, const Records& source)
{
    QMap<QString, int> printed, captions;
    for (const print_test::Word& w : words)
        ++printed[w.text];
    for (const QStringList& r : source)
        if (r[0] == "TXT" && r.size() > 26)
            ++captions[r[26].section(QLatin1Char(' '), 0, 0)];
    for (const QStringList& r : source) {
        if (r[0] != "TXT" || r.size() <= 26 || r[11] != "1")
            continue;
        const QString first = r[26].section(QLatin1Char(' '), 0, 0);
        if (first.size() < 4 || printed.value(first) != 1 || captions.value(first) != 1)
            continue;
        for (const print_test::Word& w : words)
            if (w.text == first)
                return QPointF(w.xMin - (r[14].toDouble() + 3), w.yMin - r[12].toDouble());
    }
    ADD_FAILURE() << "no caption to place the sheet by";
    return QPointF();
}

std::vector<print_test::Word> wordsIn(const std::vector<print_test::Word>& words, const QRectF& box)
{
    std::vector<print_test::Word> inside;
    for (const print_test::Word& w : words)
        if (box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2)))
            inside.push_back(w);
    return inside;
}

// Within the box's sides; a point of slack above and below for the caption's own ascent.
bool within(const print_test::Word& w, const QRectF& box)
{
    return w.xMin >= box.left() && w.xMax <= box.right() && w.yMin >= box.top() - 1 && w.yMax <= box.bottom() + 1;
}

// A copy of the sample data in a fresh folder, each line passed through `edit` (empty: dropped).
QString dataFile(const QString& name, const std::function<QString(const QString&)>& edit = {})
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(*platform::readWholeFile(sample(name))).split(QStringLiteral("\r\n"))) {
        const QString kept = edit ? edit(line) : line;
        if (!kept.isNull())
            lines << kept;
    }
    const QString path = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + name;
    EXPECT_TRUE(platform::writeFileAtomically(path, lines.join(QStringLiteral("\r\n")).toUtf8()));
    return path;
}

platform::Decimal amount(const QStringList& record, int column)
{
    return record.value(column).isEmpty() ? platform::Decimal() : platform::Decimal::fromString(record[column]);
}

// The liability of each check date of the federal totals: withheld income tax, social security
// and Medicare withheld and matched, additional Medicare, less the EIC.
QMap<QString, platform::Decimal> dailyLiabilities(const QString& data)
{
    QMap<QString, platform::Decimal> days;
    for (const QStringList& r : records(data, QStringLiteral("\r\n")))
        if (r[0] == "GTO")
            days[r[2]] = days[r[2]] + amount(r, 11) + amount(r, 7) + amount(r, 30) + amount(r, 9) + amount(r, 31)
                         + amount(r, 32) - amount(r, 18);
    return days;
}

// The quarter's liability from the employees' checks: income tax withheld, and social security,
// Medicare (both halves) and additional Medicare.
platform::Decimal checksLiability(const QString& data)
{
    platform::Decimal total;
    for (const QStringList& r : records(data, QStringLiteral("\r\n")))
        if (r[0] == "GEN")
            total = total + amount(r, 10) + amount(r, 6) + amount(r, 6) + amount(r, 8) + amount(r, 8) + amount(r, 23);
    return total;
}

// Each employee's check liabilities summed by the month of the check date (month of the year).
QMap<int, platform::Decimal> monthsLiability(const QString& data)
{
    QMap<int, platform::Decimal> months;
    for (const QStringList& r : records(data, QStringLiteral("\r\n")))
        if (r[0] == "GEN")
            months[QDate::fromString(r[1], QStringLiteral("MM/dd/yyyy")).month()] += amount(r, 10) + amount(r, 6) + amount(r, 6)
                                                                                    + amount(r, 8) + amount(r, 8) + amount(r, 23);
    return months;
}

// The sample's first employee with his first check alone, and no federal totals per check.
std::function<QString(const QString&)> firstCheckOnly()
{
    return [state = 0](const QString& line) mutable {
        if (line.startsWith("GTO\t") || state == 3)
            return QString();
        if (line.startsWith("EMP\t"))
            state = state == 0 ? 1 : 3;
        else if (line.startsWith("GEN\t"))
            state = state == 1 ? 2 : 3;
        return state == 3 ? QString() : line;
    };
}

// The digits printed in a box, its words joined (the cents stand apart from the dollars).
QString digitsOf(const std::vector<print_test::Word>& words)
{
    QString digits;
    for (const print_test::Word& w : words)
        for (const QChar c : w.text)
            if (c.isDigit() || c == QLatin1Char('-'))
                digits += c;
    return digits;
}

int pdfSheetCount(const QString& pdf) { return int(print_test::pdfSheetSizes(pdf).size()); }

// What the window's e-filer files: each page's fields by name (the first of a name), by page.
using Filing = QMap<QString, QMap<QString, QString>>;
Filing filing(ZPRFormWindowController& window)
{
    window.setupEFiler();
    if (!window.efiler()) {
        ADD_FAILURE() << "the window has no e-filer";
        return {{"none", {}}};
    }
    const QString path = testing_support::makeTempFolder(QStringLiteral("filing")) + "/efile_content.xml";
    EXPECT_TRUE(window.efiler()->writeContents(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    Filing filed;
    QString page;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"RptPage")
            page = xml.attributes().value("FrmPage").toString();
        else if (xml.name() == u"RptField" && !filed[page].contains(xml.attributes().value("Name").toString()))
            filed[page][xml.attributes().value("Name").toString()] = xml.attributes().value("Value").toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return filed;
}

// A filed amount ("12,345.67") as a number.
platform::Decimal amountText(QString text) { return platform::Decimal::fromString(text.remove(',')); }

// A form window as the program makes it, with its payroll-data reader, and a new store.
void startProgramWindow()
{
    window_test::startWindowTest();
    ZPRCompanyData::resetSharedInstance();
    ShellServices::resetShared();
}

// The company of the data is new to the store: its wizard may be closed.
void closeWizard() { ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true); }

// The printout is also left beside the test program for a look.
QString kept(const QString& pdf, const QString& name)
{
    const QString folder = QStringLiteral(TALLISK_BINARY_DIR) + "/printouts";
    QDir().mkpath(folder);
    QFile::remove(folder + "/" + name + ".pdf");
    QFile::copy(pdf, folder + "/" + name + ".pdf");
    return pdf;
}

class Printed941 {
public:
    explicit Printed941(const QString& data)
        : m_service(testing_support::makeTempFolder(QStringLiteral("print")))
    {
        EXPECT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/941_Form.ydl", data, false, 0));
        closeWizard();
    }
    // The PDF of the window's Print item.
    QString print()
    {
        window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        EXPECT_FALSE(m_service.jobs().empty());
        return m_service.jobs().empty() ? QString() : kept(m_service.jobs().back().path, "941");
    }
    int sheetOf(const QString& fileName) const
    {
        for (qsizetype i = 0; i < window.formSet().size(); ++i)
            if (window.formSet()[i]->fileName.compare(fileName, Qt::CaseInsensitive) == 0)
                return int(i) + 1;
        ADD_FAILURE() << fileName.toStdString();
        return 1;
    }
    ZPRFormField* field(const QString& fileName, const QString& name) const
    {
        return window_test::fieldNamed(*window.formSet()[sheetOf(fileName) - 1], name);
    }

    // The program's hooks before the window is made, so that it has its e-filer.
    const bool started = (startProgramWindow(), true);
    platform::ScriptedPresenter presenter;
    ZPRFormWindowController window;

    ZPRPdfPrintService& service() { return m_service; }

private:
    ZPRPdfPrintService m_service;
};

} // namespace

// Typed as the user types it and leaves the field.
void type(ZPRFormField& f, const QString& text)
{
    f.controlTextDidBeginEditing();
    f.controlTextDidChange(text);
    f.controlTextDidEndEditing();
}

// The EIN of the data file, and one the clerk types without its dash: each digit in its box on
// paper, and the typed one filed dashed.
TEST(FederalFormsOnPaper, The941EINStandsOneDigitABox)
{
    QString ein;
    for (const QStringList& r : records(sample("Sample_941.wqd"), QStringLiteral("\r\n")))
        if (r[0] == "CMP")
            for (const QString& column : r)
                if (column.size() == 9 && column.toLongLong() > 0)
                    ein = column;
    ASSERT_EQ(ein.size(), 9);
    const Records source = formSource("941_Form.txt");
    QString einTop;
    for (const QStringList& r : source)
        if (r[0] == "FLD" && r[1] == "EIN")
            einTop = r[18];
    std::vector<QRectF> boxes;   // the EIN's boxes of one digit each, left to right
    for (const QStringList& r : source)
        if (r[0] == "BXS" && r[4] == einTop && r[7].toInt() - r[6].toInt() == 18)
            boxes.push_back(boxOf(r));
    ASSERT_EQ(boxes.size(), 9u);

    for (const QString& typed : {QString(), QStringLiteral("934827150")}) {
        SCOPED_TRACE(typed.isEmpty() ? "from the data" : "typed undashed");
        Printed941 set(dataFile("Sample_941.wqd"));
        const QString digits = typed.isEmpty() ? ein : typed;
        if (!typed.isEmpty()) {
            type(*set.field("941_Form.ydl", "EIN"), typed);
            EXPECT_EQ(set.field("941_Form.ydl", "EIN")->returnContents(), "93-4827150");
            EXPECT_EQ(filing(set.window)["941_Form"].value("EIN"), "93-4827150");
        }
        const std::vector<print_test::Word> words = print_test::pdfWords(set.print(), 1);
        const QPointF shift = sheetShift(words, source);
        for (int k = 0; k < 9; ++k) {
            const QRectF box = boxes[size_t(k)].translated(shift);
            const std::vector<print_test::Word> inBox = wordsIn(words, box);
            ASSERT_EQ(inBox.size(), 1u) << "box " << k;
            EXPECT_EQ(inBox[0].text, digits.mid(k, 1)) << "box " << k;
            EXPECT_TRUE(within(inBox[0], box)) << "box " << k;
        }
    }
}

// Amounts typed into line 8 as clerks type them: the notations read the same everywhere become
// the amount they stand for, on the line, in line 12 and on paper; the others are kept as typed,
// marked, and neither printed nor stored until corrected, the clerk told which field.
TEST(FederalFormsOnPaper, ATypedAmountIsReadAsItsNotationMeansOrStopsThePrintAndTheArchive)
{
    struct Case {
        const char* typed;
        const char* read;   // nullptr: not readable
    };
    const Case cases[] = {
        {"(12.50)", "-12.50"}, {"-12.50", "-12.50"}, {"1,234.56", "1234.56"}, {"12.5", "12.50"},
        {"12,50", nullptr},    {"1.234,56", nullptr}, {"12.5.0", nullptr},     {"12O.50", nullptr},
        {"1,23.45", nullptr},
    };
    const QString data = dataFile("Sample_941.wqd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Printed941 set(data);
        ZPRFormField& line8 = *set.field("941_Form.ydl", "Line 8");
        ZPRFormField& line12 = *set.field("941_Form.ydl", "Line 12");
        const platform::Decimal before = amountText(line12.returnContents());
        const qsizetype printed = set.service().jobs().size();
        type(line8, c.typed);
        const bool marked = line8.textField->background == QColor::fromRgbF(1, 0, 0, 0.5);
        set.presenter.clear();
        if (c.read) {
            EXPECT_FALSE(marked);
            EXPECT_EQ(line8.decimalValue(), platform::Decimal::fromString(QString(c.read)));
            EXPECT_EQ(amountText(line12.returnContents()), before + platform::Decimal::fromString(QString(c.read)));
            // Printed as read: the line's digits are the amount's.
            const QString pdf = set.print();
            EXPECT_TRUE(set.presenter.alerts().empty());
            const std::vector<print_test::Word> words = print_test::pdfWords(pdf, 1);
            const Records source = formSource("941_Form.txt");
            const QRectF place = boxesBeforeFields(source)["Line 8"].translated(sheetShift(words, source));
            const std::vector<print_test::Word> onLine = wordsIn(words, place);
            QStringList shown;
            for (const print_test::Word& w : onLine)
                shown << w.text;
            EXPECT_EQ(digitsOf(onLine), QString(c.read).remove('.')) << shown.join(' ').toStdString();
            continue;
        }
        EXPECT_TRUE(marked);
        EXPECT_EQ(line8.returnContents(), c.typed);
        set.window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        EXPECT_EQ(set.service().jobs().size(), printed);
        ASSERT_EQ(set.presenter.alertTitles(), QStringList{"Formatting error!"});
        EXPECT_TRUE(set.presenter.alerts()[0].text.contains(QString("holding \"%1\" **").arg(c.typed)))
            << set.presenter.alerts()[0].text.toStdString();
        set.presenter.clear();
        int stored = 0;
        const auto store = std::exchange(FormWindowServices::shared().storeInHistory, [&](auto&&...) {
            ++stored;
            return true;
        });
        set.window.saveToArchive(false);
        FormWindowServices::shared().storeInHistory = store;
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(set.presenter.alertTitles(), QStringList{"Formatting error!"});
    }
}

// A recipient's TIN corrected by hand: the filing's TIN type follows the number the statement
// holds, not the type the data file gave; a TIN left as read keeps its type.
TEST(FederalFormsOnPaper, ARecipientTINRetypedFilesUnderTheTypeOfItsShape)
{
    // The data's recipients in order: TIN and type.
    std::vector<std::pair<QString, QString>> read;
    for (const QStringList& r : records(sample("Sample_1099-NEC.wqd"), QStringLiteral("\r\n")))
        if (r[0] == "RCP")
            read.emplace_back(r[1], r[2]);
    ASSERT_GE(read.size(), 3u);
    ASSERT_EQ(read[0].second, "2");   // an SSN, corrected to an EIN below
    ASSERT_EQ(read[1].second, "1");   // an EIN, corrected to an SSN

    startProgramWindow();
    platform::ScriptedPresenter presenter;
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/1099-NEC.ydl",
                                          dataFile("Sample_1099-NEC.wqd"), false, 0));
    closeWizard();
    ZPRForm& page = *window.formSet()[0];
    const auto rin = [&](qint64 row) {
        for (ZPRFormField* f : page.fieldsNamed(QStringLiteral("RIN")))
            if (f->matrixIndex == row)
                return f;
        return static_cast<ZPRFormField*>(nullptr);
    };
    ASSERT_TRUE(rin(0) && rin(1));
    type(*rin(0), "12-3456789");
    type(*rin(1), "123-45-6789");

    window.setupEFiler();
    ASSERT_TRUE(window.efiler());
    const QString path = testing_support::makeTempFolder(QStringLiteral("filing")) + "/efile_content.xml";
    ASSERT_TRUE(window.efiler()->writeContents(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> tinTypes, tins;   // by item number, the first page's
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"RptField") {
            const QString item = xml.attributes().value("ItemNum").toString();
            const QString name = xml.attributes().value("Name").toString();
            QMap<QString, QString>& into = name == "1099 TinType" ? tinTypes : tins;
            if ((name == "1099 TinType" || name == "RIN") && !into.contains(item))
                into[item] = xml.attributes().value("Value").toString();
        }
    EXPECT_EQ(tins.value("1"), "12-3456789");
    EXPECT_EQ(tinTypes.value("1"), "1");
    EXPECT_EQ(tins.value("2"), "123-45-6789");
    EXPECT_EQ(tinTypes.value("2"), "2");
    EXPECT_EQ(tins.value("3"), read[2].first);
    EXPECT_EQ(tinTypes.value("3"), read[2].second);
}

// The longest names the forms meet, each printed from its form's window: drawn smaller where its
// box is too narrow for it, on one line inside the field's box, never below 6 points; the review
// finds nothing to say about them.
TEST(FederalFormsOnPaper, ALongNameIsPrintedSmallerInsideItsBox)
{
    struct Case {
        const char* what;
        const char* form;
        const char* sample;
        const char* tag;      // the data record and its column that hold the name
        int column;
        const char* field;    // the field that prints it
        const char* value;
        int nth = 0;          // of the records of the tag
    };
    const Case cases[] = {
        {"the 941's legal name", "941_Form.ydl", "Sample_941.wqd", "CMP", 1, "CName",
         "Harrow and Pine Fine Woodworking Cooperative Holdings LLC"},
        {"the W-2's box c", "W-2.ydl", "Sample_W-2.wqd", "CMP", 1, "CName",
         "Harrow and Pine Fine Woodworking and Restoration Cooperative LLC"},
        {"the W-2's box f last name", "W-2.ydl", "Sample_W-2.wqd", "EMP", 3, "ENameL*", "Vega-Castellanos Montenegro"},
        {"the 1099-NEC's payer", "1099-NEC.ydl", "Sample_1099-NEC.wqd", "PYR", 2, "PayerName1",
         "Harrow and Pine Fine Woodworking and Furniture Restoration Cooperative"},
        {"the 1099-NEC's recipient", "1099-NEC.ydl", "Sample_1099-NEC.wqd", "RCP", 3, "RecptName1",
         "Cascade Architectural Finish and Millwork Installation Partners Inc", 1},
        {"the 1099-NEC's recipient street", "1099-NEC.ydl", "Sample_1099-NEC.wqd", "RCP", 9, "RecptAddress1",
         "12345 Southeast Belmont Street Building"},
        {"the 1099-MISC's payer", "1099-MISC.ydl", "Sample_1099-MISC.wqd", "PYR", 2, "PayerName1",
         "Harrow and Pine Fine Woodworking and Furniture Restoration Cooperative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startProgramWindow();
        platform::ScriptedPresenter presenter;
        ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("print")));
        int seen = 0;
        const QString data = dataFile(c.sample, [&](const QString& line) {
            if (!line.startsWith(QString(c.tag) + "\t") || seen++ != c.nth)
                return line;
            QStringList columns = line.split('\t');
            columns[c.column] = c.value;
            return columns.join('\t');
        });
        ZPRFormWindowController window;
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/" + c.form, data, false, 0));
        closeWizard();
        const ZPRFormField* field = nullptr;
        for (ZPRFormField* f : window.formSet()[0]->fieldsNamed(QString(c.field)))
            if (f->returnContents() == c.value && !field)
                field = f;
        QStringList held;
        for (ZPRFormField* f : window.formSet()[0]->fieldsNamed(QString(c.field)))
            held << f->returnContents();
        ASSERT_TRUE(field) << "no field holds the name: " << held.join(" | ").toStdString();
        window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        ASSERT_FALSE(service.jobs().empty());
        const QString pdf = kept(service.jobs().back().path, QString("long name %1 %2").arg(QString(c.form).section(".", 0, 0), c.field).remove('*'));

        const auto run = print_test::pdfRun(print_test::pdfWords(pdf, 1), c.value);
        ASSERT_TRUE(run) << "the name is not printed whole";
        const auto& [left, right] = *run;
        EXPECT_LE(right.xMax - left.xMin, field->frameRect.width() - 2 + 0.5) << "wider than its box";
        EXPECT_NEAR(right.yMax, left.yMax, 0.5) << "not on one line";
        EXPECT_GE(left.yMax - left.yMin, 5.5) << "smaller than 6 points";
    }
}

TEST(FederalFormsOnPaper, Line5dIsBlankWhenNoWagesAreSubjectToAdditionalMedicare)
{
    // The sample has none; then the first employee's first check carries 50,000.00 of such wages.
    const auto withAdditionalMedicare = [first = true](const QString& line) mutable {
        if (!line.startsWith("GEN\t") || !std::exchange(first, false))
            return line;
        QStringList columns = line.split('\t');
        while (columns.size() <= 24)
            columns << QString();
        columns[24] = "50000.00";
        return columns.join('\t');
    };
    const Records source = formSource("941_Form.txt");
    const QMap<QString, QRectF> places = boxesBeforeFields(source);
    for (const bool subject : {false, true}) {
        SCOPED_TRACE(subject ? "subject wages" : "none");
        const QString data = subject ? dataFile("Sample_941.wqd", withAdditionalMedicare) : dataFile("Sample_941.wqd");
        platform::Decimal wages;
        for (const QStringList& r : records(data, QStringLiteral("\r\n")))
            if (r[0] == "GEN")
                wages = wages + amount(r, 24);
        Printed941 set(data);
        const std::vector<print_test::Word> words = print_test::pdfWords(set.print(), 1);
        const QPointF shift = sheetShift(words, source);
        const QString tax = (wages * platform::Decimal::fromString(u"0.009")).rounded(2).toFixed(2).remove('.');
        EXPECT_EQ(digitsOf(wordsIn(words, places["Additional Medi Wages"].translated(shift))),
                  wages.isZero() ? QString() : wages.toFixed(2).remove('.'));
        EXPECT_EQ(digitsOf(wordsIn(words, places["Line 5d Tax"].translated(shift))), wages.isZero() ? QString() : tax);
    }
}

TEST(FederalFormsOnPaper, ScheduleBFillsOnlyTheDaysWithALiabilityAndHasNoCellForADayTheMonthLacks)
{
    // The sample's third quarter, and the same checks moved into the second quarter (the last
    // check of July on the last of April).
    const auto toSecondQuarter = [](const QString& line) {
        QString moved = line;
        moved.replace(QStringLiteral("07/31/2026"), QStringLiteral("04/30/2026"))
            .replace(QStringLiteral("07/"), QStringLiteral("04/"))
            .replace(QStringLiteral("08/"), QStringLiteral("05/"))
            .replace(QStringLiteral("09/"), QStringLiteral("06/"));
        if (moved.startsWith(QLatin1String("DAT\t2026\t3")))
            moved.replace(0, 10, QStringLiteral("DAT\t2026\t2"));
        return moved;
    };
    struct Case {
        const char* name;
        std::function<QString(const QString&)> edit;
        int firstMonth;
    };
    const Case cases[] = {{"third quarter", {}, 7}, {"second quarter", toSecondQuarter, 4}};
    const Records scheduleB = formSource("Schedule_B.txt");
    const QMap<QString, QRectF> cells = boxesBeforeFields(scheduleB);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = dataFile("Sample_941.wqd", c.edit);
        const QMap<QString, platform::Decimal> liabilities = dailyLiabilities(data);
        ASSERT_EQ(liabilities.size(), 6);
        Printed941 set(data);
        set.window.jumpToPage(set.sheetOf("941_Page_2.ydl"));
        set.window.pageControls()->fieldControl(*set.field("941_Page_2.ydl", "CB_Semiweekly Depositor"))->click();
        const int sheet = set.sheetOf("Schedule_B.ydl");
        ASSERT_LE(sheet, set.window.maxPages());
        set.window.jumpToPage(sheet);
        const std::vector<print_test::Word> words = print_test::pdfWords(set.print(), sheet);
        const QPointF shift = sheetShift(words, scheduleB);
        int filled = 0, absent = 0;
        for (int m = 0; m < 3; ++m) {
            const QDate first(2026, c.firstMonth + m, 1);
            for (int day = 1; day <= 31; ++day) {
                const QString name = QStringLiteral("9410%1-%2").arg(m + 1).arg(day, 2, 10, QLatin1Char('0'));
                SCOPED_TRACE(name.toStdString());
                ZPRFormField* field = set.field("Schedule_B.ydl", name);
                ASSERT_TRUE(field && cells.contains(name));
                ZPRTextField* text = set.window.pageControls()->textField(*field);
                // A day's cell holds its day number and its amount; a day the month lacks has
                // neither.
                std::vector<print_test::Word> inCell = wordsIn(words, cells[name].translated(shift));
                if (day > first.daysInMonth()) {
                    ++absent;
                    EXPECT_TRUE(inCell.empty());
                    EXPECT_TRUE(!text || text->isHidden());
                    continue;
                }
                const auto number = std::find_if(inCell.begin(), inCell.end(),
                                                 [&](const print_test::Word& w) { return w.text == QString::number(day); });
                ASSERT_NE(number, inCell.end());
                inCell.erase(number);
                ASSERT_TRUE(text);
                EXPECT_FALSE(text->isHidden());
                const QString date = QDate(first.year(), first.month(), day).toString(QStringLiteral("MM/dd/yyyy"));
                if (!liabilities.contains(date)) {
                    EXPECT_TRUE(inCell.empty()) << inCell.front().text.toStdString();
                    continue;
                }
                ++filled;
                ASSERT_EQ(inCell.size(), 1u);
                EXPECT_EQ(inCell[0].text, liabilities[date].toFixed(2));
            }
        }
        EXPECT_EQ(filled, 6);
        EXPECT_EQ(absent, c.firstMonth == 4 ? 2 : 1);   // 31 April and 31 June; 31 September
    }
}

TEST(FederalFormsOnPaper, Line16IsTickedOnlyUnderTheThresholdAndWhatPrintsAndFilesFollowsTheBox)
{
    const QStringList boxes = {"CB_Less Than 2500", "CB_Monthly Depositor", "CB_Semiweekly Depositor"};
    const Records page2 = formSource("941_Page_2.txt");
    const QMap<QString, QRectF> places = boxesBeforeFields(page2);

    // One employee's first check: line 12 is under 2,500, so the first box, and no schedule.
    {
        const QString data = dataFile("Sample_941.wqd", firstCheckOnly());
        ASSERT_LT(checksLiability(data), platform::Decimal::fromString(u"2500"));
        Printed941 set(data);
        for (int box = 0; box < 3; ++box)
            EXPECT_EQ(set.field("941_Page_2.ydl", boxes[box])->isChecked(), box == 0) << boxes[box].toStdString();
        EXPECT_EQ(set.window.maxPages(), 2);
        const QString pdf = set.print();
        EXPECT_EQ(pdfSheetCount(pdf), 2);
        const std::vector<print_test::Word> words = print_test::pdfWords(pdf, 2);
        const QPointF shift = sheetShift(words, page2);
        for (const char* line : {"941M1Total", "941M2Total", "941M3Total", "Total Liability"})
            EXPECT_EQ(digitsOf(wordsIn(words, places[line].translated(shift))), "") << line;
        const Filing filed = filing(set.window);
        EXPECT_FALSE(filed.contains("Schedule_B"));
        for (const char* line : {"941M1Total", "941M2Total", "941M3Total", "Total Liability"})
            EXPECT_EQ(filed["941_Page_2"].value(line), "") << line;
    }

    // The whole quarter: no box is ticked and the review stops at line 16 until the clerk ticks one.
    const QString data = dataFile("Sample_941.wqd");
    const QMap<int, platform::Decimal> months = monthsLiability(data);
    ASSERT_EQ(months.size(), 3);
    platform::Decimal quarter;
    for (const platform::Decimal& month : months)
        quarter = quarter + month;
    ASSERT_GE(quarter, platform::Decimal::fromString(u"2500"));
    const QMap<QString, platform::Decimal> days = dailyLiabilities(data);
    Printed941 set(data);
    for (const QString& box : boxes)
        EXPECT_FALSE(set.field("941_Page_2.ydl", box)->isChecked()) << box.toStdString();
    ZPRStatusWindow status(set.window);
    status.positionAndOpenStatusWindow();
    for (qint64 page = 1; page <= set.window.maxPages(); ++page)
        set.window.jumpToPage(page);
    set.presenter.clear();
    status.handleAccept();
    EXPECT_EQ(set.presenter.alertTitles(), QStringList{"Missing required data!"});
    ASSERT_FALSE(set.presenter.alerts().empty());
    EXPECT_TRUE(set.presenter.alerts().front().text.endsWith("** Field name = Line 16, deposit schedule **"))
        << set.presenter.alerts().front().text.toStdString();
    EXPECT_EQ(status.stage(), 0);

    const auto tick = [&](const QString& box) {
        set.window.jumpToPage(set.sheetOf("941_Page_2.ydl"));
        ZPRFieldControl* control = set.window.pageControls()->fieldControl(*set.field("941_Page_2.ydl", box));
        ASSERT_TRUE(control);
        control->click();
    };
    const QString monthLines[] = {"941M1Total", "941M2Total", "941M3Total"};
    // Monthly, semiweekly, and monthly again: each time the pages follow the box just ticked.
    for (const int ticked : {1, 2, 1}) {
        SCOPED_TRACE(boxes[ticked].toStdString());
        tick(boxes[ticked]);
        for (int box = 0; box < 3; ++box)
            EXPECT_EQ(set.field("941_Page_2.ydl", boxes[box])->isChecked(), box == ticked);
        const bool monthly = ticked == 1;
        EXPECT_EQ(set.window.maxPages(), monthly ? 2 : 3);
        const QString pdf = set.print();
        ASSERT_EQ(pdfSheetCount(pdf), monthly ? 2 : 3);
        const std::vector<print_test::Word> words = print_test::pdfWords(pdf, 2);
        const QPointF shift = sheetShift(words, page2);
        const Filing filed = filing(set.window);
        for (int m = 0; m < 3; ++m) {
            const std::vector<print_test::Word> inBox = wordsIn(words, places[monthLines[m]].translated(shift));
            const platform::Decimal expected = months.values()[m];
            if (monthly) {
                EXPECT_EQ(digitsOf(inBox), expected.toFixed(2).remove('.')) << m;
                EXPECT_EQ(amountText(filed["941_Page_2"].value(monthLines[m])), expected) << m;
            } else {
                EXPECT_EQ(digitsOf(inBox), "") << m;
                EXPECT_EQ(filed["941_Page_2"].value(monthLines[m]), "") << m;
            }
        }
        EXPECT_EQ(filed["941_Page_2"].value("Total Liability").isEmpty(), !monthly);
        if (monthly) {
            EXPECT_EQ(amountText(filed["941_Page_2"].value("Total Liability")), quarter);
            EXPECT_FALSE(filed.contains("Schedule_B"));
            continue;
        }
        // Schedule B is the third sheet and the filing's third page, with every day's liability.
        const std::vector<print_test::Word> scheduleWords = print_test::pdfWords(pdf, 3);
        ASSERT_TRUE(filed.contains("Schedule_B"));
        for (auto day = days.cbegin(); day != days.cend(); ++day) {
            const QDate date = QDate::fromString(day.key(), QStringLiteral("MM/dd/yyyy"));
            const QString cell = QStringLiteral("9410%1-%2").arg((date.month() - 1) % 3 + 1).arg(date.day(), 2, 10, QLatin1Char('0'));
            EXPECT_EQ(amountText(filed["Schedule_B"].value(cell)), day.value()) << cell.toStdString();
            const QString printed = day.value().toFixed(2);
            EXPECT_TRUE(std::any_of(scheduleWords.begin(), scheduleWords.end(),
                                    [&](const print_test::Word& w) { return QString(w.text).remove(',') == printed; }))
                << printed.toStdString();
        }
        EXPECT_EQ(amountText(filed["Schedule_B"].value("Total Liability")), quarter);
    }
    set.presenter.clear();
    status.handleAccept();
    EXPECT_TRUE(set.presenter.alertTitles().isEmpty()) << set.presenter.alertTitles().join(", ").toStdString();
    EXPECT_EQ(status.stage(), 1);
}

// The box the clerk ticked on line 16 stays ticked through a merge (the sample merged into its
// own set: every liability twice), and what prints and files follows it as before.
TEST(FederalFormsOnPaper, AMergeKeepsTheLine16BoxTheClerkTicked)
{
    const QStringList boxes = {"CB_Less Than 2500", "CB_Monthly Depositor", "CB_Semiweekly Depositor"};
    const QString data = dataFile("Sample_941.wqd");
    const QMap<int, platform::Decimal> months = monthsLiability(data);
    const QMap<QString, platform::Decimal> days = dailyLiabilities(data);
    const auto twice = [](const platform::Decimal& amount) { return amount + amount; };
    for (const int ticked : {2, 1}) {
        SCOPED_TRACE(boxes[ticked].toStdString());
        Printed941 set(data);
        set.window.jumpToPage(set.sheetOf("941_Page_2.ydl"));
        set.window.pageControls()->fieldControl(*set.field("941_Page_2.ydl", boxes[ticked]))->click();
        set.presenter.clear();
        set.presenter.answerOpenPanel({data});
        set.presenter.answerAlertWith("Merge");   // its checks are all in the set already
        set.window.handleMergeDatafile();
        EXPECT_EQ(set.presenter.alertTitles(), QStringList{"Duplicate checks detected!"});
        for (int box = 0; box < 3; ++box)
            EXPECT_EQ(set.field("941_Page_2.ydl", boxes[box])->isChecked(), box == ticked) << boxes[box].toStdString();
        const bool monthly = ticked == 1;
        EXPECT_EQ(set.window.maxPages(), monthly ? 2 : 3);
        const Filing filed = filing(set.window);
        EXPECT_EQ(filed.contains("Schedule_B"), !monthly);
        if (monthly) {
            for (int m = 0; m < 3; ++m)
                EXPECT_EQ(amountText(filed["941_Page_2"].value(QStringLiteral("941M%1Total").arg(m + 1))),
                          twice(months.values()[m])) << m;
            continue;
        }
        for (auto day = days.cbegin(); day != days.cend(); ++day) {
            const QDate date = QDate::fromString(day.key(), QStringLiteral("MM/dd/yyyy"));
            const QString cell = QStringLiteral("9410%1-%2").arg((date.month() - 1) % 3 + 1).arg(date.day(), 2, 10, QLatin1Char('0'));
            EXPECT_EQ(amountText(filed["Schedule_B"].value(cell)), twice(day.value())) << cell.toStdString();
        }
        EXPECT_EQ(pdfSheetCount(set.print()), 3);
    }
}

// Tipped staff whose wages do not cover the employee's tax on their tips: the payroll books that
// tax as W-2 box 12 A and B items (tax types 3301, 3302) and matches it in full, so the checks'
// liability is short of line 5 by those items. Line 9 takes them, line 7 keeps only the fractions
// of cents, and line 10 is the checks' liability, on paper and filed.
TEST(FederalFormsOnPaper, UncollectedTaxOnTipsGoesOnLine9AndLine7KeepsTheFractionsOfCents)
{
    const auto withTips = [employee = 0](const QString& line) mutable {
        if (line.startsWith("PIM\t401(k)"))
            return line + "\r\nPIM\tUncollected SS tax on tips\t30\tTips SS\t3301\r\nPIM\tUncollected Medicare tax on tips\t31\tTips Medi\t3302";
        if (line.startsWith("EMP\t"))
            ++employee;
        if (!line.startsWith("GEN\t") || employee > 2)
            return line;
        // The first two employees get tips each check; the tax on them is not withheld.
        QStringList c = line.split('\t');
        while (c.size() <= 24)
            c << QString();
        const platform::Decimal tips = platform::Decimal::fromString(employee == 1 ? u"612.35" : u"433.18");
        const platform::Decimal ss = (tips * platform::Decimal::fromString(u"0.062")).rounded(2);
        const platform::Decimal medicare = (tips * platform::Decimal::fromString(u"0.0145")).rounded(2);
        c[16] = tips.toFixed(2);
        c[7] = (amount(c, 7) + tips).toFixed(2);
        c[21] = (amount(c, 21) + ss).toFixed(2);
        c[22] = (amount(c, 22) + medicare).toFixed(2);
        const QString esi = QStringLiteral("\r\nESI\tOR\t%1\t%2\t%3\t%3\t\t%4\t\t\t\t%5\t%6");
        return c.join('\t') + esi.arg(c[1], "30", tips.toFixed(2), ss.toFixed(2), c[19], c[20])
               + esi.arg(c[1], "31", tips.toFixed(2), medicare.toFixed(2), c[19], c[20]);
    };
    const QString data = dataFile("Sample_941.wqd", withTips);
    platform::Decimal withheld, ssWages, tips, medicareWages, additionalWages, liability, uncollected;
    for (const QStringList& r : records(data, QStringLiteral("\r\n"))) {
        if (r[0] == "GEN") {
            withheld += amount(r, 10);
            ssWages += amount(r, 5);
            tips += amount(r, 16);
            medicareWages += amount(r, 7);
            additionalWages += amount(r, 24);
            liability += amount(r, 10) + amount(r, 6) + amount(r, 21) + amount(r, 8) + amount(r, 22) + amount(r, 23)
                         - amount(r, 15);
        } else if (r[0] == "ESI" && (r[3] == "30" || r[3] == "31")) {
            uncollected += amount(r, 7);
        }
    }
    ASSERT_FALSE(uncollected.isZero());
    const auto tax = [](const platform::Decimal& wages, const char16_t* rate) {
        return (wages * platform::Decimal::fromString(rate)).rounded(2);
    };
    const platform::Decimal line6 = withheld + tax(ssWages, u"0.124") + tax(tips, u"0.124") + tax(medicareWages, u"0.029")
                                    + tax(additionalWages, u"0.009");
    const platform::Decimal line7 = liability - line6 + uncollected;
    ASSERT_LT(line7.abs(), platform::Decimal::fromString(u"1.00"));   // only the checks' rounding

    Printed941 set(data);
    const Filing filed = filing(set.window);
    EXPECT_EQ(amountText(filed["941_Form"].value("Line 9")), -uncollected);
    EXPECT_EQ(amountText(filed["941_Form"].value("Line 7")), line7);
    EXPECT_EQ(amountText(filed["941_Form"].value("Line 6")), line6);
    EXPECT_EQ(amountText(filed["941_Form"].value("Line 10")), liability);
    EXPECT_EQ(amountText(filed["941_Form"].value("Line 12")), liability);

    const Records source = formSource("941_Form.txt");
    const QMap<QString, QRectF> places = boxesBeforeFields(source);
    const std::vector<print_test::Word> words = print_test::pdfWords(set.print(), 1);
    const QPointF shift = sheetShift(words, source);
    const auto printed = [&](const char* line) { return digitsOf(wordsIn(words, places[line].translated(shift))); };
    EXPECT_EQ(printed("Line 9"), (-uncollected).toFixed(2).remove('.'));
    EXPECT_EQ(printed("Line 7"), line7.toFixed(2).remove('.'));
    EXPECT_EQ(printed("Line 10"), liability.toFixed(2).remove('.'));
}

// The clerk corrects the EIN and the name on page 1: page 2 carries the corrected ones, on paper
// and filed, and nothing of the data file's.
TEST(FederalFormsOnPaper, Page2sNameAndEINFollowACorrectionOnPage1)
{
    Printed941 set(dataFile("Sample_941.wqd"));
    const QString oldName = set.field("941_Form.ydl", "CName")->returnContents();
    const QString oldEIN = set.field("941_Form.ydl", "EIN")->returnContents();
    ASSERT_FALSE(oldName.isEmpty());
    const QString name = QStringLiteral("Harrow and Pine Joinery Inc"), ein = QStringLiteral("93-1234567");
    for (const auto& [field, text] : {std::pair("CName", name), std::pair("EIN", ein)}) {
        ZPRFormField& typed = *set.field("941_Form.ydl", field);
        typed.controlTextDidBeginEditing();
        typed.controlTextDidChange(text);
        typed.controlTextDidEndEditing();
    }
    const Filing filed = filing(set.window);
    EXPECT_EQ(filed["941_Form"].value("CName"), name);
    EXPECT_EQ(filed["941_Page_2"].value("CName"), name);
    EXPECT_EQ(QString(filed["941_Page_2"].value("EIN")).remove('-'), QString(ein).remove('-'));

    const QString pdf = set.print();
    QString page2;
    for (const print_test::Word& w : print_test::pdfWords(pdf, set.sheetOf("941_Page_2.ydl")))
        page2 += w.text + " ";
    EXPECT_TRUE(page2.contains(name)) << page2.toStdString();
    EXPECT_FALSE(page2.contains(oldName)) << page2.toStdString();
    EXPECT_TRUE(page2.contains(ein) || page2.contains(QString(ein).remove('-'))) << page2.toStdString();
    EXPECT_FALSE(page2.contains(oldEIN)) << page2.toStdString();
}

// Line 8 typed and then cleared by the clerk is blank like the other empty lines, on screen, on
// paper and filed; line 10 no longer counts it.
TEST(FederalFormsOnPaper, AClearedLine8IsBlankLikeTheOtherEmptyLines)
{
    Printed941 set(dataFile("Sample_941.wqd"));
    ZPRFormField& line8 = *set.field("941_Form.ydl", "Line 8");
    const QString line10 = set.field("941_Form.ydl", "Line 10")->returnContents();
    for (const QString& text : {QStringLiteral("12.50"), QString()}) {
        line8.controlTextDidBeginEditing();
        line8.controlTextDidChange(text);
        line8.controlTextDidEndEditing();
    }
    EXPECT_EQ(line8.returnContents(), "");
    EXPECT_EQ(set.field("941_Form.ydl", "Line 10")->returnContents(), line10);
    EXPECT_EQ(filing(set.window)["941_Form"].value("Line 8"), "");
    const Records source = formSource("941_Form.txt");
    const std::vector<print_test::Word> words = print_test::pdfWords(set.print(), 1);
    const QPointF shift = sheetShift(words, source);
    EXPECT_EQ(digitsOf(wordsIn(words, boxesBeforeFields(source)["Line 8"].translated(shift))), "");
}

TEST(FederalFormsOnPaper, ASpareW2StatementPlaceIsBlankOnPaperAndNotMissingOnScreen)
{
    startProgramWindow();
    platform::ScriptedPresenter presenter;
    testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
    const QString data = dataFile("Sample_W-2.wqd");
    int employees = 0;
    QString ein, company;
    for (const QStringList& r : records(data, QStringLiteral("\r\n"))) {
        employees += r[0] == "EMP";
        if (r[0] == "CMP") {
            company = r[1];
            for (const QString& column : r)
                if (column.size() == 9 && column.toLongLong() > 0)
                    ein = column.left(2) + "-" + column.mid(2);
        }
    }
    ASSERT_EQ(employees % 2, 1) << "the last sheet is to hold one statement";
    ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("print")));
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0));
    closeWizard();
    const int sheets = (employees + 1) / 2;
    ASSERT_EQ(window.maxPages(), sheets);
    window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
    ASSERT_EQ(service.jobs().size(), 1u);
    const QString pdf = kept(service.jobs().front().path, "W-2");
    const auto count = [&](int sheet, const QString& text) {
        int n = 0;
        for (const print_test::Word& w : print_test::pdfWords(pdf, sheet))
            n += w.text == text;
        return n;
    };
    const QString firstWord = company.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(count(1, ein), 2);
    EXPECT_EQ(count(1, firstWord), 2);
    EXPECT_EQ(count(sheets, ein), 1);
    EXPECT_EQ(count(sheets, firstWord), 1);

    // On screen the spare place (the sheet's lower half) shows nothing as missing.
    window.jumpToPage(sheets);
    const ZPRForm& last = *window.formSet()[sheets - 1];
    const QColor missing = QColor::fromRgbF(1, 0, 0, 0.5);   // the mark of a required field left empty
    int lower = 0;
    for (const auto& field : last.formFields) {
        if (field->top < last.pageHeightInPoints() / 2)
            continue;
        ++lower;
        SCOPED_TRACE(field->originalTitle.toStdString());
        if (window.pageControls()->textField(*field))
            EXPECT_NE(field->textField->background, missing);
        if (window.pageControls()->fieldControl(*field))
            EXPECT_FALSE(field->fieldControl->redBackground);
    }
    EXPECT_GT(lower, 20);
}

#endif
