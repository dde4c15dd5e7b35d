#pragma once

// The installer reads a script's lines up to CR LF; a line that ends in LF alone runs on into the
// next one. Scripts written on Linux end their lines that way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace omnipack {

// The number of the first line (from 1) that ends in LF without CR before it; none when every
// line ends in CR LF.
std::optional<std::int32_t> FirstBareLineFeed(std::string_view text);

// text with every LF that has no CR before it preceded by one.
std::string WithCrLf(std::string_view text);

}  // namespace omnipack
