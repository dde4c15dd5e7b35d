// The journal from which a run that fails is undone: its lines, the files it keeps, and what a
// run that was killed leaves of it.

#include "script/undo_journal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "test_support.h"

namespace {

using script::UndoStep;
namespace undo_kind = script::undo_kind;

std::string Kind(std::string_view kind) {
  return std::string(kind);
}

std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test_support::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(UndoLine, EveryFieldComesBackAsItWas) {
  const UndoStep steps[] = {
      {"regvalue", {"HKLM\\SOFTWARE\\Product", "Name", "1", "41004200"}},
      {"regvalue", {"HKLM\\A", "", "3", ""}},  // the default value, no data
      {"file", {"C:\\a\tb.txt", "line\r\nbreak", "back\\slash\\t"}},
      {"service", {}},
  };
  for (const UndoStep& step : steps) {
    const std::string line = script::UndoLine(step);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_EQ(script::ParseUndoLine(line), step) << line;
  }
}

TEST(UndoLine, ALineThatIsNoStepIsRefused) {
  for (const char* line : {"", "\tno kind", "file\tends in \\", "file\tunknown \\q escape"})
    EXPECT_EQ(script::ParseUndoLine(line), std::nullopt) << line;
}

class UndoJournalTest : public ::testing::Test {
 protected:
  test_support::ScratchFolder scratch_;
  std::string folder_ = scratch_ / "ORQROLL";
  std::string product_file_ = scratch_ / "engine.dll";
  std::string new_file_ = scratch_ / "new.txt";
};

TEST_F(UndoJournalTest, KeepsEachFileOnceAsItWasBeforeTheFirstChange) {
  ASSERT_TRUE(test_support::WriteFileText(product_file_, "version 1"));
  ASSERT_TRUE(platform::SetFileTimes(product_file_, 1'000'000'000));
  script::UndoJournal journal(folder_);
  ASSERT_TRUE(journal.KeepFile(product_file_));
  ASSERT_TRUE(journal.KeepFile(new_file_));
  ASSERT_TRUE(test_support::WriteFileText(product_file_, "version 2"));
  // Kept already, in any spelling: the journal still goes back to version 1.
  std::string other_spelling = product_file_;
  other_spelling.back() = 'L';
  ASSERT_TRUE(journal.KeepFile(other_spelling));
  ASSERT_TRUE(journal.Record({Kind(undo_kind::kStoppedService), {"ZENTORA"}}));
  journal.Close();  // as the rollback does before it reads the journal

  const std::vector<UndoStep> steps = script::ReadUndoJournal(folder_);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, undo_kind::kFile);
  ASSERT_EQ(steps[0].fields.size(), 2u);
  EXPECT_EQ(steps[0].fields[0], product_file_);
  EXPECT_EQ(ReadText(steps[0].fields[1]), "version 1");
  EXPECT_EQ(platform::FileModificationTime(steps[0].fields[1]), 1'000'000'000);
  EXPECT_EQ(steps[1], (UndoStep{Kind(undo_kind::kNoFile), {new_file_}}));
  EXPECT_EQ(steps[2], (UndoStep{Kind(undo_kind::kStoppedService), {"ZENTORA"}}));

  journal.Discard();
  EXPECT_FALSE(platform::IsFolder(folder_)) << "the journal and its copies go";
  EXPECT_TRUE(script::ReadUndoJournal(folder_).empty());
}

TEST_F(UndoJournalTest, FoldersToBeMadeAreRecordedOutermostFirst) {
  script::UndoJournal journal(folder_);
  ASSERT_TRUE(journal.KeepFolders(scratch_ / "a\\b\\c\\"));
  ASSERT_TRUE(journal.KeepFolders(scratch_.path()));  // there already: nothing to record
  journal.Close();
  const std::string a = scratch_ / "a";
  EXPECT_EQ(script::ReadUndoJournal(folder_),
            (std::vector<UndoStep>{{Kind(undo_kind::kNoFolder), {a}},
                                   {Kind(undo_kind::kNoFolder), {a + "\\b"}},
                                   {Kind(undo_kind::kNoFolder), {a + "\\b\\c"}}}));
}

// A run killed while it wrote a step never made the change that step undoes: the cut line is not
// taken, and the steps before it are.
TEST_F(UndoJournalTest, ACutLastLineIsLeftOut) {
  {
    script::UndoJournal journal(folder_);
    ASSERT_TRUE(journal.Record({Kind(undo_kind::kNoFile), {new_file_}}));
  }
  const std::string path = script::UndoJournalPath(folder_);
  std::string text = ReadText(path);
  ASSERT_TRUE(test_support::WriteFileText(path, text + "regvalue\tHKLM\\SOFTWARE\\Prod"));
  EXPECT_EQ(script::ReadUndoJournal(folder_),
            (std::vector<UndoStep>{{Kind(undo_kind::kNoFile), {new_file_}}}));
}

TEST_F(UndoJournalTest, WithoutAFolderNothingIsRecorded) {
  script::UndoJournal journal("");
  EXPECT_FALSE(journal.Record({Kind(undo_kind::kNoFile), {new_file_}}));
  EXPECT_FALSE(journal.KeepFile(new_file_));
  EXPECT_EQ(script::UndoJournalPath(""), "");
}

}  // namespace
