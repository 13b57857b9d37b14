#include "app/ShellServices.h"

#include "platform/UserDefaults.h"

namespace {

ShellServices builtIn()
{
    ShellServices s;
    s.restoreForms = []() -> std::optional<QStringList> {
        auto& defaults = platform::UserDefaults::standard();
        if (defaults.integer(QStringLiteral("restoreFormsFromPreviousSession")).value_or(0) == 0)
            return std::nullopt;
        if (!defaults.contains(QStringLiteral("listOfForms")))
            return std::nullopt;
        return defaults.stringList(QStringLiteral("listOfForms"));
    };
    s.saveFormsForRestore = [](const QStringList& paths) {
        platform::UserDefaults::standard().setStringList(QStringLiteral("listOfForms"), paths);
    };
    return s;
}

ShellServices& instance()
{
    static ShellServices services = builtIn();
    return services;
}

} // namespace

ShellServices& ShellServices::shared() { return instance(); }

void ShellServices::resetShared() { instance() = builtIn(); }
