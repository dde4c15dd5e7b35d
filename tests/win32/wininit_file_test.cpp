// The "[rename]" section of WININIT.INI, written in a scratch folder instead of the Windows
// directory.

#include "platform/win32/wininit_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/filesystem.h"
#include "test_support.h"

namespace {

using test_support::ScratchFolder;
using namespace std::string_literals;

// These two CR LF lines are added as one block. The cases expect them byte for byte at the end of
// the section.
const std::string kLines = "NUL=C:\\APP\\ENGINE.DLL\r\nC:\\APP\\ENGINE.DLL=C:\\APP\\ENGINE.1\r\n";

// The bytes are taken as they are, NUL and CR included, so the expected strings compare exactly.
std::string ReadText(const std::string& path) {
  const auto bytes = test_support::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Every byte but NUL and LF, so that it stays one line, starting with a byte that is no "[".
std::string BinaryLine() {
  std::string line;
  // Counting down from 255 to 1 and skipping LF gives 254 bytes. The line starts with byte 255 and
  // holds CR and "[" inside it.
  for (int byte = 255; byte >= 1; --byte) {
    if (byte != '\n')
      line += static_cast<char>(byte);
  }
  return line;
}

TEST(WininitFile, CreatesTheFileWithTheSection) {
  ScratchFolder folder;
  EXPECT_EQ(platform::AddRenameLinesIn(folder.path(), kLines), status::kOk);
  // Without a file, one is created that holds only the header and the lines.
  EXPECT_EQ(ReadText(folder / platform::kWininitName), "[rename]\r\n" + kLines);
}

TEST(WininitFile, LinesGoAtTheEndOfTheRenameSection) {
  const std::string binary = BinaryLine();
  // Each length counts its CR LF. One line is just under the 520-byte line buffer and one exactly
  // fills it.
  const std::string l519(517, 'a');  // 519 characters with its CR LF
  const std::string l520(518, 'b');  // 520
  const std::string l5000(4998, 'c');
  // The header starts after 600 bytes, beyond what a 520-byte buffer holds of that line.
  const std::string tail_with_rename = std::string(600, 'd') + "[rename]";
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"empty file", "", "[rename]\r\n" + kLines},
      {"before the next section", "[Rename]\r\nA=B\r\n[Other]\r\nX=Y\r\n",
       "[Rename]\r\nA=B\r\n" + kLines + "[Other]\r\nX=Y\r\n"},
      {"only section", "[rename]\r\nA=B\r\n", "[rename]\r\nA=B\r\n" + kLines},
      {"no section, no final line end", "[Other]\r\nX=Y",
       "[Other]\r\nX=Y\r\n[rename]\r\n" + kLines},
      {"no section, last line ends in CR", "[Other]\r\nX=Y\r",
       "[Other]\r\nX=Y\r\n[rename]\r\n" + kLines},
      {"no section, LF line ends", "[Other]\nX=Y\n", "[Other]\nX=Y\n[rename]\r\n" + kLines},
      {"header without final line end", "X=Y\r\n[RENAME]", "X=Y\r\n[RENAME]\r\n" + kLines},
      {"header in a comment", "; see [ReNaMe] below\r\nA=B\r\n[Other]\r\n",
       "; see [ReNaMe] below\r\nA=B\r\n" + kLines + "[Other]\r\n"},
      // The next header, last and without line end, is completed; what follows a header that is
      // not last is copied as it stands.
      {"next header is the last line", "[rename]\r\nA=B\r\n[Other]",
       "[rename]\r\nA=B\r\n" + kLines + "[Other]\r\n"},
      {"rest kept as it stands", "[rename]\r\n[Other]\r\nX=Y",
       "[rename]\r\n" + kLines + "[Other]\r\nX=Y"},
      // A section name further on than the 520-byte line buffer reached still counts.
      {"header far into a long line", tail_with_rename + "\r\nA=B\r\n[Other]\r\n",
       tail_with_rename + "\r\nA=B\r\n" + kLines + "[Other]\r\n"},
      {"long lines in and around the section",
       "[Other]\r\n" + l5000 + "\r\n[rename]\r\n" + l520 + "\r\n" + binary + "\r\n[Next]\r\n" +
           l519,
       "[Other]\r\n" + l5000 + "\r\n[rename]\r\n" + l520 + "\r\n" + binary + "\r\n" + kLines +
           "[Next]\r\n" + l519},
      {"long lines, no final line end", "[rename]\r\n" + l519 + "\r\n" + l5000,
       "[rename]\r\n" + l519 + "\r\n" + l5000 + "\r\n" + kLines},
      {"a long line starting with [ ends the section", "[rename]\r\n[" + l5000 + "\r\n",
       "[rename]\r\n" + kLines + "[" + l5000 + "\r\n"},
      {"NUL bytes are kept", "[x]\r\nA=\0B\r\n[rename]\r\n"s,
       "[x]\r\nA=\0B\r\n[rename]\r\n"s + kLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string ini = folder / platform::kWininitName;
    ASSERT_TRUE(test_support::WriteFileText(ini, c.before));
    // Each case writes its own file in a fresh folder, so no case sees another's result.
    EXPECT_EQ(platform::AddRenameLinesIn(folder.path(), kLines), status::kOk);
    EXPECT_EQ(ReadText(ini), c.after);
    // After a successful addition the scratch file used while writing is gone.
    EXPECT_FALSE(platform::IsFile(folder / platform::kWininitScratchName));
  }
}

TEST(WininitFile, TwoAdditionsKeepTheirOrder) {
  ScratchFolder folder;
  const std::string ini = folder / platform::kWininitName;
  ASSERT_TRUE(test_support::WriteFileText(ini, "[rename]\r\n[Other]\r\n"));
  ASSERT_EQ(platform::AddRenameLinesIn(folder.path(), "NUL=A\r\n"), status::kOk);
  ASSERT_EQ(platform::AddRenameLinesIn(folder.path(), "NUL=B\r\n"), status::kOk);
  // The second block goes after the first and still ends before the next section, so the blocks
  // keep the order of the calls.
  EXPECT_EQ(ReadText(ini), "[rename]\r\nNUL=A\r\nNUL=B\r\n[Other]\r\n");
}

TEST(WininitFile, AFailureLeavesTheFileAsItWas) {
  // A tail of 3000 bytes after the section makes the unchanged contents check cover more than the
  // lines around the header.
  const std::string before = "[rename]\r\nA=B\r\n[Other]\r\n" + std::string(3000, 'x');
  {
    SCOPED_TRACE("the scratch file cannot be created");
    ScratchFolder folder;
    const std::string ini = folder / platform::kWininitName;
    ASSERT_TRUE(test_support::WriteFileText(ini, before));
    // A folder holding the scratch file's name keeps the scratch file from being created as a
    // file. The addition fails with kWriteFailed, and the file is left unchanged.
    ASSERT_EQ(platform::CreateFolder(folder / platform::kWininitScratchName),
              platform::CreateFolderResult::kCreated);
    EXPECT_EQ(platform::AddRenameLinesIn(folder.path(), kLines), status::kWriteFailed);
    EXPECT_EQ(ReadText(ini), before);
  }
  {
    SCOPED_TRACE("the file is held without sharing");
    ScratchFolder folder;
    const std::string ini = folder / platform::kWininitName;
    ASSERT_TRUE(test_support::WriteFileText(ini, before));
    // Share mode 0 makes every other open fail until CloseHandle, so the addition fails while
    // opening.
    const HANDLE held = ::CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform::AddRenameLinesIn(folder.path(), kLines), status::kOpenFailed);
    ::CloseHandle(held);
    EXPECT_EQ(ReadText(ini), before);
  }
}

TEST(WininitFile, AMissingFolderCannotTakeTheFile) {
  ScratchFolder folder;
  // A folder that does not exist gives kOpenFailed.
  EXPECT_EQ(platform::AddRenameLinesIn(folder / "missing", kLines), status::kOpenFailed);
}

// The deletion and the move MoveAtRestart writes for one file, taken out of the section again.
const std::string kDeletion = "NUL=C:\\APP\\ENGINE.DLL\r\n";
// The two lines are written as their own constants so that the cases can place them apart, swap
// them or repeat them.
const std::string kMove = "C:\\APP\\ENGINE.DLL=C:\\APP\\ENGINE.1\r\n";

TEST(WininitFile, TakingOutLeavesEveryOtherByte) {
  const std::string l5000(4998, 'c');
  const std::string binary = BinaryLine();
  // Each case removes the deletion and the move from the section and compares every remaining
  // byte, line ends and NULs included.
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"the only lines", "[rename]\r\n" + kDeletion + kMove, "[rename]\r\n"},
      {"between others",
       "[Other]\nX=Y\n[rename]\r\nA=B\r\n" + kDeletion + kMove + "NUL=C:\\X\r\n[Last]",
       "[Other]\nX=Y\n[rename]\r\nA=B\r\nNUL=C:\\X\r\n[Last]"},
      {"other letter case",
       "[RENAME]\r\nnul=c:\\app\\engine.dll\r\nc:\\app\\engine.dll=c:\\app\\engine.1\r\n",
       "[RENAME]\r\n"},
      {"last line without its line end",
       "[rename]\r\n" + kDeletion + kMove.substr(0, kMove.size() - 2), "[rename]\r\n"},
      {"LF line ends",
       "[rename]\nNUL=C:\\APP\\ENGINE.DLL\nC:\\APP\\ENGINE.DLL=C:\\APP\\ENGINE.1\n[x]\n",
       "[rename]\n[x]\n"},
      // Only a deletion standing just before the move belongs to it.
      {"a deletion elsewhere stays", "[rename]\r\n" + kDeletion + "A=B\r\n" + kMove,
       "[rename]\r\n" + kDeletion + "A=B\r\n"},
      {"the move alone", "[rename]\r\n" + kMove + kDeletion, "[rename]\r\n" + kDeletion},
      {"only the first of two", "[rename]\r\n" + kDeletion + kMove + kDeletion + kMove,
       "[rename]\r\n" + kDeletion + kMove},
      {"long and binary lines kept",
       l5000 + "\r\n[rename]\r\n" + binary + "\r\n" + kDeletion + kMove + "[x]\r\n" + l5000,
       l5000 + "\r\n[rename]\r\n" + binary + "\r\n[x]\r\n" + l5000},
      {"NUL bytes kept", "[x]\r\nA=\0B\r\n[rename]\r\n"s + kDeletion + kMove,
       "[x]\r\nA=\0B\r\n[rename]\r\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string ini = folder / platform::kWininitName;
    ASSERT_TRUE(test_support::WriteFileText(ini, c.before));
    // The deletion and the move are passed separately, and a case shows that the move alone is
    // taken out when no deletion stands just before it.
    EXPECT_EQ(platform::TakeOutRenameLinesIn(folder.path(), kDeletion, kMove), status::kOk);
    EXPECT_EQ(ReadText(ini), c.after);
    EXPECT_FALSE(platform::IsFile(folder / platform::kWininitScratchName));
  }
}

// Lines that are not there, or not in the section, are nothing to take out: the file stays as it
// was, and a missing one is not made.
TEST(WininitFile, TakingOutWhatIsNotThereChangesNothing) {
  // Each of these files is read back unchanged after kValueNotFound. The last case shows that a
  // match must be a whole line, not the end of a longer one.
  const struct {
    const char* name;
    std::string before;
  } cases[] = {
      {"empty file", ""},
      {"no section", kDeletion + kMove},
      {"in another section", "[rename]\r\nA=B\r\n[Other]\r\n" + kDeletion + kMove},
      {"the deletion alone", "[rename]\r\n" + kDeletion},
      {"part of a line", "[rename]\r\nX" + kMove},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string ini = folder / platform::kWininitName;
    ASSERT_TRUE(test_support::WriteFileText(ini, c.before));
    EXPECT_EQ(platform::TakeOutRenameLinesIn(folder.path(), kDeletion, kMove),
              status::kValueNotFound);
    EXPECT_EQ(ReadText(ini), c.before);
  }
  // With no file at all the result is also kValueNotFound, and no file is created.
  ScratchFolder folder;
  EXPECT_EQ(platform::TakeOutRenameLinesIn(folder.path(), kDeletion, kMove),
            status::kValueNotFound);
  EXPECT_FALSE(platform::IsFile(folder / platform::kWininitName));
}

TEST(WininitFile, TakingOutThatFailsLeavesTheFileAsItWas) {
  const std::string before = "[rename]\r\n" + kDeletion + kMove + "[Other]\r\n";
  ScratchFolder folder;
  const std::string ini = folder / platform::kWininitName;
  ASSERT_TRUE(test_support::WriteFileText(ini, before));
  // As in the addition, a folder in the scratch file's place makes the taking out fail with
  // kWriteFailed, and the file is left as it was.
  ASSERT_EQ(platform::CreateFolder(folder / platform::kWininitScratchName),
            platform::CreateFolderResult::kCreated);
  EXPECT_EQ(platform::TakeOutRenameLinesIn(folder.path(), kDeletion, kMove), status::kWriteFailed);
  EXPECT_EQ(ReadText(ini), before);
}

}  // namespace
