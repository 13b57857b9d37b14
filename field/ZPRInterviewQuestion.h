#pragma once
// One interview question of a field (INT record). Only read and written back.
#include <QString>
#include <QStringList>

class ZPRFileObject;

class ZPRInterviewQuestion {
public:
    void load(const QStringList& record);   // pads the record to 4 columns
    void save(ZPRFileObject& file) const;

    quint8 userTypedEntry = 0;
    qint64 responseType = 0;
    QString question;
};
