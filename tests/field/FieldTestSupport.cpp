/*
 * Turns column values into tab-separated record lines, reads them into a page that notes what its
 * fields ask of it, and turns fields back into the lines they save. A test can so compare text
 * going in with text coming out. The page overrides answer with fixed or preset values and leave
 * their traces in public members, which the test reads afterwards. Log text is taken from the
 * system log file, from a position noted beforehand.
 */
#include "tests/field/FieldTestSupport.h"

#include "form/FormDefinitionText.h"
#include "form/ZPRFileObject.h"
#include "platform/SystemLog.h"

#include <QFile>
#include <QFileInfo>

namespace field_test {

QString fld(const Columns& columns)
{
    // Starts as 79 empty strings, so the keys of the map must stay within 0 to 78, and a key 0
    // would replace the tag. {1, "EIN"} alone gives FLD, a tab, EIN and 77 more tabs.
    QStringList line(79);
    line[0] = QStringLiteral("FLD");
    for (const auto& [column, text] : columns)
        line[column] = text;
    return line.join(QLatin1Char('\t'));
}

QString record(const QString& tag, const QStringList& columns)
{
    return (QStringList{tag} + columns).join(QLatin1Char('\t'));
}

RecordingPage::RecordingPage() { initFormVariables(nullptr); }

void RecordingPage::calculateForm(bool) { ++calculations; }

void RecordingPage::globalVariableChanged(const QString& value, const QString& name, bool fillOnPageOneOnly)
{
    globalChanges.append({value, name, fillOnPageOneOnly});
}

std::optional<QString> RecordingPage::handleGlobalAddChangedChain(const QString&) { return setWideTotal; }

bool RecordingPage::checkTrigger(ZPROptionalForm&, const QString& text, bool isChecked, qint32, qint32)
{
    triggerCalls.append({text, isChecked});
    return false;
}

RecordingPage& RecordingPage::read(const QString& lines)
{
    FormDefinitionText::read(*this, lines);
    return *this;
}

ZPRFormField* RecordingPage::named(const QString& originalTitle, qint64 row)
{
    // The rows of a matrix share one originalTitle, so matrixIndex tells them apart; null when no
    // field has both.
    for (const auto& field : formFields)
        if (field->originalTitle == originalTitle && field->matrixIndex == row)
            return field.get();
    return nullptr;
}

void RecordingPage::expandAll()
{
    for (const auto& field : formFields)
        field->expandAssociatedFields(formFields);
}

std::unique_ptr<RecordingPage> page(const QString& lines)
{
    auto result = std::make_unique<RecordingPage>();
    result->read(QStringLiteral("PGP\t8.50\t11.00\t72\t72\t1\n") + lines);
    result->setLoading(false);
    return result;
}

std::unique_ptr<RecordingPage> pageWithField(const Columns& columns, const QString& followOn)
{
    return page(fld(columns) + (followOn.isEmpty() ? QString() : QStringLiteral("\n") + followOn));
}

QStringList savedFieldLines(const ZPRForm& page)
{
    ZPRFileObject file;
    for (const auto& field : page.formFields)
        field->save(file, page.formRules);
    return QString::fromUtf8(file.contents()).split(QLatin1Char('\r'), Qt::SkipEmptyParts);
}

QStringList savedFLD(const ZPRFormField& field)
{
    ZPRFileObject file;
    field.save(file, {});
    // Keeps just the first saved line, without any follow-on lines. Empty columns are kept, so an
    // index here is the column number fld() takes.
    return QString::fromUtf8(file.contents()).split(QLatin1Char('\r')).value(0).split(QLatin1Char('\t'));
}

// A log file that does not exist yet has size 0, so text() then reads from its beginning. Create
// the watch before the step whose lines are wanted.
LogWatch::LogWatch() : m_start(QFileInfo(platform::systemLogPath()).size()) {}

QString LogWatch::text() const
{
    QFile file(platform::systemLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    file.seek(m_start);
    return QString::fromUtf8(file.readAll());
}

QString fixture(const QString& name)
{
    QFile file(QStringLiteral(TALLISK_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace field_test
