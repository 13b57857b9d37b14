#pragma once
// Plain form-definition text, as tests and tools write it and as a saved page looks: one record
// a line (CR, LF or CRLF ends), TAB between columns, column 0 the tag. The scrambled container
// of installed form files is read elsewhere; it ends in the same records and dispatch.
#include "form/FormRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class ZPRForm;

namespace FormDefinitionText {

QList<QStringList> splitRecords(const QString& text);
// Hands every record to the page in order. False when a record stopped the file (a version the
// program cannot read); the records before it have reached the page.
bool readRecords(ZPRForm& page, const QList<QStringList>& records, bool followChain = true);
bool readRecords(ZPRForm& page, const FormRecords& records, bool followChain = true);
bool read(ZPRForm& page, const QString& text, bool followChain = true);

} // namespace FormDefinitionText
