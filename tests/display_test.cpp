#include <gtest/gtest.h>
#include <tris/utils.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "capture_stdout.h"

namespace {

struct DisplayCase {
  const char* name;
  std::vector<std::int32_t> table;
  std::string expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, WritesOneValueFollowedBySpaceAndNewlinePerLine) {
  const DisplayCase& c = GetParam();
  const std::string out = captureStdout([&] {
    affichertab(c.table.data(), static_cast<std::int32_t>(c.table.size()));
  });
  EXPECT_EQ(out, c.expected);
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Tables, DisplayTest,
    ::testing::Values(
        DisplayCase{"Zero", {0}, "0 \n"},
        DisplayCase{"Negative", {-7}, "-7 \n"},
        DisplayCase{"MostNegative", {kMin}, "-2147483648 \n"},
        DisplayCase{"MostPositive", {kMax}, "2147483647 \n"},
        DisplayCase{"DemoTable", {3, 2, 5, 1, 4}, "3 \n2 \n5 \n1 \n4 \n"},
        DisplayCase{"NoPaddingNoPlus", {10, -10, 100}, "10 \n-10 \n100 \n"}),
    ::testing::PrintToStringParamName());

class DisplayOfNothingTest : public ::testing::TestWithParam<std::int32_t> {};

// A null table would crash the test if it were read.
TEST_P(DisplayOfNothingTest, WritesNothingAndNeverReadsTheTable) {
  const std::string out =
      captureStdout([&] { affichertab(nullptr, GetParam()); });
  EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(CountsOfZeroOrLess, DisplayOfNothingTest,
                         ::testing::Values(0, -1, kMin));

TEST(DisplayTest, WritesOnlyTheGivenSubTable) {
  const std::int32_t table[] = {9, 8, 7, 6, 5};
  const std::string out = captureStdout([&] { affichertab(table + 1, 3); });
  EXPECT_EQ(out, "8 \n7 \n6 \n");
}

}  // namespace
