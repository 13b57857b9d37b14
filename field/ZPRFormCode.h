#pragma once
// The script of a page's button, cut into its five phases. Running a phase checks its lines and
// logs a "Syntax error on line ..." line for each faulty declaration or assignment; the script
// computes nothing and changes no field or page.
#include <QString>
#include <QStringList>

#include <functional>

class ZPRFormCode {
public:
    enum Phase { OnCreate = 1, OnStart, OnRun, OnChange, OnClick };
    enum LineKind { Other = 0, Condition = 1, Else = 2, Assignment = 3, SystemCall = 4 };
    // 0 none, 1 " = ", 2 " += ", 3 " -= ", 4 "++".
    using AssignmentType = int;

    // Fills the five phases from the script text: each is the block in braces after the first
    // "<label>:" of the text, trimmed; empty when there is no label, no brace or no closing brace.
    void parsePhases(const QString& script);
    // Checks the lines of phase 1-5; another number or an empty phase does nothing. The declared
    // variables start empty on every run, so a phase checks the same however often it runs.
    void execute(int phase);

    static LineKind determineType(const QString& line);
    static AssignmentType determineAssignmentType(const QString& line);
    // The line before the first occurrence of the type's operator; "" for type 0.
    static QString assignmentLeftSide(const QString& line, AssignmentType type);
    // A declaration (type not empty) of a name not yet declared adds it; an assignment (empty
    // type) asks whether the name is declared.
    bool updateVariable(const QString& name, const QString& type);

    const QString& phase(int number) const;
    void setPhase(int number, const QString& text);
    const QString& onCreate() const { return phase(OnCreate); }
    const QString& onStart() const { return phase(OnStart); }
    const QString& onRun() const { return phase(OnRun); }
    const QString& onChange() const { return phase(OnChange); }
    const QString& onClick() const { return phase(OnClick); }

    QStringList variables;
    // Where the syntax messages go; the system log unless a test listens.
    std::function<void(const QString&)> systemLog;

private:
    void system_log(const QString& text) const;

    QString m_phases[5];
};
