// The installer's own INI reader on any file text, asked for what the text itself names: the
// first line as a section and the second as a key, so that lookups also find what was entered.
// The text is read whole and again in two pieces, split where its first and last bytes say: the
// reader keeps its place across pieces, so both readings must give the same answer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "fuzz_support.h"
#include "script/ini_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t first_end = std::min(text.find('\n'), text.size());
  const std::string_view first = text.substr(0, first_end);
  const std::string_view second = text.substr(std::min(first_end + 1, text.size()));
  const std::string_view key = second.substr(0, second.find('\n'));
  const std::size_t split = size == 0 ? 0 : (data[0] * 256u + data[size - 1]) % (size + 1);
  constexpr std::size_t kCapacity = 260;
  for (const auto& [section, name] :
       {std::pair{first, key}, std::pair{std::string_view(), first}}) {
    script::IniValueSearch whole(section, name, kCapacity);
    whole.Read(text);
    script::IniValueSearch pieces(section, name, kCapacity);
    pieces.Read(text.substr(0, split));
    pieces.Read(text.substr(split));
    if (whole.Value() != pieces.Value())
      fuzz_support::InputFile::Fail("the text read in two pieces gives another answer");
  }
  return 0;
}
