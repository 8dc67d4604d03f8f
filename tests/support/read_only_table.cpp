/*
 * Maps private anonymous pages, fills them while they are still writable, then withdraws write
 * permission; the destructor unmaps the same byte count.
 */
#include "read_only_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "require.h"

ReadOnlyTable::ReadOnlyTable(const std::vector<std::int64_t>& values)
    : size_(values.size()) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages, and to one page for an empty table, since mmap refuses length 0:
  // with 4096-byte pages, 513 values (4104 bytes) take 8192.
  bytes_ = std::max<std::size_t>(
      (values.size() * sizeof(std::int64_t) + page - 1) / page * page, page);
  pages_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  requireOk(pages_ != MAP_FAILED, "mmap");
  values_ = static_cast<std::int64_t*>(pages_);
  std::copy(values.begin(), values.end(), values_);
  requireOk(mprotect(pages_, bytes_, PROT_READ) == 0, "mprotect");
}

ReadOnlyTable::~ReadOnlyTable() { munmap(pages_, bytes_); }

std::vector<std::int64_t> ReadOnlyTable::values() const {
  return {values_, values_ + size_};
}
