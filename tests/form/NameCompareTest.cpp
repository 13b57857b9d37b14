#include "form/NameCompare.h"

#include <gtest/gtest.h>

namespace {

// Names compare as Qt's case-insensitive comparison does, ASCII or not, and the lookup key of two
// names is the same exactly when they compare equal.
TEST(NameCompare, AgreesWithCaseInsensitiveComparison)
{
    const QString names[] = {
        QStringLiteral("SSN"),        QStringLiteral("ssn"),        QStringLiteral("SSn*"),
        QStringLiteral("E1StateWages*"), QStringLiteral("e1statewages*"), QStringLiteral("E1StateWages#"),
        QStringLiteral("Zip[xx]"),    QStringLiteral("zIP[XX]"),    QString(),
        QStringLiteral("k"),          QStringLiteral("K"),          QString(QChar(0x212A)),   // Kelvin sign folds to k
        QStringLiteral("Caf\u00e9"),  QStringLiteral("CAF\u00c9"),  QStringLiteral("Cafe"),
        QStringLiteral("stra\u00dfe"), QStringLiteral("STRASSE"),   QStringLiteral("@[`{"),
    };
    for (const QString& a : names)
        for (const QString& b : names) {
            SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
            const bool expected = a.compare(b, Qt::CaseInsensitive) == 0;
            EXPECT_EQ(NameCompare::sameName(a, b), expected);
            EXPECT_EQ(NameCompare::foldedKey(a) == NameCompare::foldedKey(b), expected);
            const QByteArray latin1 = b.toLatin1();
            if (QString::fromLatin1(latin1) == b) {
                EXPECT_EQ(NameCompare::sameName(a, QLatin1String(latin1)), expected);
            }
        }
}

} // namespace
