#include "import/ZPRWQDFraming.h"

#include <QtEndian>

#include <algorithm>
#include <bit>


namespace wqd {

namespace {

// Counts the separators of a text, stopping at two: two are all the line-end choice needs.
int countUpToTwo(QByteArrayView text, char separator, bool followedByLF = false)
{
    const char* from = text.data();
    const char* const end = from + text.size();
    int count = 0;
    while (count < 2 && from < end) {
        const void* hit = std::memchr(from, separator, size_t(end - from));
        if (!hit)
            break;
        const char* at = static_cast<const char*>(hit);
        from = at + 1;
        if (!followedByLF || (from < end && *from == '\n')) {
            ++count;
            from += followedByLF ? 1 : 0;
        }
    }
    return count;
}

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, most of a payroll file, are checked 32 bytes at a time, then eight.
        if (end - p >= 32) {
            quint64 words[4];
            std::memcpy(words, p, 32);
            if (!((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull)) {
                p += 32;
                continue;
            }
        }
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (!(word & 0x8080808080808080ull)) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        qsizetype length = 0;
        unsigned char low = 0x80, high = 0xBF;   // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;    // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;   // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;   // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (qsizetype i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += length;
    }
    return true;
}

LineEnd lineEndOf(QByteArrayView text)
{
    const int crlf = countUpToTwo(text, '\r', true);
    if (crlf == 2)
        return LineEnd::CRLF;
    const int lf = countUpToTwo(text, '\n');
    if (lf == 2)
        return LineEnd::LF;
    if (countUpToTwo(text, '\r') == 2)
        return LineEnd::CR;
    return crlf ? LineEnd::CRLF : lf ? LineEnd::LF : LineEnd::CR;
}

qsizetype PieceCheck::add(QByteArrayView piece, bool last)
{
    // A character's first byte (0xC0 and up) among the last three may have the rest of its bytes
    // in the next piece: the piece is checked up to it. Such a byte is never inside a character,
    // so each piece begins where a check of the whole text begins a character.
    qsizetype cut = piece.size();
    for (qsizetype i = piece.size() - 1; !last && i >= 0 && i >= piece.size() - 3; --i) {
        if (static_cast<unsigned char>(piece[i]) >= 0xC0) {
            cut = i;
            break;
        }
    }
    const QByteArrayView checked = piece.first(cut);
    if (checked.isEmpty())
        return piece.size();
    if (m_endsWithCR && checked.front() == '\n')
        m_crlf = std::min(m_crlf + 1, 2);
    m_crlf = std::min(m_crlf + countUpToTwo(checked, '\r', true), 2);
    m_lf = std::min(m_lf + countUpToTwo(checked, '\n'), 2);
    m_cr = std::min(m_cr + countUpToTwo(checked, '\r'), 2);
    m_endsWithCR = checked.back() == '\r';
    m_utf8 = m_utf8 && wqd::isUtf8(checked);
    return piece.size() - cut;
}

LineEnd PieceCheck::lineEnd() const
{
    if (m_crlf == 2)
        return LineEnd::CRLF;
    if (m_lf == 2)
        return LineEnd::LF;
    if (m_cr == 2)
        return LineEnd::CR;
    return m_crlf ? LineEnd::CRLF : m_lf ? LineEnd::LF : LineEnd::CR;
}

QByteArrayView firstColumn(QByteArrayView line)
{
    const qsizetype tab = line.indexOf('\t');
    return tab < 0 ? line : line.first(tab);
}

QStringList columns(QByteArrayView line, qsizetype minimumCount)
{
    // The views are only a step to the texts: one list of them serves every call.
    thread_local LineColumns split;
    split.split(line, minimumCount);
    return split.texts();
}

qsizetype LineColumns::split(QByteArrayView line, qsizetype minimumCount)
{
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    // A line has at most one column more than it has bytes: room for them all is made at once
    // for a line of usual length (the widest one met), and grown column by column for a longer one.
    constexpr size_t kUsualLength = 4096;
    const size_t wanted =
        std::max(std::min(size_t(line.size()) + 1, kUsualLength), size_t(std::max<qsizetype>(minimumCount, 0)));
    if (m_columns.size() < wanted)
        m_columns.resize(wanted);
    QByteArrayView* columns = m_columns.data();
    size_t room = m_columns.size();
    const char* from = begin;
    size_t count = 0;
    const auto endColumn = [&](const char* at) {
        if (count == room) {
            m_columns.resize(2 * room);
            columns = m_columns.data();
            room = m_columns.size();
        }
        columns[count++] = QByteArrayView(from, at - from);
        from = at + 1;
    };
    // Columns are a few bytes each: the TABs of eight bytes are found at once, each byte told
    // alone (no carry runs from one byte into the next).
    constexpr quint64 tabs = 0x0909090909090909ull, low7 = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    const char* p = begin;
    for (; end - p >= 8; p += 8) {
        const quint64 x = qFromLittleEndian<quint64>(p) ^ tabs;
        for (quint64 found = ~(((x & low7) + low7) | x) & high; found; found &= found - 1)
            endColumn(p + (std::countr_zero(found) >> 3));
    }
    for (; p < end; ++p)
        if (*p == '\t')
            endColumn(p);
    endColumn(end);
    if (qsizetype(count) < minimumCount && m_columns.size() < size_t(minimumCount))
        m_columns.resize(size_t(minimumCount));
    for (; qsizetype(count) < minimumCount; ++count)
        m_columns[count] = QByteArrayView();
    m_size = qsizetype(count);
    return m_size;
}

QStringList LineColumns::texts() const
{
    QStringList result;
    result.reserve(m_size);
    for (qsizetype i = 0; i < m_size; ++i)
        result.append(text(i));
    return result;
}

TextColumns::TextColumns(const QStringList& texts) : m_line(texts.join(QLatin1Char('\t')).toUtf8())
{
    m_columns.split(m_line, texts.size());
}

QString column(QByteArrayView line, qsizetype index)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < index; ++i) {
        const qsizetype tab = line.indexOf('\t', start);
        if (tab < 0)
            return QString();
        start = tab + 1;
    }
    const qsizetype tab = line.indexOf('\t', start);
    return QString::fromUtf8(line.sliced(start, (tab < 0 ? line.size() : tab) - start));
}

} // namespace wqd
