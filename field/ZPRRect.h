#pragma once
// A field's rectangle in page points, measured from the page's top-left corner.
#include <QtGlobal>

struct ZPRRect {
    qint64 left = 0;
    qint64 right = 0;
    qint64 top = 0;
    qint64 bottom = 0;
};
