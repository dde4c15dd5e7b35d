#include "platform/win32/pending_moves.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "platform/win32/registry_key.h"

namespace platform {
namespace {

constexpr wchar_t kSessionManagerKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingMovesValue[] = L"PendingFileRenameOperations";

// The first call only measures and the second fills, both in the ANSI code page the A calls use;
// an empty text, or one the call cannot convert, gives length 0 and so an empty string.
std::wstring Wide(const std::string& text) {
  const int length =
      ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// An entry names its file as "\??\path", a target that may be replaced with "!" before that.
std::wstring_view PathOf(std::wstring_view entry) {
  if (entry.starts_with(L"!"))
    entry.remove_prefix(1);
  if (entry.starts_with(L"\\??\\"))
    entry.remove_prefix(4);
  return entry;
}

bool Names(std::wstring_view entry, const std::wstring& path) {
  const std::wstring_view named = PathOf(entry);
  return !named.empty() && ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, named.data(),
                                            static_cast<int>(named.size()), path.data(),
                                            static_cast<int>(path.size())) == CSTR_EQUAL;
}

// The list's entries, each from and to in turn (to empty for a deletion).
std::vector<std::wstring> ReadEntries(const RegistryKey& key) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  std::vector<std::wstring> entries;
  if (::RegQueryValueExW(key.Handle(), kPendingMovesValue, nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      type != REG_MULTI_SZ) {
    return entries;
  }
  // The first query gives only the size in bytes; one character more leaves room for an odd count,
  // so 7 bytes get 4 characters, and the resize below trims to the 3 characters the second query
  // reports.
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key.Handle(), kPendingMovesValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
    return entries;
  }
  data.resize(size / sizeof(wchar_t));
  // Every entry ends with its zero, and the list with one more.
  if (!data.empty() && data.back() == L'\0')
    data.pop_back();
  // For example "a\0\0b\0c\0" (after the final zero is dropped) splits into "a", "", "b", "c": a
  // deletion of a, then a move of b onto c.
  for (std::size_t start = 0; start < data.size();) {
    std::size_t end = data.find(L'\0', start);
    if (end == std::wstring::npos)
      end = data.size();
    entries.emplace_back(data, start, end - start);
    start = end + 1;
  }
  return entries;
}

bool WriteEntries(const RegistryKey& key, const std::vector<std::wstring>& entries) {
  // With nothing left the value is removed rather than written as a lone zero.
  if (entries.empty())
    return ::RegDeleteValueW(key.Handle(), kPendingMovesValue) == ERROR_SUCCESS;
  std::wstring data;
  for (const std::wstring& entry : entries) {
    data += entry;
    data += L'\0';
  }
  // The extra zero ends the list, and data.size() counts every zero, so the byte count covers them
  // all.
  data += L'\0';
  return ::RegSetValueExW(key.Handle(), kPendingMovesValue, 0, REG_MULTI_SZ,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Reads the list, lets edit take entries out of it and writes it back when edit says it did. True
// when it did and the list was written.
template <typename Edit>
bool EditEntries(Edit edit) {
  const RegistryKey key = RegistryKey::OpenWide(HKEY_LOCAL_MACHINE, kSessionManagerKey,
                                                KEY_QUERY_VALUE | KEY_SET_VALUE);
  // Without rights to query and set values under HKEY_LOCAL_MACHINE nothing is read and the answer
  // is false.
  if (!key.IsOpen())
    return false;
  std::vector<std::wstring> entries = ReadEntries(key);
  // When edit finds nothing to take out, nothing is written.
  return edit(entries) && WriteEntries(key, entries);
}

}  // namespace

bool CancelMoveAtRestart(const std::string& from, const std::string& to) {
  const std::wstring wide_from = Wide(from);
  const std::wstring wide_to = Wide(to);
  return EditEntries([&](std::vector<std::wstring>& entries) {
    // Stepping by two keeps i on a from entry; i + 1 < size stops before an unpaired last entry.
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
      if (!Names(entries[i], wide_from) || !Names(entries[i + 1], wide_to))
        continue;
      std::size_t first = i;
      // The deletion of to that MoveAtRestart queues is the pair just before, to then an empty
      // entry; in [to, "", from, to] a match at i = 2 moves first to 0 and all four entries go.
      if (i >= 2 && Names(entries[i - 2], wide_to) && entries[i - 1].empty())
        first = i - 2;
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first),
                    entries.begin() + static_cast<std::ptrdiff_t>(i + 2));
      // Only the first matching move goes; another queued move of the same from onto to stays.
      return true;
    }
    return false;
  });
}

bool CancelDeleteAtRestart(const std::string& path) {
  const std::wstring wide = Wide(path);
  return EditEntries([&](std::vector<std::wstring>& entries) {
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
      // The empty to marks a deletion, so a move of path onto another name is kept.
      if (Names(entries[i], wide) && entries[i + 1].empty()) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i),
                      entries.begin() + static_cast<std::ptrdiff_t>(i + 2));
        return true;
      }
    }
    return false;
  });
}

}  // namespace platform
