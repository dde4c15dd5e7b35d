#include "script/ini_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "test_support.h"

namespace {

using script::IniValueSearch;

// Large enough for every value of these tests.
constexpr std::size_t kWhole = 1 << 20;

// The piece sizes a text is read in: whole (0), and small ones that split every name, value, line
// end and mark somewhere.
constexpr std::size_t kPieceSizes[] = {0, 1, 2, 3, 5};

std::optional<std::string> Find(std::string_view text, std::string_view section,
                                std::string_view key, std::size_t piece_size,
                                std::size_t capacity = kWhole) {
  IniValueSearch search(section, key, capacity);
  if (piece_size == 0)
    piece_size = std::max<std::size_t>(text.size(), 1);
  for (std::size_t at = 0; at < text.size(); at += piece_size)
    search.Read(text.substr(at, piece_size));
  return search.Value();
}

std::string WithLineEnds(std::string_view text, std::string_view line_end) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n')
      converted += line_end;
    else
      converted += c;
  }
  return converted;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One product's settings, the way such files are written: every key right at the start of its
// line, the first character of every line significant, the first line's too.
constexpr char kSettings[] =
    "Loose=before any section\n"
    "; written by the product\n"
    "[Settings]\n"
    "Version=4.0.2\n"
    "Path = C:\\Product\n"
    "  Indented=yes \n"
    "Empty=\n"
    "NoEquals\n"
    "Note=a ; b\n"
    "Twice=first\n"
    "[Other]\n"
    "Key=other\n"
    "\n"
    "[Settings]\n"
    "Twice=second\n"
    "Last=ended\n";

TEST(IniValueSearch, ReadsEveryLineWhateverEndsItAndWhereverThePiecesSplitIt) {
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"", "Loose", "before any section"},
      {"Settings", "Version", "4.0.2"},
      // Nothing is trimmed and names are compared exactly.
      {"Settings", "Path ", " C:\\Product"},
      {"Settings", "Path", std::nullopt},
      {"Settings", "Indented", "yes "},
      {"settings", "Version", std::nullopt},
      {"Settings", "version", std::nullopt},
      {"Settings", "Empty", ""},
      // A key without "=" has an empty value, not the value of the key before it.
      {"Settings", "NoEquals", ""},
      {"Settings", "Note", "a ; b"},
      // A section named twice holds the keys of both; the later value of a key wins.
      {"Settings", "Twice", "second"},
      {"Settings", "Last", "ended"},
      {"Other", "Key", "other"},
      {"Other", "Version", std::nullopt},
      {"Missing", "Key", std::nullopt},
  };
  for (const char* line_end : {"\r\n", "\n", "\r"}) {
    // The mark of UTF-8 where a file begins is passed over, as the system's reader does.
    for (const std::string_view mark : {std::string_view(), kUtf8Mark}) {
      const std::string text = std::string(mark) + WithLineEnds(kSettings, line_end);
      for (const std::size_t piece_size : kPieceSizes) {
        for (const auto& c : cases) {
          EXPECT_EQ(Find(text, c.section, c.key, piece_size), c.value)
              << "[" << c.section << "] " << c.key << " with line ends "
              << (line_end[0] == '\n'   ? "LF"
                  : line_end[1] == '\n' ? "CR LF"
                                        : "CR")
              << (mark.empty() ? "" : ", the mark first") << ", pieces of " << piece_size;
        }
      }
    }
  }
}

TEST(IniValueSearch, StopsAtAnUnclosedHeaderOrALastLineWithoutItsEnd) {
  const struct {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> value;
  } cases[] = {
      {"a last line without its end is not entered", "[S]\r\nA=1\r\nB=2", "S", "B", std::nullopt},
      {"the lines before it are", "[S]\r\nA=1\r\nB=2", "S", "A", "1"},
      {"nor does it replace an earlier value", "[S]\r\nA=1\r\nA=2", "S", "A", "1"},
      {"a last line with its end is entered", "[S]\r\nA=1\r\nB=2\r\n", "S", "B", "2"},
      {"an unclosed header ends the reading", "[S]\nA=1\n[T\nB=2\n", "S", "B", std::nullopt},
      {"what came before it is kept", "[S]\nA=1\n[T\nB=2\n", "S", "A", "1"},
      {"a header runs to its \"]\", also past line ends", "[T\nB]\nC=3\n", "T\nB", "C", "3"},
      {"the character after \"]\" is passed over", "[S]AB=1\n", "S", "B", "1"},
      {"a comment may end the file", "[S]\nA=1\n; end", "S", "A", "1"},
      {"a header may end the file", "[S]\nA=1\n[T]", "S", "A", "1"},
      {"an empty text", "", "", "", std::nullopt},
      // Names of any length are kept whole: a section name longer than any the script can
      // give is never matched by its first 259 characters.
      {"a long section name", "[" + std::string(300, 's') + "]\nA=1\n", std::string(259, 's'), "A",
       std::nullopt},
      {"a long key name", "[S]\n" + std::string(3000, 'k') + "=1\n", "S", std::string(259, 'k'),
       std::nullopt},
      {"a long value", "[S]\nA=" + std::string(3000, 'v') + "\n", "S", "A", std::string(3000, 'v')},
      // Only where the text begins is the mark of UTF-8 a mark; anywhere else, and a beginning of
      // one, are text.
      {"a mark alone", std::string(kUtf8Mark), "", "", std::nullopt},
      {"the beginning of a mark", "\xEF\xBBK=1\n", "", "\xEF\xBBK", "1"},
      {"a mark after the mark", std::string(kUtf8Mark) + std::string(kUtf8Mark) + "K=1\n", "",
       std::string(kUtf8Mark) + "K", "1"},
      {"a mark on a later line", "[S]\n" + std::string(kUtf8Mark) + "K=1\n", "S", "K",
       std::nullopt},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece_size : kPieceSizes) {
      EXPECT_EQ(Find(c.text, c.section, c.key, piece_size), c.value)
          << c.what << ", pieces of " << piece_size;
    }
  }
}

TEST(IniValueSearch, CutsTheValueToTheCapacity) {
  const struct {
    std::size_t capacity;
    std::string value;
  } cases[] = {{4, "abc"}, {7, "abcdef"}, {8, "abcdef"}, {1, ""}, {0, ""}};
  for (const auto& c : cases) {
    for (const std::size_t piece_size : kPieceSizes) {
      EXPECT_EQ(Find("[S]\nA=abcdef\n", "S", "A", piece_size, c.capacity), c.value)
          << "capacity " << c.capacity << ", pieces of " << piece_size;
    }
  }
}

// text padded with a comment line, so that the next line starts at offset.
void PadTo(std::string& text, std::size_t offset) {
  ASSERT_GE(offset, text.size() + 3);
  text += ';' + std::string(offset - text.size() - 3, '-') + "\r\n";
}

TEST(FindIniValue, ReadsTheFileInPiecesAndNothingWithoutOne) {
  test_support::ScratchFolder folder;
  // Many pieces long: a key line split by a border in its name, a header split by the next, a
  // line end split between CR and LF by the next, and the last key far beyond them.
  constexpr std::size_t kPiece = script::kIniReadPiece;
  std::string text = "[Near]\r\nFirst=1\r\n";
  PadTo(text, kPiece - 3);
  text += "Across=yes\r\n";
  PadTo(text, 2 * kPiece - 2);
  text += "[Far]\r\nOnly=here\r\n";
  PadTo(text, 3 * kPiece - 11);
  text += "Split=crlf\r\n";  // CR the last byte of the third piece, LF the first of the fourth
  PadTo(text, 6 * kPiece + 100);
  text += "[Near]\r\nFirst=\r\nLast=end\r\n";
  ASSERT_TRUE(test_support::WriteFileText(folder / "big.ini", text));
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Near", "Across", "yes"}, {"Far", "Only", "here"}, {"Far", "Split", "crlf"},
      {"Near", "Last", "end"},   {"Near", "First", ""},   {"Near", "Only", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(script::FindIniValue(folder / "big.ini", c.section, c.key, kWhole), c.value)
        << "[" << c.section << "] " << c.key;
  }

  ASSERT_TRUE(test_support::WriteFileText(folder / "product.ini", "[Settings]\nVersion=4.0.2\n"));
  ASSERT_TRUE(test_support::WriteFileText(folder / "empty.ini", ""));
  EXPECT_EQ(script::FindIniValue(folder / "product.ini", "Settings", "Version", kWhole), "4.0.2");
  EXPECT_EQ(script::FindIniValue(folder / "product.ini", "Settings", "Version", 4), "4.0");
  EXPECT_EQ(script::FindIniValue(folder / "empty.ini", "", "", kWhole), std::nullopt);
  EXPECT_EQ(script::FindIniValue(folder / "missing.ini", "Settings", "Version", kWhole),
            std::nullopt);
  EXPECT_EQ(script::FindIniValue(folder.path(), "", "", kWhole), std::nullopt);
}

}  // namespace
