/*
 * Splits a text in one left-to-right scan: plain characters gather in a buffer, and each code
 * first closes that buffer under the style so far, then changes the style for what follows.
 */
#include "form/FormattedText.h"

namespace FormattedText {

namespace {

void apply(Style& style, QChar letter, bool on)
{
    switch (letter.toUpper().unicode()) {
    case 'B': style.bold = on; break;
    case 'I': style.italic = on; break;
    case 'U': style.underline = on; break;
    case 'P':
        // Resets to plain, not to the caller's start style; "&&/P" leaves the style alone.
        if (on)
            style = Style{};
        break;
    default: break;
    }
}

} // namespace

QList<Run> runs(const QString& text, Style start)
{
    QList<Run> result;
    Style style = start;
    QString run;
    const auto close = [&] {
        if (!run.isEmpty())
            result.append({run, style});
        run.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const bool code = i + 2 < n && text[i] == QLatin1Char('&') && text[i + 1] == QLatin1Char('&');
        if (!code) {
            run += text[i++];
            continue;
        }
        if (text[i + 2] != QLatin1Char('/')) {
            // Closing comes before the style change: in "a&&Bb" the "a" keeps the old style.
            close();
            apply(style, text[i + 2], true);
            i += 3;
        } else if (i + 3 < n) {
            close();
            apply(style, text[i + 3], false);
            i += 4;
        } else {
            i += 3;   // "&&/" at the very end
        }
    }
    close();
    return result;
}

} // namespace FormattedText
