#pragma once
// The container of installed form-definition files: the plain text (Mac Roman, one record per
// CR-ended line, TAB between columns) with every byte XOR-ed with the byte of the scramble key at
// the same position modulo the key's length. Scrambling is its own inverse; the installer, the
// build's form scrambler and the form window all use this one codec and this one key.
#include "form/FormRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace FormFileCodec {

constexpr qsizetype kKeyLength = 100;
// The user default that replaces the built-in key. It exists for tests: with any other key the
// installed forms, archives and portable files (which all hold scrambled form files) stop reading.
inline constexpr char kKeySetting[] = "formFileScrambleKey";

// The program's own key: 100 bytes, each from 32 to 255.
const QByteArray& defaultKey();
// 100 characters, each from U+0020 to U+00FF (one Latin-1 byte each).
bool isValidKey(const QString& key);
// The key setting when it holds a valid key, else the built-in one; a setting that is present but
// not a valid key is logged (never its value) and ignored.
QByteArray scrambleKey();

// XOR of byte i with key[i mod 100], in place; the same call unscrambles.
void scramble(QByteArray& bytes, const QByteArray& key);
// A form file's bytes as text: unscrambled, decoded as Mac Roman, every LF removed.
QString decode(const QByteArray& fileBytes, const QByteArray& key);
// Records at every CR, columns at every TAB; column 0 is the tag. Empty lines give no record.
FormRecords splitRecords(QString text);
// decode and splitRecords in one.
FormRecords readRecords(const QByteArray& fileBytes, const QByteArray& key);

// Why a form file cannot give a page, or nothing when it can: its last record must end (a CR),
// and it must hold the page record (PGP) that gives the page its size. A file cut short or of
// other bytes would otherwise open as an empty or half page. The form window refuses such a file,
// and the installer refuses to install one.
std::optional<QString> damageOf(const QByteArray& fileBytes, const QByteArray& key, const FormRecords& records);
std::optional<QString> damageOf(const QByteArray& fileBytes, const QByteArray& key);

// The version a VER record gives (its column 1, commas removed, as 16 bits), and whether a page
// reads a file of it: a VER record of a later version stops the page's read.
qint16 versionOf(QStringView versionColumn);
bool readsVersion(qint16 version);
// The version of the first VER record no page reads, or nothing when every page reads the file.
std::optional<qint16> unreadVersionOf(const FormRecords& records);

// Why a form file gives no page ("is of form version 11, ...", "is damaged: ..."), or nothing when
// it gives one: a VER record of a version no page reads, or its damage (damageOf). The installer
// checks every file with it before it replaces one.
std::optional<QString> refusalOf(const QByteArray& fileBytes, const QByteArray& key);

// A plain form text (any line ends, which become CR) as the bytes of an installed form file.
// Nothing when a character has no Mac Roman code; `error` then names it and its line.
std::optional<QByteArray> encode(const QString& plainText, const QByteArray& key, QString* error = nullptr);

} // namespace FormFileCodec
