// The ways a merge places its runs. Every merge first copies both runs into
// their blocks, ag[0, n1) and ad[0, n2); each placement below writes the
// merged run into out[0, n1 + n2) from those blocks, by whichever way suits
// the runs. Which one a merge takes, and at what thresholds, is decided in
// merge_policy.h; the rotation merge at the end works in the table itself,
// for when the heap refuses the blocks. Internal to the module: included by
// merge_policy.h and merge_runs.h, through them by tris.cpp, and by the
// tests that call the placements directly; never installed.
#ifndef TRIS_DETAIL_MERGE_PLACEMENTS_H
#define TRIS_DETAIL_MERGE_PLACEMENTS_H

#include <tris/detail/merge_rule.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// Whether a chain takes its left candidate: from the bottom up when it goes
// before the right one, from the top down when it does not.
template <bool kUp>
constexpr bool takesLeft(std::int64_t left, std::int64_t right) {
  return kUp ? leftGoesBefore(left, right) : !leftGoesBefore(left, right);
}

// Places `count` elements one checked step at a time: the plain merge, for
// short merges and for what the chains below leave over. Going up, the
// candidates are ag[i] and ad[j], the blocks end at leftEnd and rightEnd
// (n1 and n2), and the output runs out[0] .. out[count - 1]. Going down,
// they are ag[i - 1] and ad[j - 1], the blocks end at 0, and the output runs
// out[0], out[-1] .. out[-count + 1], the largest first.
template <bool kUp>
void mergeChecked(std::int64_t* out, const std::int64_t* ag, std::size_t i,
                  std::size_t leftEnd, const std::int64_t* ad, std::size_t j,
                  std::size_t rightEnd, std::size_t count) {
  assert(kUp ? i <= leftEnd && j <= rightEnd &&
                   count <= (leftEnd - i) + (rightEnd - j)
             : leftEnd == 0 && rightEnd == 0 && count <= i + j);
  constexpr std::size_t kBehind = kUp ? 0 : 1;  // candidate's offset from i
  for (std::size_t k = 0; k < count; ++k) {
    const bool left =
        j == rightEnd ||
        (i != leftEnd && takesLeft<kUp>(ag[i - kBehind], ad[j - kBehind]));
    *(kUp ? out + k : out - k) = left ? ag[i - kBehind] : ad[j - kBehind];
    if constexpr (kUp) {
      i += static_cast<std::size_t>(left);
      j += static_cast<std::size_t>(!left);
    } else {
      i -= static_cast<std::size_t>(left);
      j -= static_cast<std::size_t>(!left);
    }
  }
}

// The plain merge of two whole runs, either of them possibly empty.
void placeMergedStepByStep(std::int64_t* out, const std::int64_t* ag,
                           std::size_t n1, const std::int64_t* ad,
                           std::size_t n2) {
  mergeChecked<true>(out, ag, 0, n1, ad, 0, n2, n1 + n2);
}

// One chain of a merge: its next candidates in both blocks and its next
// output place. A step compares the two candidates, writes the one taken
// and moves past it. The choice is one condition feeding a ternary and two
// pointer steps, a form that both g++ and clang++ compile without a jump:
// on random input a jump there would be mispredicted half the time. A chain
// runs up from the smallest elements, or down from the largest: then
// `left` and `right` point at the largest elements still to place.
template <bool kUp>
struct Chain {
  const std::int64_t* left;
  const std::int64_t* right;
  std::int64_t* out;

  void step() {
    constexpr std::ptrdiff_t kStep = kUp ? 1 : -1;
    const std::int64_t l = *left;
    const std::int64_t r = *right;
    const bool takeLeft = takesLeft<kUp>(l, r);
    *out = takeLeft ? l : r;
    out += kStep;
    left += kStep * static_cast<std::ptrdiff_t>(takeLeft);
    right += kStep * static_cast<std::ptrdiff_t>(!takeLeft);
  }
};
using ForwardChain = Chain<true>;
using BackwardChain = Chain<false>;

// `ifTrue` or `ifFalse` as `condition` says, computed with a mask rather
// than a ternary: g++ turns some ternaries of the merge loop below into
// jumps, and on random input such a jump is mispredicted half the time.
inline std::int64_t chooseByMask(bool condition, std::int64_t ifTrue,
                                 std::int64_t ifFalse) {
  const std::uint64_t mask =
      std::uint64_t{0} - static_cast<std::uint64_t>(condition);
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(ifTrue) & mask) |
      (static_cast<std::uint64_t>(ifFalse) & ~mask));
}

// Places the merge of runs whose lengths differ by at most one, the right
// one being the longer, as the halving makes them (n1 >= 1).
//
// It works from both ends at once: the front takes the smaller element, the
// back the larger, two independent chains instead of one. Each end holds its
// two candidates in registers and loads the elements that would follow them
// before it compares, so a step waits on a compare and a choice, not on a
// load. After k steps the front has read k elements of the two runs
// together, and so has the back, and a step loads ahead only when another
// step follows, so while k + 1 < n1 no read leaves the runs and the loop
// needs no bounds tests.
void placeMergedFromBothEnds(std::int64_t* out, const std::int64_t* ag,
                             std::size_t n1, const std::int64_t* ad,
                             std::size_t n2) {
  assert(n1 >= 1 && (n2 == n1 || n2 == n1 + 1));
  std::size_t frontLeft = 0;  // positions of the front's candidates
  std::size_t frontRight = 0;
  std::size_t backLeft = n1 - 1;  // positions of the back's candidates
  std::size_t backRight = n2 - 1;
  std::int64_t smallLeft = ag[0];
  std::int64_t smallRight = ad[0];
  std::int64_t largeLeft = ag[backLeft];
  std::int64_t largeRight = ad[backRight];
  std::int64_t* const back = out + n1 + n2 - 1;
  std::size_t k = 0;
  for (; k + 1 < n1; ++k) {
    const bool leftFirst = takesLeft<true>(smallLeft, smallRight);
    out[k] = leftFirst ? smallLeft : smallRight;
    const std::int64_t nextLeft = ag[frontLeft + 1];
    const std::int64_t nextRight = ad[frontRight + 1];
    frontLeft += static_cast<std::size_t>(leftFirst);
    frontRight += static_cast<std::size_t>(!leftFirst);
    smallLeft = chooseByMask(leftFirst, nextLeft, smallLeft);
    smallRight = chooseByMask(leftFirst, smallRight, nextRight);

    const bool leftLast = takesLeft<false>(largeLeft, largeRight);
    *(back - k) = leftLast ? largeLeft : largeRight;
    const std::int64_t previousLeft = ag[backLeft - 1];
    const std::int64_t previousRight = ad[backRight - 1];
    backLeft -= static_cast<std::size_t>(leftLast);
    backRight -= static_cast<std::size_t>(!leftLast);
    largeLeft = chooseByMask(leftLast, previousLeft, largeLeft);
    largeRight = chooseByMask(leftLast, largeRight, previousRight);
  }
  // The last step from each end, with nothing to load after it.
  const bool leftFirst = takesLeft<true>(smallLeft, smallRight);
  out[k] = leftFirst ? smallLeft : smallRight;
  const bool leftLast = takesLeft<false>(largeLeft, largeRight);
  *(back - k) = leftLast ? largeLeft : largeRight;
  if (n2 > n1) {  // one element is left, in the middle
    frontLeft += static_cast<std::size_t>(leftFirst);
    frontRight += static_cast<std::size_t>(!leftFirst);
    // Left elements remain from frontLeft up to backLeft, less the one the
    // back has just taken.
    const std::size_t leftEnd =
        backLeft + 1 - static_cast<std::size_t>(leftLast);
    out[n1] = frontLeft < leftEnd ? ag[frontLeft] : ad[frontRight];
  }
}

// Places a long merge as four independent chains, so that each step waits
// on its own compare and loads rather than on the step before it. One search
// finds where the merged run's lower half ends in both runs; a chain runs
// up from the bottom and one down from that point, meeting at the first
// quarter, and likewise over the upper half. Each chain knows how many
// outputs it makes, so it needs no test of its own to stop. They all run in
// one loop for as many steps as every one of them can take with its reads
// and its pointers inside the blocks: a forward chain from (i, j) has
// min(n1 - i, n2 - j) such steps, a backward one with i and j elements left
// min(i, j) - 1. Each then finishes the few steps it has left with checks.
// Both runs must be non-empty, so that every chain starts inside its block.
// (The output is written through the chains, which the check for pointers
// that could point to const does not follow.)
// NOLINTNEXTLINE(readability-non-const-parameter)
void placeMergedInFourChains(std::int64_t* out, const std::int64_t* ag,
                             std::size_t n1, const std::int64_t* ad,
                             std::size_t n2) {
  assert(n1 >= 1 && n2 >= 1);
  const std::size_t total = n1 + n2;
  const std::size_t half = total / 2;
  const std::size_t hl = leftShare(ag, n1, ad, n2, half);  // the lower half's
  const std::size_t hr = half - hl;                        // share of each
  const std::size_t quarter = half / 2;
  const std::size_t threeQuarters = half + (total - half) / 2;
  const std::size_t counts[] = {quarter, half - quarter, threeQuarters - half,
                                total - threeQuarters};
  const std::size_t together =
      hl == 0 || hr == 0 ? 0
                         : std::min({counts[0], counts[1], counts[2], counts[3],
                                     n1 - hl, n2 - hr, std::min(hl, hr) - 1});

  ForwardChain lowUp{ag, ad, out};
  BackwardChain lowDown{hl != 0 ? ag + hl - 1 : ag, hr != 0 ? ad + hr - 1 : ad,
                        out + half - 1};
  ForwardChain highUp{ag + hl, ad + hr, out + half};
  BackwardChain highDown{ag + n1 - 1, ad + n2 - 1, out + total - 1};
  for (std::size_t k = 0; k < together; ++k) {
    lowUp.step();
    lowDown.step();
    highUp.step();
    highDown.step();
  }

  // What each chain has left, by indices, so that no pointer leaves the
  // blocks.
  const auto index = [](const std::int64_t* p, const std::int64_t* block) {
    return static_cast<std::size_t>(p - block);
  };
  const auto below = [&](const std::int64_t* p, const std::int64_t* block,
                         std::size_t before) {
    return together == 0 ? before : index(p, block) + 1;
  };
  mergeChecked<true>(lowUp.out, ag, index(lowUp.left, ag), n1, ad,
                     index(lowUp.right, ad), n2, counts[0] - together);
  mergeChecked<false>(lowDown.out, ag, below(lowDown.left, ag, hl), 0, ad,
                      below(lowDown.right, ad, hr), 0, counts[1] - together);
  mergeChecked<true>(highUp.out, ag, index(highUp.left, ag), n1, ad,
                     index(highUp.right, ad), n2, counts[2] - together);
  mergeChecked<false>(highDown.out, ag, below(highDown.left, ag, n1), 0, ad,
                      below(highDown.right, ad, n2), 0, counts[3] - together);
}

// The end of the stretch of run[from, n) whose elements go before an
// element of the other run, as `goesBefore` says of each. Found by steps
// that double, then by halving the last one, so a stretch of s elements
// costs about 2 log s compares.
template <class GoesBefore>
std::size_t gallop(const std::int64_t* run, std::size_t from, std::size_t n,
                   GoesBefore goesBefore) {
  assert(from <= n);
  std::size_t step = 1;
  std::size_t low = from;  // every element before low goes first
  while (low + step <= n && goesBefore(run[low + step - 1])) {
    low += step;
    step *= 2;
  }
  const std::int64_t* const high = run + std::min(low + step, n);
  return static_cast<std::size_t>(
      std::partition_point(run + low, high, goesBefore) - run);
}

// Places the next `count` elements of the merge of ag[i, n1) and
// ad[j, n2), at most what both hold, into out, by four chains, and moves
// i and j past them.
void placeNextByChains(std::int64_t* out, const std::int64_t* ag,
                       std::size_t n1, std::size_t& i, const std::int64_t* ad,
                       std::size_t n2, std::size_t& j, std::size_t count) {
  const std::size_t fromLeft = leftShare(ag + i, n1 - i, ad + j, n2 - j, count);
  const std::size_t fromRight = count - fromLeft;
  if (fromLeft == 0) {
    std::copy(ad + j, ad + j + fromRight, out);
  } else if (fromRight == 0) {
    std::copy(ag + i, ag + i + fromLeft, out);
  } else {
    placeMergedInFourChains(out, ag + i, fromLeft, ad + j, fromRight);
  }
  i += fromLeft;
  j += fromRight;
}

// Places a merge whose runs come in long stretches: each stretch that one
// run contributes before the other's next element is found by galloping and
// moved as one block. Galloping pays while stretches are long; where they
// turn short (the random values on either side of a block of zeros, say),
// four chains place the values several times faster than galloping one or
// two at a time. `Switch` says when: after Switch::kShortGallopsBeforeChains
// gallops in a row that each move fewer than Switch::kShortStretch elements,
// the next Switch::kChainedPart elements go by chains, and galloping resumes
// after them.
template <class Switch>
void placeMergedByStretches(std::int64_t* out, const std::int64_t* ag,
                            std::size_t n1, const std::int64_t* ad,
                            std::size_t n2) {
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t shortInARow = 0;
  const auto countShort = [&shortInARow](std::size_t moved) {
    shortInARow = moved < Switch::kShortStretch ? shortInARow + 1 : 0;
  };
  // The loop leaves as soon as the left run is used up, so it needs no
  // test of its own on i.
  while (j < n2) {
    // Left elements that go before ad[j]...
    const std::int64_t right = ad[j];
    const std::size_t leftEnd =
        gallop(ag, i, n1, [right](std::int64_t element) {
          return leftGoesBefore(element, right);
        });
    countShort(leftEnd - i);
    out = std::copy(ag + i, ag + leftEnd, out);
    i = leftEnd;
    if (i == n1) {
      break;
    }
    // ...then right elements that go before ag[i].
    const std::int64_t left = ag[i];
    const std::size_t rightEnd =
        gallop(ad, j, n2, [left](std::int64_t element) {
          return !leftGoesBefore(left, element);
        });
    countShort(rightEnd - j);
    out = std::copy(ad + j, ad + rightEnd, out);
    j = rightEnd;
    if (shortInARow >= Switch::kShortGallopsBeforeChains && j < n2) {
      const std::size_t count =
          std::min(Switch::kChainedPart, (n1 - i) + (n2 - j));
      placeNextByChains(out, ag, n1, i, ad, n2, j, count);
      out += count;
      shortInARow = 0;
      if (i == n1) {
        break;
      }
    }
  }
  out = std::copy(ag + i, ag + n1, out);
  std::copy(ad + j, ad + n2, out);
}

// How many of kSamples evenly spaced elements of run[0, n) equal the
// element kStretch places further on: each that does starts a stretch of
// equal values at least that long, which a merge by stretches places as one
// piece. A run of kStretch elements or fewer has no room for a sample and
// shows none; nothing past its end is read.
template <std::size_t kSamples, std::size_t kStretch>
std::size_t samplesInStretches(const std::int64_t* run, std::size_t n) {
  if (n <= kStretch) {
    return 0;
  }
  std::size_t found = 0;
  for (std::size_t s = 0; s < kSamples; ++s) {
    const std::size_t at = s * (n - kStretch) / kSamples;
    found += run[at] == run[at + kStretch] ? 1 : 0;
  }
  return found;
}

// Merges the adjacent ascending runs [first, middle) and [middle, last) in
// place by rotations, for when no scratch memory can be had, by the same
// ordering rule as the placements above.
void mergeWithoutScratch(std::int64_t* first, std::int64_t* middle,
                         std::int64_t* last) {
  assert(first <= middle && middle <= last);
  if (first == middle || middle == last) {
    return;
  }
  if (last - first == 2) {
    if (!leftGoesBefore(*first, *middle)) {
      std::swap(*first, *middle);
    }
    return;
  }
  std::int64_t* leftCut = first;
  std::int64_t* rightCut = middle;
  if (middle - first > last - middle) {
    leftCut += (middle - first) / 2;
    const std::int64_t left = *leftCut;
    rightCut = std::partition_point(middle, last, [left](std::int64_t right) {
      return !leftGoesBefore(left, right);
    });
  } else {
    rightCut += (last - middle) / 2;
    const std::int64_t right = *rightCut;
    leftCut = std::partition_point(first, middle, [right](std::int64_t left) {
      return leftGoesBefore(left, right);
    });
  }
  std::int64_t* const newMiddle = std::rotate(leftCut, middle, rightCut);
  mergeWithoutScratch(first, leftCut, newMiddle);
  mergeWithoutScratch(newMiddle, rightCut, last);
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif  // TRIS_DETAIL_MERGE_PLACEMENTS_H
