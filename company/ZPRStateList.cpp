/*
 * Turns the texts of one result row into a ZPRStateList purely by position, so the numbers below
 * must follow the column order of the source.
 */
#include "company/ZPRStateList.h"

#include "company/ReferenceValues.h"

ZPRStateList ZPRStateList::fromColumns(const QStringList& columns)
{
    // Guards each read: a row of 8 columns fills the fields up to localRequired and leaves formA
    // and the later texts empty.
    const auto column = [&columns](int i) { return i < columns.size() ? columns[i] : QString(""); };
    // added and formAdded keep their defaults, so a newly read row counts as unanswered.
    ZPRStateList row;
    row.formState = column(0);
    row.taxType = leadingWholeNumber(column(1));
    row.efileCode = column(2);
    row.descriptionA = column(3);
    row.magMedia = flagFromColumn(column(4));
    row.miniGridRequired = flagFromColumn(column(5));
    row.aggregate = flagFromColumn(column(6));
    row.localRequired = flagFromColumn(column(7));
    row.formA = column(8);
    row.formB = column(9);
    row.pformA = column(10);
    row.pformB = column(11);
    row.formADesc = column(12);
    row.formBDesc = column(13);
    row.pformADesc = column(14);
    row.pformBDesc = column(15);
    row.formAHelp = column(16);
    row.formBHelp = column(17);
    row.pformAHelp = column(18);
    row.pformBHelp = column(19);
    row.federalCount = leadingWholeNumber(column(20));
    row.stateCount = leadingWholeNumber(column(21));
    row.electronicInstr = column(22);
    return row;
}
