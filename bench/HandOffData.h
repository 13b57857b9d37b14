/*
 * Builds a payroll file in memory as tab-separated text, the same bytes for the same arguments.
 * payrollData first writes the employees' records into a buffer of their own while it sums their
 * amounts per pay day; only then can it write the company records, which stand ahead of the
 * employees in the result. Amounts stay whole cents in qint64 until money() turns them into text,
 * so the company sums agree with the employee records to the cent.
 */
#pragma once
// The payroll-data file of a large employer's launch hand-off, as the benchmarks read it: the
// record shapes of the sample W-2 and 941 files (same items, company and state IDs), every
// employee paid on the same 26 biweekly pay days (EMP, then GEN, ESI and ELI per check; the
// company's CSI, CLI and GTO per pay day); a quarterly file names the third quarter.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace hand_off_data {

// Expects zero or more cents, since a negative remainder would carry its sign behind the point.
// The padding keeps small fractions right: 150007 gives "1500.07" and 5 gives "0.05".
inline QByteArray money(qint64 cents)
{
    const QByteArray fraction = QByteArray::number(cents % 100).rightJustified(2, '0');
    return QByteArray::number(cents / 100) + '.' + fraction;
}

inline QByteArray dateText(const QDate& day) { return day.toString(QStringLiteral("MM/dd/yyyy")).toLatin1(); }

// Columns into a record of `count` columns, the rest empty; CR LF ends it as in the sample files.
inline QByteArray record(const char* tag, int count, std::initializer_list<std::pair<int, QByteArray>> columns)
{
    // `count` must be at least 1 and above the highest index in `columns`, as neither is checked
    // here. Columns left out still get their tab, so a count of 13 gives 12 tabs however few are
    // filled.
    std::vector<QByteArray> parts(static_cast<size_t>(count));
    parts[0] = tag;
    for (const auto& [index, text] : columns)
        parts[size_t(index)] = text;
    QByteArray line;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            line += '\t';
        line += parts[i];
    }
    return line + "\r\n";
}

// Writes n in base 26 with "a" as zero, so different numbers give different names: 0 is "a", 25 is
// "z", 26 is "ba". The loop tests at its end so that 0 still yields a letter.
inline QByteArray lettersOf(qint64 n)
{
    QByteArray text;
    do
        text.prepend(char('a' + n % 26));
    while ((n /= 26) > 0);
    return text;
}

// `firstSSN`: the first employee's SSN; each further one is 37 higher.
inline QByteArray payrollData(int employees, bool quarterly, qint64 firstSSN = 521001011)
{
    constexpr int kChecks = 26;
    const QDate firstPayDay(2026, 1, 9);
    struct PayDay {
        qint64 gross = 0, net = 0, ss = 0, medi = 0, fedWages = 0, fit = 0, futaWages = 0, futa = 0;
        qint64 orWithheld = 0, orUI = 0, transit = 0, local = 0;
    };
    // One running total per pay day, indexed by check number like the loops below.
    std::vector<PayDay> company(kChecks);
    QByteArray people;
    people.reserve(qsizetype(employees) * 14000);
    const QByteArray stateID = "4827150-3";
    for (int e = 0; e < employees; ++e) {
        // Gross per check is fixed for an employee and runs from 1500.00 to 5052.12; employee 1
        // gets 150000 + 3700 + 1 cents, or 1537.01.
        const qint64 gross = 150000 + (e % 97) * 3700 + e % 13;
        const QByteArray ssn = QByteArray::number(firstSSN + qint64(e) * 37);
        people += record("EMP", 51, {{1, "Ann" + lettersOf(e)}, {2, "A"}, {3, "Vega"}, {5, ssn},
                                     {6, QByteArray::number(100 + e % 900) + " SE Division St"}, {7, "Portland"},
                                     {8, "Multnomah"}, {9, "051"}, {10, "OR"}, {11, "97202"}, {12, "United States"},
                                     {13, "US"}, {22, "1"}, {24, "03/14/2019"}, {27, "11/02/1988"}, {28, money(gross)},
                                     {30, "S"}, {31, "1"}, {32, "Cabinetmaker"}, {33, "OR"}, {36, "1"}, {41, "OR"},
                                     {42, "S"}, {43, "HP-" + QByteArray::number(e)}, {45, "1"}});
        // Gross of the employee's earlier checks, needed for the cap on futaWages.
        qint64 year = 0;
        for (int c = 0; c < kChecks; ++c) {
            // The 26 days run from 01/09/2026 to 12/25/2026. Starting 13 days before the pay day
            // makes periods of 14 days that meet without a gap: one ends on 01/09, the next starts
            // on 01/10.
            const QDate payDay = firstPayDay.addDays(14 * c);
            const QByteArray date = dateText(payDay), start = dateText(payDay.addDays(-13)), end = date;
            // Adding half the divisor rounds to the nearest cent; the plain divisions below drop
            // the fraction. A gross of 150000 gives ss 9300 and medi 2175.
            const qint64 ss = (gross * 62 + 500) / 1000, medi = (gross * 145 + 5000) / 10000;
            const qint64 k401 = gross * 6 / 100, fedWages = gross - k401, fit = fedWages * 12 / 100;
            const qint64 orWithheld = fedWages * 8 / 100, orUI = gross * 24 / 1000, transit = gross / 1000;
            const qint64 local = (gross * 8237 + 500000) / 1000000;
            // Only the first 7000.00 of the year counts. At 1500.00 a check, four checks count in
            // full, the fifth for 1000.00 and later ones for nothing.
            const qint64 futaWages = std::clamp<qint64>(700000 - year, 0, gross), futa = futaWages * 6 / 1000;
            // orUI and futa are not taken off the net. A gross of 150000 leaves 99939.
            const qint64 net = gross - ss - medi - fit - orWithheld - transit - local - k401;
            // Must follow futaWages: added earlier, this check would use up its own share of the
            // cap.
            year += gross;
            people += record("GEN", 27, {{1, date}, {2, money(gross)}, {4, money(net)}, {5, money(gross)}, {6, money(ss)},
                                         {7, money(gross)}, {8, money(medi)}, {9, money(fedWages)}, {10, money(fit)},
                                         {11, money(futaWages)}, {17, money(futa)}, {18, money(gross)}, {19, start},
                                         {20, end}, {21, money(ss)}, {22, money(medi)}, {25, "80"}, {26, "80"}});
            // Column 3 holds the number of a PIM line written below, here 21; the two must stay in
            // step.
            people += record("ESI", 17, {{1, "OR"}, {2, date}, {3, "21"}, {4, money(gross)}, {5, money(fedWages)},
                                         {7, money(orWithheld)}, {8, "80"}, {11, start}, {12, end}, {15, stateID}, {16, "80"}});
            people += record("ESI", 16, {{1, "OR"}, {2, date}, {3, "22"}, {4, money(gross)}, {5, money(gross)},
                                         {7, money(orUI)}, {8, "80"}, {11, start}, {12, end}, {15, stateID}});
            people += record("ESI", 16, {{1, "OR"}, {2, date}, {3, "23"}, {4, money(gross)}, {5, money(gross)},
                                         {7, money(transit)}, {11, start}, {12, end}, {15, stateID}});
            people += record("ELI", 16, {{1, "OR"}, {2, date}, {3, "24"}, {4, money(gross)}, {5, money(gross)},
                                         {7, money(local)}, {11, start}, {12, end}, {15, stateID}});
            people += record("ESI", 13, {{1, "OR"}, {2, date}, {3, "25"}, {4, money(gross)}, {5, money(gross)},
                                         {7, money(k401)}, {11, start}, {12, end}});
            PayDay& day = company[size_t(c)];
            day.gross += gross, day.net += net, day.ss += ss, day.medi += medi, day.fedWages += fedWages;
            day.fit += fit, day.futaWages += futaWages, day.futa += futa, day.orWithheld += orWithheld;
            day.orUI += orUI, day.transit += transit, day.local += local;
        }
    }

    QByteArray out;
    out.reserve(people.size() + 64 * 1024);
    out += "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n";
    // Only this line depends on `quarterly`; the records of all 26 pay days are written either
    // way.
    out += quarterly ? "DAT\t2026\t3\t0\t07/01/2026\t09/30/2026\r\n" : "DAT\t2026\t0\t0\t01/01/2026\t12/31/2026\r\n";
    out += "PIM\tFederal Withholding\t20\tFIT\t10\r\n"
           "PIM\tOR Withholding\t21\tOR W/H\t1037\tOR\t\t4827150-3\r\n"
           "PIM\tOR SUI\t22\tOR UI\t1050\tOR\t\t4827150-3\r\n"
           "PIM\tOR Statewide Transit\t23\tOR STT\t1150\tOR\t\t4827150-3\r\n"
           "PIM\tTriMet Transit\t24\tTriMet\t5150\tOR\t\t4827150-3\r\n"
           "PIM\t401(k)\t25\t401k\t3304\r\n";
    out += "CMP\tHarrow & Pine Woodworks LLC\tHarrow & Pine\t2180 NW Raleigh St\tSuite 4\tPortland\tOR\tMultnomah\t051"
           "\t97210\tUnited States\tUS\t\t\t\t\t503.555.0142\t\t5035550143\t337212\t934827150\t\t\tController"
           "\tLena Marsh Okafor\t5035550144\t\t2180 NW Raleigh St, Portland OR 97210\t4\t\tpayroll@harrowpine.example\r\n";
    // Without employees the totals are all zero, so the file ends after its CMP record.
    if (employees > 0) {
        for (int c = 0; c < kChecks; ++c) {
            const QDate payDay = firstPayDay.addDays(14 * c);
            const QByteArray date = dateText(payDay), start = dateText(payDay.addDays(-13)), end = date;
            const PayDay& day = company[size_t(c)];
            // Amounts sit one column further right than in the employees' ESI and ELI records: 5,
            // 6 and 8 instead of 4, 5 and 7.
            out += record("CSI", 15, {{1, "OR"}, {2, date}, {3, "21"}, {5, money(day.gross)}, {6, money(day.fedWages)},
                                      {8, money(day.orWithheld)}, {13, start}, {14, end}});
            // The rate in column 9 is text apart from the arithmetic above, so 2.4 here and 24 /
            // 1000 in orUI have to change together; the same holds for 0.1 and 0.8237 below.
            out += record("CSI", 15, {{1, "OR"}, {2, date}, {3, "22"}, {5, money(day.gross)}, {6, money(day.gross)},
                                      {8, money(day.orUI)}, {9, "2.4"}, {13, start}, {14, end}});
            out += record("CSI", 15, {{1, "OR"}, {2, date}, {3, "23"}, {5, money(day.gross)}, {6, money(day.gross)},
                                      {8, money(day.transit)}, {9, "0.1"}, {13, start}, {14, end}});
            out += record("CLI", 15, {{1, "OR"}, {2, date}, {3, "24"}, {5, money(day.gross)}, {6, money(day.gross)},
                                      {8, money(day.local)}, {9, "0.8237"}, {13, start}, {14, end}});
        }
        for (int c = 0; c < kChecks; ++c) {
            const QDate payDay = firstPayDay.addDays(14 * c);
            const PayDay& day = company[size_t(c)];
            // Column 27 counts ss and medi twice, on top of fit: one employee with a gross of
            // 150000 adds 16920 + 18600 + 4350 = 39870 cents.
            out += record("GTO", 34, {{2, dateText(payDay)}, {3, money(day.gross)}, {4, money(day.net)},
                                      {6, money(day.gross)}, {7, money(day.ss)}, {8, money(day.gross)},
                                      {9, money(day.medi)}, {10, money(day.fedWages)}, {11, money(day.fit)},
                                      {12, money(day.futaWages)}, {13, money(day.gross)}, {17, money(day.futa)},
                                      {21, dateText(payDay.addDays(-13))}, {22, dateText(payDay)},
                                      {27, money(day.fit + 2 * day.ss + 2 * day.medi)}, {30, money(day.ss)},
                                      {31, money(day.medi)}});
        }
    }
    out += people;
    return out;
}

} // namespace hand_off_data
