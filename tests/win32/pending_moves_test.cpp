// Taking back a move queued for the next restart: only that move and the deletion queued with it
// leave the system's list; every other entry, before or after them, stays.

#include "platform/win32/pending_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "pending_renames.h"
#include "platform/win32/file_moves.h"
#include "test_support.h"

namespace {

using platform::SystemFamily;
using test_support::PendingRenames;
using test_support::ScratchFolder;
using test_support::SystemForm;
using Pairs = PendingRenames::Pairs;

// The deletion is queued first and the second move last, so entries stand on both sides of the
// move that is taken back.
TEST(PendingMoves, CancelTakesOutOneMoveWithItsDeletionAndNothingElse) {
  ScratchFolder folder;
  // Ours gives the queued pairs that belong to this test's folder, with "" as the target of a
  // deletion.
  PendingRenames pending(folder.path());
  const std::string first_from = folder / "engine.1";
  const std::string first_to = folder / "engine.dll";
  const std::string second_from = folder / "scan.1";
  const std::string second_to = folder / "scan.cfg";
  const std::string deleted = folder / "old.log";
  // Every name exists on disk before anything is queued for it.
  for (const std::string& path : {first_from, first_to, second_from, second_to, deleted})
    ASSERT_TRUE(test_support::WriteFileText(path, "x"));
  ASSERT_EQ(platform::DeleteAtRestart(deleted, SystemFamily::kNt), status::kOk);
  // The expected list shows that MoveAtRestart also queues a deletion of the target just before
  // the move.
  ASSERT_EQ(platform::MoveAtRestart(first_from, first_to, SystemFamily::kNt), status::kOk);
  ASSERT_EQ(platform::MoveAtRestart(second_from, second_to, SystemFamily::kNt), status::kOk);

  // Names compare whatever their letter case.
  std::string upper_from = first_from;
  // The source is upper-cased to show that the cancel matches names whatever their letter case.
  for (char& c : upper_from)
    c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(platform::CancelMoveAtRestart(upper_from, first_to));
  EXPECT_EQ(pending.Ours(), (Pairs{{SystemForm(deleted), ""},
                                   {SystemForm(second_to), ""},
                                   {SystemForm(second_from), SystemForm(second_to)}}));
  // Once taken out, the same pair is no longer found, so the cancel reports false.
  EXPECT_FALSE(platform::CancelMoveAtRestart(first_from, first_to)) << "taken out already";
  // A pair matches only as source and target in the order queued.
  EXPECT_FALSE(platform::CancelMoveAtRestart(second_to, second_from)) << "not that way round";

  // Cancelling the second move leaves only the deletion, which was never part of a move.
  EXPECT_TRUE(platform::CancelMoveAtRestart(second_from, second_to));
  EXPECT_EQ(pending.Ours(), (Pairs{{SystemForm(deleted), ""}}));
}

}  // namespace
