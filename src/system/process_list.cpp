#include "system/process_list.h"

#include <tlhelp32.h>
#include <winternl.h>

#include "base/ascii_case.h"
#include "base/path.h"
#include "platform/win32/library_loading.h"
#include "platform/win32/unique_handle.h"

namespace system_commands {
namespace {

constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000004);

// The system's process records, one after another, each saying where the next one starts; empty
// when they cannot be read. Taken in one call to the system: a snapshot of the same list (the
// documented way) is read back one process at a time, and under Wine each of those is a round
// trip to the server, which made the list grow with the machine.
std::vector<ULONGLONG> ProcessRecords() {
  using QueryCall = decltype(&::NtQuerySystemInformation);
  const auto query = platform::FindFunction<QueryCall>(::GetModuleHandleA("ntdll.dll"),
                                                       "NtQuerySystemInformation");
  if (query == nullptr)
    return {};
  // The list may grow between a call that gives its size and the next one, so the buffer grows
  // until one call fits. Its elements keep the records aligned as the system writes them.
  std::vector<ULONGLONG> records(8192);
  for (;;) {
    const ULONG capacity = static_cast<ULONG>(records.size() * sizeof(ULONGLONG));
    ULONG needed = 0;
    const NTSTATUS result = query(SystemProcessInformation, records.data(), capacity, &needed);
    if (NT_SUCCESS(result))
      return records;
    if (result != kBufferTooSmall)
      return {};
    records.resize(2 * (needed > capacity ? needed : capacity) / sizeof(ULONGLONG));
  }
}

// The ANSI form of a name the system gives in UTF-16.
std::string Narrow(const UNICODE_STRING& name) {
  const int units = name.Length / sizeof(WCHAR);
  if (units == 0)
    return {};
  const int length =
      ::WideCharToMultiByte(CP_ACP, 0, name.Buffer, units, nullptr, 0, nullptr, nullptr);
  std::string narrow(length, '\0');
  ::WideCharToMultiByte(CP_ACP, 0, name.Buffer, units, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// Each process of a snapshot of the system's (the 9x family's way; there each entry names its
// program by its full path), given to visit until it answers true; none where there are no
// snapshots.
template <typename Visit>
void VisitSnapshotProcesses(Visit visit) {
  const auto snapshot =
      platform::KernelFunction<decltype(&::CreateToolhelp32Snapshot)>("CreateToolhelp32Snapshot");
  const auto first = platform::KernelFunction<decltype(&::Process32First)>("Process32First");
  const auto next = platform::KernelFunction<decltype(&::Process32Next)>("Process32Next");
  if (snapshot == nullptr || first == nullptr || next == nullptr)
    return;
  const platform::KernelHandle processes(snapshot(TH32CS_SNAPPROCESS, 0));
  if (!processes.IsOpen())
    return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = first(processes.Get(), &entry); more; more = next(processes.Get(), &entry)) {
    if (visit(entry))
      return;
  }
}

std::vector<RunningProcess> SnapshotProcesses() {
  std::vector<RunningProcess> processes;
  VisitSnapshotProcesses([&](const PROCESSENTRY32& entry) {
    processes.push_back({entry.th32ProcessID, base::FileNameOf(entry.szExeFile)});
    return false;
  });
  return processes;
}

}  // namespace

std::vector<RunningProcess> RunningProcesses() {
  const std::vector<ULONGLONG> records = ProcessRecords();
  if (records.empty())
    return SnapshotProcesses();
  std::vector<RunningProcess> processes;
  const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
  for (ULONG offset = 0;;) {
    const auto& record = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(bytes + offset);
    processes.push_back({static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(record.UniqueProcessId)),
                         Narrow(record.ImageName)});
    if (record.NextEntryOffset == 0)
      return processes;
    offset += record.NextEntryOffset;
  }
}

std::string ProgramPathOf(DWORD id) {
  char path[MAX_PATH];
  DWORD size = MAX_PATH;
  // Since Windows Vista the system names the program of any process it lets be queried; the NT
  // family before it through the process status library; the 9x family in its snapshot.
  if (const auto query = platform::KernelFunction<decltype(&::QueryFullProcessImageNameA)>(
          "QueryFullProcessImageNameA")) {
    const platform::KernelHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    return process.IsOpen() && query(process.Get(), 0, path, &size) ? std::string(path, size)
                                                                    : std::string();
  }
  const platform::SystemLibrary status_library("psapi.dll");
  using ModuleFileName = DWORD(WINAPI*)(HANDLE, HMODULE, char*, DWORD);
  if (const auto module_file = status_library.Find<ModuleFileName>("GetModuleFileNameExA")) {
    const platform::KernelHandle process(
        ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    const DWORD length = process.IsOpen() ? module_file(process.Get(), nullptr, path, MAX_PATH) : 0;
    return std::string(path, length);
  }
  std::string found;
  VisitSnapshotProcesses([&](const PROCESSENTRY32& entry) {
    if (entry.th32ProcessID != id)
      return false;
    if (base::IsAbsolutePath(entry.szExeFile))
      found = entry.szExeFile;
    return true;
  });
  return found;
}

bool IsProgramRunning(const std::string& path) {
  const std::string name = base::FileNameOf(path);
  for (const RunningProcess& process : RunningProcesses()) {
    if (base::EqualsIgnoringCase(process.program, name) &&
        base::EqualsIgnoringCase(ProgramPathOf(process.id), path)) {
      return true;
    }
  }
  return false;
}

}  // namespace system_commands
