/*
 * Finds one key's value in INI text by feeding it, byte by byte, through the state machine of
 * IniValueSearch. Step dispatches on the current state. StepMark handles a possible leading UTF-8
 * mark and replays its bytes when they turn out to be text. A value is kept only once its line end
 * arrives. FindIniValue opens the file, reads its size, streams it through CopyBlocks in
 * kIniReadPiece chunks into Read, and returns Value only when the whole read succeeded.
 */
#include "script/ini_profile.h"

#include <array>
#include <cstdint>
#include <span>

#include "base/status.h"
#include "platform/block_copy.h"
#include "platform/file.h"

namespace script {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || IsLineEnd(c);
}

}  // namespace

IniValueSearch::IniValueSearch(std::string_view section, std::string_view key, std::size_t capacity)
    : section_(section),
      key_(key),
      value_capacity_(capacity == 0 ? 0 : capacity - 1),
      in_section_(section.empty()) {}

void IniValueSearch::Read(std::string_view piece) {
  for (const char c : piece)
    Step(c);
}

void IniValueSearch::StepMark(char c) {
  if (c == kUtf8Mark[mark_length_]) {
    if (++mark_length_ == kUtf8Mark.size())
      state_ = State::kLineStart;
    return;
  }
  // No mark after all: its beginning was text.
  state_ = State::kLineStart;
  for (const char seen : kUtf8Mark.substr(0, mark_length_))
    Step(seen);
  Step(c);
}

void IniValueSearch::Step(char c) {
  switch (state_) {
    case State::kMark:
      StepMark(c);
      return;
    case State::kLineStart:
      if (IsBlankOrLineEnd(c))
        return;
      if (c == ';') {
        state_ = State::kComment;
      } else if (c == '[') {
        state_ = State::kHeader;
        section_.Start();
      } else {
        state_ = State::kKeyName;
        key_.Start();
        key_.Take(c);
      }
      return;
    case State::kComment:
      if (IsLineEnd(c))
        state_ = State::kLineStart;
      return;
    case State::kHeader:
      if (c == ']') {
        // Each header decides the match anew, so a later header with a different name leaves the
        // wanted section.
        in_section_ = section_.Matches();
        state_ = State::kAfterHeader;
      } else {
        section_.Take(c);
      }
      return;
    case State::kAfterHeader:
      state_ = State::kLineStart;
      return;
    case State::kKeyName:
      if (c == '=') {
        // Whether this line is wanted is fixed at the first "="; later "=" characters are part of
        // the value.
        wanted_line_ = in_section_ && key_.Matches();
        line_value_.clear();
        state_ = State::kKeyValue;
      } else if (IsLineEnd(c)) {
        // The whole line is the name, and the value is empty.
        if (in_section_ && key_.Matches())
          value_.emplace();
        state_ = State::kLineStart;
      } else {
        key_.Take(c);
      }
      return;
    case State::kKeyValue:
      if (IsLineEnd(c)) {
        // The value is committed only at the line end, so a last line without one is never
        // entered.
        if (wanted_line_)
          value_ = line_value_;
        state_ = State::kLineStart;
      } else if (wanted_line_ && line_value_.size() < value_capacity_) {
        line_value_ += c;
      }
      return;
  }
}

std::optional<std::string> FindIniValue(const std::string& path, std::string_view section,
                                        std::string_view key, std::size_t capacity) {
  platform::File file = platform::File::OpenExisting(path, platform::OpenMode::kReadShareRead);
  if (!file.IsOpen())
    return std::nullopt;
  const std::int64_t size = file.Size();
  // A negative size or a failed seek to the start means the file cannot be read whole.
  if (size < 0 || file.Seek(0, platform::SeekOrigin::kBegin) != 0)
    return std::nullopt;
  IniValueSearch search(section, key, capacity);
  std::array<std::uint8_t, kIniReadPiece> piece;
  const platform::BlockCopyResult read = platform::CopyBlocks(
      file, static_cast<std::uint64_t>(size), piece, platform::ShortBlock::kStop,
      [&search](std::span<const std::uint8_t> block) {
        search.Read(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
        return static_cast<std::uint32_t>(block.size());
      });
  // A failed read discards even a value already found.
  if (read.status != status::kOk)
    return std::nullopt;
  return search.Value();
}

}  // namespace script
