#pragma once
// Pages and fields for the field tests: FLD records built from the columns a case sets, and a
// page that records what its fields ask of it.
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"

#include <QList>
#include <QString>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace field_test {

using Columns = std::map<int, QString>;

// One FLD record line: column 0 "FLD", the given columns, empty columns elsewhere (79 in all).
QString fld(const Columns& columns);
// Any other record line from its columns after the tag.
QString record(const QString& tag, const QStringList& columns);

// A page that keeps the calls of its fields.
class RecordingPage : public ZPRForm {
public:
    struct GlobalChange { QString value, name; bool fillOnPageOneOnly; };
    struct TriggerCall { QString text; bool isChecked; };

    RecordingPage();

    void calculateForm(bool thenRunRules) override;
    void runFormRules() override { ++rulesRuns; }
    void globalVariableChanged(const QString& value, const QString& name, bool fillOnPageOneOnly) override;
    void globalVariableChangedAndWeNeedToReSummarize(const QString& name) override { resummarized.append(name); }
    std::optional<QString> handleGlobalAddChangedChain(const QString& name) override;
    bool checkTrigger(ZPROptionalForm&, const QString& text, bool isChecked, qint32, qint32) override;

    // Reads record lines (LF between them) into the page, as its form file would.
    RecordingPage& read(const QString& lines);
    ZPRFormField& field(qsizetype index) { return *formFields.at(size_t(index)); }
    // The first field of that stored name, any row.
    ZPRFormField* named(const QString& originalTitle, qint64 row = 0);
    // Resolves every field's associated names, as the page does after reading.
    void expandAll();

    int calculations = 0;
    int rulesRuns = 0;
    QList<GlobalChange> globalChanges;
    QStringList resummarized;
    QList<TriggerCall> triggerCalls;
    std::optional<QString> setWideTotal;
};

// A page read from the records, a 792-point (11-inch) page.
std::unique_ptr<RecordingPage> page(const QString& lines);
// A page holding one field with these columns (plus follow-on record lines).
std::unique_ptr<RecordingPage> pageWithField(const Columns& columns, const QString& followOn = QString());

// Counts what a field asks of the form window.
class RecordingObserver : public FieldControlObserver {
public:
    void fieldControlsChanged(ZPRFormField&) override { ++changes; }
    void beep(ZPRFormField&) override { ++beeps; }
    void highlightField(ZPRFormField&) override { ++highlights; }
    int changes = 0, beeps = 0, highlights = 0;
};

// The FLD line a field writes.
QStringList savedFLD(const ZPRFormField& field);
// Every line a page's fields write.
QStringList savedFieldLines(const ZPRForm& page);

// Lines of the system log written since the watch started.
class LogWatch {
public:
    LogWatch();
    QString text() const;
private:
    qint64 m_start = 0;
};

QString fixture(const QString& name);

} // namespace field_test
