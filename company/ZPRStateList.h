#pragma once
// One row of the reference table "StateList": a state with the W-2 e-file forms that may be
// added to a W-2 set for it (form A, or forms A and B to choose from), and what the program
// remembers of the forms it has answered for the state.
#include <QString>
#include <QStringList>

struct ZPRStateList {
    // Columns of "select *" in the order the row is read.
    static constexpr int kColumnCount = 23;

    QString formState;
    qint64 taxType = 0;
    QString efileCode;
    QString descriptionA;
    bool magMedia = false;
    bool miniGridRequired = false;
    bool aggregate = false;
    bool localRequired = false;
    QString formA;   // "" when the state has no form
    QString formB;   // "" when the state has one form
    QString pformA;
    QString pformB;
    QString formADesc;
    QString formBDesc;
    QString pformADesc;
    QString pformBDesc;
    QString formAHelp;
    QString formBHelp;
    QString pformAHelp;
    QString pformBHelp;
    qint64 federalCount = 0;
    qint64 stateCount = 0;
    QString electronicInstr;

    // Kept while the program runs, never loaded: a form of this state has been answered, and
    // which one last (1 A, 2 B, 0 none).
    bool added = false;
    qint64 formAdded = 0;

    // The row of a result row; columns a short row lacks read as "".
    static ZPRStateList fromColumns(const QStringList& columns);
};
