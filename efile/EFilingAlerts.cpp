/*
 * Turns a failed save into an alert for the user.
 */
#include "efile/EFilingAlerts.h"

#include "platform/Presenter.h"

#include <QFileInfo>

namespace EFilingAlerts {

void fileError(const QString& path, const QString& reason, QWidget* window)
{
    // fileName() drops the folders, so "/a/b/header.xml" is shown as "header.xml".
    platform::Presenter::shared().alert(
        QStringLiteral("The file \u201C%1\u201D could not be saved. %2").arg(QFileInfo(path).fileName(), reason),
        QStringLiteral("No recovery suggestion exists for this error."), {QStringLiteral("OK")}, window);
}

} // namespace EFilingAlerts
