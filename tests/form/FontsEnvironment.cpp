// Texts are measured and drawn with the bundled fonts, as the shell registers them at start.
#include "base/BundledFonts.h"

#include <gtest/gtest.h>

namespace {

class BundledFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_GT(BundledFonts::registerBundledFonts(), 0); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BundledFontsEnvironment);

} // namespace
