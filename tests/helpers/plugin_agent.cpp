// Test helper, built as plxcore32.dll: stands in for the management agent's plug-in library. Its
// two entry points take the plug-in's identifier as a zero-terminated UTF-16 text and are standard
// calls exported under their plain names:
//
//   BOOL WINAPI LoadPluginDLL(const wchar_t* plugin);
//   BOOL WINAPI UnloadPluginDLL(const wchar_t* plugin);
//
// Each call appends a line to plxcore32.dll.calls beside the library, in UTF-16 (little-endian,
// no byte-order mark): the entry point's name, a TAB, the identifier and a LF. It also writes the
// error mode of the process it runs in (GetErrorMode, in decimal) into plxcore32.dll.error-mode.
// Then it returns, unless the identifier asks for a misbehaving plug-in:
//
//   fault            the call writes through a null pointer (an access violation)
//   never return     the call waits for ever
//   take all memory  the call takes every block of the C library's heap it can have, and every
//                    piece of address space of 4 MB or more, so that the heap (which grows in
//                    steps of 4 MB) cannot grow, and returns; the library stays loaded (FreeLibrary
//                    does not unload it), so that its own run-time library gives nothing back
//                    either. Smaller pieces of address space are left to Wine, which needs some to
//                    end a thread.

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

HINSTANCE g_instance = nullptr;
// The blocks of the heap taken by "take all memory", each holding the address of the one before:
// kept where the compiler sees them used, so that it does not leave out the allocations.
void* volatile g_taken = nullptr;

// Writes text (bytes) to the file named by the library's own path and suffix, appending or not.
BOOL WriteBeside(const wchar_t* suffix, const void* text, DWORD size, bool append) {
  wchar_t path[MAX_PATH + 16];
  const DWORD length = ::GetModuleFileNameW(g_instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return FALSE;
  std::wcscpy(path + length, suffix);
  const HANDLE file =
      ::CreateFileW(path, append ? FILE_APPEND_DATA : GENERIC_WRITE, 0, nullptr,
                    append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return FALSE;
  DWORD written = 0;
  const BOOL wrote = ::WriteFile(file, text, size, &written, nullptr);
  ::CloseHandle(file);
  return wrote;
}

BOOL Record(const wchar_t* entry_point, const wchar_t* plugin) {
  char mode[16];
  const int mode_length = ::wsprintfA(mode, "%u", ::GetErrorMode());
  WriteBeside(L".error-mode", mode, static_cast<DWORD>(mode_length), false);
  const std::wstring line = std::wstring(entry_point) + L"\t" + plugin + L"\n";
  return WriteBeside(L".calls", line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)),
                     true);
}

// Leaves the C library's heap without memory and without room to grow.
void TakeAllMemory() {
  HMODULE pinned = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<const wchar_t*>(&g_instance), &pinned);
  for (SIZE_T size = SIZE_T{1} << 30; size >= SIZE_T{4} << 20; size /= 2) {
    while (::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
    }
  }
  for (std::size_t size = std::size_t{1} << 20; size >= sizeof(void*); size /= 2) {
    while (void* const block = std::malloc(size)) {
      *static_cast<void**>(block) = g_taken;
      g_taken = block;
    }
  }
}

BOOL Call(const wchar_t* entry_point, const wchar_t* plugin) {
  const BOOL recorded = Record(entry_point, plugin);
  if (std::wcscmp(plugin, L"fault") == 0) {
    volatile int* const nowhere = nullptr;
    *nowhere = 1;
  } else if (std::wcscmp(plugin, L"never return") == 0) {
    ::Sleep(INFINITE);
  } else if (std::wcscmp(plugin, L"take all memory") == 0) {
    TakeAllMemory();
  }
  return recorded;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    g_instance = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI LoadPluginDLL(const wchar_t* plugin) {
  return Call(L"LoadPluginDLL", plugin);
}

extern "C" __declspec(dllexport) BOOL WINAPI UnloadPluginDLL(const wchar_t* plugin) {
  return Call(L"UnloadPluginDLL", plugin);
}
