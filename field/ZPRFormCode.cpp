/*
 * Splits a script into phase blocks by label and brace matching, then checks one phase at a time,
 * line by line. Each line is classified first; for an assignment, the text left of its operator
 * decides between declaring a name and using one. Names collect in `variables` as the lines go by,
 * so a declaration must stand above its uses. Faults go to the log and checking carries on.
 */
#include "field/ZPRFormCode.h"

#include "platform/SystemLog.h"

#include <array>

namespace {

// In the order of the Phase values: phase n uses label n - 1 and is kept in m_phases[n - 1].
const std::array<QLatin1String, 5> kLabels = {QLatin1String("onCreate:"), QLatin1String("onStart:"),
                                              QLatin1String("onRun:"), QLatin1String("onChange:"),
                                              QLatin1String("onClick:")};
// The position plus one is the AssignmentType, so reordering these changes what the types mean.
const std::array<QLatin1String, 4> kOperators = {QLatin1String(" = "), QLatin1String(" += "),
                                                 QLatin1String(" -= "), QLatin1String("++")};

// The block in braces after the label, or "" when the label, the brace or its match is missing.
QString blockAfter(const QString& script, QLatin1String label)
{
    const qsizetype at = script.indexOf(label);
    if (at < 0)
        return QString();
    const qsizetype open = script.indexOf(QLatin1Char('{'), at + label.size());
    if (open < 0)
        return QString();
    // The opening brace counts already. In "{a{b}c}" the first "}" makes closed 1 against opened
    // 2, and the second makes 2 against 2 and ends the block.
    qsizetype opened = 1;
    qsizetype closed = 0;
    for (qsizetype i = open + 1; i < script.size(); ++i) {
        if (script[i] == QLatin1Char('{'))
            ++opened;
        else if (script[i] == QLatin1Char('}') && ++closed == opened)
            return script.mid(open + 1, i - open - 1).trimmed();
    }
    return QString();
}

QString message(qsizetype lineNumber, const char* what)
{
    return QStringLiteral("Syntax error on line %1 -- %2").arg(lineNumber).arg(QLatin1String(what));
}

} // namespace

void ZPRFormCode::parsePhases(const QString& script)
{
    for (int number = OnCreate; number <= OnClick; ++number)
        m_phases[number - 1] = blockAfter(script, kLabels[number - 1]);
}

void ZPRFormCode::execute(int number)
{
    // Returning here leaves `variables` as the last run left it.
    if (number < OnCreate || number > OnClick || phase(number).isEmpty())
        return;
    variables.clear();
    const QStringList lines = phase(number).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (determineType(line) != Assignment)
            continue;
        // "int x = 5" gives "int" and "x", a declaration; "x = 5" gives "x" alone, a use.
        const QStringList pieces = assignmentLeftSide(line, determineAssignmentType(line)).split(QLatin1Char(' '));
        if (pieces.size() == 2 && !pieces[0].isEmpty() && !pieces[1].isEmpty()) {
            // Line numbers count from 1 within the trimmed block, not within the whole script.
            if (!updateVariable(pieces[1], pieces[0]))
                system_log(message(i + 1, "variable is already declared"));
        } else if (pieces.size() == 1 && !pieces[0].isEmpty()) {
            if (!updateVariable(pieces[0], QString()))
                system_log(message(i + 1, "variable has not been declared"));
        } else {
            system_log(message(i + 1, "assigment made on non-existant or ill-formed variable"));
        }
    }
}

ZPRFormCode::LineKind ZPRFormCode::determineType(const QString& line)
{
    // These tests come before the operator search, so "if(a = b)" is a Condition and execute()
    // skips it.
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 8 && trimmed.startsWith(QLatin1String("system.")))
        return SystemCall;
    if (trimmed.size() >= 4 && trimmed.startsWith(QLatin1String("if(")))
        return Condition;
    if (trimmed == QLatin1String("else"))
        return Else;
    return determineAssignmentType(line) != 0 ? Assignment : Other;
}

ZPRFormCode::AssignmentType ZPRFormCode::determineAssignmentType(const QString& line)
{
    // List order decides, not position in the line: "x = y++" is type 1.
    for (size_t i = 0; i < kOperators.size(); ++i)
        if (line.contains(kOperators[i]))
            return AssignmentType(i + 1);
    return 0;
}

QString ZPRFormCode::assignmentLeftSide(const QString& line, AssignmentType type)
{
    if (type < 1 || type > int(kOperators.size()))
        return QString();
    // Without the operator in the line, indexOf gives -1 and left(-1) returns the whole line.
    return line.left(line.indexOf(kOperators[size_t(type - 1)]));
}

// The type only marks a declaration; it is not stored.
bool ZPRFormCode::updateVariable(const QString& name, const QString& type)
{
    const bool known = variables.contains(name);
    if (type.isEmpty())
        return known;
    if (known)
        return false;
    variables.append(name);
    return true;
}

const QString& ZPRFormCode::phase(int number) const
{
    // Static, so the returned reference stays valid for a number out of range.
    static const QString none;
    return number >= OnCreate && number <= OnClick ? m_phases[number - 1] : none;
}

void ZPRFormCode::setPhase(int number, const QString& text)
{
    if (number >= OnCreate && number <= OnClick)
        m_phases[number - 1] = text;
}

void ZPRFormCode::system_log(const QString& text) const
{
    if (systemLog)
        systemLog(text);
    else
        platform::systemLog(text);
}
