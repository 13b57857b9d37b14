// The sample form sets opened with their sample payroll data as the program opens them: the amounts
// the filing contents carry equal, to the cent, what this test sums from the file's own records.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "efile/ZPREFiling.h"
#include "field/ZPRFormField.h"
#include "field/ZPRRect.h"
#include "form/ZPRForm.h"
#include "form/ZPRFormText.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"
#include "window/ZPRStatusWindow.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using platform::Decimal;

namespace platform {
inline void PrintTo(const Decimal& amount, std::ostream* os) { *os << amount.toString().toStdString(); }
} // namespace platform

namespace {

// The records of a sample file, each split into its columns.
QList<QStringList> recordsOf(const QString& file, const QString& tag)
{
    const QByteArray text = platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + file)
                                .value_or(QByteArray());
    QList<QStringList> records;
    for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n")))
        if (line.section(QLatin1Char('\t'), 0, 0) == tag)
            records.append(line.split(QLatin1Char('\t')));
    return records;
}

// The records of a sample file under each record of the tag head (EMP, RCP): the head record
// first, then the records that follow it up to the next one.
QList<QList<QStringList>> groupsOf(const QString& file, const QString& head)
{
    const QByteArray text = platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + file)
                                .value_or(QByteArray());
    QList<QList<QStringList>> groups;
    for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n"))) {
        const QStringList record = line.split(QLatin1Char('\t'));
        if (record[0] == head)
            groups.append({record});
        else if (!groups.isEmpty())
            groups.last().append(record);
    }
    return groups;
}

// The tax type of each payroll item of the file (PIM columns 2 and 4).
std::map<QString, QString> taxTypesOf(const QString& file)
{
    std::map<QString, QString> taxTypes;
    for (const QStringList& item : recordsOf(file, "PIM"))
        taxTypes[item.value(2)] = item.value(4);
    return taxTypes;
}

QString digitsOf(QString text) { return text.remove(QRegularExpression(QStringLiteral("[^0-9]"))); }

Decimal amountOf(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    return plain.trimmed().isEmpty() ? Decimal::zero() : Decimal::fromString(plain.trimmed());
}

Decimal column(const QStringList& record, int index) { return amountOf(record.value(index)); }

// A check's liability: Medicare and social security withheld and matched, federal withholding and
// additional Medicare, less the earned income credit.
Decimal liabilityOf(const QStringList& gto)
{
    return column(gto, 9) + column(gto, 7) + column(gto, 31) + column(gto, 30) + column(gto, 11) - column(gto, 18)
           + column(gto, 32);
}

QDate dateOf(const QString& text) { return QDate::fromString(text, QStringLiteral("MM/dd/yyyy")); }

// The employees of the file with a pay check whose pay period (GEN columns 19-20) takes in the day.
qint64 paidForTheDay(const QString& file, const QDate& day)
{
    const QByteArray text = platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + file)
                                .value_or(QByteArray());
    qint64 employees = 0;
    bool counted = true;
    for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n"))) {
        const QStringList record = line.split(QLatin1Char('\t'));
        if (record[0] == "EMP")
            counted = false;
        else if (record[0] == "GEN" && !counted && dateOf(record.value(19)) <= day && day <= dateOf(record.value(20))) {
            counted = true;
            ++employees;
        }
    }
    return employees;
}

// The words of a PDF, page by page, each with its box in points from the page's top left, as
// pdftotext reads them.
struct Word {
    QString text;
    QRectF box;
};
QList<QList<Word>> wordsOf(const QString& pdf)
{
    QProcess reading;
    reading.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!reading.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(reading.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page [^>]*>(.*?)</page>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    QList<QList<Word>> pages;
    for (auto p = page.globalMatch(html); p.hasNext();) {
        QList<Word>& words = pages.emplaceBack();
        for (auto w = word.globalMatch(p.next().captured(1)); w.hasNext();) {
            const QRegularExpressionMatch m = w.next();
            QString text = m.captured(5);
            for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
                text.replace(QLatin1String(entity), QLatin1String(character));
            words.append({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
    }
    return pages;
}

class SampleSets : public ::testing::Test {
protected:
    // Opens the set's page 1 with a copy of the sample data.
    void open(const QString& form, const QString& data)
    {
        const QString copy = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + data;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + data, copy));
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/") + form + ".ydl", copy, false, 0));
    }
    // Opens the set's page 1 with a payroll-data file of these contents.
    void openWith(const QString& form, const QString& name, const QByteArray& contents)
    {
        const QString path = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        file.close();
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/") + form + ".ydl", path, false, 0));
    }
    // The first field of that stored name on the first page whose internal title begins with page.
    ZPRFormField* fieldOf(const QString& name, const QString& page = QString()) const
    {
        for (const ZPRForm* candidate : window.formSet()) {
            if (!candidate->internalTitle.startsWith(page))
                continue;
            for (const auto& field : candidate->formFields)
                if (field->originalTitle == name)
                    return field.get();
        }
        return nullptr;
    }
    // The elements of the filing contents "efile_content.xml" that the window's e-filer writes,
    // in order: the form file of the element's page, the page's place in the file, the element's
    // name, item number and value.
    struct Filed {
        QString page;
        int pageIndex;
        QString name;
        qint64 item;
        QString value;
    };
    const QList<Filed>& filedElements()
    {
        if (filed.isEmpty()) {
            window.setupEFiler();
            const QString path = testing_support::makeTempFolder(QStringLiteral("filed")) + "/efile_content.xml";
            EXPECT_TRUE(window.efiler() && window.efiler()->writeContents(path));
            const QString text = QString::fromUtf8(platform::readWholeFile(path).value_or(QByteArray()));
            static const QRegularExpression pages(QStringLiteral("<RptPage PageNum=\"\\d+\" FrmPage=\"([^\"]*)\" >(.*?)</RptPage>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
            static const QRegularExpression element(QStringLiteral("<RptField Name=\"([^\"]*)\" ItemNum=\"(\\d+)\" Value=\"([^\"]*)\""));
            int pageIndex = 0;
            for (auto page = pages.globalMatch(text); page.hasNext(); ++pageIndex) {
                const QRegularExpressionMatch one = page.next();
                for (auto it = element.globalMatch(one.captured(2)); it.hasNext();) {
                    const QRegularExpressionMatch field = it.next();
                    filed.append({one.captured(1), pageIndex, field.captured(1), field.captured(2).toLongLong(), field.captured(3)});
                }
            }
        }
        return filed;
    }
    // The value the filing contents give the first element of that name on the first page whose
    // form file begins with page.
    Decimal amountAt(const QString& name, const QString& page = QString())
    {
        for (const Filed& element : filedElements())
            if (element.page.startsWith(page) && element.name == name)
                return amountOf(element.value);
        ADD_FAILURE() << name.toStdString() << " is not filed";
        return Decimal::notANumber();
    }
    // The filed elements of the first row (page and item number) whose element key has a value
    // of those digits: a W-2 statement by its SSN, a 1099 by its recipient's TIN.
    std::map<QString, QString> rowOf(const QString& key, const QString& digits, int* pageIndex = nullptr)
    {
        std::map<QString, QString> row;
        const QList<Filed>& elements = filedElements();
        const auto found = std::find_if(elements.begin(), elements.end(), [&](const Filed& element) {
            return element.name == key && digitsOf(element.value) == digits;
        });
        if (found == elements.end())
            return row;
        if (pageIndex)
            *pageIndex = found->pageIndex;
        for (const Filed& element : elements)
            if (element.pageIndex == found->pageIndex && element.item == found->item)
                row[element.name] = element.value;
        return row;
    }
    QString textAt(const QString& name) const
    {
        const ZPRFormField* field = fieldOf(name);
        EXPECT_TRUE(field) << name.toStdString();
        return field ? field->returnContents() : QString();
    }
    QStringList pageTitles() const
    {
        QStringList titles;
        for (const ZPRForm* page : window.formSet())
            titles.append(page->internalTitle);
        return titles;
    }

    // A fresh HOME and the program's hooks before the window is made, so that it has its e-filer.
    const bool fresh = (testing_support::resetUserFolders(), ZPRCompanyData::resetSharedInstance(),
                        ShellServices::resetShared(), true);
    platform::ScriptedPresenter presenter;
    ZPRFormWindowController window;
    QList<Filed> filed;
};

// An amount times a tax rate, to the cent, halves up.
Decimal taxOf(const Decimal& amount, const char* rate) { return (amount * Decimal::fromString(QString::fromLatin1(rate))).rounded(2); }

} // namespace

TEST_F(SampleSets, The941SetFromTheSampleData)
{
    open("941_Form", "Sample_941.wqd");
    const QList<QStringList> checks = recordsOf("Sample_941.wqd", "GTO");
    ASSERT_EQ(checks.size(), 6);
    Decimal deposits, federalWages, withheld, ssWages, ssTips, medicareWages, additionalWages, total;
    std::map<QDate, Decimal> byDay;
    Decimal byMonth[3];
    for (const QStringList& check : checks) {
        deposits = deposits + column(check, 27);
        federalWages = federalWages + column(check, 10);
        withheld = withheld + column(check, 11);
        ssWages = ssWages + column(check, 6);
        ssTips = ssTips + column(check, 19);
        medicareWages = medicareWages + column(check, 8);
        additionalWages = additionalWages + column(check, 33);
        const QDate day = dateOf(check[2]);
        byDay[day] = byDay[day] + liabilityOf(check);
        byMonth[day.month() - 7] = byMonth[day.month() - 7] + liabilityOf(check);
        total = total + liabilityOf(check);
    }
    SCOPED_TRACE(pageTitles().join(", ").toStdString());
    EXPECT_EQ(textAt("EIN"), "93-4827150");
    EXPECT_EQ(textAt("CName"), "Harrow & Pine Woodworks LLC");
    EXPECT_TRUE(fieldOf("CB_3RD QTR")->isChecked());
    EXPECT_FALSE(fieldOf("CB_2ND QTR")->isChecked());
    // Line 1: the employees paid for the pay period that takes in September 12.
    EXPECT_EQ(amountAt("EmpCount0312"), Decimal::fromInt(paidForTheDay("Sample_941.wqd", QDate(2026, 9, 12))));
    // The 941 set shows dollars and cents.
    EXPECT_EQ(amountAt("Federal Wages"), federalWages);
    EXPECT_EQ(amountAt("Federal Withheld"), withheld);
    EXPECT_EQ(amountAt("SS Wages"), ssWages);
    EXPECT_EQ(amountAt("Medi Wages"), medicareWages);
    EXPECT_EQ(amountAt("941 Deposit"), deposits);
    // The lines the form computes from them: line 7 takes up the fractions of cents, so that
    // lines 10 and 12 are the liability of the checks.
    const Decimal line6 = withheld + taxOf(ssWages, "0.124") + taxOf(ssTips, "0.124") + taxOf(medicareWages, "0.029")
                          + taxOf(additionalWages, "0.009");
    EXPECT_EQ(amountAt("Line 5a Tax"), taxOf(ssWages, "0.124"));
    EXPECT_EQ(amountAt("Line 5c Tax"), taxOf(medicareWages, "0.029"));
    EXPECT_EQ(amountAt("Line 6"), line6);
    EXPECT_NE(total, line6);   // the sample's checks round their taxes one by one
    EXPECT_EQ(amountAt("Line 7"), total - line6);
    EXPECT_EQ(amountAt("Line 10"), total);
    EXPECT_EQ(amountAt("Line 12"), total);
    EXPECT_EQ(amountAt("Balance Due"), total > deposits ? total - deposits : Decimal::zero());

    // Schedule B, filed once the clerk ticks the semiweekly box: each day of the quarter's three
    // months, their sums, and the year; page 2's months and total, filed beside the monthly box:
    // every total is line 12.
    window.jumpToPage(2);   // the page of the boxes, as the clerk sees it
    fieldOf("CB_Semiweekly Depositor")->checkBoxClicked(1);
    filed.clear();
    EXPECT_EQ(textAt("Calendar Year"), "2026");
    for (int month = 1; month <= 3; ++month) {
        Decimal days;
        for (int day = 1; day <= 31; ++day) {
            const QDate date(2026, 6 + month, day);
            const Decimal expected = date.isValid() && byDay.count(date) ? byDay[date] : Decimal::zero();
            EXPECT_EQ(amountAt(QStringLiteral("9410%1-%2").arg(month).arg(day, 2, 10, QLatin1Char('0'))), expected)
                << month << "-" << day;
            days = days + expected;
        }
        EXPECT_EQ(days, byMonth[month - 1]);
        EXPECT_EQ(amountAt(QStringLiteral("Month %1 Liability").arg(month)), byMonth[month - 1]);
    }
    EXPECT_EQ(amountAt("Total Liability", "Schedule_B"), total);
    fieldOf("CB_Monthly Depositor")->checkBoxClicked(1);
    filed.clear();
    for (int month = 1; month <= 3; ++month)
        EXPECT_EQ(amountAt(QStringLiteral("941M%1Total").arg(month), "941_Page_2"), byMonth[month - 1]);
    EXPECT_EQ(amountAt("Total Liability", "941_Page_2"), total);

    // Page 2: the contact, and today's date.
    EXPECT_EQ(textAt("CContact"), "Lena Marsh Okafor");
    EXPECT_EQ(fieldOf("today")->returnContentsAsDate().value_or(QDateTime()).date(), platform::today());
}

TEST_F(SampleSets, TheOregonQuarterlyFromTheSampleData)
{
    open("OR_OQ_Form", "Sample_OR_OQ.wqd");
    // The tax type of each payroll item, then the Oregon withholding and unemployment records.
    std::map<QString, QString> taxTypes = taxTypesOf("Sample_OR_OQ.wqd");
    Decimal withheld[3], withholding, uiSubjectWages, uiWages, uiRate, transitWages, transitTax;
    Decimal leaveWages, leaveEmployee;
    for (const QStringList& record : recordsOf("Sample_OR_OQ.wqd", "CSI")) {
        const QString taxType = taxTypes[record.value(3)];
        if (taxType == "1163") {
            leaveWages = leaveWages + column(record, 6);
            leaveEmployee = leaveEmployee + column(record, 8);
        }
        if (taxType == "1037") {
            withheld[dateOf(record[2]).month() - 7] = withheld[dateOf(record[2]).month() - 7] + column(record, 8);
            withholding = withholding + column(record, 8);
        } else if (taxType == "1050") {
            uiSubjectWages = uiSubjectWages + column(record, 5);
            uiWages = uiWages + column(record, 6);
            uiRate = column(record, 9);
        } else if (taxType == "1150") {
            transitWages = transitWages + column(record, 6);
            transitTax = transitTax + column(record, 8);
        }
    }
    SCOPED_TRACE(pageTitles().join(", ").toStdString());
    EXPECT_EQ(amountAt("1st Month Withheld"), withheld[0]);
    EXPECT_EQ(amountAt("2nd Month Withheld"), withheld[1]);
    EXPECT_EQ(amountAt("3rd Month Withheld"), withheld[2]);
    EXPECT_EQ(amountAt("OR Withholding Tax"), withholding);
    EXPECT_EQ(amountAt("OR UI Taxable Wages"), uiWages);
    // Line 5 is line 4 times the rate, as the form says; the checks' own UI amounts may differ.
    const Decimal line5 = (uiWages * uiRate / Decimal::fromInt(100)).rounded(2);
    EXPECT_EQ(amountAt("OR UI Tax"), line5);
    EXPECT_EQ(amountAt("OR UI Rate"), uiRate);
    // Paid Leave Oregon: the employees' contributions; a company of fewer than 25 owes none of its own.
    ASSERT_FALSE(leaveEmployee.isZero());
    EXPECT_EQ(amountAt("Total Taxable PFML Wages"), leaveWages);
    EXPECT_EQ(amountAt("PFML Employee Contributions"), leaveEmployee);
    EXPECT_EQ(amountAt("PFML Employer Contributions"), Decimal::zero());
    // Subject wages are Form 132's, so lines 2 to 4 agree with the detail pages; the statewide
    // transit tax is a line of its own and counts in the tax due.
    EXPECT_EQ(amountAt("Total UI Wages"), uiSubjectWages);
    EXPECT_EQ(amountAt("Excess UI Wages"), uiSubjectWages - uiWages);
    EXPECT_EQ(amountAt("OR Transit Wages"), transitWages);
    EXPECT_EQ(amountAt("OR Transit Tax"), transitTax);
    EXPECT_EQ(amountAt("Total Tax Due"), line5 + leaveEmployee + withholding + transitTax);
    EXPECT_EQ(amountAt("Check_Amount"), line5 + leaveEmployee + withholding + transitTax);

    // The Oregon employees of each month: those with an Oregon unemployment record whose pay
    // period takes in the month's 12th; each one's Form 132 row (UI subject wages and hours of
    // the quarter); each Form 132 page's totals and count; and the pages' UI wages together, all
    // the Oregon UI subject wages of the quarter.
    qint64 employed[3] = {};
    std::map<int, Decimal> pageWages, pageHours;
    std::map<int, qint64> pageRows;
    for (const QList<QStringList>& employee : groupsOf("Sample_OR_OQ.wqd", "EMP")) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(employee[0][1], employee[0][3]).toStdString());
        Decimal wages, hours;
        bool paidFor[3] = {};
        for (const QStringList& record : employee) {
            if (record[0] != "ESI" || taxTypes[record[3]] != "1050")
                continue;
            wages = wages + column(record, 4);
            hours = hours + column(record, 8);
            for (int month = 0; month < 3; ++month)
                paidFor[month] = paidFor[month] || (dateOf(record[11]) <= QDate(2026, 7 + month, 12) && QDate(2026, 7 + month, 12) <= dateOf(record[12]));
        }
        for (int month = 0; month < 3; ++month)
            employed[month] += paidFor[month] ? 1 : 0;
        int page = -1;
        const std::map<QString, QString> row = rowOf("SSN*", employee[0][5], &page);
        const bool inOregon = std::any_of(employee.begin(), employee.end(), [&](const QStringList& record) {
            return record[0] == "ESI" && taxTypes[record[3]] == "1050";
        });
        ASSERT_EQ(!row.empty(), inOregon);
        if (!inOregon)
            continue;
        EXPECT_EQ(amountOf(row.at("Total UI Wages*")), wages);
        EXPECT_EQ(amountOf(row.at("Hours*")), hours);
        pageWages[page] = pageWages[page] + wages;
        pageHours[page] = pageHours[page] + hours;
        ++pageRows[page];
    }
    EXPECT_EQ(amountAt("EmpCount0112"), Decimal::fromInt(employed[0]));
    EXPECT_EQ(amountAt("EmpCount0212"), Decimal::fromInt(employed[1]));
    EXPECT_EQ(amountAt("EmpCount0312"), Decimal::fromInt(employed[2]));
    ASSERT_EQ(pageRows.size(), 2u);   // twelve rows and one on the continuation page
    Decimal allPages;
    for (const auto& [page, rows] : pageRows) {
        std::map<QString, QString> totals;
        for (const Filed& element : filedElements())
            if (element.pageIndex == page)
                totals.emplace(element.name, element.value);
        EXPECT_EQ(amountOf(totals["Page Total Subject Wages"]), pageWages[page]) << page;
        EXPECT_EQ(amountOf(totals["Page Total Hours"]), pageHours[page]) << page;
        EXPECT_EQ(amountOf(totals["NumEmpsPage"]), Decimal::fromInt(rows)) << page;
        allPages = allPages + amountOf(totals["Page Total Subject Wages"]);
    }
    EXPECT_EQ(allPages, uiSubjectWages);
    EXPECT_TRUE(fieldOf("CB_3RD QTR")->isChecked());
    EXPECT_EQ(textAt("Quarter[MM/DD/YYYY]"), "09/30/2026");
    EXPECT_EQ(textAt("Calendar Year"), "2026");
    EXPECT_EQ(textAt("Quarter Number"), "3");   // on the employee detail pages
    EXPECT_EQ(fieldOf("today")->returnContentsAsDate().value_or(QDateTime()).date(), platform::today());
}

// The Oregon quarter as another payroll writes it: each check's UI tax is the sum of the
// employees' shares rounded one by one (here a few cents off line 4 times the rate), Marisol A Vega
// has 150.00 a check for a section 125 plan, which her Medicare wages leave out and Oregon does not
// count as subject wages, and the company owes the employer's Paid Leave Oregon contribution too.
TEST_F(SampleSets, TheOregonQuarterlyOfAnotherPayroll)
{
    const Decimal plan = Decimal::fromString(u"150.00");
    QStringList lines = QString::fromUtf8(platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_OR_OQ.wqd"))
                                              .value_or(QByteArray()))
                            .split(QStringLiteral("\r\n"));
    const std::map<QString, QString> taxTypes = taxTypesOf("Sample_OR_OQ.wqd");
    const auto less = [](QStringList& record, int index, const Decimal& amount) {
        record[index] = (column(record, index) - amount).toFixed(2);
    };
    QStringList changed;
    bool inPlan = false, roundedUp = false;
    for (const QString& line : lines) {
        QStringList record = line.split(QLatin1Char('\t'));
        const QString taxType = record.size() > 3 && taxTypes.count(record[3]) ? taxTypes.at(record[3]) : QString();
        if (record[0] == "EMP")
            inPlan = record.value(5) == "541220187";
        if (record[0] == "GEN" && inPlan)
            for (const int wages : {5, 7, 9})   // social security, Medicare and federal wages
                less(record, wages, plan);
        if (record[0] == "ESI" && inPlan && (taxType == "1050" || taxType == "1163"))
            for (const int wages : {4, 5})
                less(record, wages, plan);
        if (record[0] == "CSI" && (taxType == "1050" || taxType == "1163"))
            for (const int wages : {5, 6})
                less(record, wages, plan);
        if (record[0] == "CSI" && taxType == "1050" && !std::exchange(roundedUp, true))
            record[8] = (column(record, 8) + Decimal::fromString(u"0.03")).toFixed(2);
        changed.append(record.join(QLatin1Char('\t')));
        if (record[0] == "PIM" && record.value(4) == "1163")
            changed.append(QStringLiteral("PIM\tOR Paid Leave Oregon Employer\t28\tOR PLO ER\t1164\tOR\t\t4827150-3"));
        if (record[0] == "CSI" && taxType == "1163") {
            record[3] = "28";
            record[8] = taxOf(column(record, 6), "0.004").toFixed(2);
            record[9] = "0.4";
            changed.append(record.join(QLatin1Char('\t')));
        }
    }
    openWith("OR_OQ_Form", "Other_OR_OQ.wqd", changed.join(QStringLiteral("\r\n")).toUtf8());

    // The amounts from the changed records: the Oregon employees' gross pay less the plan, and
    // the company's records of each item.
    Decimal uiWages, uiRate, checksUITax, withholding, transitTax, leaveWages, leaveEmployee, leaveEmployer;
    for (const QString& line : changed) {
        const QStringList record = line.split(QLatin1Char('\t'));
        if (record[0] != "CSI")
            continue;
        const QString taxType = taxTypes.count(record[3]) ? taxTypes.at(record[3]) : QString();
        if (taxType == "1050") {
            uiWages = uiWages + column(record, 6);
            uiRate = column(record, 9);
            checksUITax = checksUITax + column(record, 8);
        } else if (taxType == "1037") {
            withholding = withholding + column(record, 8);
        } else if (taxType == "1150") {
            transitTax = transitTax + column(record, 8);
        } else if (taxType == "1163") {
            leaveWages = leaveWages + column(record, 6);
            leaveEmployee = leaveEmployee + column(record, 8);
        } else if (record[3] == "28") {
            leaveEmployer = leaveEmployer + column(record, 8);
        }
    }
    Decimal gross, planGross;
    qint64 planChecks = 0;
    for (const QList<QStringList>& employee : groupsOf("Sample_OR_OQ.wqd", "EMP")) {
        const bool inOregon = std::any_of(employee.begin(), employee.end(), [&](const QStringList& record) {
            return record[0] == "ESI" && taxTypes.at(record[3]) == "1050";
        });
        const bool inPlan = employee[0][5] == "541220187";
        for (const QStringList& record : employee) {
            if (!inOregon || record[0] != "GEN")
                continue;
            gross = gross + column(record, 2);
            if (inPlan) {
                planGross = planGross + column(record, 2);
                ++planChecks;
            }
        }
    }
    ASSERT_EQ(planChecks, 3);
    const Decimal subjectWages = gross - plan * Decimal::fromInt(planChecks);
    const Decimal line5 = (uiWages * uiRate / Decimal::fromInt(100)).rounded(2);
    ASSERT_NE(line5, checksUITax);
    ASSERT_FALSE(leaveEmployer.isZero());

    EXPECT_EQ(amountAt("Total UI Wages"), subjectWages);
    EXPECT_EQ(amountAt("OR UI Taxable Wages"), uiWages);
    EXPECT_EQ(amountAt("OR UI Tax"), line5);
    EXPECT_EQ(amountAt("Total Taxable PFML Wages"), leaveWages);
    EXPECT_EQ(amountAt("PFML Employee Contributions"), leaveEmployee);
    EXPECT_EQ(amountAt("PFML Employer Contributions"), leaveEmployer);
    const Decimal due = line5 + leaveEmployee + leaveEmployer + withholding + transitTax;
    EXPECT_EQ(amountAt("Total Tax Due"), due);
    EXPECT_EQ(amountAt("Check_Amount"), due);
    // Marisol A Vega's Form 132 row leaves the plan out as well.
    EXPECT_EQ(amountOf(rowOf("SSN*", "541220187").at("Total UI Wages*")), planGross - plan * Decimal::fromInt(planChecks));
}

// Paid Leave Oregon as other payrolls carry it: as a local item (tax type 5732, the kind the
// employee pages read after the state item) of the company and its employees, or of the employees
// alone; and as a local item beside the state item, whose amounts no line takes: the review says
// so before the return is filed short.
TEST_F(SampleSets, PaidLeaveOregonAsALocalItem)
{
    struct Case {
        const char* name;
        bool companyRecords;   // the company's records of the item go along as local ones
        bool besideStateItem;  // the state item stays and the local one is a second item
    };
    // The review runs in the first case only: the window keeps its review stage across the reads.
    const Case cases[] = {{"beside the state item", false, true}, {"company and employees", true, false},
                          {"employees only", false, false}};
    const QStringList lines = QString::fromUtf8(platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR
                                                                                       "/resources/samples/Sample_OR_OQ.wqd"))
                                                    .value_or(QByteArray()))
                                  .split(QStringLiteral("\r\n"));
    const std::map<QString, QString> taxTypes = taxTypesOf("Sample_OR_OQ.wqd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList changed;
        Decimal wages, contributions, localWages, localContributions;
        for (const QString& line : lines) {
            QStringList record = line.split(QLatin1Char('\t'));
            const QString taxType = record.size() > 3 && taxTypes.count(record[3]) ? taxTypes.at(record[3]) : QString();
            const bool leave = taxType == "1163" || (record[0] == "PIM" && record.value(4) == "1163");
            if (c.besideStateItem) {
                changed.append(line);
                if (leave && record[0] == "CSI") {
                    wages = wages + column(record, 6);
                    contributions = contributions + column(record, 8);
                }
                if (record[0] == "PIM" && leave)
                    changed.append(QStringLiteral("PIM\tOR Paid Leave Local\t29\tOR PLO L\t5732\tOR\t\t4827150-3"));
                if (record[0] == "ESI" && leave) {
                    record[0] = "ELI";
                    record[3] = "29";
                    localWages = localWages + column(record, 5);
                    localContributions = localContributions + column(record, 7);
                    changed.append(record.join(QLatin1Char('\t')));
                }
                continue;
            }
            if (record[0] == "PIM" && leave)
                record[4] = "5732";
            if (leave && record[0] == "CSI") {
                if (!c.companyRecords)
                    continue;
                record[0] = "CLI";
                wages = wages + column(record, 6);
                contributions = contributions + column(record, 8);
            }
            if (leave && record[0] == "ESI") {
                record[0] = "ELI";
                if (!c.companyRecords) {
                    wages = wages + column(record, 5);
                    contributions = contributions + column(record, 7);
                }
            }
            changed.append(record.join(QLatin1Char('\t')));
        }
        ASSERT_FALSE(contributions.isZero());
        filed.clear();
        openWith("OR_OQ_Form", "Leave_OR_OQ.wqd", changed.join(QStringLiteral("\r\n")).toUtf8());
        EXPECT_EQ(amountAt("Total Taxable PFML Wages"), wages);
        EXPECT_EQ(amountAt("PFML Employee Contributions"), contributions);
        EXPECT_EQ(amountAt("PFML Employer Contributions"), Decimal::zero());
        EXPECT_EQ(amountAt("Total Tax Due"), amountAt("OR UI Tax") + contributions + amountAt("OR Withholding Tax")
                                                 + amountAt("OR Transit Tax"));

        if (!c.besideStateItem) {
            for (const ZPRForm* page : window.formSet())
                EXPECT_TRUE(page->unplacedAmounts.isEmpty()) << page->unplacedAmounts.join(' ').toStdString();
            continue;
        }
        // The review stops at the second item's amounts.
        ZPRStatusWindow status(window);
        status.positionAndOpenStatusWindow();
        for (qint64 page = window.maxPages(); page >= 1; --page)
            window.jumpToPage(page);
        presenter.clear();
        presenter.answerAlertWith("OK");
        status.handleAccept();
        ASSERT_FALSE(localContributions.isZero());
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Amounts not on the form!"});
        const QString text = presenter.alerts().front().text;
        EXPECT_TRUE(text.contains("5732") && text.contains(localWages.toFixed(2)) && text.contains(localContributions.toFixed(2)))
            << text.toStdString();
        EXPECT_EQ(status.stage(), 0);
    }
}

// The paid-leave item's own record names no state, while the records that book it carry Oregon:
// the company's and the employees', or the employees' alone. The item counts for Oregon.
TEST_F(SampleSets, PaidLeaveOregonOfAnItemWhoseRecordNamesNoState)
{
    const std::map<QString, QString> taxTypes = taxTypesOf("Sample_OR_OQ.wqd");
    for (const bool companyRecords : {true, false}) {
        SCOPED_TRACE(companyRecords ? "company and employees" : "employees only");
        QStringList changed;
        Decimal wages, contributions;
        const QStringList lines = QString::fromUtf8(platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR
                                                                                           "/resources/samples/Sample_OR_OQ.wqd"))
                                                        .value_or(QByteArray()))
                                      .split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            QStringList record = line.split(QLatin1Char('\t'));
            const bool leave = record.size() > 3 && taxTypes.count(record[3]) && taxTypes.at(record[3]) == "1163";
            if (record[0] == "PIM" && record.value(4) == "1163")
                record[5] = QString();
            if (leave && record[0] == "CSI") {
                if (!companyRecords)
                    continue;
                wages = wages + column(record, 6);
                contributions = contributions + column(record, 8);
            }
            if (leave && record[0] == "ESI" && !companyRecords) {
                wages = wages + column(record, 5);
                contributions = contributions + column(record, 7);
            }
            changed.append(record.join(QLatin1Char('\t')));
        }
        ASSERT_FALSE(contributions.isZero());
        filed.clear();
        openWith("OR_OQ_Form", "Leave_OR_OQ.wqd", changed.join(QStringLiteral("\r\n")).toUtf8());
        EXPECT_EQ(amountAt("Total Taxable PFML Wages"), wages);
        EXPECT_EQ(amountAt("PFML Employee Contributions"), contributions);
        EXPECT_EQ(amountAt("Total Tax Due"), amountAt("OR UI Tax") + contributions + amountAt("OR Withholding Tax")
                                                 + amountAt("OR Transit Tax"));
    }
}

// The Oregon quarter with the payments the file carries (CSP records: withholding, UI, transit and
// paid leave, each with its check date): line 13 is what was paid for the quarter's checks, and
// line 14 the balance, never below nothing; what was paid above the tax is line 15's
// overpayment. A payment of another state or of an earlier quarter's check is not the quarter's.
TEST_F(SampleSets, TheOregonQuarterlyTakesItsPaymentsShortOfAndAboveItsTax)
{
    const std::map<QString, QString> taxTypes = taxTypesOf("Sample_OR_OQ.wqd");
    const QStringList lines = QString::fromUtf8(platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR
                                                                                       "/resources/samples/Sample_OR_OQ.wqd"))
                                                    .value_or(QByteArray()))
                                  .split(QStringLiteral("\r\n"));
    for (const bool above : {false, true}) {
        SCOPED_TRACE(above ? "above the tax" : "short of the tax");
        // Each Oregon company record's tax paid on the 20th after its check: July and August
        // only, or every month and 200.02 more with September's withholding.
        QStringList changed, payments;
        Decimal paid;
        for (const QString& line : lines) {
            changed.append(line);
            const QStringList record = line.split(QLatin1Char('\t'));
            if (record[0] != "CSI" || record[1] != "OR")
                continue;
            const QDate check = dateOf(record[2]);
            if (check.month() == 9 && !above)
                continue;
            Decimal amount = column(record, 8);
            if (check.month() == 9 && taxTypes.at(record[3]) == "1037")
                amount = amount + Decimal::fromString(u"200.02");
            payments.append(QStringList{"CSP", "OR", record[2], record[3], amount.toFixed(2),
                                        check.addDays(20).toString(QStringLiteral("MM/dd/yyyy"))}
                                .join(QLatin1Char('\t')));
            paid = paid + amount;
        }
        // Texas unemployment paid, and Oregon withholding of a June check paid in July.
        payments << "CSP\tTX\t07/15/2026\t26\t162.00\t08/01/2026" << "CSP\tOR\t06/15/2026\t21\t5001.17\t07/05/2026";
        const qsizetype at = changed.indexOf(QRegularExpression(QStringLiteral("^CSI\t.*")));
        ASSERT_GE(at, 0);
        for (const QString& payment : payments)
            changed.insert(at, payment);
        filed.clear();
        openWith("OR_OQ_Form", "Paid_OR_OQ.wqd", changed.join(QStringLiteral("\r\n")).toUtf8());
        const Decimal due = amountAt("Total Tax Due");
        ASSERT_EQ(paid > due, above);
        EXPECT_EQ(amountAt("OR Payments Made"), paid);
        EXPECT_EQ(amountAt("Check_Amount"), above ? Decimal::zero() : due - paid);
        EXPECT_EQ(amountAt("OR Overpayment"), above ? paid - due : Decimal::zero());

        // On paper: line 13, the balance of line 14 (0.00 when overpaid), and line 15 only when overpaid.
        ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("print")));
        window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        ASSERT_EQ(service.jobs().size(), 1u);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("1"),
                                                 service.jobs().front().path, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        const auto lineOf = [&](const char* caption) {
            return QRegularExpression(QRegularExpression::escape(QString::fromLatin1(caption)) + QStringLiteral("[^\n]*"))
                .match(page)
                .captured(0);
        };
        const auto amountOn = [&](const char* caption) {
            const QString row = lineOf(caption);
            EXPECT_FALSE(row.isEmpty()) << caption << "\n" << page.toStdString();
            const QRegularExpressionMatch last = QRegularExpression(QStringLiteral("\\)\\s+(-?[0-9,]+\\.\\d\\d)\\s*$")).match(row);
            return last.hasMatch() ? amountOf(last.captured(1)) : Decimal::notANumber();
        };
        EXPECT_EQ(amountOf(QRegularExpression(QStringLiteral("([-0-9,.]+)\\s*$")).match(lineOf("Payments made for this quarter")).captured(1)), paid);
        EXPECT_EQ(amountOn("Balance due (line 12 minus line 13)"), above ? Decimal::zero() : due - paid);
        if (above)
            EXPECT_EQ(amountOn("Overpayment (line 13 minus line 12)"), paid - due);
        else
            EXPECT_FALSE(lineOf("Overpayment (line 13 minus line 12)").contains(QRegularExpression(QStringLiteral("\\d\\s*$"))))
                << lineOf("Overpayment (line 13 minus line 12)").toStdString();
    }
}

// On paper every Oregon page carries its whole header, and Form 132 counts its own pages: the OQ
// page ahead of them is not one of them.
TEST_F(SampleSets, TheOregonPagesPrintTheirHeaderAndForm132CountsItsOwnPages)
{
    open("OR_OQ_Form", "Sample_OR_OQ.wqd");
    ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("print")));
    window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
    ASSERT_EQ(service.jobs().size(), 1u);
    const QList<QList<Word>> pages = wordsOf(service.jobs().front().path);
    ASSERT_EQ(pages.size(), window.formSet().size());
    ASSERT_GE(pages.size(), 3);   // the OQ and two pages of Form 132
    const QStringList header = QStringLiteral("Oregon Department of Revenue / Oregon Employment Department").split(u' ');
    for (qsizetype at = 0; at < pages.size(); ++at) {
        SCOPED_TRACE(at);
        const QList<Word>& words = pages[at];
        // The header's words in a row, inside the page's right half where the form puts them.
        qsizetype first = -1;
        for (qsizetype i = 0; first < 0 && i + header.size() <= words.size(); ++i) {
            bool same = true;
            for (qsizetype k = 0; same && k < header.size(); ++k)
                same = words[i + k].text == header[k];
            if (same)
                first = i;
        }
        ASSERT_GE(first, 0);
        for (qsizetype k = 0; k < header.size(); ++k) {
            EXPECT_GE(words[first + k].box.left(), 306.0) << header[k].toStdString();
            EXPECT_LE(words[first + k].box.right(), 582.0) << header[k].toStdString();
        }
        // Every value printed inside its field's box and clear of every other printed word (the
        // copy's watermark words aside). The page stands where the printer's margins put it: the
        // "Business name" caption, printed at its box's top-left corner, gives the shift.
        const auto business = std::find_if(words.begin(), words.end(), [](const Word& word) { return word.text == "Business"; });
        ASSERT_NE(business, words.end());
        const auto& texts = window.formSet()[at]->formTexts;
        const auto businessName = std::find_if(texts.begin(), texts.end(), [](const auto& text) {
            return text->text.startsWith(QLatin1String("Business name"));
        });
        ASSERT_NE(businessName, texts.end());
        const QPointF shift = business->box.topLeft() - (*businessName)->viewFrame().topLeft();
        const QStringList watermark = {"RECORDS", "COPY", "DO", "NOT", "FILE"};
        qsizetype values = 0;
        for (const auto& field : window.formSet()[at]->formFields) {
            if (!field->textField || field->textField->text.isEmpty() || field->neverPrint() || field->hideOnClientPrintout())
                continue;
            const ZPRRect r = field->returnFieldRect();
            const QRectF box = QRectF(QPointF(r.left - 2, r.top - 4), QPointF(r.right + 2, r.bottom + 2)).translated(shift);
            for (const QString& piece : field->textField->text.split(u' ', Qt::SkipEmptyParts)) {
                const auto printed = std::find_if(words.begin(), words.end(), [&](const Word& word) {
                    return word.text == piece && box.contains(word.box.center());
                });
                ASSERT_NE(printed, words.end()) << field->title.toStdString() << " " << piece.toStdString();
                EXPECT_TRUE(box.contains(printed->box.adjusted(0.5, 0.5, -0.5, -0.5))) << field->title.toStdString();
                for (const Word& other : words)
                    if (&other != &*printed && !watermark.contains(other.text))
                        EXPECT_FALSE(other.box.adjusted(0.3, 0.3, -0.3, -0.3).intersects(printed->box))
                            << field->title.toStdString() << " " << piece.toStdString() << " over " << other.text.toStdString();
                ++values;
            }
        }
        EXPECT_GT(values, 10);
        if (at == 0)
            continue;
        // "Page n of N" of Form 132: the numbers on the line of its "of", before it and after it.
        const auto caption = std::find_if(words.begin(), words.end(), [](const Word& word) { return word.text == "Page"; });
        const auto of = std::find_if(caption, words.end(), [](const Word& word) { return word.text == "of"; });
        ASSERT_NE(of, words.end());
        const auto numberIn = [&](double left, double right) {
            QStringList found;
            for (const Word& word : words)
                if (std::abs(word.box.center().y() - of->box.center().y()) < 8 && word.box.center().x() > left
                    && word.box.center().x() < right && !word.text.isEmpty()
                    && std::all_of(word.text.begin(), word.text.end(), [](QChar c) { return c.isDigit(); }))
                    found.append(word.text);
            return found.join(u' ');
        };
        EXPECT_EQ(numberIn(of->box.left() - 48, of->box.left()), QString::number(at));
        EXPECT_EQ(numberIn(of->box.right(), of->box.right() + 56), QString::number(pages.size() - 1));
    }
}

// Each employee's statement: boxes 1 to 6 from the pay checks (box 6 with the additional Medicare
// tax), box 12 code D from the 401(k) item, boxes 16 and 17 from the Oregon withholding item.
TEST_F(SampleSets, EachW2StatementFromTheSampleData)
{
    open("W-2", "Sample_W-2.wqd");
    const std::map<QString, QString> taxTypes = taxTypesOf("Sample_W-2.wqd");
    const QList<QList<QStringList>> employees = groupsOf("Sample_W-2.wqd", "EMP");
    ASSERT_EQ(employees.size(), 15);
    bool someDeferralHasCents = false, someAdditionalMedicareHasCents = false;
    for (const QList<QStringList>& employee : employees) {
        const QString ssn = employee[0][5];
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(employee[0][1], employee[0][3]).toStdString());
        std::map<QString, Decimal> boxes;   // the statement's amount fields, by stored name
        Decimal deferrals, additionalMedicare;
        for (const QStringList& record : employee) {
            if (record[0] == "GEN") {
                boxes["Federal Wages*"] = boxes["Federal Wages*"] + column(record, 9);
                boxes["Federal Withheld*"] = boxes["Federal Withheld*"] + column(record, 10);
                boxes["SS Wages*"] = boxes["SS Wages*"] + column(record, 5);
                boxes["SS Withheld*"] = boxes["SS Withheld*"] + column(record, 6);
                boxes["Medi Wages*"] = boxes["Medi Wages*"] + column(record, 7);
                boxes["Medi Withheld*"] = boxes["Medi Withheld*"] + column(record, 8) + column(record, 23);
                additionalMedicare = additionalMedicare + column(record, 23);
            } else if (record[0] == "ESI" && taxTypes.at(record[3]) == "3304") {
                deferrals = deferrals + column(record, 7);
            } else if (record[0] == "ESI" && taxTypes.at(record[3]) == "1037") {
                boxes["E1StateWages*"] = boxes["E1StateWages*"] + column(record, 5);
                boxes["E1StateWithheld*"] = boxes["E1StateWithheld*"] + column(record, 7);
            }
        }
        const std::map<QString, QString> statement = rowOf("SSN*", ssn);
        ASSERT_FALSE(statement.empty()) << ssn.toStdString();
        for (const auto& [name, expected] : boxes)
            EXPECT_EQ(amountOf(statement.count(name) ? statement.at(name) : QString()), expected) << name.toStdString();
        // Box 12: the 401(k) deferrals under code D, whichever of the four entries takes them.
        Decimal codeD;
        for (const char* entry : {"12a", "12b", "12c", "12d"})
            if (statement.count(QString::fromLatin1(entry) + "1*") && statement.at(QString::fromLatin1(entry) + "1*") == "D")
                codeD = codeD + amountOf(statement.at(QString::fromLatin1(entry) + "2*"));
        EXPECT_EQ(codeD, deferrals);
        someDeferralHasCents = someDeferralHasCents || deferrals != deferrals.rounded(0);
        someAdditionalMedicareHasCents = someAdditionalMedicareHasCents || additionalMedicare != additionalMedicare.rounded(0);
    }
    // The sample's deferrals and additional Medicare tax carry cents, so that rounding would show.
    EXPECT_TRUE(someDeferralHasCents);
    EXPECT_TRUE(someAdditionalMedicareHasCents);
}

// Each recipient's 1099-NEC: box 1 and box 4 from its RNG record, the state rows from its RNS
// records (state tax withheld, state, the payer's state number, state income).
TEST_F(SampleSets, Each1099NecFromTheSampleData)
{
    open("1099-NEC", "Sample_1099-NEC.wqd");
    const QList<QList<QStringList>> recipients = groupsOf("Sample_1099-NEC.wqd", "RCP");
    ASSERT_EQ(recipients.size(), 4);
    for (const QList<QStringList>& recipient : recipients) {
        const QString tin = recipient[0][1];
        SCOPED_TRACE(tin.toStdString());
        const std::map<QString, QString> form = rowOf("RIN", digitsOf(tin));
        ASSERT_FALSE(form.empty());
        const auto filed = [&](const QString& name) { return form.count(name) ? form.at(name) : QString(); };
        int stateRow = 0;
        for (const QStringList& record : recipient) {
            if (record[0] == "RNG") {
                EXPECT_EQ(amountOf(filed("NEC Nonemployee")), column(record, 1));
                EXPECT_EQ(amountOf(filed("NEC Federal Withheld")), column(record, 3));
            } else if (record[0] == "RNS") {
                const QString row = QStringLiteral("NEC%1 State").arg(++stateRow);
                EXPECT_EQ(amountOf(filed(row + " WH")), column(record, 3));
                EXPECT_EQ(filed(row), record[2]);
                EXPECT_EQ(filed(row + " ID"), record[4]);
                EXPECT_EQ(amountOf(filed(row + " Wages")), column(record, 5));
            }
        }
        // A row without an RNS record stays empty.
        for (int row = stateRow + 1; row <= 2; ++row)
            for (const char* part : {" State WH", " State", " State ID", " State Wages"})
                EXPECT_EQ(filed(QStringLiteral("NEC%1").arg(row) + part), "") << row << part;
    }
}

// Line 1 is the count of the pay period that takes in the 12th of the quarter's third month, not of
// everyone paid in the quarter. The Oregon quarterly's data makes the two differ (Hannah K
// Brightwater is paid in August only), and the printed page shows the first on line 1's row.
TEST_F(SampleSets, The941Line1CountsThePayPeriodOfTheTwelfth)
{
    open("941_Form", "Sample_OR_OQ.wqd");
    const qint64 onTheTwelfth = paidForTheDay("Sample_OR_OQ.wqd", QDate(2026, 9, 12));
    const qint64 inTheQuarter = groupsOf("Sample_OR_OQ.wqd", "EMP").size();   // each is paid in July or August
    ASSERT_NE(onTheTwelfth, inTheQuarter);

    ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("print")));
    window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
    ASSERT_EQ(service.jobs().size(), 1u);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("1"),
                                             service.jobs().front().path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // The caption takes two lines; the count ends the second.
    const QRegularExpression line1(QStringLiteral("Number of employees who received wages[^\\n]*\\n[^\\n]*"));
    const QString row = line1.match(page).captured(0);
    ASSERT_FALSE(row.isEmpty()) << page.toStdString();
    EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("\\s%1\\s*$").arg(onTheTwelfth)))) << row.toStdString();
    EXPECT_FALSE(row.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(inTheQuarter)))) << row.toStdString();
}
