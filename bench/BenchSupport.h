#pragma once
// What every benchmark program shares: one offscreen application, made on first use, with the
// bundled fonts registered, so forms measure with the fonts they print with.
#include "base/BundledFonts.h"
#include "platform/widgets/QtPresenter.h"

#include <QApplication>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <vector>

namespace bench_support {

// `beforeCreating` runs once, before the application exists (environment for its folders).
inline void ensureApplication(const std::function<void()>& beforeCreating = {})
{
    static QApplication* app = [&beforeCreating] {
        if (beforeCreating)
            beforeCreating();
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        auto* application = new QApplication(argc, argv);
        platform::installQtPresenter();
        BundledFonts::registerBundledFonts();
        return application;
    }();
    (void)app;
}

// Writes every line of a buffer larger than the caches, so what a benchmark reads next comes
// from memory, as a pass does that runs after the user worked elsewhere (data caches and
// address translations both).
inline void evictCaches()
{
    static std::vector<unsigned char> buffer(size_t(256) << 20);
    for (size_t i = 0; i < buffer.size(); i += 64)
        ++buffer[i];
}

// A W-2 page as the payroll-data fill adds it: each of `rowNames` a field of two rows (the two
// statements; a name starting "CB_" a check box), then six company fields, records parted by `lineEnd`.
inline QString w2PageText(const QStringList& rowNames, QLatin1Char lineEnd)
{
    QStringList records = {"VER\t10", "PGP\t8.5\t11\t72\t72\t1",
                           "DCN\tW-2\tForm W-2\t\tTallisk\tBench\t2026\t1\t010526\t010526\tXXXXXX\tW2\tFE\t0\t010526\t0\t0\t0"};
    int top = 40;
    const auto field = [&](const QString& name, int rows) {
        QStringList c(72, QStringLiteral("0"));
        c[0] = QStringLiteral("FLD");
        c[1] = name;
        c[2] = QStringLiteral("1");
        c[15] = name.startsWith(QLatin1String("CB_")) ? QStringLiteral("3") : QStringLiteral("1");
        c[18] = QString::number(top);
        c[19] = QString::number(top + 10);
        c[20] = QStringLiteral("40");
        c[21] = QStringLiteral("200");
        c[22] = QString::number(rows);
        c[23] = rows ? QStringLiteral("396") : QStringLiteral("0");
        c[35] = QStringLiteral("Courier");
        c[60] = c[61] = c[64] = QString();
        records.append(c.join(QLatin1Char('\t')));
        top += 6;
    };
    for (const QString& name : rowNames)
        field(name, 2);
    for (const char* name : {"EIN", "CName", "CAddress1", "CCity", "CState", "CZip[xxxxx00000]"})
        field(QString::fromLatin1(name), 0);
    return records.join(lineEnd);
}

} // namespace bench_support
