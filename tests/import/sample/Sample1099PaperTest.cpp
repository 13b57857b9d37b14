// The 1099 sample sets on paper, printed through the program's own print path: the set's own
// pages (Copy A) from the Print item, the payer, state and recipient copies and the 1096 from the
// print wizard's steps. Read back from the PDFs, every statement carries its payer's block and its
// recipient's name, TIN, address and amounts as the test works them out from the sample data, and
// the 1096 reports what the test sums from it.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "form/ZPRForm.h"
#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/window/PrintTestSupport.h"
#include "tests/window/ProcessingTestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormPrintView.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRPrintService.h"
#include "window/ZPRTextField.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QFile>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using platform::Decimal;
using print_test::Word;

namespace platform {
inline void PrintTo(const Decimal& amount, std::ostream* os) { *os << amount.toString().toStdString(); }
} // namespace platform

namespace {

Decimal amountOf(QString text)
{
    text.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    return text.trimmed().isEmpty() ? Decimal::zero() : Decimal::fromString(text.trimmed());
}

// The records of a sample file under each RCP record, the RCP record first.
QList<QList<QStringList>> recipientsOf(const QString& file)
{
    const QByteArray text = platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + file)
                                .value_or(QByteArray());
    QList<QList<QStringList>> groups;
    for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n"))) {
        const QStringList record = line.split(QLatin1Char('\t'));
        if (record[0] == "RCP")
            groups.append({record});
        else if (!groups.isEmpty())
            groups.last().append(record);
    }
    return groups;
}

// The recipient's name as a statement shows it: the company, else the first, middle and last name.
QString nameOf(const QStringList& rcp)
{
    if (!rcp.value(3).isEmpty())
        return rcp.value(3);
    QStringList parts;
    for (int column : {4, 5, 6})
        if (!rcp.value(column).isEmpty())
            parts << rcp.value(column);
    return parts.join(QLatin1Char(' '));
}

QRectF rectOf(const Word& w) { return QRectF(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax)); }

// A field's rectangle on the sheet, from the top-left corner, the page moved by the print offsets.
QRectF frameOf(const ZPRForm& page, const ZPRFormField& field, QPointF shift)
{
    const QRectF& f = field.frameRect;
    return QRectF(f.x(), double(page.pageHeightInPoints()) - f.y() - f.height(), f.width(), f.height()).translated(shift);
}

// The printed words inside each field of the sheet, by the field's rectangle; whether they stand
// clear of the captions and lines is the print harness's to check (tests/window/PrintedBoxes.h).
using Values = std::map<const ZPRFormField*, QStringList>;

Values readSheet(const ZPRForm& layout, const std::vector<Word>& words, QPointF shift)
{
    Values values;
    for (Word w : words) {
        w.text.replace("&apos;", "'").replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
        for (const auto& field : layout.formFields)
            if (!field->neverPrint() && frameOf(layout, *field, shift).contains(rectOf(w).center())) {
                values[field.get()] << w.text;
                break;
            }
    }
    return values;
}

// The words inside the fields of that name, one text a field in the fields' order on the sheet.
QStringList valuesOf(const ZPRForm& layout, const Values& sheet, const QString& name)
{
    std::vector<const ZPRFormField*> named;
    for (const auto& field : layout.formFields)
        if (field->originalTitle.compare(name, Qt::CaseInsensitive) == 0)
            named.push_back(field.get());
    std::stable_sort(named.begin(), named.end(), [](auto* a, auto* b) { return a->top < b->top; });
    QStringList texts;
    for (const ZPRFormField* field : named) {
        const auto found = sheet.find(field);
        texts << (found == sheet.end() ? QString() : found->second.join(QLatin1Char(' ')));
    }
    return texts;
}

class Sample1099Paper : public ::testing::Test {
protected:
    void open(const QString& form, const QString& data)
    {
        forms = testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        FormWindowServices::shared().optionSheets = [this] { return static_cast<EFileOptionSheets*>(&sheets); };
        QString copy;
        if (!data.isEmpty()) {
            copy = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + data;
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + data, copy));
        }
        ASSERT_TRUE(window.openWindowWithPath(forms + "/" + form + ".ydl", copy, false, 0));
        // The print offsets of the job, as they stood while it printed.
        pdf.jobPrinted = [this](const ZPRPdfPrintService::Record&) {
            const ZPRFormPrintView view;
            shift = QPointF(-view.horizontalOffset(), view.verticalOffset());
        };
        if (data.isEmpty())
            return;
        recipients = recipientsOf(data);
    }
    std::unique_ptr<ZPRForm> layoutOf(const QString& file)
    {
        ZPRForm* page = nullptr;
        EXPECT_TRUE(window.readFormFile(false, &page, forms + "/" + file, ZPRFormWindowController::kTemplatePage, false));
        return page ? window.takeTemplatePage(page) : nullptr;
    }
    QString lastJob() const { return pdf.jobs().empty() ? QString() : pdf.jobs().back().path; }

    // Reads every sheet of the job against its layout: slot by slot in order, the statements that
    // hold a recipient, each with the payer's name, city, phone and TIN in its block.
    struct Statement {
        QString name, tin, street;
        std::map<QString, Decimal> amounts;
        bool secondNotice = false;
    };
    std::vector<Statement> statementsOf(const QString& job, const std::function<const ZPRForm&(int)>& layoutOfSheet,
                                        const QStringList& amountNames, int sheets)
    {
        std::vector<Statement> found;
        for (int s = 0; s < sheets; ++s) {
            SCOPED_TRACE(QStringLiteral("%1 sheet %2").arg(job).arg(s + 1).toStdString());
            const ZPRForm& layout = layoutOfSheet(s);
            const Values sheet = readSheet(layout, print_test::pdfWords(job, s + 1), shift);
            const QStringList names = valuesOf(layout, sheet, "RecptName1");
            const QStringList payers = valuesOf(layout, sheet, "PayerName1");
            const QStringList payerTins = valuesOf(layout, sheet, "PayerEIN");
            const QStringList cities = valuesOf(layout, sheet, "PayerCity");
            const QStringList phones = valuesOf(layout, sheet, "PayerPhone");
            const QStringList tins = valuesOf(layout, sheet, "RIN");
            const QStringList streets = valuesOf(layout, sheet, "RecptAddress1");
            const QStringList notices = valuesOf(layout, sheet, "CB_2nd TIN");
            EXPECT_EQ(payers.size(), names.size());
            for (qsizetype slot = 0; slot < names.size(); ++slot) {
                if (names[slot].isEmpty())
                    continue;
                Statement statement{names[slot], tins.value(slot), streets.value(slot), {}, false};
                statement.secondNotice = !notices.value(slot).isEmpty();
                // The payer's block on every statement: name, city, phone and TIN.
                EXPECT_TRUE(payers.value(slot).contains("Harrow", Qt::CaseInsensitive)) << slot << payers.value(slot).toStdString();
                EXPECT_TRUE(cities.value(slot).contains("Portland", Qt::CaseInsensitive)) << slot;
                // The sample's payer phone, 5035550142, written as the company's phones are.
                EXPECT_EQ(phones.value(slot), "(503) 555-0142") << slot;
                EXPECT_FALSE(payerTins.value(slot).isEmpty()) << slot;
                for (const QString& name : amountNames)
                    statement.amounts[name] = amountOf(valuesOf(layout, sheet, name).value(slot));
                found.push_back(statement);
            }
        }
        return found;
    }

    // What the data gives each recipient's statement, in file order.
    std::vector<Statement> expected(const std::map<QString, std::pair<QString, int>>& columns) const
    {
        std::vector<Statement> statements;
        for (const QList<QStringList>& recipient : recipients) {
            const QStringList& rcp = recipient[0];
            Statement statement{nameOf(rcp), rcp.value(1), rcp.value(9), {}, rcp.value(15).compare("X", Qt::CaseInsensitive) == 0};
            for (const auto& [field, source] : columns) {
                statement.amounts[field] = Decimal::zero();
                for (const QStringList& record : recipient)
                    if (record[0] == source.first)
                        statement.amounts[field] = amountOf(record.value(source.second));
            }
            int stateRow = 0;
            for (const QStringList& record : recipient)
                if (record[0] == "RNS") {
                    const QString row = QStringLiteral("NEC%1 State").arg(++stateRow);
                    statement.amounts[row + " WH"] = amountOf(record.value(3));
                    statement.amounts[row + " Wages"] = amountOf(record.value(5));
                }
            for (int row = stateRow + 1; row <= 2; ++row)
                for (const char* part : {" State WH", " State Wages"})
                    statement.amounts[QStringLiteral("NEC%1").arg(row) + part] = Decimal::zero();
            statements.push_back(statement);
        }
        return statements;
    }

    void compare(const std::vector<Statement>& printed, const std::vector<Statement>& wanted, const QString& copy)
    {
        SCOPED_TRACE(copy.toStdString());
        ASSERT_EQ(printed.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) {
            SCOPED_TRACE(wanted[i].name.toStdString());
            EXPECT_EQ(printed[i].name.simplified().toUpper(), wanted[i].name.toUpper());
            EXPECT_EQ(QString(printed[i].tin).remove(QRegularExpression("[^0-9]")),
                      QString(wanted[i].tin).remove(QRegularExpression("[^0-9]")));
            EXPECT_EQ(printed[i].street.simplified().toUpper(), wanted[i].street.toUpper());
            EXPECT_EQ(printed[i].secondNotice, wanted[i].secondNotice);
            for (const auto& [name, amount] : wanted[i].amounts)
                EXPECT_EQ(printed[i].amounts.at(name), amount) << name.toStdString();
        }
    }

    // Prints the set (Copy A) and the payer, state and recipient copies, reading each against the data.
    void printEveryCopy(const QStringList& files, int perPage, const std::map<QString, std::pair<QString, int>>& boxes)
    {
        QStringList amounts;
        for (const auto& [name, source] : boxes)
            amounts << name;
        amounts << "NEC1 State WH" << "NEC1 State Wages" << "NEC2 State WH" << "NEC2 State Wages";
        const std::vector<Statement> wanted = expected(boxes);
        const int statements = int(recipients.size());

        window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        const auto setPage = [this](int s) -> const ZPRForm& { return *window.formSet().at(s); };
        compare(statementsOf(lastJob(), setPage, amounts, (statements + perPage - 1) / perPage), wanted, "Copy A");

        const struct {
            int stage, sheets;
        } steps[] = {{0, (statements + 3) / 4}, {2, (statements + 3) / 4}, {3, statements}};
        window.handleCounts();
        for (const auto& step : steps) {
            const size_t jobs = pdf.jobs().size();
            window.prepare1099(files[step.stage], qint32(step.stage));
            ASSERT_EQ(pdf.jobs().size(), jobs + 1) << files[step.stage].toStdString();
            std::unique_ptr<ZPRForm> layout = layoutOf(files[step.stage]);
            ASSERT_TRUE(layout);
            const auto sheetLayout = [&](int) -> const ZPRForm& { return *layout; };
            std::vector<Statement> printed = statementsOf(lastJob(), sheetLayout, amounts, step.sheets);
            if (step.stage == 3) {
                // One recipient a sheet, the same on each of the sheet's copies.
                std::vector<Statement> first;
                for (const Statement& statement : printed)
                    if (first.empty() || statement.name != first.back().name)
                        first.push_back(statement);
                EXPECT_EQ(printed.size() % first.size(), 0u);
                printed = first;
            }
            compare(printed, wanted, files[step.stage]);
        }
    }

    // The 1096 printed from the wizard: the words of its fields.
    std::map<QString, QString> print1096(const QString& file)
    {
        const size_t jobs = pdf.jobs().size();
        window.prepare1096(file, nullptr);
        EXPECT_EQ(pdf.jobs().size(), jobs + 1);
        std::unique_ptr<ZPRForm> layout = layoutOf(file);
        std::map<QString, QString> boxes;
        if (!layout)
            return boxes;
        for (const auto& [field, words] : readSheet(*layout, print_test::pdfWords(lastJob(), 1), shift))
            boxes[field->originalTitle] = words.join(QLatin1Char(' '));
        return boxes;
    }

    const bool fresh = (testing_support::resetUserFolders(), ZPRCompanyData::resetSharedInstance(),
                        ShellServices::resetShared(), true);
    platform::ScriptedPresenter presenter;
    ZPRPdfPrintService pdf{testing_support::makeTempFolder(QStringLiteral("print"))};
    processing_test::Sheets sheets;
    QString forms;
    ZPRFormWindowController window;
    QList<QList<QStringList>> recipients;
    QPointF shift;
};

} // namespace

TEST_F(Sample1099Paper, The1099NecSetAndItsCopies)
{
    open("1099-NEC", "Sample_1099-NEC.wqd");
    ASSERT_EQ(recipients.size(), 4);
    const QStringList files = window.ten99StepFiles();
    printEveryCopy(files, 3, {{"NEC Nonemployee", {"RNG", 1}}, {"NEC Federal Withheld", {"RNG", 3}},
                              {"NEC Golden Parachute", {"RMG", 11}}});

    // The 1096 reports boxes 1 and 3 of every statement, and box 4, as the data has them.
    Decimal reported, withheld;
    for (const QList<QStringList>& recipient : recipients)
        for (const QStringList& record : recipient) {
            if (record[0] == "RNG") {
                reported = reported + amountOf(record.value(1));
                withheld = withheld + amountOf(record.value(3));
            } else if (record[0] == "RMG") {
                reported = reported + amountOf(record.value(11));
            }
        }
    const std::map<QString, QString> transmittal = print1096(files[5]);
    EXPECT_EQ(amountOf(transmittal.count("1096 Total Amount Reported") ? transmittal.at("1096 Total Amount Reported") : ""),
              reported);
    EXPECT_EQ(amountOf(transmittal.count("1096 Federal Withheld") ? transmittal.at("1096 Federal Withheld") : ""), withheld);
    EXPECT_EQ(transmittal.count("PayerNumForms") ? transmittal.at("PayerNumForms") : "", "4");
}

TEST_F(Sample1099Paper, The1099MiscSetAndItsCopies)
{
    open("1099-MISC", "Sample_1099-MISC.wqd");
    ASSERT_EQ(recipients.size(), 5);
    // Five recipients, two a page: the third page holds the fifth alone.
    EXPECT_EQ(window.formSet().size(), 3);
    const std::map<QString, std::pair<QString, int>> boxes = {
        {"Misc Rents", {"RMG", 1}},           {"Misc Royalties", {"RMG", 2}},      {"Misc Other Income", {"RMG", 3}},
        {"Misc Federal Withheld", {"RMG", 4}}, {"Misc Fishing", {"RMG", 5}},        {"Misc Medical", {"RMG", 6}},
        {"Misc Substitute", {"RMG", 8}},      {"Misc Crop Insurance", {"RMG", 10}}, {"Misc Golden Parachute", {"RMG", 11}},
        {"Misc Attorney", {"RMG", 12}},       {"Misc 409A Deferrals", {"RMG", 14}}, {"Misc 409A Income", {"RMG", 15}},
        {"Misc Fish Resale", {"RMG", 18}}};
    const QStringList files = window.ten99StepFiles();
    printEveryCopy(files, 2, boxes);

    Decimal withheld;
    for (const QList<QStringList>& recipient : recipients)
        for (const QStringList& record : recipient)
            if (record[0] == "RMG")
                withheld = withheld + amountOf(record.value(4));
    const std::map<QString, QString> transmittal = print1096(files[5]);
    EXPECT_EQ(amountOf(transmittal.count("1096 Federal Withheld") ? transmittal.at("1096 Federal Withheld") : ""), withheld);
    EXPECT_EQ(transmittal.count("PayerNumForms") ? transmittal.at("PayerNumForms") : "", "5");
}

// Every recipient field and amount box of a 1099-MISC statement takes what the user types, as
// the payer's block does: the widget under the middle of each field is the field's own.
TEST_F(Sample1099Paper, The1099MiscTakesTypedRecipientsAndAmounts)
{
    open("1099-MISC", "");
    QMainWindow& shown = *window.returnFormWindow();
    shown.resize(900, 1200);
    shown.show();
    QApplication::processEvents();
    ZPRForm& page = *window.formSet().first();
    int typed = 0;
    for (const auto& field : page.formFields) {
        if (field->matrixIndex != 0 || !field->textField || field->hideOnDisplay())
            continue;
        SCOPED_TRACE(field->originalTitle.toStdString());
        ZPRTextField* text = window.pageControls()->textField(*field);
        ASSERT_TRUE(text);
        ASSERT_TRUE(text->isVisible());
        EXPECT_FALSE(text->isReadOnly());
        QWidget* under = text->window()->childAt(text->mapTo(text->window(), text->rect().center()));
        EXPECT_EQ(under, text) << (under ? under->metaObject()->className() : "nothing");
        text->setFocus();
        QApplication::processEvents();
        const QString value = field->returnAllow() == 2 ? QStringLiteral("12.34") : QStringLiteral("ab");
        for (QChar c : value) {
            QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(text, &press);
        }
        EXPECT_TRUE(text->text().contains(value, Qt::CaseInsensitive)) << text->text().toStdString();
        ++typed;
    }
    EXPECT_GE(typed, 20);
}
