#pragma once
// One field of a page: its FLD record and the follow-on records that describe it further. A matrix
// field is one object per row; the row-0 object heads the matrix and receives the follow-on records.
#include "field/ZPROptionPicker.h"
#include "form/KeptRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ZPRForm;
class ZPRRule;

class ZPRFormField {
public:
    ZPRFormField();
    ~ZPRFormField();

    // Reads one FLD record (padded by the page to 79 columns). `matrixCount` is this object's
    // row (0 for a plain field), `firstMatrix` the row-0 object of a matrix (itself for row 0),
    // none for a plain field.
    void load(const QStringList& record, float pageHeight, ZPRForm* parentForm, qint64 matrixCount,
              ZPRFormField* firstMatrix, qint64 withFieldCounter);
    // The FLD line and the follow-on lines of the field, its rules out of the page's rule list.
    void save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& withRules) const;

    // Follow-on records.
    void addAssociatedFields(const QStringList& record, const QString& ofType);
    void loadSpacing(const QStringList& record);
    void copySpacing(const ZPRFormField& other);
    void addFieldHelp(const QStringList& record);
    void loadLongFieldHelp(const QStringList& record);
    void addInterviewQuestion(const QStringList& record);
    void handleOPL(const QStringList& record);
    void handleFAI(const QStringList& record);

    bool isMatrix() const { return rowCount > 1; }
    bool isChildOfField(const ZPRFormField* field) const { return field && field == mainMatrix; }
    void setUpperCase(bool value) { upperCase = value; }

    QString originalTitle;    // the name as stored, with a matrix "*" and a bracketed mask
    QString fieldID;          // rows of one matrix share it
    qint32 fieldType = 0;
    qint64 rowCount = 0;
    qint64 matrixIndex = 0;
    ZPRFormField* mainMatrix = nullptr;
    ZPRForm* parentForm = nullptr;
    qint64 fieldCounter = 0;
    bool upperCase = false;

    QStringList associatedFieldNames;
    QString associatedFieldsAre;    // "AFS" or "CMB"
    bool spacingValid = false;
    QString fieldHelp;
    QList<qint32> attachedItem_Types;
    QList<qint32> attachedItem_FieldIDs;
    std::unique_ptr<ZPROptionPicker> optionPicker;

    // Records carried as read until the field reads their columns itself.
    KeptRecord fldRecord;
    KeptRecord spacingRecord;
    KeptRecord longFieldHelpRecord;
    QList<KeptRecord> interviewQuestions;
};
