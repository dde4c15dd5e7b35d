// ISTRAYMONRUNNING and CLOSETRAYMON against a real tray monitor stand-in
// (tests/helpers/tray_monitor.cpp), which holds the close event while it runs.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "command_test.h"
#include "script/command_table.h"
#include "script/undo_journal.h"
#include "system/program_undo.h"
#include "test_process.h"

namespace {

namespace opcode = script::opcode;
using test_support::HelperPath;
using test_support::Quoted;
using test_support::TestProcess;
using test_support::WaitUntil;

bool CloseEventExists() {
  for (const char* name : {"Global\\TRAYMON_CLOSE_EVENT", "TRAYMON_CLOSE_EVENT"}) {
    if (const HANDLE event = ::OpenEventA(SYNCHRONIZE, FALSE, name)) {
      ::CloseHandle(event);
      return true;
    }
  }
  return false;
}

using TrayMonitorCommands = test_support::CommandTest;

TEST_F(TrayMonitorCommands, CloseTrayMonEndsTheRunningMonitor) {
  ASSERT_FALSE(CloseEventExists());
  EXPECT_EQ(Run(opcode::kIsTrayMonRunning, " running "), status::kOk);
  EXPECT_EQ(Variable("running"), "0");

  const TestProcess monitor(Quoted(HelperPath("tray_monitor.exe")));
  ASSERT_TRUE(WaitUntil(CloseEventExists));
  EXPECT_EQ(Run(opcode::kIsTrayMonRunning, "running"), status::kOk);
  EXPECT_EQ(Variable("running"), "1");

  EXPECT_EQ(Run(opcode::kCloseTrayMon, ""), status::kOk);
  EXPECT_FALSE(Stopped());
  EXPECT_EQ(monitor.ExitCode(), std::optional<DWORD>(0));
  EXPECT_EQ(Run(opcode::kIsTrayMonRunning, "running"), status::kOk);
  EXPECT_EQ(Variable("running"), "0");
}

// Without a monitor the event is made, set and closed again: nothing is left to find.
TEST_F(TrayMonitorCommands, CloseTrayMonWithoutAMonitorLeavesNoEvent) {
  EXPECT_EQ(Run(opcode::kCloseTrayMon, ""), status::kOk);
  EXPECT_FALSE(CloseEventExists());
}

// In a run that may be rolled back, closing the monitor is recorded first, and then its program,
// learned as the one that ended, which the undo starts again; once it runs, the close has nothing
// more to undo, and a monitor that does not run is a close that failed to be undone.
TEST_F(TrayMonitorCommands, UnderAJournalTheMonitorIsStartedAgain) {
  const std::string program = HelperPath("tray_monitor.exe");
  const TestProcess monitor(Quoted(program));
  ASSERT_TRUE(WaitUntil(CloseEventExists));
  test_support::ScratchFolder folder;
  script::UndoJournal journal(folder / "ORQROLL");
  context.env.undo = &journal;
  EXPECT_EQ(Run(opcode::kCloseTrayMon, ""), status::kOk);
  context.env.undo = nullptr;
  EXPECT_EQ(monitor.ExitCode(), std::optional<DWORD>(0));
  journal.Close();
  const std::vector<script::UndoStep> steps = script::ReadUndoJournal(journal.folder());
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps[0], (script::UndoStep{"traymon", {}}));
  const auto program_step = std::find_if(steps.begin(), steps.end(), [&](const auto& step) {
    return step.kind == "program" && step.fields.size() == 1 &&
           base::EqualsIgnoringCase(step.fields[0], program);
  });
  ASSERT_NE(program_step, steps.end());

  EXPECT_EQ(system_commands::CheckTrayMonitorBack(), script::UndoResult::kFailed);
  EXPECT_EQ(system_commands::StartClosedProgram(program_step->fields[0]),
            script::UndoResult::kUndone);
  EXPECT_TRUE(WaitUntil(CloseEventExists));
  EXPECT_EQ(system_commands::StartClosedProgram(program_step->fields[0]),
            script::UndoResult::kNothingToUndo);
  EXPECT_EQ(system_commands::CheckTrayMonitorBack(), script::UndoResult::kNothingToUndo);
  EXPECT_EQ(Run(opcode::kCloseTrayMon, ""), status::kOk);
  EXPECT_TRUE(WaitUntil([] { return !CloseEventExists(); }));
}

}  // namespace
