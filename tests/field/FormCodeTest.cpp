/*
 * Runs short scripts through ZPRFormCode and checks how it cuts them into phase blocks and which
 * syntax errors it logs. parsePhases() takes the whole script, execute() checks the one phase it
 * is given, and each message leaves through the systemLog callback, which the tests set first to
 * collect the lines. An empty list therefore means that the phase raised no complaint. The last
 * test also calls the static line helpers directly.
 */
#include "field/ZPRFormCode.h"

#include <gtest/gtest.h>

namespace {

// The messages one run of the phase logs.
QStringList run(const QString& script, int phase = ZPRFormCode::OnClick)
{
    ZPRFormCode code;
    QStringList logged;
    code.systemLog = [&](const QString& line) { logged.append(line); };
    code.parsePhases(script);
    code.execute(phase);
    return logged;
}

QString onClick(const QString& body) { return QStringLiteral("onClick: {\n") + body + QStringLiteral("\n}"); }

TEST(FormCode, PhasesAreTheTrimmedBlocksAfterTheirLabels)
{
    ZPRFormCode code;
    // The onClick block holds braces of its own and must end at the brace that matches its first
    // one, not at the first closing brace.
    code.parsePhases(QStringLiteral("onCreate:\n{ \n  var a = 1\n\t}\n"
                                    "onClick: { if(x) { y = 1 } }\n"
                                    "onRun: {\n never closed\n"));
    EXPECT_EQ(code.onCreate(), QStringLiteral("var a = 1"));
    EXPECT_EQ(code.onClick(), QStringLiteral("if(x) { y = 1 }"));
    EXPECT_TRUE(code.onRun().isEmpty());      // the block never closes
    EXPECT_TRUE(code.onStart().isEmpty());    // no label
    EXPECT_TRUE(code.onChange().isEmpty());

    // A label inside another block is found there when it comes first in the text.
    code.parsePhases(QStringLiteral("onClick: { onChange: { a = 1 } }"));
    EXPECT_EQ(code.onChange(), QStringLiteral("a = 1"));
    EXPECT_EQ(code.onClick(), QStringLiteral("onChange: { a = 1 }"));
}

TEST(FormCode, SyntaxErrorLinesForATableOfScripts)
{
    const struct {
        const char* body;
        QStringList expected;
    } cases[] = {
        {"int total = 0", {}},
        {"int total = 0\ntotal = 5\ntotal += 1\ntotal -= 2\ntotal++", {}},
        {"int total = 0\ncount = 1", {"Syntax error on line 2 -- variable has not been declared"}},
        {"int a = 1\nint b = 2\nint a = 3", {"Syntax error on line 3 -- variable is already declared"}},
        {"int a = 1\n  a = 2", {"Syntax error on line 2 -- assigment made on non-existant or ill-formed variable"}},
        {"static int a = 1", {"Syntax error on line 1 -- assigment made on non-existant or ill-formed variable"}},
        {"int a = 1\n = 4", {"Syntax error on line 2 -- assigment made on non-existant or ill-formed variable"}},
        {"counter++", {"Syntax error on line 1 -- variable has not been declared"}},
        {"x+=1\nx=1", {}},   // operators without their spaces are not assignments
        {"system.alert(a = b)\nif(a = b)\nelse\nsomething else", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(onClick(QString::fromLatin1(c.body))), c.expected) << c.body;
}

TEST(FormCode, OnlyTheRunPhaseIsCheckedAndRunsStartOver)
{
    const QString script = QStringLiteral("onChange: { undeclared = 1 }\nonClick: { int a = 1 }");
    EXPECT_EQ(run(script, ZPRFormCode::OnChange),
              QStringList{"Syntax error on line 1 -- variable has not been declared"});
    EXPECT_TRUE(run(script, ZPRFormCode::OnClick).isEmpty());
    // Phase numbers 0 and 6 log nothing, even though the script holds an undeclared assignment.
    EXPECT_TRUE(run(script, 0).isEmpty());
    EXPECT_TRUE(run(script, 6).isEmpty());

    // A second click checks the same declarations afresh instead of calling them repeated.
    ZPRFormCode code;
    // One object has to run twice here, since run() makes a new one each time. Were the
    // declarations of the first run kept, the second would log that a is already declared.
    QStringList logged;
    code.systemLog = [&](const QString& line) { logged.append(line); };
    code.parsePhases(script);
    code.execute(ZPRFormCode::OnClick);
    code.execute(ZPRFormCode::OnClick);
    EXPECT_TRUE(logged.isEmpty());
}

TEST(FormCode, CarriageReturnsDoNotSplitLines)
{
    // One line: "int a = 1\rint a = 2" declares "a" once and the rest is the value.
    EXPECT_TRUE(run(QStringLiteral("onClick: {int a = 1\rint a = 2}")).isEmpty());
    // With two " = " in the line the left side ends at the first, giving "int a" and not "int a =
    // 1".
    EXPECT_EQ(ZPRFormCode::assignmentLeftSide(QStringLiteral("int a = 1 = 2"), 1), QStringLiteral("int a"));
    EXPECT_EQ(ZPRFormCode::assignmentLeftSide(QStringLiteral("int a"), 0), QString());
    // The text holds both " += " and " = ", and the answer is 1, the number passed above to split
    // at " = ", although " += " comes first.
    EXPECT_EQ(ZPRFormCode::determineAssignmentType(QStringLiteral("a += b = c")), 1);
    EXPECT_EQ(ZPRFormCode::determineType(QStringLiteral("  else  ")), ZPRFormCode::Else);
    EXPECT_EQ(ZPRFormCode::determineType(QStringLiteral("system.")), ZPRFormCode::Other);
}

} // namespace
