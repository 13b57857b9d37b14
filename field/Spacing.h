#pragma once
// Character spacing of a field's printed text (SPC record): each character placed into its own
// pre-printed box, and the decimal point (or all punctuation) replaced by a gap.
#include <QtGlobal>

struct Spacing {
    bool useCharacterSpacing = false;
    bool characterSpacingFromLeft = false;
    bool replaceDecimalWithSpacing = false;
    bool applyDecimalSpacingForAllPunctuation = false;
    qint16 pixelsBetweenCharacters = 0;
    qint16 pixelsToReplaceDecimal = 0;
};
