// The checksum field's side of the engine: the field's text in, its check characters out, and
// the warning when the text cannot give any.
#include "field/ZPRChecksum.h"

#include "platform/Presenter.h"

#include <QByteArray>
#include <QString>

QString ZPRChecksum::getChecksum(const QString& input, std::int32_t method, bool& complain)
{
    const QByteArray utf8 = input.toUtf8();
    if (const auto digits = computeCheckDigits(method, std::string_view(utf8.constData(), size_t(utf8.size()))))
        return QString::fromStdString(*digits);
    if (complain) {
        const int button = platform::Presenter::shared().alert(
            QStringLiteral("Checksum error!"),
            QStringLiteral("This form has a checksum, which has failed to calculate correctly. This is usually due "
                           "to faulty or incomplete data entered on the form. Check your values before submitting "
                           "this form!"),
            {QStringLiteral("OK"), QStringLiteral("Stop Showing This Alert")});
        if (button == 1)
            complain = false;
    }
    return QString();
}
