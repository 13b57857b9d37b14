#pragma once
// Another name under which the form is known (FMA record); kept and written back.
#include <QString>
#include <QStringList>

class ZPRFileObject;

class ZPRFormAlias {
public:
    void load(const QStringList& columns);
    void save(ZPRFileObject& file) const;

    QString displayName;
    QString state;
    QString formName;
    QString description;
    bool formCanBeEfiled = false;
};
