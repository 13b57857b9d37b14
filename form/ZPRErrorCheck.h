#pragma once
// Up to three conditions on fields joined by "and" or "or", with an action and a message (ERR
// record). The page keeps it and writes it back; nothing else reads it.
#include <QString>
#include <QStringList>

class ZPRFileObject;

class ZPRErrorCheck {
public:
    // Fourteen columns, missing ones empty; condition words and joins are read ignoring case.
    void load(const QStringList& columns);
    // The same columns; words outside the tables are written as empty columns.
    void save(ZPRFileObject& file) const;

    // 1 "is blank" ... 11 "does not equal field"; 0 for any other text.
    static qint32 stringToError(const QString& text);
    static QString errorToString(qint32 code);
    // 1 "and", 2 "or", 3 any other text (written as an empty column).
    static qint32 stringToErrorBoolean(const QString& text);
    static QString errorBooleanToString(qint32 code);

    QString fieldNameToCheck1, fieldNameToCheck2, fieldNameToCheck3;
    qint32 errorCheck1 = 0, errorCheck2 = 0, errorCheck3 = 0;
    QString whatToCheck1, whatToCheck2, whatToCheck3;
    qint32 errorBoolean1 = 3, errorBoolean2 = 3;
    bool warn = false;   // "warn", else "cancel"
    QString message;
};
