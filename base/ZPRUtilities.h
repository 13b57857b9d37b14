#pragma once
// Class-wide helpers of the record readers, identification numbers, XML text, typed dates and
// the date formulas of date fields. No state; any thread may call them.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class ZPRUtilities {
public:
    ZPRUtilities() = delete;

    // Pads a parsed record with empty columns to at least requiredCount.
    static void validateArray(QStringList& array, qint64 requiredCount);
    // The same for drawn-text and button records, whose last column (the text) moves to
    // index requiredCount - 2 so that the final column stays empty.
    static void validateTXTArray(QStringList& array, qint64 requiredCount);
    // "123456789" -> "12-3456789"; a text that already holds "-" is left alone.
    static QString validateEIN(const QString& ein);
    // Nine digits among any other characters -> "123-45-6789"; otherwise the input.
    static QString validateSSN(const QString& ssn);
    // Escapes & < > " ' (ampersand first) after dropping a final NUL; a null text gives "".
    static QString validateXML(const QString& text);
    // Only the characters XML 1.0 allows (TAB, LF, CR, U+0020-U+D7FF, U+E000-U+FFFD, whole
    // surrogate pairs): any other one, a control character above all, makes a whole file unreadable.
    static QString xmlCharactersOnly(const QString& text);
    // One line of a line-by-line XML file, its texts already escaped: characters XML does not
    // allow dropped, and TAB, LF and CR written as character references, since a reader turns
    // them into spaces inside an attribute and a raw line end would split the line.
    static QString xmlLine(const QString& line);
    // A typed date: "m/d/yy" (yy of 40 or less is 20yy), "m/d/yyyy" or "MMddyy".
    static std::optional<QDateTime> stringToDate(const QString& text);
    static bool stringToBoolean(const QString& text);   // first character "1", "X" or "x"
    static QString booleanToString(bool value);          // "1" / "0"
    // When nothing exists at the path, the spaces of its last component become "_".
    static QString formNameToFileName(const QString& path);
    // Applies the formula of a date field's title ("SD+15", "ED+1BD", "TD-3M", "SD+10*",
    // "...Federal"), whose sign is the 1-based character offsetLength. The date itself is not
    // changed; nothing in gives nothing out, a title that holds no formula gives the date.
    static std::optional<QDateTime> ChangeDatePassed(const std::optional<QDateTime>& date,
                                                     const QString& dateFormula,
                                                     qint64 offsetLength);
    // Diagnostic log lines are always wanted.
    static bool debugModeActive();
    // An "Error!" alert with the text, shown later on the main thread.
    static void debugAlert(const QString& text);
};
