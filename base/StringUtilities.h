#pragma once
// Text operations shared by every layer: digits, identification numbers, phone and e-mail,
// base64, paths, CSV and rotated text on a painter.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QColor;
class QFont;
class QPainter;
class QPointF;

namespace StringUtilities {

QString spacesToUnderscores(const QString& text);
// Nine characters without "/" -> "123-45-6789"; otherwise unchanged.
QString formatSSN(const QString& text);
QString removeNonNumbers(const QString& text);                 // keeps "0123456789.-"
QString removeNonNumbersWhole(const QString& text);            // keeps the digits
QString removeNonNumbersIncludingDashes(const QString& text);  // keeps the digits (dashes go too)
bool missingDecimal(const QString& text);                      // no "."
// Ten or more digits -> "(123) 456-7890" (later digits stay at the end); a text already in
// that shape, or with nine digits or fewer, is returned as it is.
QString validatePhoneNumber(const QString& text);
bool validateEMail(const QString& text);
qsizetype occurrenceCountOfCharacter(const QString& text, QChar character);
// Draws the text centred on the point, turned counter-clockwise by the angle as the page sees
// it; the painter's state is left as it was.
void drawWithBasePoint(QPainter& painter, const QString& text, QPointF point,
                       double angleDegrees, const QFont& font, const QColor& color);

// The decoder reads standard base64, skips characters outside the alphabet and stops at the
// first "="; a group left incomplete without "=" is dropped. Decoded bytes are ISO Latin-1.
QString fromBase64String(const QString& base64);
QByteArray base64DataFromString(const QString& base64);
QString toBase64String(const QString& text);
// Padded base64 with a line feed after every 90 input bytes and, for a lineLength other than
// 0, whenever lineLength characters have been written since the last such break.
QString base64StringFromData(const QByteArray& data, qint64 lineLength);

// The spaces of the path's last component become "_".
QString replaceLastComponentSpaces(const QString& path);
// Comma-separated rows; a quoted field may hold commas, line breaks and doubled quotes.
QList<QStringList> csvRows(const QString& text);

} // namespace StringUtilities
