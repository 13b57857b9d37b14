#pragma once
// Pages for the fill and output tests, read from FLD records as a form file gives them.
#include "form/ZPRForm.h"

#include <QString>
#include <map>
#include <memory>
#include <ostream>

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace page_builder {

using Columns = std::map<int, QString>;

// An FLD line: the stored name, a text field of kind "anything" at a fixed place, then the
// given columns (2 value kind, 15 field type, 22 matrix rows, 60 payroll-item id, ...).
QString fld(const QString& name, const Columns& columns = {});
inline QString matrix(const QString& name, int rows) { return fld(name, {{22, QString::number(rows)}}); }

// A page of these record lines (LF between them), ready to fill: no longer loading.
std::unique_ptr<ZPRForm> page(const QString& records);
// The first field of that stored name on the row.
ZPRFormField& field(ZPRForm& page, const QString& originalTitle, qint64 row = 0);
// The contents of every field, "name[row]=contents", in page order.
QStringList values(const ZPRForm& page);

QString fixture(const QString& name);

} // namespace page_builder
