// The sample form sets opened with their sample payroll data as the program opens them: the amounts
// the filing contents carry equal, to the cent, what this test sums from the file's own records.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "efile/ZPREFiling.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormWindowController.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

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

class SampleSets : public ::testing::Test {
protected:
    // Opens the set's page 1 with a copy of the sample data.
    void open(const QString& form, const QString& data)
    {
        const QString copy = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + data;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + data, copy));
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/") + form + ".ydl", copy, false, 0));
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
    // The value the filing contents "efile_content.xml" of the window's e-filer give the first
    // element of that name on the first page whose form file begins with page.
    Decimal amountAt(const QString& name, const QString& page = QString())
    {
        if (filed.isEmpty()) {
            window.setupEFiler();
            const QString path = testing_support::makeTempFolder(QStringLiteral("filed")) + "/efile_content.xml";
            EXPECT_TRUE(window.efiler() && window.efiler()->writeContents(path));
            filed = QString::fromUtf8(platform::readWholeFile(path).value_or(QByteArray()));
        }
        static const QRegularExpression pages(QStringLiteral("<RptPage PageNum=\"\\d+\" FrmPage=\"([^\"]*)\" >(.*?)</RptPage>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (auto it = pages.globalMatch(filed); it.hasNext();) {
            const QRegularExpressionMatch one = it.next();
            if (!one.captured(1).startsWith(page))
                continue;
            const QRegularExpression element(QStringLiteral("<RptField Name=\"%1\" ItemNum=\"\\d+\" Value=\"([^\"]*)\"")
                                                 .arg(QRegularExpression::escape(name)));
            const QRegularExpressionMatch value = element.match(one.captured(2));
            if (value.hasMatch())
                return amountOf(value.captured(1));
        }
        ADD_FAILURE() << name.toStdString() << " is not filed";
        return Decimal::notANumber();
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
    QString filed;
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

    // Schedule B: each day of the quarter's three months, their sums, and the year; page 2's
    // months and total: every total is line 12.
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
        EXPECT_EQ(amountAt(QStringLiteral("941M%1Total").arg(month), "941_Page_2"), byMonth[month - 1]);
    }
    EXPECT_EQ(amountAt("Total Liability", "941_Page_2"), total);
    EXPECT_EQ(amountAt("Total Liability", "Schedule_B"), total);

    // Page 2: the contact, and today's date.
    EXPECT_EQ(textAt("CContact"), "Lena Marsh Okafor");
    EXPECT_EQ(fieldOf("today")->returnContentsAsDate().value_or(QDateTime()).date(), platform::today());
}

TEST_F(SampleSets, TheOregonQuarterlyFromTheSampleData)
{
    open("OR_OQ_Form", "Sample_OR_OQ.wqd");
    // The tax type of each payroll item, then the Oregon withholding and unemployment records.
    std::map<QString, QString> taxTypes;
    for (const QStringList& item : recordsOf("Sample_OR_OQ.wqd", "PIM"))
        taxTypes[item.value(2)] = item.value(4);
    Decimal withheld[3], withholding, uiWages, uiTax;
    for (const QStringList& record : recordsOf("Sample_OR_OQ.wqd", "CSI")) {
        const QString taxType = taxTypes[record.value(3)];
        if (taxType == "1037") {
            withheld[dateOf(record[2]).month() - 7] = withheld[dateOf(record[2]).month() - 7] + column(record, 8);
            withholding = withholding + column(record, 8);
        } else if (taxType == "1050") {
            uiWages = uiWages + column(record, 6);
            uiTax = uiTax + column(record, 8);
        }
    }
    SCOPED_TRACE(pageTitles().join(", ").toStdString());
    EXPECT_EQ(amountAt("1st Month Withheld"), withheld[0]);
    EXPECT_EQ(amountAt("2nd Month Withheld"), withheld[1]);
    EXPECT_EQ(amountAt("3rd Month Withheld"), withheld[2]);
    EXPECT_EQ(amountAt("OR Withholding Tax"), withholding);
    EXPECT_EQ(amountAt("OR UI Taxable Wages"), uiWages);
    EXPECT_EQ(amountAt("OR UI Tax"), uiTax);
    EXPECT_EQ(amountAt("Total Taxable PFML Wages"), Decimal::zero());
    EXPECT_TRUE(fieldOf("CB_3RD QTR")->isChecked());
    EXPECT_EQ(textAt("Quarter[MM/DD/YYYY]"), "09/30/2026");
    EXPECT_EQ(textAt("Calendar Year"), "2026");
    EXPECT_EQ(textAt("Quarter Number"), "3");   // on the employee detail pages
    EXPECT_EQ(fieldOf("today")->returnContentsAsDate().value_or(QDateTime()).date(), platform::today());
}
