/*
 * Builds tables of 64-bit integers in named patterns. makeTable fills a table element by element
 * through valueAt, except for kInterleavedHalves, whose stretches span many elements and are laid
 * out by interleavedHalves. Random draws come from the caller's generator, so the same starting
 * state and order of calls give the same tables. shapeName holds the text names, and shapeNamed
 * searches through it for the way back.
 */
#include "table_shapes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>

namespace {

using Limits = std::numeric_limits<std::int64_t>;

constexpr std::size_t kShortestStretch = 31;
constexpr std::uint64_t kStretchLengths = 10;  // 31 to 40

// Keeps all 64 random bits, so negative values are as likely as the rest.
std::int64_t drawn(std::mt19937_64& random) {
  return static_cast<std::int64_t>(random());
}

std::int64_t zeroOrDrawn(std::uint64_t zeroPercent, std::mt19937_64& random) {
  // A zero costs one draw and any other element two, so the percentage also shifts what later
  // elements draw. With 45, remainders 0 to 44 give zero.
  return random() % 100 < zeroPercent ? 0 : drawn(random);
}

// The value of element i for the shapes made element by element.
std::int64_t valueAt(Shape shape, std::size_t i, std::size_t length,
                     std::mt19937_64& random) {
  const auto index = static_cast<std::int64_t>(i);
  const auto count = static_cast<std::int64_t>(length);
  // Rounded up, so that an odd length has one more even value than odd ones: 3 and 2 for length 5.
  const auto evens = static_cast<std::int64_t>((length + 1) / 2);
  switch (shape) {
    case Shape::kRandom:
      return drawn(random);
    case Shape::kAscending:
      // Length 5 gives -5, -2, 1, 4, 7: distinct values on both sides of zero.
      return index * 3 - count;
    case Shape::kDescending:
      return count - index * 3;
    case Shape::kOrganPipe:
      // Length 6 gives 0, 1, 2, 3, 2, 1; length 5 gives 0, 1, 3, 2, 1.
      return index < count / 2 ? index : count - index;
    case Shape::kAllEqual:
      return -5;
    case Shape::kFewUnique4:
      // The values are -1 to 2; the cast comes before the subtraction, which would wrap around in
      // unsigned arithmetic.
      return static_cast<std::int64_t>(random() % 4) - 1;
    case Shape::kFewUnique16:
      return static_cast<std::int64_t>(random() % 16);
    case Shape::kSawtooth17:
      return index % 17;
    case Shape::kSawtooth1024:
      return index % 1024;
    case Shape::kExtremesAndWide: {
      const std::int64_t pool[] = {Limits::min(),
                                   Limits::max(),
                                   std::int64_t{1} << 32,
                                   -(std::int64_t{1} << 40),
                                   0,
                                   -1,
                                   Limits::min() + 1,
                                   (std::int64_t{1} << 31)};
      return pool[random() % (sizeof pool / sizeof pool[0])];
    }
    case Shape::kEvensThenOdds:
      // Length 5 gives 0, 2, 4, 1, 3: two ascending runs whose values alternate when merged.
      return index < evens ? 2 * index : 2 * (index - evens) + 1;
    case Shape::kZeros45:
      return zeroOrDrawn(45, random);
    case Shape::kZeros55:
      return zeroOrDrawn(55, random);
    case Shape::kInterleavedHalves:
      break;  // made whole, by interleavedHalves
  }
  return 0;
}

// Even values go to the left half and odd ones to the right, in stretches of equal elements. Each
// half is therefore ascending, and merging the two takes a whole stretch from one side, then from
// the other.
std::vector<std::int64_t> interleavedHalves(std::size_t length,
                                            std::mt19937_64& random) {
  std::vector<std::int64_t> table(length);
  // Where each half's next stretch goes, and where that half ends.
  std::size_t next[] = {0, length / 2};
  const std::size_t end[] = {length / 2, length};
  for (std::int64_t value = 0; next[0] < end[0] || next[1] < end[1]; ++value) {
    const std::size_t half = static_cast<std::size_t>(value) % 2;
    const std::size_t stretch =
        kShortestStretch + static_cast<std::size_t>(random() % kStretchLengths);
    // The last stretch of a half is cut to the room left. With length 100 and stretches of 35, the
    // left half gets 35 zeros and 15 twos, the right 35 ones and 15 threes. Once a half is full,
    // its turns place nothing.
    const std::size_t placed = std::min(stretch, end[half] - next[half]);
    std::fill_n(table.begin() + static_cast<std::ptrdiff_t>(next[half]), placed,
                value);
    next[half] += placed;
  }
  return table;
}

}  // namespace

const char* shapeName(Shape shape) {
  switch (shape) {
    case Shape::kRandom:
      return "random";
    case Shape::kAscending:
      return "ascending";
    case Shape::kDescending:
      return "descending";
    case Shape::kOrganPipe:
      return "organ_pipe";
    case Shape::kAllEqual:
      return "all_equal";
    case Shape::kFewUnique4:
      return "few_unique_4";
    case Shape::kFewUnique16:
      return "few_unique_16";
    case Shape::kSawtooth17:
      return "sawtooth_17";
    case Shape::kSawtooth1024:
      return "sawtooth_1024";
    case Shape::kExtremesAndWide:
      return "extremes_and_wide";
    case Shape::kInterleavedHalves:
      return "interleaved_halves";
    case Shape::kEvensThenOdds:
      return "evens_then_odds";
    case Shape::kZeros45:
      return "zeros_45";
    case Shape::kZeros55:
      return "zeros_55";
  }
  return "?";
}

// Names must match exactly. An unknown name returns false and leaves *shape untouched, and a shape
// is found only if kAllShapes lists it.
bool shapeNamed(const char* name, Shape* shape) {
  const Shape* const end = std::end(kAllShapes);
  const Shape* const found =
      std::find_if(std::begin(kAllShapes), end, [name](Shape candidate) {
        return std::strcmp(name, shapeName(candidate)) == 0;
      });
  if (found != end) {
    *shape = *found;
  }
  return found != end;
}

std::vector<std::int64_t> makeTable(Shape shape, std::size_t length,
                                    std::mt19937_64& random) {
  if (shape == Shape::kInterleavedHalves) {
    return interleavedHalves(length, random);
  }
  std::vector<std::int64_t> table(length);
  // Elements are made in index order because the random shapes advance the generator with each
  // one.
  for (std::size_t i = 0; i < length; ++i) {
    table[i] = valueAt(shape, i, length, random);
  }
  return table;
}

void PrintTo(Shape shape, std::ostream* out) { *out << shapeName(shape); }
