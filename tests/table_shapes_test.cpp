// The shapes are what the benchmarks claim to measure and what the tests
// claim to cover: each is checked for what its comment says it is.
#include "table_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Table = std::vector<std::int64_t>;

Table tableOf(Shape shape, std::size_t length, std::uint64_t seed = 5) {
  std::mt19937_64 random(seed);
  return makeTable(shape, length, random);
}

class EveryShapeTest : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryShapeTest, HasTheLengthAskedAndComesBackFromOneSeed) {
  for (std::size_t length : {0, 1, 2, 7, 100, 1001}) {
    const Table table = tableOf(GetParam(), length);
    EXPECT_EQ(table.size(), length);
    EXPECT_EQ(table, tableOf(GetParam(), length));
  }
}

TEST_P(EveryShapeTest, IsFoundByItsName) {
  Shape found = Shape::kRandom;
  ASSERT_TRUE(shapeNamed(shapeName(GetParam()), &found));
  EXPECT_EQ(found, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShapeTest,
                         ::testing::ValuesIn(kAllShapes),
                         ::testing::PrintToStringParamName());

// The shapes that makeTable says survive narrowing to int32.
TEST(NarrowShapeTest, StaysWithinThreeTimesTheLengthUnlessDrawnWide) {
  const std::size_t length = 5000;
  for (const Shape shape : kAllShapes) {
    if (shape == Shape::kRandom || shape == Shape::kZeros45 ||
        shape == Shape::kZeros55 || shape == Shape::kExtremesAndWide) {
      continue;  // drawn over the whole int64 range
    }
    for (const std::int64_t value : tableOf(shape, length)) {
      ASSERT_LE(std::llabs(value), static_cast<long long>(3 * length))
          << shapeName(shape);
    }
  }
}

TEST(ShapeNameTest, ANameNoShapeHasIsRefused) {
  Shape found = Shape::kAscending;
  EXPECT_FALSE(shapeNamed("Random", &found));
  EXPECT_FALSE(shapeNamed("", &found));
  EXPECT_EQ(found, Shape::kAscending);
}

// Each half ascends in stretches of 31 to 40 equal values (the last of a
// half may be cut short), the first half's values even and the second's
// odd, each half taking every other value: merged, they alternate stretch
// by stretch.
TEST(InterleavedHalvesTest, AlternatesStretchesOf31To40EqualValues) {
  for (std::size_t length : {0, 1, 79, 80, 1000, 100001}) {
    const Table table = tableOf(Shape::kInterleavedHalves, length, length);
    const std::size_t middle = length / 2;
    for (const auto& [first, end, parity] :
         {std::tuple{std::size_t{0}, middle, 0},
          std::tuple{middle, length, 1}}) {
      std::int64_t expected = parity;
      std::size_t at = first;
      while (at < end) {
        const std::size_t stretch = static_cast<std::size_t>(
            std::find_if(table.begin() + static_cast<std::ptrdiff_t>(at),
                         table.begin() + static_cast<std::ptrdiff_t>(end),
                         [&](std::int64_t v) { return v != table[at]; }) -
            (table.begin() + static_cast<std::ptrdiff_t>(at)));
        ASSERT_EQ(table[at], expected) << "length " << length << ", at " << at;
        ASSERT_LE(stretch, 40U);
        if (at + stretch < end) {
          ASSERT_GE(stretch, 31U) << "length " << length << ", at " << at;
        }
        at += stretch;
        expected += 2;
      }
    }
  }
}

TEST(EvensThenOddsTest, PutsTheEvensFirstThenTheOdds) {
  EXPECT_EQ(tableOf(Shape::kEvensThenOdds, 7), (Table{0, 2, 4, 6, 1, 3, 5}));
  EXPECT_EQ(tableOf(Shape::kEvensThenOdds, 6), (Table{0, 2, 4, 1, 3, 5}));
}

TEST(SawtoothTest, RisesByOneAndFallsBackToZeroAtItsPeriod) {
  for (const auto& [shape, period] : {std::pair{Shape::kSawtooth17, 17},
                                      std::pair{Shape::kSawtooth1024, 1024}}) {
    const Table table = tableOf(shape, 3000);
    for (std::size_t i = 0; i < table.size(); ++i) {
      ASSERT_EQ(table[i], static_cast<std::int64_t>(i % period))
          << shapeName(shape) << ", at " << i;
    }
  }
}

// Of 10^5 places, the share of zeros is within a per cent of the shape's
// (a binomial spread of about 0.16 %), and every other value is drawn, so
// that no two are equal.
TEST(ZerosTest, HoldsItsShareOfZerosAndDrawnValuesElsewhere) {
  for (const auto& [shape, percent] :
       {std::pair{Shape::kZeros45, 45}, std::pair{Shape::kZeros55, 55}}) {
    const std::size_t length = 100000;
    Table table = tableOf(shape, length);
    const auto zeros =
        static_cast<std::size_t>(std::count(table.begin(), table.end(), 0));
    EXPECT_NEAR(100.0 * static_cast<double>(zeros) / length, percent, 1.0)
        << shapeName(shape);
    std::sort(table.begin(), table.end());
    const auto distinct = static_cast<std::size_t>(
        std::unique(table.begin(), table.end()) - table.begin());
    EXPECT_EQ(distinct, length - zeros + 1) << shapeName(shape);
  }
}

}  // namespace
