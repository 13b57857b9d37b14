#pragma once
// Free-form field data (FFD records): a field name and a value that go into the form set as they
// stand, on every page or on the one form the record names.
#include <QList>
#include <QString>
#include <QStringList>

class ZPRForm;

class ZPRWQDFFDValue {
public:
    // The padded columns: 1 form name, 2 field name, 4 value, 5 state, 6 e-file id (3 unused).
    void initWithFFDLine(const QStringList& columns);

    QString formName;   // a page's internal title, or "" for every page
    QString fieldName;
    QString fieldValue;
    QString stateName;  // kept, not used
    QString effID;      // kept, not used
};

class ZPRWQDFFDManager {
public:
    void processFFD(const QStringList& columns);
    const QList<ZPRWQDFFDValue>& ffdRecords() const { return m_ffdRecords; }
    // The page's fields titled like a record's field name (ignoring case) get its value, for the
    // records without a form name and those that name this page (its internal title, ignoring
    // case). Later records overwrite earlier ones.
    void fillFormObject(ZPRForm& page) const;

private:
    QList<ZPRWQDFFDValue> m_ffdRecords;
};
