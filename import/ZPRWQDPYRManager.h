#pragma once
// The 1099 payers of a read, in file order. Every recipient slot of a 1099 page shows the first.
#include "import/ZPRWQDPayer.h"

#include <QList>
#include <QString>
#include <QStringList>

class ZPRForm;

class ZPRWQDPYRManager {
public:
    // A new payer from the padded columns of a PYR record (the company store updated on the
    // way), appended; ein becomes its TIN.
    void pyrWithLineParts(const QStringList& columns, QString& ein);
    // The payer fields of slot matrixIndex of the page: the index-th field of each name. Nothing
    // without a payer.
    void fillFromWQD(ZPRForm& page, qint64 matrixIndex) const;

    // For the 1096 transmittal: the payer at the index's TIN type ("%ld"), first, middle or last
    // name; "" past the end of the list.
    QString tinType(qsizetype index) const;
    QString firstName(qsizetype index) const;
    QString middleName(qsizetype index) const;
    QString lastName(qsizetype index) const;

    const QList<ZPRWQDPayer>& payers() const { return m_payers; }

private:
    QList<ZPRWQDPayer> m_payers;
};
