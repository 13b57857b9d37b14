/*
 * Turns the bytes of an installed form file into records and plain text back into such bytes.
 * Reading undoes the XOR, looks each byte up in the Mac Roman table, drops line feeds and cuts the
 * text at CR and TAB; encode goes the opposite way. The checks that refuse a file look at the
 * version first, then at the raw bytes for the closing CR and at the records for the page record.
 */
#include "form/FormFileCodec.h"

#include "form/RecordColumns.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace FormFileCodec {

namespace {

constexpr unsigned char kDefaultKey[kKeyLength] = {
    0xAD, 0x38, 0x4C, 0xE9, 0xEA, 0xA3, 0xC7, 0x48, 0xD0, 0x43, 0xDC, 0xAD,
    0xD3, 0x74, 0xD2, 0xC0, 0x78, 0xC9, 0x2B, 0xBF, 0xC7, 0x69, 0x21, 0xBB,
    0xFC, 0xF3, 0x78, 0x3D, 0x6F, 0x3E, 0xBB, 0x5E, 0x8B, 0x62, 0xC5, 0x86,
    0xA0, 0xCF, 0x77, 0xD5, 0xF7, 0x7F, 0x52, 0x8B, 0x71, 0x9F, 0x3C, 0x62,
    0xFC, 0xBB, 0xBF, 0x47, 0xC8, 0x5B, 0xE6, 0x5F, 0x2F, 0xB6, 0x59, 0xC4,
    0x38, 0x8A, 0x91, 0x40, 0x9A, 0x20, 0x95, 0x69, 0xE5, 0x89, 0xB5, 0x26,
    0xA7, 0xFB, 0xEF, 0x3E, 0xBD, 0x69, 0xA8, 0xD0, 0xEC, 0xD6, 0xDB, 0xB2,
    0xE6, 0x3A, 0x63, 0x51, 0x9C, 0xE8, 0xA4, 0xCC, 0x57, 0x7D, 0x5B, 0x6A,
    0xB1, 0xD1, 0x2A, 0x61,
};

// Every Mac Roman byte is one character of the basic plane, so the platform's decoder is asked
// once for all 256 and the files are decoded from that table.
const std::array<QChar, 256>& macRomanTable()
{
    static const std::array<QChar, 256> table = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            bytes[b] = char(b);
        const QString text = platform::fromMacRoman(bytes);
        std::array<QChar, 256> chars{};
        // Should the decoder give other than 256 characters, each byte stands for the character of
        // its own value, so no index runs past the text.
        for (int b = 0; b < 256; ++b)
            chars[b] = text.size() == 256 ? text[b] : QChar(char16_t(b));
        return chars;
    }();
    return table;
}

} // namespace

const QByteArray& defaultKey()
{
    // The array wraps the constant without copying it, which holds because the constant lives as
    // long as the program.
    static const QByteArray key = QByteArray::fromRawData(reinterpret_cast<const char*>(kDefaultKey), kKeyLength);
    return key;
}

bool isValidKey(const QString& key)
{
    if (key.size() != kKeyLength)
        return false;
    // Within this range toLatin1 gives exactly one byte for each character, so a valid setting
    // yields a key of full length.
    for (const QChar c : key)
        if (c.unicode() < 32 || c.unicode() > 255)
            return false;
    return true;
}

QByteArray scrambleKey()
{
    const auto setting = platform::UserDefaults::standard().string(QLatin1String(kKeySetting));
    if (!setting)
        return defaultKey();
    if (isValidKey(*setting))
        return setting->toLatin1();
    // The setting is read anew at each call, but a bad one is logged once per run.
    static bool logged = false;
    if (!logged) {
        logged = true;
        platform::systemLog(QStringLiteral("The setting \"%1\" is not a key of 100 characters from 32 to 255; "
                                           "the built-in key is used.").arg(QLatin1String(kKeySetting)));
    }
    return defaultKey();
}

// The key must hold at least kKeyLength bytes, since its own size is not looked at here. Byte 99
// meets key byte 99 and byte 100 meets key byte 0 again.
void scramble(QByteArray& bytes, const QByteArray& key)
{
    char* data = bytes.data();
    const char* k = key.constData();
    for (qsizetype i = 0, j = 0, n = bytes.size(); i < n; ++i) {
        data[i] = char(data[i] ^ k[j]);
        if (++j == kKeyLength)
            j = 0;
    }
}

QString decode(const QByteArray& fileBytes, const QByteArray& key)
{
    const std::array<QChar, 256>& table = macRomanTable();
    // Worked out once: the short cut below may pass over the table only if it maps all 128 ASCII
    // codes to themselves.
    static const bool asciiIsItself = [&] {
        for (int b = 0; b < 128; ++b)
            if (table[size_t(b)] != QChar(char16_t(b)))
                return false;
        return true;
    }();
    const auto* in = reinterpret_cast<const unsigned char*>(fileBytes.constData());
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    QString text(fileBytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    // A key's length of bytes at a time, so the key needs no wrapping inside; every character is
    // written and a line feed's is written over by the next.
    const qsizetype n = fileBytes.size();
    // Each block starts at a multiple of the key's length, so position j in the block is also the
    // position in the key. A file of 250 bytes gives blocks of 100, 100 and 50.
    for (qsizetype start = 0; start < n; start += kKeyLength) {
        const qsizetype length = std::min<qsizetype>(kKeyLength, n - start);
        const unsigned char* block = in + start;
        qsizetype j = 0;
        // Eight at a time: plain ASCII characters without a line feed read as themselves.
        for (; j + 8 <= length; j += 8) {
            // Copying with memcpy allows any alignment, and as XOR works byte by byte, the
            // machine's byte order does not matter.
            quint64 word, keyWord;
            std::memcpy(&word, block + j, 8);
            std::memcpy(&keyWord, k + j, 8);
            word ^= keyWord;
            // A line feed becomes a zero byte here, and the next line finds zero bytes: 0x00 less
            // 1 borrows and sets its top bit, while the letter A (0x41) becomes 0x4B, then 0x4A,
            // and leaves it clear. A borrow can only spread from a real zero byte, so the yes or
            // no is exact.
            const quint64 lineFeeds = word ^ 0x0A0A0A0A0A0A0A0AULL;
            const bool hasLineFeed = ((lineFeeds - 0x0101010101010101ULL) & ~lineFeeds & 0x8080808080808080ULL) != 0;
            unsigned char bytes[8];
            std::memcpy(bytes, &word, 8);
            if (asciiIsItself && (word & 0x8080808080808080ULL) == 0 && !hasLineFeed) {
                for (int b = 0; b < 8; ++b)
                    out[b] = QChar(char16_t(bytes[b]));
                out += 8;
                continue;
            }
            // One line feed or one byte above 127 sends all eight through the table. The output
            // position stays put after a line feed, so it never gets ahead of the input.
            for (const unsigned char byte : bytes) {
                *out = table[byte];
                out += byte != '\n';
            }
        }
        // Takes what the steps of eight leave over: a full block of 100 is twelve steps and 4
        // bytes.
        for (; j < length; ++j) {
            const unsigned char byte = block[j] ^ k[j];
            *out = table[byte];
            out += byte != '\n';
        }
    }
    // Cuts off the places that dropped line feeds left unused, including one written last: six
    // bytes "ab", CR, LF, "cd" give five characters.
    text.truncate(out - text.constData());
    return text;
}

FormRecords splitRecords(QString text)
{
    return FormRecords(std::move(text));
}

FormRecords readRecords(const QByteArray& fileBytes, const QByteArray& key)
{
    return FormRecords(decode(fileBytes, key));
}

std::optional<QByteArray> encode(const QString& plainText, const QByteArray& key, QString* error)
{
    // A byte order mark has no Mac Roman code and would make the whole text fail.
    QString text = plainText;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CRLF goes first, or each one would turn into two CRs. A line feed left in the text would
    // vanish in decode and join two records.
    text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    bool fits = true;
    QByteArray bytes = platform::toMacRoman(text, &fits);
    if (!fits) {
        if (error) {
            qsizetype line = 1;
            for (const char32_t c : text.toUcs4()) {
                bool one = true;
                platform::toMacRoman(QString::fromUcs4(&c, 1), &one);
                if (!one) {
                    const QString code = QStringLiteral("%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper();
                    *error = QStringLiteral("line %1: the character U+%2 has no Mac Roman code").arg(line).arg(code);
                    break;
                }
                line += c == U'\r';
            }
        }
        return std::nullopt;
    }
    scramble(bytes, key);
    return bytes;
}

std::optional<QString> damageOf(const QByteArray& fileBytes, const QByteArray& key, const FormRecords& records)
{
    // A line feed is no part of the text; the last other character ends the last record.
    for (qsizetype i = fileBytes.size() - 1; i >= 0; --i) {
        // With an empty key the bytes are compared as they stand.
        const char c = key.isEmpty() ? fileBytes[i] : char(fileBytes[i] ^ key[i % key.size()]);
        if (c == '\n')
            continue;
        if (c != '\r')
            return QStringLiteral("its last record has no end");
        break;
    }
    // An empty file, or one of line feeds alone, gets past the loop above and is refused here,
    // having no records.
    for (const FormRecord record : records)
        if (record[0].compare(u"PGP", Qt::CaseInsensitive) == 0)
            return std::nullopt;
    return QStringLiteral("it holds no page record");
}

std::optional<QString> damageOf(const QByteArray& fileBytes, const QByteArray& key)
{
    return damageOf(fileBytes, key, readRecords(fileBytes, key));
}

namespace {
constexpr qint16 kHighestVersion = 10;
}

qint16 versionOf(QStringView versionColumn)
{
    return RecordColumns::toInt16(versionColumn, RecordColumns::Commas::Remove);
}

bool readsVersion(qint16 version) { return version <= kHighestVersion; }

std::optional<qint16> unreadVersionOf(const FormRecords& records)
{
    for (const FormRecord record : records) {
        if (record[0].compare(u"VER", Qt::CaseInsensitive) == 0 && !readsVersion(versionOf(record[1])))
            return versionOf(record[1]);
    }
    return std::nullopt;
}

std::optional<QString> refusalOf(const QByteArray& fileBytes, const QByteArray& key)
{
    // Decoded once for both checks. The version comes first, so a newer file that also lacks a
    // page record is reported as newer, not as damaged.
    const FormRecords records = readRecords(fileBytes, key);
    if (const std::optional<qint16> version = unreadVersionOf(records))
        return QStringLiteral("is of form version %1, newer than this version of Tallisk reads").arg(*version);
    if (const std::optional<QString> damage = damageOf(fileBytes, key, records))
        return QStringLiteral("is damaged: ") + *damage;
    return std::nullopt;
}

} // namespace FormFileCodec
