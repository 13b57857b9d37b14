#include "form/FormHooks.h"

namespace FormHooks {
namespace {
std::function<void(bool)>& is1099Handler()
{
    static std::function<void(bool)> handler;
    return handler;
}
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

} // namespace FormHooks
