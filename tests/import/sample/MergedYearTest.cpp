// One W-2 year kept in two payroll-data files, the second merged into the set of the first: every
// statement holds, box by box, what the set opened with the one file of the whole year holds. A
// file whose checks the set already holds is told before anything is added, and Cancel leaves
// the set as it was. Items of the two files that share an id stay apart when their titles differ,
// an entry typed in box 12 stays on its employee, and a value typed in another box is asked about
// before the merge fills it from the data again.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormWindowController.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

using Statement = std::map<QString, QString>;   // a row's fields by stored name

QString sampleW2()
{
    return QString::fromUtf8(
        platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_W-2.wqd")).value_or(QByteArray()));
}

// The sample's lines before its first EMP record, and its employees, each with its records.
struct Year {
    QStringList header;
    QList<QStringList> employees;
};
Year yearOf(const QString& text)
{
    Year year;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("EMP\t")))
            year.employees.append(QStringList());
        (year.employees.isEmpty() ? year.header : year.employees.last()).append(line);
    }
    return year;
}

// The header and the employees from `from` up to (not including) `to`, as a data file's text.
QByteArray fileOf(const Year& year, qsizetype from, qsizetype to)
{
    QStringList lines = year.header;
    for (qsizetype i = from; i < to; ++i)
        lines += year.employees[i];
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Every statement the set's pages show, by its SSN; an employee's further statements follow its
// first under the same SSN.
std::map<QString, QList<Statement>> statementsOf(const ZPRFormWindowController& window)
{
    std::map<QString, QList<Statement>> statements;
    for (const ZPRForm* page : window.formSet()) {
        for (const qint64 row : {0, 1}) {
            Statement statement;
            for (const ZPRFormField* field : page->matrixRowFields(row))
                statement[field->originalTitle] = field->returnContents();
            const auto ssn = statement.find(QStringLiteral("SSN*"));
            if (ssn != statement.end() && !ssn->second.isEmpty())
                statements[ssn->second].append(statement);
        }
    }
    return statements;
}

// Every field of every page, in page order.
QList<QStringList> valuesOf(const ZPRFormWindowController& window)
{
    QList<QStringList> pages;
    for (const ZPRForm* page : window.formSet()) {
        QStringList& values = pages.emplaceBack();
        for (const auto& field : page->returnFormFields())
            values.append(field->originalTitle + QLatin1Char('=') + field->returnContents());
    }
    return pages;
}

class MergedYear : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = folder + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, contents));
        return path;
    }
    bool open(ZPRFormWindowController& window, const QString& data)
    {
        return window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0);
    }

    // A fresh HOME and the program's own reader, employee list and e-filer.
    const bool fresh = (testing_support::resetUserFolders(), ZPRCompanyData::resetSharedInstance(),
                        ShellServices::resetShared(), true);
    platform::ScriptedPresenter presenter;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("merged-year"));
    const Year year = yearOf(sampleW2());
};

TEST_F(MergedYear, TheSecondFileAddsExactlyWhatItHolds)
{
    ASSERT_EQ(year.employees.size(), 15);
    ZPRFormWindowController whole;
    ASSERT_TRUE(open(whole, write("whole.wqd", fileOf(year, 0, 15))));
    const std::map<QString, QList<Statement>> expected = statementsOf(whole);
    ASSERT_EQ(expected.size(), 15u);
    // The year has deferrals under code D to compare, and employees without one.
    qsizetype deferring = 0;
    for (const auto& [ssn, statements] : expected)
        deferring += statements.first().at("12a1*") == "D" ? 1 : 0;
    ASSERT_GT(deferring, 0);
    ASSERT_LT(deferring, 15);

    ZPRFormWindowController merged;
    ASSERT_TRUE(open(merged, write("first.wqd", fileOf(year, 0, 4))));
    ASSERT_EQ(statementsOf(merged).size(), 4u);
    presenter.clear();
    presenter.answerOpenPanel({write("second.wqd", fileOf(year, 4, 15))});
    merged.handleMergeDatafile();
    // The second file's checks are none of the set's: nothing to ask.
    EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
    const std::map<QString, QList<Statement>> statements = statementsOf(merged);
    ASSERT_EQ(statements.size(), expected.size());
    for (const auto& [ssn, want] : expected) {
        SCOPED_TRACE(ssn.toStdString());
        ASSERT_TRUE(statements.count(ssn));
        const QList<Statement>& got = statements.at(ssn);
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < want.size(); ++i)
            for (const auto& [name, value] : want[i])
                EXPECT_EQ(got[i].count(name) ? got[i].at(name) : QString("(none)"), value) << name.toStdString();
    }
}

TEST_F(MergedYear, AFileMergedIntoItselfIsToldAndCancelLeavesTheSet)
{
    const QByteArray first = fileOf(year, 0, 4);
    const QString path = write("first.wqd", first);
    ZPRFormWindowController window;
    ASSERT_TRUE(open(window, path));
    const QList<QStringList> before = valuesOf(window);
    const qint64 pages = window.maxPages();
    const qsizetype checks = first.count("\r\nGEN\t");
    ASSERT_GT(checks, 4);

    presenter.clear();
    presenter.answerOpenPanel({path});
    presenter.answerAlertWith("Cancel");
    window.handleMergeDatafile();
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Duplicate checks detected!");
    EXPECT_EQ(presenter.alerts()[0].text,
              QString("%1 of the %1 checks in the data file \"first.wqd\" are already in this form (the same employee "
                      "and check date). Merging adds them a second time. Do you want to merge the file anyway?")
                  .arg(checks));
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList({"Cancel", "Merge"}));
    EXPECT_EQ(window.maxPages(), pages);
    EXPECT_EQ(valuesOf(window), before);

    // A file of the same employees with one further check is told of the checks it repeats.
    QStringList lines = QString::fromUtf8(first).split(QStringLiteral("\r\n"));
    const qsizetype gen = lines.indexOf(QRegularExpression(QStringLiteral("GEN\t.*")));
    ASSERT_GE(gen, 0);
    QString later = lines[gen];
    later.replace(QRegularExpression(QStringLiteral("^GEN\t[^\t]*")), QStringLiteral("GEN\t12/31/2026"));
    lines.insert(gen + 1, later);
    presenter.clear();
    presenter.answerOpenPanel({write("again.wqd", lines.join(QStringLiteral("\r\n")).toUtf8())});
    window.handleMergeDatafile();
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_TRUE(presenter.alerts()[0].text.startsWith(QString("%1 of the %2 checks in the data file \"again.wqd\"")
                                                          .arg(checks)
                                                          .arg(checks + 1)))
        << qPrintable(presenter.alerts()[0].text);
    EXPECT_EQ(valuesOf(window), before);
}

// Two payroll databases may give one id to two items: the first file's id 30 is a union's dues,
// the second's a dental plan. Each employee's box 14 shows its own file's item.
TEST_F(MergedYear, ItemsOfOneIdButAnotherTitleStayTwoItems)
{
    const auto withItem = [&](qsizetype from, qsizetype to, const QString& pim, const QString& amount) {
        Year part = year;
        part.header.append(pim);
        for (qsizetype i = from; i < to; ++i)
            part.employees[i].insert(1, "ESI\tOR\t01/15/2026\t30\t5200.00\t5200.00\t\t" + amount
                                            + "\t\t\t\t01/01/2026\t01/31/2026");
        return fileOf(part, from, to);
    };
    ZPRFormWindowController window;
    ASSERT_TRUE(open(window, write("first.wqd", withItem(0, 4, "PIM\tUnion Dues\t30\tUNION\t3401", "180.00"))));
    presenter.clear();
    presenter.answerOpenPanel({write("second.wqd", withItem(4, 15, "PIM\tDental Plan\t30\tDENTAL\t3401", "75.00"))});
    window.handleMergeDatafile();
    EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));

    // The first file's employees by SSN, and what box 14 of each statement shows.
    QSet<QString> first;
    for (qsizetype i = 0; i < 4; ++i)
        first.insert(year.employees[i].first().split('\t').value(5));
    const std::map<QString, QList<Statement>> statements = statementsOf(window);
    ASSERT_EQ(statements.size(), 15u);
    for (const auto& [ssn, list] : statements) {
        SCOPED_TRACE(ssn.toStdString());
        QString digits = ssn;
        digits.remove('-');
        const bool fromFirst = first.contains(ssn) || first.contains(digits);
        QStringList box14;
        for (const Statement& statement : list)
            for (const char* line : {"14a", "14b", "14c"})
                if (const auto code = statement.find(QString(line) + "1*"); code != statement.end() && !code->second.isEmpty())
                    box14 << code->second + " " + statement.at(QString(line) + "2*");
        EXPECT_TRUE(box14.contains(fromFirst ? "UNION 180.00" : "DENTAL 75.00")) << qPrintable(box14.join(", "));
        EXPECT_FALSE(box14.contains(fromFirst ? "DENTAL 75.00" : "UNION 180.00")) << qPrintable(box14.join(", "));
    }
}

// An entry the clerk typed in box 12 of an employee's statement stays on that employee through a
// merge that puts other employees before and after it. A typed change of an entry the data gave
// is asked about first, and Cancel leaves the set.
TEST_F(MergedYear, ATypedBox12EntryStaysOnItsEmployee)
{
    ZPRFormWindowController window;
    ASSERT_TRUE(open(window, write("first.wqd", fileOf(year, 0, 4))));
    // The employee of page 1's second statement, and its first free box 12 slot.
    ZPRForm& page = *window.formSet().first();
    QString ssn;
    ZPRFormField *code = nullptr, *amount = nullptr, *given = nullptr;
    for (const char* slot : {"12a", "12b", "12c", "12d"})
        for (ZPRFormField* field : page.matrixRowFields(1)) {
            if (field->originalTitle == "SSN*")
                ssn = field->returnContents();
            if (field->originalTitle == QString(slot) + "1*" && !code && field->returnContents().isEmpty())
                code = field;
            if (field->originalTitle == QString(slot) + "2*" && code && !amount && field->returnContents().isEmpty())
                amount = field;
            if (field->originalTitle == QString(slot) + "2*" && !code && !field->returnContents().isEmpty())
                given = field;
        }
    ASSERT_FALSE(ssn.isEmpty());
    ASSERT_TRUE(code && amount && given);
    code->setContents("DD", true);
    amount->setContents("456.78", true);

    // A typed change of the data's own entry: asked, and Cancel leaves every field.
    const QString kept = given->returnContents();
    given->setContents("1.00", true);
    const QList<QStringList> before = valuesOf(window);
    const QString second = write("second.wqd", fileOf(year, 4, 15));
    presenter.clear();
    presenter.answerOpenPanel({second});
    presenter.answerAlertWith("Cancel");
    window.handleMergeDatafile();
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Typed entries will go!"});
    EXPECT_TRUE(presenter.alerts()[0].text.contains("1.00")) << qPrintable(presenter.alerts()[0].text);
    EXPECT_EQ(valuesOf(window), before);
    given->setContents(kept, true);

    presenter.clear();
    presenter.answerOpenPanel({second});
    window.handleMergeDatafile();
    EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
    const std::map<QString, QList<Statement>> statements = statementsOf(window);
    ASSERT_EQ(statements.size(), 15u);
    for (const auto& [holder, list] : statements) {
        SCOPED_TRACE(holder.toStdString());
        qsizetype typed = 0;
        for (const Statement& statement : list)
            for (const char* slot : {"12a", "12b", "12c", "12d"})
                typed += statement.at(QString(slot) + "1*") == "DD" && statement.at(QString(slot) + "2*") == "456.78";
        EXPECT_EQ(typed, holder == ssn ? 1 : 0);
    }
}

// A value the clerk typed in a box the merge fills again from the data (box 1, a box 13 tick) is
// named before the merge; Cancel keeps it, Merge fills the box from the data, and a later merge
// has nothing typed to ask about.
TEST_F(MergedYear, AValueTypedInAnotherBoxIsAskedAboutBeforeTheMerge)
{
    ZPRFormWindowController window;
    ASSERT_TRUE(open(window, write("first.wqd", fileOf(year, 0, 4))));
    ZPRForm& page = *window.formSet().first();
    const auto field = [&](qint64 row, const char* name) -> ZPRFormField* {
        for (ZPRFormField* f : page.matrixRowFields(row))
            if (f->originalTitle == name)
                return f;
        return nullptr;
    };
    ZPRFormField* wages = field(0, "Federal Wages*");
    ZPRFormField* plan = field(1, "CB_RetirementPlan*");
    ASSERT_TRUE(wages && plan && plan->fieldControl);
    const QString ssn0 = field(0, "SSN*")->returnContents(), ssn1 = field(1, "SSN*")->returnContents();
    const QString given = wages->returnContents();
    const bool ticked = plan->returnContents() == "1";
    // Typed as the clerk types: the text replaced, then the field left; the box clicked.
    wages->controlTextDidBeginEditing();
    wages->controlTextDidChange(QStringLiteral("60000"));
    wages->controlTextDidEndEditing();
    plan->checkBoxClicked(ticked ? 0 : 1);
    ASSERT_NE(wages->returnContents(), given);

    const QList<QStringList> before = valuesOf(window);
    const QString second = write("second.wqd", fileOf(year, 4, 10));
    presenter.clear();
    presenter.answerOpenPanel({second});
    presenter.answerAlertWith("Cancel");
    window.handleMergeDatafile();
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Typed entries will go!"});
    const QString& text = presenter.alerts()[0].text;
    EXPECT_TRUE(text.contains(ssn0 + ": box 1 " + wages->returnContents())) << qPrintable(text);
    EXPECT_TRUE(text.contains(ssn1 + ": box 13 " + (ticked ? "not ticked" : "ticked"))) << qPrintable(text);
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList({"Cancel", "Merge"}));
    EXPECT_EQ(valuesOf(window), before);

    presenter.clear();
    presenter.answerOpenPanel({second});
    presenter.answerAlertWith("Merge");
    window.handleMergeDatafile();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Typed entries will go!"});
    std::map<QString, QList<Statement>> statements = statementsOf(window);
    ASSERT_EQ(statements.size(), 10u);
    EXPECT_EQ(statements.at(ssn0).first().at("Federal Wages*"), given);
    EXPECT_EQ(statements.at(ssn1).first().at("CB_RetirementPlan*"), ticked ? "1" : "0");

    // Nothing typed since: the third file merges without a word.
    presenter.clear();
    presenter.answerOpenPanel({write("third.wqd", fileOf(year, 10, 15))});
    window.handleMergeDatafile();
    EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
    EXPECT_EQ(statementsOf(window).size(), 15u);
}

} // namespace
