// W-2 and 1099-MISC sets filled from payroll files written here for the case, processed through
// the form window's Process road (print only): every copy of the print wizard printed to PDF and
// read back, and the filing stored in the history read back from its archive's XML. The amounts
// looked for are added up here from the records the test writes.
//
// The W-2 file: Ana has four box-14 items, two of them of one tax type, so her fourth entry is
// on a second statement; Ben has one of those items and a 401(k) deferral that a void nets to
// zero; Cai is taxed in Oregon and Pennsylvania, with a Pennsylvania local tax; Dee has Oregon
// only. The 1099 file: a recipient with three state rows, and one with none.
#include "tests/window/PrintTestSupport.h"

#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/Zip.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/efile/WindowRunFixture.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#ifdef TALLISK_SAMPLE_FORMS

namespace {

using platform::Decimal;

const QString kEIN = QStringLiteral("93-4827150");
const QString kOregonID = QStringLiteral("4827150-3");
const QString kPennsylvaniaID = QStringLiteral("12345678");

Decimal dec(const QString& text) { return Decimal::fromString(text); }

void click(QDialog& dialog, const char* name) { dialog.findChild<QAbstractButton*>(name)->click(); }

QString pdfText(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    return print_test::runTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-"));
}

// The printout is also left beside the test program for a look.
void keep(const QString& pdf, const QString& name)
{
    const QString folder = QStringLiteral(TALLISK_BINARY_DIR) + "/printouts";
    QDir().mkpath(folder);
    QFile::remove(folder + "/" + name + ".pdf");
    QFile::copy(pdf, folder + "/" + name + ".pdf");
}

int pdfPages(const QString& path) { return int(print_test::pdfSheetSizes(path).size()); }

// An amount as a printed page may space it: its digits, then the cents after an optional point.
QRegularExpression amountPattern(const Decimal& amount)
{
    const QString text = amount.toFixed(2);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return QRegularExpression(QStringLiteral("(^|[^0-9.,])%1\\s*\\.?\\s*%2($|[^0-9])")
                                  .arg(QRegularExpression::escape(text.left(point)), text.mid(point + 1)));
}

bool shows(const QString& text, const Decimal& amount) { return text.contains(amountPattern(amount)); }
bool showsWord(const QString& text, const QString& word)
{
    return text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(word))));
}

// The statements of a contents XML by item number: each field's stored name to its value.
std::map<int, QMap<QString, QString>> statementsOf(const QByteArray& xml)
{
    std::map<int, QMap<QString, QString>> statements;
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("RptField")) {
            const auto attributes = reader.attributes();
            const QString value = attributes.value("Value").toString();
            if (!value.isEmpty())
                statements[attributes.value("ItemNum").toInt()][attributes.value("Name").toString()] = value;
        }
        if (reader.isStartElement() && reader.name() != QLatin1String("RptField"))
            continue;
        reader.readNext();
    }
    return statements;
}

// A payroll file: its lines, each a record of tab-separated columns, written with CR LF.
struct DataFile {
    QStringList lines;
    void add(const QStringList& columns) { lines << columns.join(QLatin1Char('\t')); }
    QString write(const QString& name) const
    {
        const QString path = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"));
        return path;
    }
};

const QStringList kCompany = {"CMP", "Harrow & Pine Woodworks LLC", "Harrow & Pine", "2180 NW Raleigh St", "Suite 4",
                              "Portland", "OR", "Multnomah", "051", "97210", "United States", "US", "", "", "", "",
                              "503.555.0142", "", "5035550143", "337212", "934827150", "", "", "Controller",
                              "Lena Marsh Okafor", "5035550144", "", "2180 NW Raleigh St, Portland OR 97210", "4", "",
                              "payroll@harrowpine.example"};

// A program window's run: a fresh store, the sample forms, PDFs into a folder.
class StatementsOnPaper : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_run::reset();
        service = std::make_unique<ZPRPdfPrintService>(testing_support::makeTempFolder(QStringLiteral("print")));
    }
    void TearDown() override
    {
        window.reset();
        service.reset();
        FormWindowServices::resetShared();
    }
    void open(const QString& form, const QString& data)
    {
        window = std::make_unique<ZPRFormWindowController>();
        ASSERT_TRUE(window->openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/") + form, data, false, 0));
        ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
    }
    // Process, print only: every step of the wizard printed, the transmittal's options given.
    // Answers the PDFs of the run, in step order, and notes the wizard's texts.
    std::vector<QString> processPrintOnly(bool ten99)
    {
        const size_t before = service->jobs().size();
        presenter.answerDialog([ten99](QDialog& dialog) {
            click(dialog, ten99 ? "printYourOwn" : "efilePrintOnlyOption");
            click(dialog, ten99 ? "continueButton" : "okButton");
            return dialog.result();
        });
        presenter.answerDialog([this](QDialog& dialog) {
            for (int guard = 0; dialog.isVisible() && guard < 8; ++guard) {
                steps << dialog.findChild<QLabel*>("stageLabel")->text() + ": "
                             + dialog.findChild<QLabel*>("descriptionLabel")->text();
                click(dialog, "printButton");
                click(dialog, "nextDoneButton");
            }
            return dialog.result();
        });
        presenter.answerDialog([ten99](QDialog& dialog) {
            if (ten99) {
                dialog.findChild<QLineEdit*>("contactField")->setText("Lena Marsh Okafor");
                dialog.findChild<QLineEdit*>("emailField")->setText("payroll@harrowpine.example");
                dialog.findChild<QLineEdit*>("phoneField")->setText("5035550142");
                dialog.findChild<QLineEdit*>("einField")->setText(kEIN);
            } else {
                dialog.findChild<QAbstractButton*>("payer941")->setChecked(true);
                dialog.findChild<QLineEdit*>("email")->setText("payroll@harrowpine.example");
            }
            click(dialog, "continueButton");
            return dialog.result();
        });
        window->handleEFile();
        std::vector<QString> pdfs;
        for (size_t i = before; i < service->jobs().size(); ++i)
            pdfs.push_back(service->jobs()[i].path);
        return pdfs;
    }
    // How many of a sheet's statement places name the employer (or payer) by its EIN.
    static int placesWithTheEIN(const QString& pdf, int sheet) { return int(pdfText(pdf, sheet).count(kEIN)); }

    platform::ScriptedPresenter presenter;
    std::unique_ptr<ZPRPdfPrintService> service;
    std::unique_ptr<ZPRFormWindowController> window;
    QStringList steps;
};

// A W-2 file's employees and the totals of their items, added up here as written.
struct W2File {
    DataFile file;
    std::map<QString, std::map<QString, Decimal>> items;   // employee, item's code: the year's total
    std::map<QString, Decimal> stateWages, stateTax, localWages, localTax;   // "OR", "PA", by employee + state
    int employee = 0;

    void employeeRecord(const QString& first, const QString& last, const QString& ssn, const Decimal& wages)
    {
        file.add({"EMP", first, "", last, "", ssn, "2814 SE Division St", "Portland", "Multnomah", "051", "OR",
                  "97202", "United States", "US", "", "", "", "", "", "", "", "", "1", "", "03/14/2019", "", "",
                  "11/02/1988", wages.toFixed(2), "", "S", "1", "Cabinetmaker", "OR", "", "", "1", "", "", "", "",
                  "OR", "S", QStringLiteral("HP-%1").arg(++employee), "", "1"});
        const QString w = wages.toFixed(2);
        const Decimal ss = (wages * dec("0.062")).rounded(2), medi = (wages * dec("0.0145")).rounded(2);
        file.add({"GEN", "12/15/2026", w, "", w, w, ss.toFixed(2), w, medi.toFixed(2), w, "1000.00", w, "", "", "", "",
                  "", "", w, "01/01/2026", "12/31/2026", ss.toFixed(2), medi.toFixed(2), "", "", "173", "173"});
    }
    // A state record of the item on the check date; a code names a box item's entry.
    void esi(const QString& who, const QString& state, const QString& date, const QString& item, const QString& wages,
             const QString& amount, const QString& code = {})
    {
        file.add({"ESI", state, date, item, wages, wages, "", amount, "", "", "", "01/01/2026", "12/31/2026"});
        if (!code.isEmpty())
            items[who][code] = items[who][code] + dec(amount);
        else {
            stateWages[who + state] = stateWages[who + state] + dec(wages);
            stateTax[who + state] = stateTax[who + state] + dec(amount);
        }
    }
    void eli(const QString& who, const QString& state, const QString& item, const QString& wages, const QString& amount)
    {
        file.add({"ELI", state, "12/15/2026", item, wages, wages, "", amount, "", "", "", "01/01/2026", "12/31/2026", "",
                  "", "AB1234-cd"});
        localWages[who + state] = localWages[who + state] + dec(wages);
        localTax[who + state] = localTax[who + state] + dec(amount);
    }
};

// The W-2 file of the statements test.
struct W2Data : W2File {
    W2Data()
    {
        file.lines << "VER\t3.02\tBrightledger\tBrightledger Payroll 7"
                   << "DAT\t2026\t0\t0\t01/01/2026\t12/31/2026";
        file.lines << "PIM\tFederal Withholding\t20\tFIT\t10"
                   << "PIM\tOR Withholding\t21\tOR W/H\t1037\tOR\t\t" + kOregonID
                   << "PIM\tPA Withholding\t22\tPA W/H\t1038\tPA\t\t" + kPennsylvaniaID
                   << "PIM\tPA Local EIT\t23\tPA EIT\t2102\tPA\t\tAB1234-cd"
                   << "PIM\t401(k)\t25\t401k\t3304"
                   << "PIM\tUnion dues\t30\tUNION\t3401"
                   << "PIM\tTransit pass\t31\tTRANSIT\t3401"
                   << "PIM\tParking\t32\tPARKING\t3401"
                   << "PIM\tFitness\t33\tGYM\t3401";
        file.add(kCompany);
        employeeRecord("Ana", "Ruiz", "541220301", dec("52000.00"));
        esi("Ana", "OR", "12/15/2026", "21", "52000.00", "3900.00");
        esi("Ana", "OR", "06/15/2026", "30", "0", "600.00", "UNION");
        esi("Ana", "OR", "12/15/2026", "30", "0", "401.00", "UNION");
        esi("Ana", "OR", "12/15/2026", "31", "0", "3120.00", "TRANSIT");
        esi("Ana", "OR", "12/15/2026", "32", "0", "240.00", "PARKING");
        esi("Ana", "OR", "12/15/2026", "33", "0", "180.00", "GYM");
        employeeRecord("Ben", "Okafor", "541220302", dec("48000.00"));
        esi("Ben", "OR", "12/15/2026", "21", "48000.00", "3600.00");
        esi("Ben", "OR", "12/15/2026", "30", "0", "1092.00", "UNION");
        // A deferral and its void: the year's 401(k) total is nothing.
        esi("Ben", "OR", "06/15/2026", "25", "0", "500.00", "D");
        esi("Ben", "OR", "07/15/2026", "25", "0", "-500.00", "D");
        employeeRecord("Cai", "Lin", "541220303", dec("60000.00"));
        esi("Cai", "OR", "12/15/2026", "21", "35000.00", "2625.00");
        esi("Cai", "PA", "12/15/2026", "22", "25000.00", "767.50");
        eli("Cai", "PA", "23", "25000.00", "250.00");
        employeeRecord("Dee", "Marsh", "541220304", dec("30000.00"));
        esi("Dee", "OR", "12/15/2026", "21", "30000.00", "2250.00");
    }
};

// Pennsylvania's local services tax booked as a state item (tax type 1040), which the year's
// conversion list makes the local tax 2103: box 20 names it by that tax type's W-2 name, "LST",
// as if it had been booked as a local item, on paper and in the archived filing.
TEST_F(StatementsOnPaper, ALocalTaxBookedAsAStateItemIsNamedInBox20AsTheLocalTaxItBecomes)
{
    W2File data;
    data.file.lines << "VER\t3.02\tBrightledger\tBrightledger Payroll 7"
                    << "DAT\t2026\t0\t0\t01/01/2026\t12/31/2026"
                    << "PIM\tFederal Withholding\t20\tFIT\t10"
                    << "PIM\tPA Withholding\t22\tPA W/H\t1038\tPA\t\t" + kPennsylvaniaID
                    << "PIM\tPA Local Services Tax\t24\tPA LST\t1040\tPA\t\tLST123456";
    data.file.add(kCompany);
    data.employeeRecord("Cai", "Lin", "541220303", dec("60000.00"));
    data.esi("Cai", "PA", "12/15/2026", "22", "60000.00", "1842.00");
    data.esi("Cai", "PA", "06/15/2026", "24", "30000.00", "26.00");
    data.esi("Cai", "PA", "12/15/2026", "24", "30000.00", "26.00");
    open(QStringLiteral("W-2.ydl"), data.file.write(QStringLiteral("LST.wqd")));
    const std::vector<QString> pdfs = processPrintOnly(false);
    ASSERT_EQ(pdfs.size(), 6u) << presenter.alertTitles().join(", ").toStdString();

    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1);
    const std::optional<QByteArray> xml =
        platform::readZipEntry(ZPRArchiveManager::pathToHistoryDir() + "/" + history[0].zipfile,
                               QStringLiteral("efile_content.xml"), ZPRArchiveManager::archivePassword());
    ASSERT_TRUE(xml);
    QMap<QString, QString> cai;
    for (const auto& [item, fields] : statementsOf(*xml))
        if (fields.value("ENameF*") == "Cai")
            cai = fields;
    ASSERT_FALSE(cai.isEmpty()) << xml->toStdString();
    // The local line of the converted item: its name, its wages and its tax.
    const QString line = cai.contains("E1Local*") ? "E1Local" : "E2Local";
    EXPECT_EQ(cai.value(line + "*"), "LST");
    EXPECT_EQ(cai.value(line + "Withheld*"), "52.00");
    EXPECT_EQ(cai.value(line + "Wages*"), "60000.00");
    // Employee copy B prints the name in box 20.
    const QString copyB = pdfText(pdfs[3]);
    EXPECT_TRUE(showsWord(copyB, "LST")) << copyB.toStdString();
    EXPECT_FALSE(copyB.contains("PA Loc")) << copyB.toStdString();
}

TEST_F(StatementsOnPaper, W2BoxesStateLinesTheW3AndSparePlacesAsPrintedAndFiled)
{
    W2Data data;
    open(QStringLiteral("W-2.ydl"), data.file.write(QStringLiteral("Statements.wqd")));
    // Five statements: Ana's two, then one each; the third sheet's second place is spare.
    ASSERT_EQ(window->maxPages(), 3);

    const std::vector<QString> first = processPrintOnly(false);
    ASSERT_EQ(first.size(), 6u) << presenter.alertTitles().join(", ").toStdString();
    EXPECT_TRUE(steps.last().startsWith("Print Federal W-3: This is the Federal W-3 form")) << steps.last().toStdString();

    // The filing's XML, from the archive the print-only run stored.
    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1);
    const QString zip = ZPRArchiveManager::pathToHistoryDir() + "/" + history[0].zipfile;
    const std::optional<QByteArray> xml =
        platform::readZipEntry(zip, QStringLiteral("efile_content.xml"), ZPRArchiveManager::archivePassword());
    ASSERT_TRUE(xml);
    std::map<int, QMap<QString, QString>> filed = statementsOf(*xml);
    // The statements by employee, in set order.
    std::vector<QMap<QString, QString>> statements;
    for (const auto& [item, fields] : filed)
        if (fields.contains("ENameF*"))
            statements.push_back(fields);
    ASSERT_EQ(statements.size(), 5u) << xml->toStdString();
    const QStringList names{"Ana", "Ana", "Ben", "Cai", "Dee"};
    for (size_t i = 0; i < statements.size(); ++i)
        EXPECT_EQ(statements[i].value("ENameF*"), names[qsizetype(i)]);

    // Each box-14 item its own entry, with its own label and total; the fourth on the next
    // statement; an employee has only his own items.
    const auto box14 = [](const QMap<QString, QString>& s) {
        QStringList entries;
        for (const char* slot : {"14a", "14b", "14c"})
            if (s.contains(QString::fromLatin1(slot) + "1*"))
                entries << s.value(QString::fromLatin1(slot) + "1*") + " " + s.value(QString::fromLatin1(slot) + "2*");
        return entries;
    };
    const auto entry = [&](const char* who, const char* code) {
        return QStringLiteral("%1 %2").arg(code, data.items[who][code].toFixed(2));
    };
    EXPECT_EQ(box14(statements[0]), (QStringList{entry("Ana", "UNION"), entry("Ana", "TRANSIT"), entry("Ana", "PARKING")}));
    EXPECT_EQ(box14(statements[1]), QStringList{entry("Ana", "GYM")});
    EXPECT_EQ(box14(statements[2]), QStringList{entry("Ben", "UNION")});
    // A 401(k) that comes to nothing has no entry, code or amount.
    ASSERT_TRUE(data.items["Ben"]["D"].isZero());
    for (const char* field : {"12a1*", "12a2*", "12b1*"})
        EXPECT_FALSE(statements[2].contains(field)) << field;
    // Cai's Pennsylvania local tax on Pennsylvania's line.
    const QMap<QString, QString>& cai = statements[3];
    EXPECT_EQ(cai.value("E1State*"), "OR");
    EXPECT_EQ(cai.value("E2State*"), "PA");
    EXPECT_EQ(cai.value("E2StateID*"), kPennsylvaniaID);
    EXPECT_EQ(cai.value("E2StateWithheld*"), data.stateTax["CaiPA"].toFixed(2));
    EXPECT_EQ(cai.value("E2LocalWages*"), data.localWages["CaiPA"].toFixed(2));
    EXPECT_EQ(cai.value("E2LocalWithheld*"), data.localTax["CaiPA"].toFixed(2));
    EXPECT_FALSE(cai.contains("E1Local*"));
    EXPECT_FALSE(cai.contains("E1LocalWithheld*"));

    // The employee copies, one statement a sheet, print the same.
    const QString copyB = first[3];
    ASSERT_EQ(pdfPages(copyB), 5);
    const QString ana1 = pdfText(copyB, 1), ana2 = pdfText(copyB, 2), ben = pdfText(copyB, 3), caiPage = pdfText(copyB, 4);
    for (const char* code : {"UNION", "TRANSIT", "PARKING"}) {
        EXPECT_TRUE(showsWord(ana1, code)) << code;
        EXPECT_TRUE(shows(ana1, data.items["Ana"][code])) << code;
    }
    EXPECT_FALSE(showsWord(ana1, "GYM"));
    EXPECT_TRUE(showsWord(ana2, "GYM"));
    EXPECT_TRUE(shows(ana2, data.items["Ana"]["GYM"]));
    EXPECT_FALSE(showsWord(ana2, "UNION"));
    EXPECT_TRUE(showsWord(ben, "UNION"));
    EXPECT_TRUE(shows(ben, data.items["Ben"]["UNION"]));
    EXPECT_FALSE(showsWord(ben, "TRANSIT"));
    EXPECT_FALSE(showsWord(ben, "D"));
    // The printed line of Pennsylvania's ID holds the local tax; Oregon's line holds none.
    for (const QString& line : caiPage.split(QLatin1Char('\n'))) {
        if (line.contains(kPennsylvaniaID))
            EXPECT_TRUE(shows(line, data.localTax["CaiPA"])) << line.toStdString();
        if (line.contains(kOregonID))
            EXPECT_FALSE(shows(line, data.localTax["CaiPA"])) << line.toStdString();
    }

    // The W-3: box c counts the five statements; box 15 of two states is an "X" without an ID.
    const QString w3 = pdfText(first[5]);
    EXPECT_TRUE(w3.contains(QRegularExpression(QStringLiteral("(^|\\s)5(\\s|$)")))) << w3.toStdString();
    EXPECT_FALSE(w3.contains(kOregonID)) << w3.toStdString();
    EXPECT_FALSE(w3.contains(kPennsylvaniaID)) << w3.toStdString();
    Decimal stateTax;
    for (const auto& [key, amount] : data.stateTax)
        stateTax = stateTax + amount;
    EXPECT_TRUE(shows(w3, stateTax)) << stateTax.toFixed(2).toStdString() << "\n" << w3.toStdString();
    // Box 19 holds the local tax of the second state's line.
    EXPECT_TRUE(shows(w3, data.localTax["CaiPA"])) << w3.toStdString();
    // The company's fax, written as digits, prints as the 1096 prints it.
    EXPECT_TRUE(w3.contains("(503) 555-0143")) << w3.toStdString();

    // A second run, after the W-3 fill: no spare place of any copy prints the employer. Four a
    // sheet: the second sheet holds one statement; two a sheet: the third holds one.
    steps.clear();
    const std::vector<QString> second = processPrintOnly(false);
    for (size_t i = 0; i < second.size(); ++i)
        keep(second[i], QStringLiteral("W-2 statements %1").arg(i));
    ASSERT_EQ(second.size(), 6u) << steps.join("\n").toStdString() << presenter.alertTitles().join(", ").toStdString();
    for (const auto& [copy, sheets] : std::vector<std::pair<size_t, int>>{{0, 2}, {1, 3}, {2, 2}}) {
        SCOPED_TRACE(steps.value(qsizetype(copy)).toStdString());
        ASSERT_EQ(pdfPages(second[copy]), sheets);
        EXPECT_EQ(placesWithTheEIN(second[copy], sheets), 1);
        EXPECT_EQ(placesWithTheEIN(second[copy], 1), copy == 1 ? 2 : 4);
    }
}

TEST_F(StatementsOnPaper, A1099RecipientsThirdStateRowIsOnASecondStatement)
{
    DataFile file;
    file.lines << "VER\t3.02\tBrightledger\tBrightledger Payroll 7"
               << "DAT\t2026\t0\t0\t01/01/2026\t12/31/2026"
               << "PIM\tOR Withholding\t21\tOR W/H\t1037\tOR\t\t" + kOregonID
               << "PYR\t934827150\tHarrow & Pine Woodworks LLC\t\t\t\t\t\t2180 NW Raleigh St\tSuite 4\tPortland\tOR\t97210\t"
                  "5035550142\t\tController\tLena Marsh Okafor\tpayroll@harrowpine.example\t5035550143\t\t\tUS\t\t1";
    // The royalties of a recipient taxed in three states.
    const struct {
        const char* taxType;
        const char* state;
        const char* withheld;
        const char* id;
        const char* amount;
    } rows[] = {{"1037", "OR", "151.14", "4827150-3", "2159.14"},
                {"1038", "PA", "39.80", "12345678", "1296.33"},
                {"1005", "CA", "42.97", "CA-7710", "862.80"}};
    Decimal royalties;
    file.lines << "RCP\t541-33-1302\t2\t\tRuth\tA\tCalloway\t\t\t36 Alder Ln\t\tEugene\tOR\t97401\tHP-M02";
    for (const auto& row : rows)
        royalties = royalties + dec(row.amount);
    file.lines << "RMG\t\t" + royalties.toFixed(2);
    for (const auto& row : rows)
        file.lines << QStringList{"RNS", row.taxType, row.state, row.withheld, row.id, row.amount}.join('\t');
    file.lines << "RCP\t93-2208817\t1\tNorthgate Properties LLC\t\t\t\t\t\t1200 NW Naito Pkwy\tSuite 310\tPortland\tOR\t97209\tHP-M01"
               << "RMG\t30612.48";
    open(QStringLiteral("1099-MISC.ydl"), file.write(QStringLiteral("Recipients.wqd")));
    // Three statements, two a page: Ruth's two, then the landlord's with a spare place beside it.
    ASSERT_EQ(window->maxPages(), 2);

    const std::vector<QString> pdfs = processPrintOnly(true);
    for (size_t i = 0; i < pdfs.size(); ++i)
        keep(pdfs[i], QStringLiteral("1099-MISC statements %1").arg(i));
    ASSERT_EQ(pdfs.size(), 6u) << presenter.alertTitles().join(", ").toStdString();
    // Copy A prints as many recipients a page as its pages hold.
    EXPECT_TRUE(steps.value(1).contains("2 recipients per page")) << steps.value(1).toStdString();

    // Every state row is on a statement of the recipient's; the amounts once, on the first.
    const QString copyA = pdfs[1];
    ASSERT_EQ(pdfPages(copyA), 2);
    const QString sheet1 = pdfText(copyA, 1);
    EXPECT_EQ(sheet1.count("Calloway"), 2);
    for (const auto& row : rows) {
        EXPECT_TRUE(sheet1.contains(row.id)) << row.state;
        EXPECT_TRUE(shows(sheet1, dec(row.withheld))) << row.state;
    }
    EXPECT_EQ(int(sheet1.count(QRegularExpression(amountPattern(royalties).pattern()))), 1);
    // The payer and state copies, four a sheet, and Copy A: no spare place names the payer.
    for (const auto& [copy, statements] : std::vector<std::pair<size_t, int>>{{0, 3}, {2, 3}}) {
        SCOPED_TRACE(steps.value(qsizetype(copy)).toStdString());
        ASSERT_EQ(pdfPages(pdfs[copy]), 1);
        EXPECT_EQ(placesWithTheEIN(pdfs[copy], 1), statements);
    }
    EXPECT_EQ(placesWithTheEIN(copyA, 2), 1);
}

// A contractor abroad: his province, postal code and country (RCP columns 17 to 19) stand on the
// city line of every copy the print wizard prints, beside his city, and in the archived filing;
// the recipient at home keeps his state and ZIP code there.
TEST_F(StatementsOnPaper, A1099RecipientAbroadHasHisProvincePostalCodeAndCountryOnEveryCopyAndFiled)
{
    DataFile file;
    file.lines << "VER\t3.02\tBrightledger\tBrightledger Payroll 7"
               << "DAT\t2026\t0\t0\t01/01/2026\t12/31/2026"
               << "PYR\t934827150\tHarrow & Pine Woodworks LLC\t\t\t\t\t\t2180 NW Raleigh St\tSuite 4\tPortland\tOR\t97210\t"
                  "5035550142\t\tController\tLena Marsh Okafor\tpayroll@harrowpine.example\t5035550143\t\t\tUS\t\t1";
    file.lines << "RCP\t541-33-1401\t2\t\tEtienne\t\tMarchand\t\t\t1455 Rue Sherbrooke\t\tMontreal\t\t\tHP-C11\t\t\tQC\tH3G 1L2\tCA"
               << "RNG\t8412.50"
               << "RCP\t541-33-1402\t2\t\tAvery\tL\tQuist\t\t\t918 SE Belmont St\t\tPortland\tOR\t97214\tHP-C12"
               << "RNG\t2150.00";
    open(QStringLiteral("1099-NEC.ydl"), file.write(QStringLiteral("Abroad.wqd")));
    // On screen his empty state and ZIP code boxes are not marked as missing.
    const QColor missing = QColor::fromRgbF(1, 0, 0, 0.5);
    int emptyBoxes = 0;
    for (const auto& f : window->formSet().first()->returnFormFields())
        if (f->matrixIndex == 0 && f->textField && (f->title == "RecptState" || f->title == "RecptZip")) {
            ++emptyBoxes;
            EXPECT_TRUE(f->returnContents().isEmpty());
            EXPECT_NE(f->textField->background, missing) << qPrintable(f->originalTitle);
        }
    EXPECT_GT(emptyBoxes, 0);
    const std::vector<QString> pdfs = processPrintOnly(true);
    for (size_t i = 0; i < pdfs.size(); ++i)
        keep(pdfs[i], QStringLiteral("1099-NEC abroad %1").arg(i));
    ASSERT_GE(pdfs.size(), 5u) << presenter.alertTitles().join(", ").toStdString();

    // Every copy of the recipients (all but the 1096): the city line of each.
    int copies = 0;
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const QString text = pdfText(pdfs[i]);
        if (!text.contains("Marchand"))
            continue;
        ++copies;
        SCOPED_TRACE(steps.value(qsizetype(i)).toStdString());
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Montreal\\s+QC\\s+CA\\s+H3G 1L2")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Portland\\s+OR\\s+97214")))) << text.toStdString();
    }
    EXPECT_GE(copies, 4);

    // The filing's contents, as the window's e-filer writes them.
    window->setupEFiler();
    ASSERT_TRUE(window->efiler());
    const QString contents = testing_support::makeTempFolder(QStringLiteral("filing")) + "/efile_content.xml";
    ASSERT_TRUE(window->efiler()->writeContents(contents));
    const std::optional<QByteArray> xml = platform::readWholeFile(contents);
    ASSERT_TRUE(xml);
    QMap<QString, QString> abroad, home;
    for (const auto& [item, fields] : statementsOf(*xml)) {
        if (fields.value("RecptCity") == "Montreal")
            abroad = fields;
        if (fields.value("RecptCity") == "Portland")
            home = fields;
    }
    ASSERT_FALSE(abroad.isEmpty()) << xml->toStdString();
    EXPECT_EQ(abroad.value("RecptForeignState"), "QC");
    EXPECT_EQ(abroad.value("RecptForeignZip"), "H3G 1L2");
    EXPECT_EQ(abroad.value("RecptCountryCode"), "CA");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(home.value("RecptState"), "OR");
    EXPECT_FALSE(home.contains("RecptCountryCode"));
}

} // namespace

#endif
