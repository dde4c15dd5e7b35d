#include <windows.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/ascii_case.h"
#include "base/path.h"
#include "log/messages.h"
#include "platform/win32/registry_key.h"
#include "script/undo_record.h"
#include "script/values.h"
#include "script/variables.h"
#include "system/handlers.h"
#include "system/interactive_desktop.h"
#include "system/list_items.h"
#include "system/process_list.h"
#include "system/program_launch.h"
#include "system/program_undo.h"

namespace system_commands {
namespace {

using script::ScriptCommand;
using script::ScriptContext;

// The one application window that is asked to close (WM_CLOSE); every other one is sent
// WM_DESTROY.
constexpr std::string_view kCloseMessageClass = "ZentoraWindowClass";
// How long CLOSEORQAPPS waits for a window to go: polls a second apart.
constexpr int kClosePolls = 30;
constexpr DWORD kPollMilliseconds = 1000;
// The product's key below HKEY_LOCAL_MACHINE and its value naming the product's folder, where
// STARTORQAPPS looks for a program after the work directory.
constexpr char kProductKey[] = "SOFTWARE\\Velkor\\DesktopProtection";
constexpr char kInstallFolderValue[] = "szInstallDir";

HWND FindWindowByClass(const std::string& name) {
  return ::FindWindowA(name.c_str(), nullptr);
}

// A top-level window whose class is name, or else whose title is name.
HWND FindApplicationWindow(const std::string& name) {
  const HWND window = FindWindowByClass(name);
  return window != nullptr ? window : ::FindWindowA(nullptr, name.c_str());
}

// Before window is closed: the program that owns it, which a rollback starts again. A program whose
// path the system does not give is closed as a change that cannot be undone. False when the step
// cannot be recorded.
bool RecordClosedProgram(ScriptContext& context, HWND window, const std::string& name) {
  if (context.env.undo == nullptr)
    return true;
  DWORD id = 0;
  ::GetWindowThreadProcessId(window, &id);
  const std::string path = ProgramPathOf(id);
  if (path.empty())
    return script::RecordCannotUndo(context, "CLOSEORQAPPS " + name);
  return script::RecordForRollback(context,
                                   {std::string(script::undo_kind::kClosedProgram), {path}});
}

// Sends the application's window its message and waits, by class name, for the window to go: a
// window found only by its title is normally not waited for. False when its undo step cannot be
// recorded: the window is left open.
bool CloseApplication(ScriptContext& context, const std::string& name) {
  const HWND window = FindApplicationWindow(name);
  if (window == nullptr)
    return true;
  if (!RecordClosedProgram(context, window, name))
    return false;
  ReportItem(context, message::kClosingApplication, name);
  ::SendMessageA(window, base::EqualsIgnoringCase(name, kCloseMessageClass) ? WM_CLOSE : WM_DESTROY,
                 0, 0);
  ::Sleep(kPollMilliseconds);
  for (int poll = 0; poll < kClosePolls; ++poll) {
    const bool gone = FindWindowByClass(name) == nullptr;
    ::Sleep(kPollMilliseconds);
    if (gone)
      return true;
  }
  return true;
}

// CLOSEORQAPPS class-or-title, ...: closes each application on the interactive desktop. Succeeds
// unless an undo step cannot be recorded.
Status CloseOrqApps(ScriptContext& context, const ScriptCommand& command) {
  ListItems items(command.argument);
  std::optional<std::string_view> item = items.Next();
  if (!item)
    return status::kOk;
  const InteractiveDesktop desktop;
  for (; item; item = items.Next()) {
    if (!CloseApplication(context, std::string(*item)))
      return script::FailCommand(context, status::kUndoJournalFailed);
  }
  return status::kOk;
}

// The product's own folder, "szInstallDir" of its key; empty when the product does not say.
std::string ProductFolder() {
  const platform::RegistryKey key =
      platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductKey, KEY_QUERY_VALUE);
  std::array<BYTE, MAX_PATH> folder{};
  DWORD type = REG_NONE;
  DWORD size = folder.size();
  if (!key.IsOpen() || key.Query(kInstallFolderValue, type, folder.data(), size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return {};
  }
  const char* text = reinterpret_cast<const char*>(folder.data());
  return std::string(text, strnlen(text, size));
}

// Starts the program an item names with its window hidden, in the work directory when one is
// set, and does not wait for it. A program named without a full path is taken from the work
// directory, or else from the product's folder; a program found in neither is not started.
void StartApplication(ScriptContext& context, const std::string& item) {
  const std::string folders[] = {context.work_directory, ProductFolder()};
  const std::optional<ProgramLaunch> launch = FindProgramToStart(item, folders);
  // The progress names the full path started, or the item as written when there is no program.
  ReportItem(context, message::kStartingApplication, launch ? launch->command_line : item);
  if (!launch) {
    context.env.reporter.LogMessage(message::kProgramNotFound, item);
    return;
  }
  StartProgram(*launch, context.work_directory);
}

// STARTORQAPPS command-line, ...: starts each program. Always succeeds.
Status StartOrqApps(ScriptContext& context, const ScriptCommand& command) {
  ListItems items(command.argument);
  for (std::optional<std::string_view> item = items.Next(); item; item = items.Next())
    StartApplication(context, std::string(*item));
  return status::kOk;
}

// ISAPPRUNNING var=class-or-title: "1" when a top-level window has that class, or else that
// title; "0" otherwise.
Status IsAppRunning(ScriptContext& context, const ScriptCommand& command) {
  std::string name;
  std::string subject;
  const Status split = script::SplitAssignment(command.argument, name, script::kValueCapacity,
                                               subject, script::kValueCapacity);
  if (split != status::kOk)
    return script::FailCommand(context, split);
  const bool running = FindApplicationWindow(subject) != nullptr;
  return script::FinishCommand(context, script::SetTruthVariable(context, name, running));
}

constexpr std::array<script::HandlerEntry, 3> kHandlers = {{
    {script::opcode::kCloseOrqApps, CloseOrqApps},
    {script::opcode::kStartOrqApps, StartOrqApps},
    {script::opcode::kIsAppRunning, IsAppRunning},
}};

}  // namespace

script::HandlerList ApplicationCommandHandlers() {
  return kHandlers;
}

script::UndoResult StartClosedProgram(const std::string& path) {
  if (IsProgramRunning(path))
    return script::UndoResult::kNothingToUndo;
  std::string folder, name;
  base::SplitDirectoryAndName(path, folder, name);
  return StartProgram({path, '"' + path + '"'}, folder) ? script::UndoResult::kUndone
                                                        : script::UndoResult::kFailed;
}

}  // namespace system_commands
