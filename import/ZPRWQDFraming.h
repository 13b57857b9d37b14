#pragma once
// How a payroll-data (WQD) file is cut into records and columns. The file is UTF-8 text and each
// separator (CR, LF, TAB) is one ASCII byte, which never occurs inside a multi-byte character, so
// the text is framed as bytes and a column becomes text only when a handler asks for it.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <QByteArray>

#include <cstring>
#include <utility>
#include <vector>

// The 19 record tags of the format, in the order of the reader's tag table.
enum class ZPRWQDTag : quint8 {
    VER, CMP, DAT, PIM, CSI, CLI, GTO, FFD, CLP, CSP, EMP, GEN, ESI, ELI, PYR, RCP, RMG, RNG, RNS
};
inline constexpr int ZPRWQDTagCount = 19;

namespace wqd {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isUtf8(QByteArrayView bytes);

enum class LineEnd { CRLF, LF, CR };
// The line end a text is split at: the first of CR LF, LF and CR that cuts it into three lines
// or more. A text that none of them cuts that far is split at the first of them that it holds,
// so two lines joined by any one line end stay two lines.
LineEnd lineEndOf(QByteArrayView text);

struct IgnoreLoneLF {
    void operator()(const char*) const {}
};

// Calls visit(line) for each line of the text in order, without its separator, until a call
// answers false. What follows the last separator is a line too (empty when the text ends with
// one). Split at LF, a CR before the LF stays at the end of its line. Split at CR LF, a lone LF
// stays inside its line; loneLF(at) is told of each, before the visit of its line.
template <class Visit, class LoneLF = IgnoreLoneLF>
void forEachLine(QByteArrayView text, LineEnd lineEnd, Visit&& visit, LoneLF&& loneLF = {})
{
    const char separator = lineEnd == LineEnd::CR ? '\r' : '\n';
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* start = begin;
    const char* from = begin;
    for (;;) {
        const void* hit = from < end ? std::memchr(from, separator, size_t(end - from)) : nullptr;
        if (!hit) {
            visit(QByteArrayView(start, end - start));
            return;
        }
        const char* at = static_cast<const char*>(hit);
        from = at + 1;
        if (lineEnd == LineEnd::CRLF) {
            // A lone LF is part of its line; only a CR LF pair ends one.
            if (at == start || at[-1] != '\r') {
                loneLF(static_cast<const char*>(at));
                continue;
            }
            --at;
        }
        if (!visit(QByteArrayView(start, at - start)))
            return;
        start = from;
    }
}
template <class Visit>
void forEachLine(QByteArrayView text, Visit&& visit)
{
    forEachLine(text, lineEndOf(text), std::forward<Visit>(visit));
}

// What a text read piece by piece is, known once its last piece is in: whether it is UTF-8 (as
// isUtf8 says of the whole) and the line end it is split at (as lineEndOf says of the whole).
class PieceCheck {
public:
    // The next piece; answers how many bytes at its end were left unchecked (the first bytes of
    // a character that may go on in the next piece), which the caller puts in front of the next
    // piece. The last piece is checked whole.
    qsizetype add(QByteArrayView piece, bool last);
    bool isUtf8() const { return m_utf8; }
    LineEnd lineEnd() const;

private:
    bool m_utf8 = true;
    int m_crlf = 0, m_lf = 0, m_cr = 0;   // counted up to two
    bool m_endsWithCR = false;
};

// Whether two columns hold the same bytes. Columns are a few bytes each: they are compared in
// place, eight bytes at a time, without a call.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype size = a.size();
    if (size != b.size())
        return false;
    const char* const p = a.data();
    const char* const q = b.data();
    qsizetype i = 0;
    for (; size - i >= 8; i += 8) {
        quint64 x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y)
            return false;
    }
    for (; i < size; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// The bytes before the first TAB of a line: its tag.
QByteArrayView firstColumn(QByteArrayView line);
// The columns of a line split at every TAB (nothing quoted, escaped or trimmed; two TABs in a row
// give an empty column), extended with empty texts to at least minimumCount.
QStringList columns(QByteArrayView line, qsizetype minimumCount = 0);
// One column of a line; "" past its last column.
QString column(QByteArrayView line, qsizetype index);

// The columns of a line as views into its bytes, split as columns() splits; a column becomes text
// only where a reader keeps it. Reused from line to line it allocates nothing once it has grown
// to the widest line, where columns() makes a string of every column.
class LineColumns {
public:
    // Splits the line, with at least minimumCount columns (the missing ones empty); the count.
    qsizetype split(QByteArrayView line, qsizetype minimumCount = 0);
    qsizetype size() const { return m_size; }
    // Empty past the last column.
    QByteArrayView operator[](qsizetype i) const { return i >= 0 && i < m_size ? m_columns[size_t(i)] : QByteArrayView(); }
    QString text(qsizetype i) const { return QString::fromUtf8((*this)[i]); }
    // The columns as columns() gives them.
    QStringList texts() const;

private:
    std::vector<QByteArrayView> m_columns;
    qsizetype m_size = 0;
};

// Texts given as a column array, made the columns of one line (the texts joined at TABs): a
// reader of views reads them as it reads a record of the file.
class TextColumns {
public:
    explicit TextColumns(const QStringList& texts);
    const LineColumns& columns() const { return m_columns; }

private:
    QByteArray m_line;
    LineColumns m_columns;
};

} // namespace wqd

// One record of a file: its tag, its line, and the column count its tag pads it to.
class ZPRWQDRecord {
public:
    ZPRWQDRecord(ZPRWQDTag tag, qsizetype minimumColumns, QByteArrayView line)
        : m_tag(tag), m_minimumColumns(minimumColumns), m_line(line) {}

    ZPRWQDTag tag() const { return m_tag; }
    qsizetype minimumColumns() const { return m_minimumColumns; }
    QByteArrayView line() const { return m_line; }
    // The column array a handler reads: column 0 is the tag, short lines read as if their
    // missing columns were empty, columns past the minimum are there as written.
    QStringList columns() const { return wqd::columns(m_line, m_minimumColumns); }
    QString column(qsizetype index) const { return wqd::column(m_line, index); }

private:
    ZPRWQDTag m_tag;
    qsizetype m_minimumColumns;
    QByteArrayView m_line;
};
