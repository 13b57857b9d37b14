#pragma once
// The inline style codes of drawn texts: "&&" and a letter. "&&B", "&&I" and "&&U" turn bold,
// italic and underline on, "&&P" turns all three off, "&&/B", "&&/I" and "&&/U" turn one off;
// letters are read without regard to case, other letters change nothing, and the code itself is
// not drawn. "&&" ending the text is drawn as two ampersands; "&&/" ending it is dropped.
#include <QList>
#include <QString>

namespace FormattedText {

struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Style&) const = default;
};

struct Run {
    QString text;
    Style style;
    bool operator==(const Run&) const = default;
};

// The text without its codes, as runs of one style each (empty runs left out), starting from
// the text's own style.
QList<Run> runs(const QString& text, Style start);

} // namespace FormattedText
