#include "table_shapes.h"

#include <limits>
#include <ostream>

namespace {

using Limits = std::numeric_limits<std::int64_t>;

std::int64_t valueAt(Shape shape, std::size_t i, std::size_t length,
                     std::mt19937_64& random) {
  const auto index = static_cast<std::int64_t>(i);
  const auto count = static_cast<std::int64_t>(length);
  switch (shape) {
    case Shape::kRandomFullRange:
      return static_cast<std::int64_t>(random());
    case Shape::kFewDistinct:
      return static_cast<std::int64_t>(random() % 4) - 1;
    case Shape::kAscending:
      return index * 3 - count;
    case Shape::kDescending:
      return count - index * 3;
    case Shape::kAllEqual:
      return -5;
    case Shape::kPipeOrgan:
      return index < count / 2 ? index : count - index;
    case Shape::kSaw:
      return index % 17;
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
  }
  return 0;
}

}  // namespace

const char* shapeName(Shape shape) {
  switch (shape) {
    case Shape::kRandomFullRange:
      return "RandomFullRange";
    case Shape::kFewDistinct:
      return "FewDistinct";
    case Shape::kAscending:
      return "Ascending";
    case Shape::kDescending:
      return "Descending";
    case Shape::kAllEqual:
      return "AllEqual";
    case Shape::kPipeOrgan:
      return "PipeOrgan";
    case Shape::kSaw:
      return "Saw";
    case Shape::kExtremesAndWide:
      return "ExtremesAndWide";
  }
  return "?";
}

std::vector<std::int64_t> makeTable(Shape shape, std::size_t length,
                                    std::mt19937_64& random) {
  std::vector<std::int64_t> table(length);
  for (std::size_t i = 0; i < length; ++i) {
    table[i] = valueAt(shape, i, length, random);
  }
  return table;
}

void PrintTo(Shape shape, std::ostream* out) { *out << shapeName(shape); }
