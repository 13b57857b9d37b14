#include "field/ZPRFormField.h"

#include "platform/BlockPool.h"

#include <new>

// Under the address sanitizer each field keeps a block of its own, so a use after its end shows.
#if defined(__SANITIZE_ADDRESS__)
#define TALLISK_FIELDS_IN_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLISK_FIELDS_IN_BLOCKS 0
#endif
#endif
#ifndef TALLISK_FIELDS_IN_BLOCKS
#define TALLISK_FIELDS_IN_BLOCKS 1
#endif

namespace {

#if TALLISK_FIELDS_IN_BLOCKS
// Made once and never torn down: fields held by objects that outlive the statics still go back to it.
platform::BlockPool& fieldBlocks()
{
    static auto* pool = new platform::BlockPool(sizeof(ZPRFormField));
    return *pool;
}
#endif

} // namespace

void* ZPRFormField::operator new(std::size_t size)
{
#if TALLISK_FIELDS_IN_BLOCKS
    if (size == sizeof(ZPRFormField))
        return fieldBlocks().allocate();
#endif
    return ::operator new(size);
}

void ZPRFormField::operator delete(void* field, std::size_t size) noexcept
{
#if TALLISK_FIELDS_IN_BLOCKS
    if (size == sizeof(ZPRFormField)) {
        fieldBlocks().release(field);
        return;
    }
#else
    (void)size;
#endif
    // Unsized: not every compiler declares the sized global form by default.
    ::operator delete(field);
}

std::size_t ZPRFormField::blockBytes()
{
#if TALLISK_FIELDS_IN_BLOCKS
    return fieldBlocks().blocks() * (std::size_t(2) << 20);
#else
    return 0;
#endif
}
