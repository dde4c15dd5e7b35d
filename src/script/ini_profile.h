#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The installer's own reader of INI files, which FINDINIFILEVALUE asks. Unlike the system's
// profile API it trims nothing and compares names exactly, byte by byte: "Path = x" holds the key
// "Path " with the value " x". It looks for one key while the text streams past, so a file of any
// size costs the same little memory.
namespace script {

// Reads INI text. A byte-order mark of UTF-8 where the text begins is passed over. Lines end with
// CR LF, LF or CR. Blanks (spaces and TABs) where a line begins are skipped; ";" there starts a
// comment; "[name]" starts a section (the character after "]" is passed over); any other line is a
// key, its name before the first "=" and its value after it (no "=": the whole line is the name
// and the value is empty). Keys before the first header belong to the section with the empty
// name. A later key of the same name replaces the value, and a section named twice holds the keys
// of both. Two things end the reading, keeping what came before: a "[" without its "]", and a key
// line without a line end (it is not entered).
class IniValueSearch {
 public:
  // Looks for key in section. Names of any length are compared whole: a name longer than an
  // argument of the script can be is simply never matched by its beginning.
  IniValueSearch(std::string_view section, std::string_view key, std::size_t capacity);

  // Reads the next piece of the text; the pieces may split it anywhere.
  void Read(std::string_view piece);

  // The key's value in the text read so far, cut to capacity - 1 characters; none while the
  // section or the key is missing.
  const std::optional<std::string>& Value() const { return value_; }

 private:
  // Compares a name that arrives one character at a time with the one looked for.
  class NameMatch {
   public:
    explicit NameMatch(std::string_view wanted) : wanted_(wanted) {}
    void Start() {
      length_ = 0;
      same_ = true;
    }
    void Take(char c) {
      same_ = same_ && length_ < wanted_.size() && wanted_[length_] == c;
      ++length_;
    }
    bool Matches() const { return same_ && length_ == wanted_.size(); }

   private:
    std::string wanted_;
    std::size_t length_ = 0;
    bool same_ = true;
  };

  enum class State {
    kMark,         // in the byte-order mark where the text begins
    kLineStart,    // skipping blanks and line ends
    kComment,      // in a comment, up to the line end
    kHeader,       // in a section name, up to "]"
    kAfterHeader,  // passing over the character after "]"
    kKeyName,      // in a key's name, up to "=" or the line end
    kKeyValue,     // in a key's value, up to the line end
  };

  void Step(char c);
  void StepMark(char c);

  NameMatch section_;
  NameMatch key_;
  std::size_t value_capacity_;
  State state_ = State::kMark;
  std::size_t mark_length_ = 0;  // bytes of the mark seen so far
  bool in_section_;              // the current section is the one looked for
  bool wanted_line_ = false;     // the key line being read is the one looked for
  std::string line_value_;       // its value so far, cut as the value is
  std::optional<std::string> value_;
};

// The file is read through one buffer of this size, whatever its own.
inline constexpr std::size_t kIniReadPiece = 16384;

// The value of key in section of the file at path, cut to capacity - 1 characters, read piece by
// piece; none when the file holds no such key or cannot be opened and read whole.
std::optional<std::string> FindIniValue(const std::string& path, std::string_view section,
                                        std::string_view key, std::size_t capacity);

}  // namespace script
