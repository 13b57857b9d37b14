/*
 * Keeps one handler for each call and one loading flag for the whole program. Setting a handler
 * replaces the earlier one, and an empty handler turns the call off again.
 */
#include "form/FormHooks.h"

namespace FormHooks {
namespace {
std::function<void(bool)>& is1099Handler()
{
    // Created at first use, so a handler can be set even while other static objects are still
    // being constructed.
    static std::function<void(bool)> handler;
    return handler;
}
std::function<void()>& installFontsHandler()
{
    static std::function<void()> handler;
    return handler;
}
bool g_formSetIsLoading = false;
} // namespace

void setIs1099Handler(std::function<void(bool)> handler)
{
    is1099Handler() = std::move(handler);
}

void setIs1099(bool is1099)
{
    if (is1099Handler())
        is1099Handler()(is1099);
}

void setInstallFontsHandler(std::function<void()> handler)
{
    installFontsHandler() = std::move(handler);
}

void installFonts()
{
    if (installFontsHandler())
        installFontsHandler()();
}

bool formSetIsLoading() { return g_formSetIsLoading; }

void setFormSetIsLoading(bool loading) { g_formSetIsLoading = loading; }

} // namespace FormHooks
