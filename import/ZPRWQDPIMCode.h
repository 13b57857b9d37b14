#pragma once
// One payroll item of a data file (a PIM record): a wage, tax, deduction or benefit item with the
// tax type that says what it is, its state and the company's account number for it. Every other
// record that carries amounts names its item by the item's unique id within the file.
#include <QString>
#include <QtGlobal>

class ZPRTaxTableSupport;

class ZPRWQDPIMCode {
public:
    QString title;                 // the item's name in the accounting program
    QString description;
    QString stateAbbreviation;     // "" for federal items
    QString w2Locality;            // the tax type's W-2 locality name
    QString accountNumber;         // as read; replaced by the account-ID prompt
    QString uniqueIdentifier;      // as read
    QString pimIDTaxType;          // the tax type (PIM ID) as read
    // The form fields for the item's wages, tax and rate, from the name-matching table.
    QString fieldNameWages;
    QString fieldNameTax;
    QString fieldNameRate;
    qint64 box = 0;                // W-2 box, 0 for none
    QString code;                  // W-2 box code, "" for none
    bool checkRetirement = false;  // ticks the W-2 retirement-plan box
    qint64 pimIDTaxTypeAsInt = 0;
    qint64 uniqueIdentifierAsInt = 0;
    qint32 taxType = 0;            // subcategory number of the tax type, 0 when unknown
    qint32 taxCategory = 0;        // category number of the tax type, 0 when unknown
    bool validated = false;        // the account number passed its tax type's check
    QString validationString;      // the check's message when it did not pass, else ""
    bool usedForW2 = false;        // already in a W-2 box during the current W-2 fill
    qint64 swapESIForELI = 0;      // reserved
    // The read of the reader's managers the item came from (0 the first file, then each merge),
    // so that a merged file's ids find that file's own items first.
    qsizetype read = 0;

    bool isValidated() const { return validated; }

    // taxType and taxCategory from the tax-type table (0 when it has no row for the tax type).
    void setTaxType(const ZPRTaxTableSupport& taxTables);
    // box, code and checkRetirement by the tax type; clears usedForW2.
    void setBoxAndCodeFromPIM();
};
