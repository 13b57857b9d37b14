#pragma once
// What every benchmark program shares: one offscreen application, made on first use, with the
// bundled fonts registered, so forms measure with the fonts they print with.
#include "app/base/BundledFonts.h"
#include "platform/widgets/QtPresenter.h"

#include <QApplication>

#include <cstdlib>
#include <functional>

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

} // namespace bench_support
