#include <gtest/gtest.h>
#include <tris/tris.h>

#include <string>

// The version macros come from the project's version, which the build
// passes here as TRIS_PROJECT_VERSION.
TEST(VersionTest, MacrosSpellTheProjectVersion) {
  const std::string fromMacros = std::to_string(TRIS_VERSION_MAJOR) + "." +
                                 std::to_string(TRIS_VERSION_MINOR) + "." +
                                 std::to_string(TRIS_VERSION_PATCH);
  EXPECT_EQ(fromMacros, TRIS_PROJECT_VERSION);
}
