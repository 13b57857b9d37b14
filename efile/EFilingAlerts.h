#pragma once
// The alerts of the filing files.
#include <QString>

class QWidget;

namespace EFilingAlerts {

// A file of the filing could not be made or written: the reason, and the fallback recovery
// text, one button "OK".
void fileError(const QString& path, const QString& reason, QWidget* window);

} // namespace EFilingAlerts
