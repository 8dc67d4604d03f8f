// Small merges by merging networks. The merges of a small range have lengths
// known when compiling, so each is placed by a fixed sequence of
// compare-exchanges on the values read back from the blocks: straight-line
// code with no data-dependent branch, where a stepping merge of so few
// elements would mispredict its way through. Internal to the module:
// included by merge_policy.h, through it by tris.cpp, and by the tests that
// call the placements directly; never installed.
#ifndef TRIS_DETAIL_MERGE_NETWORKS_H
#define TRIS_DETAIL_MERGE_NETWORKS_H

#include <cstddef>
#include <cstdint>
#include <utility>  // std::index_sequence

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// The most values a network merges, and the most comparators it may have.
constexpr std::size_t kMaxNetworkSlots = 16;
constexpr std::size_t kMaxComparators = 64;

// After a comparator, the value in slot `low` is the smaller of the two.
struct Comparator {
  std::size_t low;
  std::size_t high;
};

// Slots of the value array, in some order.
struct SlotList {
  std::size_t at[kMaxNetworkSlots] = {};
  std::size_t size = 0;

  constexpr void add(std::size_t slot) { at[size++] = slot; }
};

struct MergeNetwork {
  Comparator comparators[kMaxComparators] = {};
  std::size_t size = 0;
  SlotList order;  // the slots from smallest value to largest, afterwards

  constexpr void add(std::size_t low, std::size_t high) {
    comparators[size++] = {low, high};
  }
};

constexpr SlotList everyOther(const SlotList& list, std::size_t from) {
  SlotList picked;
  for (std::size_t k = from; k < list.size; k += 2) {
    picked.add(list.at[k]);
  }
  return picked;
}

// Batcher's odd-even merge of the ascending values in slots x and y, for
// lists of any lengths: merge the even-placed values of both, then the
// odd-placed ones, and one comparator between neighbours sets the rest in
// order. Returns the slots in ascending order of the values they end with.
constexpr SlotList oddEvenMerge(const SlotList& x, const SlotList& y,
                                MergeNetwork& network) {
  if (x.size == 0) {
    return y;
  }
  if (y.size == 0) {
    return x;
  }
  SlotList merged;
  if (x.size == 1 && y.size == 1) {
    network.add(x.at[0], y.at[0]);
    merged.add(x.at[0]);
    merged.add(y.at[0]);
    return merged;
  }
  const SlotList evens =
      oddEvenMerge(everyOther(x, 0), everyOther(y, 0), network);
  const SlotList odds =
      oddEvenMerge(everyOther(x, 1), everyOther(y, 1), network);
  merged.add(evens.at[0]);
  std::size_t k = 0;
  for (; k + 1 < evens.size && k < odds.size; ++k) {
    network.add(evens.at[k + 1], odds.at[k]);
    merged.add(evens.at[k + 1]);
    merged.add(odds.at[k]);
  }
  for (std::size_t rest = k + 1; rest < evens.size; ++rest) {
    merged.add(evens.at[rest]);
  }
  for (std::size_t rest = k; rest < odds.size; ++rest) {
    merged.add(odds.at[rest]);
  }
  return merged;
}

// The network that merges a left run in slots [0, n1) with a right run in
// slots [n1, n1 + n2).
constexpr MergeNetwork makeMergeNetwork(std::size_t n1, std::size_t n2) {
  SlotList left;
  SlotList right;
  for (std::size_t slot = 0; slot < n1 + n2; ++slot) {
    (slot < n1 ? left : right).add(slot);
  }
  MergeNetwork network;
  network.order = oddEvenMerge(left, right, network);
  return network;
}

// Leaves the smaller of a and b in a and the larger in b: one condition
// feeding two ternaries, which both g++ and clang++ make conditional moves.
// Equal values are the same value, so which run each came from cannot show.
inline void compareExchange(std::int64_t& a, std::int64_t& b) {
  const bool swap = b < a;
  const std::int64_t low = swap ? b : a;
  const std::int64_t high = swap ? a : b;
  a = low;
  b = high;
}

// Places the merge of ag[0, N1) and ad[0, N2) into out[0, N1 + N2).
template <std::size_t N1, std::size_t N2>
struct SmallMerge {
  static_assert(N1 + N2 <= kMaxNetworkSlots, "the values must fit a network");
  static constexpr MergeNetwork kNetwork = makeMergeNetwork(N1, N2);
  static_assert(kNetwork.size <= kMaxComparators, "the network must fit");

  template <std::size_t... C, std::size_t... S>
  static void place(std::int64_t* out, const std::int64_t* ag,
                    const std::int64_t* ad,
                    std::index_sequence<C...> /*comparators*/,
                    std::index_sequence<S...> /*slots*/) {
    std::int64_t value[N1 + N2] = {(S < N1 ? ag[S] : ad[S - N1])...};
    (compareExchange(value[kNetwork.comparators[C].low],
                     value[kNetwork.comparators[C].high]),
     ...);
    ((out[S] = value[kNetwork.order.at[S]]), ...);
  }

  static void place(std::int64_t* out, const std::int64_t* ag,
                    const std::int64_t* ad) {
    place(out, ag, ad, std::make_index_sequence<kNetwork.size>(),
          std::make_index_sequence<N1 + N2>());
  }
};

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_NETWORKS_H
