#pragma once
// Where a W-2 fill writes: one statement (a page and its row 0 or 1) and the box-12 and box-14
// slots used on it. A statement that runs out of room goes on to the next one: row 1 of the same
// page, else row 0 of a copy of the page added behind the set, the employee's identity written
// on it again.
#include "platform/Decimal.h"

#include <QString>
#include <QtGlobal>

class ZPRForm;
class ZPRWQDPIMCode;
class ZPRWQDSupport;

class ZPRW2Statement {
public:
    ZPRW2Statement(ZPRForm* page, qint64& row, ZPRWQDSupport* reader) : m_page(page), m_row(row), m_reader(reader) {}

    ZPRForm* page() const { return m_page; }
    qint64 row() const { return m_row; }
    // Moves after a statement's room ran out; the caller's row index follows the statement.
    qint64 moves() const { return m_moves; }

    void write(const QString& name, qint64 lengthCheck, qint32 contentType, const QString& value) const;
    // False when no page could be added for the next statement: the fill stops, and nothing
    // already written is written over.
    bool next();
    // Marks the item used and writes its amount and code into the slot of its box (boxes 8, 10,
    // 11, 12 and 14; others have none), and the retirement-plan box when told. An amount of zero
    // takes no slot and writes nothing of the box. False when the fill must stop.
    bool writeBoxEntry(ZPRWQDPIMCode& item, const platform::Decimal& amount, bool retirement);

    qint32 box12 = 0;
    qint32 box14 = 0;
    static constexpr qint32 kBox12Slots = 4;
    static constexpr qint32 kBox14Slots = 3;

private:
    ZPRForm* m_page;
    qint64& m_row;
    ZPRWQDSupport* m_reader;
    qint64 m_moves = 0;
};
