#ifndef TRIS_TESTS_READ_ONLY_TABLE_H
#define TRIS_TESTS_READ_ONLY_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

// A table of int64 values in pages of its own that can only be read once
// it is made: a call that writes into it, even the value already there,
// stops the program, with or without a sanitizer. For the calls whose
// contract says that they write nothing in the table.
class ReadOnlyTable {
 public:
  explicit ReadOnlyTable(const std::vector<std::int64_t>& values);
  ~ReadOnlyTable();
  ReadOnlyTable(const ReadOnlyTable&) = delete;
  ReadOnlyTable& operator=(const ReadOnlyTable&) = delete;

  // Not const, as the sorts take it; writing through it is the fault.
  std::int64_t* data() const { return values_; }
  std::vector<std::int64_t> values() const;

 private:
  void* pages_;
  std::size_t bytes_;
  std::int64_t* values_;
  std::size_t size_;
};

#endif  // TRIS_TESTS_READ_ONLY_TABLE_H
