/*
 * Collects tab-separated record lines in memory as UTF-8 and hands them to the file system in one
 * step at close.
 */
#include "form/ZPRFileObject.h"

#include "platform/Files.h"

QString ZPRFileObject::appendVariable(const QString& line, const QString& source, qsizetype column)
{
    // Splitting an empty line would yield one empty column and push a value for column 0 to column
    // 1.
    QStringList columns = line.isEmpty() ? QStringList() : line.split(QLatin1Char('\t'));
    while (columns.size() < column)
        columns.append(QString());
    columns.append(source);
    return columns.join(QLatin1Char('\t'));
}

void ZPRFileObject::openFile(const QString& filePath)
{
    path = filePath;
    m_contents.clear();
}

void ZPRFileObject::writeKVBLine(const QString& line)
{
    m_contents += line.toUtf8();
    m_contents += '\r';
}

void ZPRFileObject::writeRecord(const QStringList& columns)
{
    writeKVBLine(columns.join(QLatin1Char('\t')));
}

bool ZPRFileObject::closeFile(QString* error)
{
    return platform::writeFileAtomically(path, m_contents, error);
}
