#pragma once

// "Did you mean": the known name closest to a mistyped one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace omnipack {

// The name among candidates nearest to word, ignoring case, when it is within a small edit
// distance (at most 2 single-character insertions, deletions, substitutions or exchanges of
// neighbours, and fewer than half the word's length); the first of equally near ones.
std::optional<std::string> ClosestName(std::string_view word,
                                       const std::vector<std::string_view>& candidates);

// " (did you mean 'NAME'?)" for the closest candidate, or empty.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace omnipack
