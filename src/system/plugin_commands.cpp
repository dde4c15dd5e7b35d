#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"
#include "log/messages.h"
#include "platform/com.h"
#include "platform/guarded_call.h"
#include "platform/win32/library_loading.h"
#include "platform/win32/registry_key.h"
#include "script/undo_record.h"
#include "script/values.h"
#include "system/handlers.h"
#include "system/plugin_undo.h"

namespace system_commands {
namespace {

using script::ScriptCommand;
using script::ScriptContext;

// Where the management agent may be installed, each a key under HKEY_LOCAL_MACHINE whose value
// "Installed Path" names the folder of its plug-in library. Every one is tried, in this order.
constexpr std::array<const char*, 3> kAgentKeys = {
    "SOFTWARE\\Torvane Partners\\Stewardry\\Agent",
    "SOFTWARE\\Torvane Partners\\QNT\\Shared Components\\Framework",
    "SOFTWARE\\Velkor\\Stewardry\\Agent"};
constexpr char kAgentLibrary[] = "plxcore32.dll";
// The agent's folder is read into a buffer of this many bytes.
constexpr DWORD kInstalledPathCapacity = 1024;
// The plug-in's identifier reaches the agent as UTF-16 of at most this many characters, zero
// included.
constexpr int kWideCapacity = 260;
// How long one call of the agent may take before the run stops waiting for it. The agent answers
// within moments; a call that takes a minute is taken for one that never returns.
constexpr unsigned long kPluginCallLimitMs = 60 * 1000;

// The agent library's entry points: standard calls (WINAPI), undecorated names, one argument, the
// plug-in's identifier as a zero-terminated UTF-16 text. Their result means nothing here.
using PluginCall = BOOL(WINAPI*)(const wchar_t* plugin);
constexpr char kLoadExport[] = "LoadPluginDLL";
constexpr char kUnloadExport[] = "UnloadPluginDLL";

// The full path of the agent library at one location; none when the key or its value is missing.
std::optional<std::string> AgentLibraryPath(const char* key_path) {
  const platform::RegistryKey key =
      platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, key_path, KEY_QUERY_VALUE);
  if (!key.IsOpen())
    return std::nullopt;
  char folder[kInstalledPathCapacity];
  DWORD type = REG_NONE;
  DWORD size = sizeof folder - 1;
  if (key.Query("Installed Path", type, reinterpret_cast<BYTE*>(folder), size) != ERROR_SUCCESS)
    return std::nullopt;
  folder[size] = '\0';
  std::string path = folder;
  if (!base::EndsWithSeparator(path))
    path += '\\';
  return path + kAgentLibrary;
}

// Calls the entry point export of the agent's library at path for the plug-in (wide, and plugin
// as the script names it) on a guarded thread, which loads the library, makes the call and frees
// the library: a call that never returns keeps its library loaded, and its own copy of the
// identifier, for as long as it runs. status::kOk, also when the library or the entry point is
// missing; kFault when the call faulted and kPluginCallOverran when it did not return within
// kPluginCallLimitMs, each logged with the call; kNoMemory when no thread could be made for it.
Status CallAgent(Reporter& reporter, const std::string& path, const char* export_name,
                 const std::wstring& wide, const std::string& plugin) {
  const platform::CallEnd end = platform::RunGuarded(
      [path, export_name, wide] {
        const platform::ComScope com;  // as the script's own thread has it
        const platform::ModuleHandle library = platform::LoadLibraryAt(path);
        if (const auto call = platform::FindFunction<PluginCall>(library.Get(), export_name))
          call(wide.c_str());
      },
      kPluginCallLimitMs);
  if (end == platform::CallEnd::kReturned)
    return status::kOk;
  if (end == platform::CallEnd::kNotRun)
    return status::kNoMemory;
  const bool faulted = end == platform::CallEnd::kFaulted;
  reporter.LogMessage(faulted ? message::kPluginCallFaulted : message::kPluginCallOverran,
                      std::string(export_name) + "(" + plugin + ") in " + path);
  return faulted ? status::kFault : status::kPluginCallOverran;
}

// Hands the plug-in to the agent at every location that has its library, through the entry point
// export; a location without key, value, library or entry point is skipped. A call that faults or
// does not return in time gives its status (CallAgent), and no location after it is called.
// called learns whether any location was.
Status CallAgents(Reporter& reporter, const std::string& plugin, const char* export_name,
                  bool& called) {
  called = false;
  wchar_t converted[kWideCapacity];
  const int length = ::MultiByteToWideChar(CP_ACP, 0, plugin.c_str(), -1, converted, kWideCapacity);
  if (length == 0)
    return status::kOk;
  const std::wstring wide(converted, static_cast<std::size_t>(length - 1));
  for (const char* key_path : kAgentKeys) {
    const std::optional<std::string> path = AgentLibraryPath(key_path);
    if (!path)
      continue;
    called = true;
    if (const Status result = CallAgent(reporter, *path, export_name, wide, plugin);
        result != status::kOk) {
      return result;
    }
  }
  return status::kOk;
}

// Records the step that undoes the call (kind), then calls the agents with the command's plug-in.
Status CallAgentsUndoably(ScriptContext& context, const ScriptCommand& command,
                          const char* export_name, std::string_view kind) {
  std::string plugin = command.argument;
  script::TrimBlanks(plugin);
  if (!script::RecordForRollback(context, {std::string(kind), {plugin}}))
    return script::FailCommand(context, status::kUndoJournalFailed);
  bool called = false;
  const Status result = CallAgents(context.env.reporter, plugin, export_name, called);
  return result == status::kOk ? status::kOk : script::FailCommand(context, result);
}

// LOADPLUGIN identifier.
Status LoadPlugin(ScriptContext& context, const ScriptCommand& command) {
  return CallAgentsUndoably(context, command, kLoadExport, script::undo_kind::kLoadedPlugin);
}

// UNLOADPLUGIN identifier.
Status UnloadPlugin(ScriptContext& context, const ScriptCommand& command) {
  return CallAgentsUndoably(context, command, kUnloadExport, script::undo_kind::kUnloadedPlugin);
}

constexpr std::array<script::HandlerEntry, 2> kHandlers = {{
    {script::opcode::kLoadPlugin, LoadPlugin},
    {script::opcode::kUnloadPlugin, UnloadPlugin},
}};

}  // namespace

script::HandlerList PluginCommandHandlers() {
  return kHandlers;
}

script::UndoResult UndoPluginStep(const script::UndoStep& step, Reporter& reporter) {
  if (step.fields.empty())
    return script::UndoResult::kFailed;
  const char* export_name =
      step.kind == script::undo_kind::kLoadedPlugin ? kUnloadExport : kLoadExport;
  bool called = false;
  if (CallAgents(reporter, step.fields[0], export_name, called) != status::kOk)
    return script::UndoResult::kFailed;
  return called ? script::UndoResult::kUndone : script::UndoResult::kNothingToUndo;
}

}  // namespace system_commands
