/*
 * Finds and repairs lines that end in LF without a CR before it, so a script keeps the CR LF line
 * ends the installer reads by.
 */
#include "line_ends.h"

namespace omnipack {

std::optional<std::int32_t> FirstBareLineFeed(std::string_view text) {
  std::int32_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n')
      continue;
    // Only CR LF ends advance the count, so line is the number of the first bare LF's line; an LF
    // at index 0 is always bare.
    if (i == 0 || text[i - 1] != '\r')
      return line;
    ++line;
  }
  return std::nullopt;
}

std::string WithCrLf(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      result += '\r';
    result += text[i];
  }
  return result;
}

}  // namespace omnipack
