/*
 * Builds pages from FLD record text so that tests get their fields through the real reader rather
 * than by hand. A line from fld goes, alone or joined with others by LF, into page, which puts a
 * PGP record in front and reads the whole. The lookups then find a field by stored name and row,
 * or list what the fields hold.
 */
#include "tests/form/PageBuilder.h"

#include "form/FormDefinitionText.h"

#include <QFile>
#include <gtest/gtest.h>

namespace page_builder {

QString fld(const QString& name, const Columns& columns)
{
    // 79 columns make 78 the highest index a caller may give; the given columns are written last,
    // so they replace the defaults.
    QStringList line(79);
    line[0] = QStringLiteral("FLD");
    line[1] = name;
    line[2] = QStringLiteral("1");
    line[5] = QStringLiteral("10");
    line[15] = QStringLiteral("1");
    line[18] = QStringLiteral("100");
    line[19] = QStringLiteral("112");
    line[20] = QStringLiteral("50");
    line[21] = QStringLiteral("200");
    line[35] = QStringLiteral("Helvetica");
    for (const auto& [column, text] : columns)
        line[column] = text;
    return line.join(QLatin1Char('\t'));
}

std::unique_ptr<ZPRForm> page(const QString& records)
{
    auto result = std::make_unique<ZPRForm>();
    result->initFormVariables(nullptr);
    FormDefinitionText::read(*result, QStringLiteral("PGP\t8.50\t11.00\t72\t72\t1\n") + records);
    // Setting up leaves the page loading, so this must come after the read.
    result->setLoading(false);
    return result;
}

ZPRFormField& field(ZPRForm& page, const QString& originalTitle, qint64 row)
{
    for (const auto& candidate : page.formFields)
        if (candidate->originalTitle == originalTitle && candidate->matrixIndex == row)
            return *candidate;
    // The failure doesn't stop the test and a reference must be returned, so the first field
    // stands in; the page therefore needs at least one field.
    ADD_FAILURE() << "no field " << originalTitle.toStdString() << " on row " << row;
    return *page.formFields.front();
}

QStringList values(const ZPRForm& page)
{
    QStringList result;
    for (const auto& candidate : page.formFields)
        result.append(QStringLiteral("%1[%2]=%3").arg(candidate->originalTitle).arg(candidate->matrixIndex).arg(candidate->returnContents()));
    return result;
}

QString fixture(const QString& name)
{
    QFile file(QStringLiteral(TALLISK_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace page_builder
