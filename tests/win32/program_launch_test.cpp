// The programs STARTORQAPPS starts: found by their full path, a name without one in the work
// directory and then in the product's folder, never by the system's search (which would look in
// the current folder, the program's own and the system's); a program path with blanks is never
// cut short.

#include "system/program_launch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "script_in_folder.h"
#include "test_support.h"

namespace {

using system_commands::FindProgramToStart;
using system_commands::ProgramLaunch;
using test_support::ScratchFolder;

TEST(FindProgramToStart, FindsTheProgramByItsFullPathOrInTheFoldersInTurn) {
  ScratchFolder root;
  const std::string work = root / "work";
  const std::string product = root / "Product Folder";
  const std::string current = root / "current";
  const std::string tools = root / "My Tools";
  const std::string versions = root / "V x";
  for (const std::string& folder :
       {work, product, product + "\\sub", current, tools, versions, versions + "\\app.exe.old"}) {
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << folder;
  }
  for (const std::string& file :
       {work + "\\both.exe", product + "\\both.exe", product + "\\only.exe",
        product + "\\sub\\nested.exe", current + "\\current.exe", tools + "\\tool.exe",
        root / "My.exe", versions + "\\app.exe.old\\run.exe"}) {
    ASSERT_TRUE(test_support::WriteFileText(file, "x")) << file;
  }
  const test_support::CurrentFolder inside(current);
  const std::string folders[] = {work, product};

  const struct {
    std::string item;
    std::optional<std::string> program;  // none: nothing is started
    std::string arguments;               // after the quoted program in the command line
  } cases[] = {
      // The work directory first, then the product's folder.
      {"both.exe /s", work + "\\both.exe", " /s"},
      {"only.exe", product + "\\only.exe", ""},
      {"\"only.exe\" /q", product + "\\only.exe", " /q"},
      {"only /x", product + "\\only.exe", " /x"},
      {"sub\\nested.exe -a", product + "\\sub\\nested.exe", " -a"},
      // Neither the current folder nor the system's search is asked.
      {"current.exe", std::nullopt, ""},
      {"notepad.exe /p", std::nullopt, ""},
      {"\\only.exe", std::nullopt, ""},
      {"C:only.exe", std::nullopt, ""},
      // A full path as it stands, up to its first word ending in ".exe", quoted or not.
      {tools + "\\tool.exe /x y", tools + "\\tool.exe", " /x y"},
      {"\"" + tools + "\\tool.exe\"", tools + "\\tool.exe", ""},
      {versions + "\\app.exe.old\\run.exe -x", versions + "\\app.exe.old\\run.exe", " -x"},
      // Without ".exe", the longest part that names a program; not the shorter "My".
      {tools + "\\tool /x y", tools + "\\tool.exe", " /x y"},
      {root / "No Such Folder\\tool /x", std::nullopt, ""},
      {root / "My Tools\\missing.exe /x", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const std::optional<ProgramLaunch> launch = FindProgramToStart(c.item, folders);
    ASSERT_EQ(launch.has_value(), c.program.has_value());
    if (launch) {
      EXPECT_EQ(launch->program, *c.program);
      EXPECT_EQ(launch->command_line, "\"" + *c.program + "\"" + c.arguments);
    }
  }
}

}  // namespace
