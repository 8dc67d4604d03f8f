#include <gtest/gtest.h>
#include <tris/utils.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "case_name.h"
#include "oracle.h"

namespace {

struct DisplayCase : tris_test::NamedCase {
  std::vector<std::int32_t> table;
  std::string expected;
};

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, WritesOneValueFollowedBySpaceAndNewlinePerLine) {
  const DisplayCase& c = GetParam();
  const std::string out = captureStdout([&] {
    affichertab(c.table.data(), static_cast<std::int32_t>(c.table.size()));
  });
  EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DisplayTest,
    ::testing::Values(
        DisplayCase{{"Zero"}, {0}, "0 \n"},
        DisplayCase{{"Negative"}, {-7}, "-7 \n"},
        DisplayCase{{"MostNegative"}, {kInt32Min}, "-2147483648 \n"},
        DisplayCase{{"MostPositive"}, {kInt32Max}, "2147483647 \n"},
        DisplayCase{{"DemoTable"}, {3, 2, 5, 1, 4}, "3 \n2 \n5 \n1 \n4 \n"},
        DisplayCase{{"NoPaddingNoPlus"}, {10, -10, 100}, "10 \n-10 \n100 \n"}),
    CaseName());

class DisplayOfNothingTest : public ::testing::TestWithParam<std::int32_t> {};

// A null table would crash the test if it were read.
TEST_P(DisplayOfNothingTest, WritesNothingAndNeverReadsTheTable) {
  const std::string out =
      captureStdout([&] { affichertab(nullptr, GetParam()); });
  EXPECT_EQ(out, "");
}

// A count taken as unsigned would turn -1 into a huge length and read the null table.
INSTANTIATE_TEST_SUITE_P(CountsOfZeroOrLess, DisplayOfNothingTest,
                         ::testing::Values(0, -1, kInt32Min));

class LongDisplayTest : public ::testing::TestWithParam<std::int32_t> {};

// Tables past the cases above, of random values over the whole int32 range,
// against the lines printf makes of them one by one.
TEST_P(LongDisplayTest, WritesEveryValueOfALongerTable) {
  const std::int32_t length = GetParam();
  // Seeding with the length makes the table repeatable, so a failure at a given length can be
  // reproduced.
  std::mt19937 random(static_cast<std::mt19937::result_type>(length));
  std::uniform_int_distribution<std::int32_t> values(kInt32Min, kInt32Max);
  std::vector<std::int32_t> table(static_cast<std::size_t>(length));
  std::string expected;
  for (std::int32_t& value : table) {
    value = values(random);
    // The longest line, for -2147483648, is 11 characters plus space, newline and terminating
    // null: 14 bytes, so nothing is truncated.
    char line[16];
    std::snprintf(line, sizeof line, "%d \n", value);
    expected += line;
  }
  const std::string out =
      captureStdout([&] { affichertab(table.data(), length); });
  EXPECT_EQ(out, expected);
}

// Length 6 is one more than the longest fixed table above.
INSTANTIATE_TEST_SUITE_P(Lengths, LongDisplayTest,
                         ::testing::Values(6, 7, 64, 1000));

// A table far past any length at which a loop's counter or a buffer might
// stop short (a 16-bit count, a million, 2^21): every line must be there, in
// order, each value as std::to_chars writes it (no sign but a minus, no
// padding), then " \n". The values step by an odd constant modulo 2^32, so
// they take every sign and width and no two are alike (a line lost or
// repeated moves every line after it); the first is INT32_MIN, the last
// INT32_MAX.
TEST(DisplayTest, WritesEveryLineOfATableOfMillionsOfValues) {
  constexpr std::int32_t kLength = 3000001;
  std::vector<std::int32_t> table(kLength);
  std::uint32_t step = 0;
  for (std::int32_t& value : table) {
    value = static_cast<std::int32_t>(step);
    step += 2654435761U;
  }
  table.front() = kInt32Min;
  table.back() = kInt32Max;
  const std::string out =
      captureStdout([&] { affichertab(table.data(), kLength); });

  // Counted by memchr: a loop over the 36 MB of text, at the test code's
  // -O0, was the slowest part of the test under qemu-user.
  std::size_t lines = 0;
  const char* next = out.data();
  const char* const last = next + out.size();
  while (const void* newline =
             std::memchr(next, '\n', static_cast<std::size_t>(last - next))) {
    ++lines;
    next = static_cast<const char*>(newline) + 1;
  }
  EXPECT_EQ(lines, table.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    char line[16];
    char* const end = std::to_chars(line, line + sizeof line, table[i]).ptr;
    std::memcpy(end, " \n", 2);
    const auto length = static_cast<std::size_t>(end + 2 - line);
    if (out.compare(at, length, line, length) != 0) {
      FAIL() << "line " << i << " of " << table.size() << " is \""
             << out.substr(at, out.find('\n', at) - at) << "\", not \""
             << std::string(line, length - 1) << "\"";
    }
    at += length;
  }
  EXPECT_EQ(at, out.size()) << "more written past the last line";
}

TEST(DisplayTest, WritesOnlyTheGivenSubTable) {
  const std::int32_t table[] = {9, 8, 7, 6, 5};
  // Starts at index 1 with a count of 3, so neither the 9 before the slice nor the 5 after it may
  // appear.
  const std::string out = captureStdout([&] { affichertab(table + 1, 3); });
  EXPECT_EQ(out, "8 \n7 \n6 \n");
}

}  // namespace
