#pragma once
// The element a field adds to the e-file contents: its stored name, its item number (row or page)
// and its value, both texts escaped for XML.
#include <QString>

namespace EFileElement {

// <RptField Name="..." ItemNum="..." Value="..." />
QString rptField(const QString& name, qint64 itemNum, const QString& value);

} // namespace EFileElement
