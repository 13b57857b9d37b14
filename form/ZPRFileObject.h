#pragma once
// The line writer of form-definition records, shared by page, element and field records: each
// record line is built column by column (column 0 the tag, TAB between columns) and ends with a
// CR; the text is UTF-8 and not scrambled. The whole text is collected first and written in one
// atomic step when the file is closed, so a failed save never leaves a cut file behind.
#include <QByteArray>
#include <QString>
#include <QStringList>

class ZPRFileObject {
public:
    // The line with `source` added as column `column`: empty columns fill the gap when the line
    // has fewer columns; a line that already has more simply gets the value at its end.
    static QString appendVariable(const QString& line, const QString& source, qsizetype column);

    // Starts a new text for `path`; the file there is replaced only by a successful closeFile().
    void openFile(const QString& filePath);
    // Adds the line and its CR.
    void writeKVBLine(const QString& line);
    // Adds one record line from its columns (the same line appendVariable builds column by column).
    void writeRecord(const QStringList& columns);
    // Writes the collected text to the path in one atomic step. False (with the reason in
    // `error`) when the file could not be written; the old file is then left as it was.
    bool closeFile(QString* error = nullptr);

    QString path;
    // The text written so far (UTF-8, CR line ends).
    const QByteArray& contents() const { return m_contents; }

private:
    QByteArray m_contents;
};
