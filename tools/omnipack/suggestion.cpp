/*
 * Suggests a known name for a mistyped one. ClosestName measures each candidate with a
 * case-insensitive edit distance that counts a swap of two neighbours as one edit. It keeps the
 * first candidate that is strictly nearer than a bound taken from kMostEdits and the word's
 * length. DidYouMean turns that name into a parenthesised hint.
 */
#include "suggestion.h"

#include <algorithm>
#include <numeric>

#include "base/ascii_case.h"

namespace omnipack {
namespace {

constexpr std::size_t kMostEdits = 2;

// Edits between a and b, ignoring case, with an exchange of two neighbours counted as one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  const auto same = [](char x, char y) { return base::FoldAsciiCase(x) == base::FoldAsciiCase(y); };
  // Three rows of the table: two rows back (for exchanges), the last and the current.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  std::iota(last.begin(), last.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = last[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, substitution});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

}  // namespace

std::optional<std::string> ClosestName(std::string_view word,
                                       const std::vector<std::string_view>& candidates) {
  std::optional<std::string> best;
  // The bound is exclusive: a 4-letter word gets min(3, 2) = 2, so only distance 1 is accepted,
  // and a 2-letter word gets 1, so it never gets a suggestion.
  std::size_t best_distance = std::min(kMostEdits + 1, (word.size() + 1) / 2);
  for (const std::string_view candidate : candidates) {
    const std::size_t distance = EditDistance(word, candidate);
    // A candidate at distance 0, an exact match when case is ignored, is never offered.
    if (distance != 0 && distance < best_distance) {
      best_distance = distance;
      best = std::string(candidate);
    }
  }
  return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::optional<std::string> name = ClosestName(word, candidates);
  return name ? " (did you mean '" + *name + "'?)" : std::string();
}

}  // namespace omnipack
