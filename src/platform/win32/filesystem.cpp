/*
 * Wraps the system's ANSI file calls behind the platform's portable file functions, each reporting
 * failure as false, an empty optional or an empty string rather than raising. Attribute queries go
 * through SystemAttributes, which turns INVALID_FILE_ATTRIBUTES into nothing, and AttributeBitsOf,
 * which translates the system's bits into the platform's own flags for both AttributeBits and
 * ListFolder. Times cross between FILETIME and Unix seconds through UnixTime and FileTime.
 * CopyFileWhole builds on ClearReadOnly: it copies, makes the copy writable, copies the times, and
 * only then puts the source's attributes on the copy.
 */
#include <windows.h>

#include "platform/filesystem.h"
#include "platform/win32/file_time_units.h"
#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

// Each system bit that is set adds its own flag, and bits with no entry in kMap are dropped, so
// FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY gives kAttrHidden alone.
std::uint32_t AttributeBitsOf(DWORD attributes) {
  static constexpr struct {
    DWORD system;
    std::uint32_t ours;
  } kMap[] = {
      {FILE_ATTRIBUTE_ARCHIVE, kAttrArchive},       {FILE_ATTRIBUTE_DIRECTORY, kAttrFolder},
      {FILE_ATTRIBUTE_HIDDEN, kAttrHidden},         {FILE_ATTRIBUTE_NORMAL, kAttrNormal},
      {FILE_ATTRIBUTE_READONLY, kAttrReadOnly},     {FILE_ATTRIBUTE_SYSTEM, kAttrSystem},
      {FILE_ATTRIBUTE_COMPRESSED, kAttrCompressed}, {FILE_ATTRIBUTE_OFFLINE, kAttrOffline},
  };
  std::uint32_t bits = 0;
  for (const auto& entry : kMap) {
    if ((attributes & entry.system) != 0)
      bits |= entry.ours;
  }
  return bits;
}

// Nothing when the system cannot report attributes for path, whatever the reason; callers cannot
// tell a missing path from an unreadable one.
std::optional<DWORD> SystemAttributes(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return std::nullopt;
  return attributes;
}

// An empty folder stays empty, so ListFolder then searches "*.*" relative to the current folder.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    folder += '\\';
  return folder;
}

}  // namespace

bool RemoveFile(const std::string& path) {
  return ::DeleteFileA(path.c_str()) != 0;
}

// True when the read-only bit was already clear or has been cleared; false when the attributes
// cannot be read. Every other attribute is written back unchanged.
bool ClearReadOnly(const std::string& path) {
  const auto attributes = SystemAttributes(path);
  return attributes && ((*attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
                        ::SetFileAttributesA(path.c_str(), *attributes & ~FILE_ATTRIBUTE_READONLY));
}

bool RenameFile(const std::string& from, const std::string& to) {
  return ::MoveFileA(from.c_str(), to.c_str()) != 0;
}

bool CopyFileWhole(const std::string& from, const std::string& to) {
  const std::optional<DWORD> attributes = SystemAttributes(from);
  // The source's attributes are read before the copy so they can be put on the copy last; FALSE
  // lets CopyFileA overwrite an existing target.
  if (!attributes || !::CopyFileA(from.c_str(), to.c_str(), FALSE) || !ClearReadOnly(to))
    return false;
  // The times are set while the copy can still be written, then the attributes, read-only too.
  bool timed = false;
  {
    const FileHandle source(::CreateFileA(from.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    const FileHandle target(::CreateFileA(to.c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    FILETIME creation;
    FILETIME access;
    FILETIME write;
    // Both handles close when this block ends, before SetFileAttributesA touches the copy.
    timed = source.IsOpen() && target.IsOpen() &&
            ::GetFileTime(source.Get(), &creation, &access, &write) &&
            ::SetFileTime(target.Get(), &creation, &access, &write);
  }
  // A copy whose times or attributes could not be set still reports false and is left in place.
  return timed && ::SetFileAttributesA(to.c_str(), *attributes);
}

bool IsFile(const std::string& path) {
  const auto attributes = SystemAttributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
  const auto attributes = SystemAttributes(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::uint32_t> AttributeBits(const std::string& path) {
  const auto attributes = SystemAttributes(path);
  if (!attributes)
    return std::nullopt;
  return AttributeBitsOf(*attributes);
}

CreateFolderResult CreateFolder(const std::string& path) {
  if (::CreateDirectoryA(path.c_str(), nullptr))
    return CreateFolderResult::kCreated;
  // Only ERROR_ALREADY_EXISTS counts as kExists; any other failure, such as a missing parent
  // folder, is kFailed.
  return ::GetLastError() == ERROR_ALREADY_EXISTS ? CreateFolderResult::kExists
                                                  : CreateFolderResult::kFailed;
}

bool RemoveFolder(const std::string& path) {
  return ::RemoveDirectoryA(path.c_str()) != 0;
}

std::string TempDirectory() {
  char buffer[MAX_PATH + 1];
  const DWORD length = ::GetTempPathA(sizeof buffer, buffer);
  // GetTempPathA answers the size it needs, zero included, when the buffer is too small; a
  // 300-character path asks for 301, which is at least 261, and gives an empty string.
  if (length == 0 || length >= sizeof buffer)
    return {};
  return std::string(buffer, length);
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  char buffer[MAX_PATH];
  // With 0 as the unique number GetTempFileNameA picks a free name and creates the file itself, so
  // the returned path already exists.
  if (::GetTempFileNameA(folder.c_str(), prefix.c_str(), 0, buffer) == 0)
    return {};
  return buffer;
}

bool ListFolder(const std::string& folder, const std::function<bool(const FolderEntry&)>& visit) {
  // For example "C:\data" becomes "C:\data\*.*", and "C:\data\" gets no second separator.
  const std::string pattern = WithSeparator(folder) + "*.*";
  WIN32_FIND_DATAA data;
  const FindHandle find(::FindFirstFileA(pattern.c_str(), &data));
  if (!find.IsOpen()) {
    // A drive root with nothing on it has no entries at all, not even "." and "..".
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    const std::string name = data.cFileName;
    // continue goes straight to the FindNextFileA condition, so "." and ".." never reach visit.
    if (name == "." || name == "..")
      continue;
    FolderEntry entry;
    entry.is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.name = name;
    entry.short_name = data.cAlternateFileName;
    entry.creation_time = UnixTime(data.ftCreationTime);
    entry.access_time = UnixTime(data.ftLastAccessTime);
    entry.write_time = UnixTime(data.ftLastWriteTime);
    // Only nFileSizeLow is kept, so size holds the low 32 bits of the file's size.
    entry.size = data.nFileSizeLow;
    entry.attributes = AttributeBitsOf(data.dwFileAttributes);
    // A visit that answers false stops the listing early; the result is still true.
    if (!visit(entry))
      break;
  } while (::FindNextFileA(find.Get(), &data));
  return true;
}

bool SetFileTimes(const std::string& path, std::int64_t time) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open a folder as well as a file, so folders can be
  // stamped too.
  const FileHandle file(::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen())
    return false;
  const FILETIME stamp = FileTime(time);
  // The null creation time leaves it unchanged, while the access and write times both get time.
  return ::SetFileTime(file.Get(), nullptr, &stamp, &stamp) != 0;
}

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return UnixTime(data.ftLastWriteTime);
}

}  // namespace platform
