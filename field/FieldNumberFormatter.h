#pragma once
// The number formatter of a field. Numbers are written the same on every desktop: "." before the
// decimals, no grouping, "-" or parentheses for negatives, whatever the user's locale says.
// Without a rounding option halves round to even, as the desktop's formatters do by default;
// rounding options 1-3 round to whole units first (half up, up, down; "up" is away from zero).
#include <QString>
#include <optional>

class FieldNumberFormatter {
public:
    // The formatter a field of this value kind gets; none for kinds 1, 5, 7 and 10.
    static std::optional<FieldNumberFormatter> forField(qint32 allow, qint64 precision,
                                                        bool negativeInParentheses, qint32 roundingOption);

    QString stringFromNumber(double value) const;
    // The whole text read as a number ("12.5", "-3", ".5", "(12.00)" with parentheses); nothing
    // for anything else.
    std::optional<double> numberFromString(const QString& text) const;

    int minimumFractionDigits = 0;
    int maximumFractionDigits = 0;
    bool negativeInParentheses = false;
    qint32 roundingOption = 0;
};
