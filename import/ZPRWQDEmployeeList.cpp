/*
 * Holds the installed factory in one place and calls it for each new list.
 */
#include "import/ZPRWQDEmployeeList.h"

namespace {

ZPRWQDEmployeeList::Factory& installedFactory()
{
    // Built on first use, so static initialisers elsewhere can already install a factory.
    static ZPRWQDEmployeeList::Factory factory;
    return factory;
}

} // namespace

void ZPRWQDEmployeeList::setFactory(Factory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<ZPRWQDEmployeeList> ZPRWQDEmployeeList::make()
{
    const Factory& factory = installedFactory();
    return factory ? factory() : nullptr;
}
