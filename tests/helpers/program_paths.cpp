// Test helper: prints the full path of the program of every running process it may query, one a
// line, so that a test can compare which programs run.
//
//   program_paths.exe

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>

int main() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return 1;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot, &entry); more;
       more = ::Process32Next(snapshot, &entry)) {
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr)
      continue;
    char path[MAX_PATH];
    DWORD size = MAX_PATH;
    if (::QueryFullProcessImageNameA(process, 0, path, &size))
      std::printf("%s\n", path);
    ::CloseHandle(process);
  }
  ::CloseHandle(snapshot);
  return 0;
}
