/*
 * Implements the platform file functions on POSIX, passing the installer's Windows-style paths
 * through NativePath and imitating Windows behaviour: attribute bits come from mode bits, renames
 * refuse to replace, temporary names follow the Windows pattern, and copies carry times and
 * permissions. Failures come back as false, nullopt, an empty string or kFailed.
 */
#include "platform/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/posix/native_path.h"

namespace platform {
namespace {

// stat follows symbolic links; any failure, a missing path or no access, gives nullopt.
std::optional<struct stat> StatOf(const std::string& path) {
  struct stat info;
  if (::stat(NativePath(path).c_str(), &info) != 0)
    return std::nullopt;
  return info;
}

// The host has only folders, files and permissions: a file counts as archived, as a file newly
// written on Windows does, and as read-only when its owner may not write it.
std::uint32_t AttributeBitsOf(const struct stat& info) {
  // For example, a folder of mode 0555 gives kAttrFolder | kAttrReadOnly = 0x12, and a file of
  // mode 0644 gives kAttrArchive = 0x01.
  std::uint32_t bits = S_ISDIR(info.st_mode) ? kAttrFolder : kAttrArchive;
  if ((info.st_mode & S_IWUSR) == 0)
    bits |= kAttrReadOnly;
  return bits;
}

// An empty folder stays empty instead of becoming "\", and a trailing "/" counts as a separator.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    folder += '\\';
  return folder;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool RemoveFile(const std::string& path) {
  return ::unlink(NativePath(path).c_str()) == 0;
}

bool ClearReadOnly(const std::string& path) {
  const auto info = StatOf(path);
  // True without touching the file when its owner may already write it; otherwise owner write is
  // added and all other mode bits are kept.
  return info && ((info->st_mode & S_IWUSR) != 0 ||
                  ::chmod(NativePath(path).c_str(), (info->st_mode & 07777) | S_IWUSR) == 0);
}

// Like the Windows move, a rename never replaces an existing target. A file system without the
// no-replace flag gets a check before the plain rename.
bool RenameFile(const std::string& from, const std::string& to) {
  const std::string source = NativePath(from);
  const std::string target = NativePath(to);
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // EINVAL is what a file system without RENAME_NOREPLACE reports; any other failure, such as
  // EEXIST for an existing target, is final.
  if (errno != EINVAL)
    return false;
  struct stat info;
  return ::lstat(target.c_str(), &info) != 0 && ::rename(source.c_str(), target.c_str()) == 0;
}

bool CopyFileWhole(const std::string& from, const std::string& to) {
  const std::string source = NativePath(from);
  const std::string target = NativePath(to);
  std::error_code error;
  // The times and mode are set afterwards from the source, so a failure there returns false
  // although the content was copied.
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                             error);
  struct stat info;
  if (error || ::stat(source.c_str(), &info) != 0)
    return false;
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  return ::utimensat(AT_FDCWD, target.c_str(), times, 0) == 0 &&
         ::chmod(target.c_str(), info.st_mode & 07777) == 0;
}

bool IsFile(const std::string& path) {
  const auto info = StatOf(path);
  return info && !S_ISDIR(info->st_mode);
}

bool IsFolder(const std::string& path) {
  const auto info = StatOf(path);
  return info && S_ISDIR(info->st_mode);
}

std::optional<std::uint32_t> AttributeBits(const std::string& path) {
  const auto info = StatOf(path);
  if (!info)
    return std::nullopt;
  return AttributeBitsOf(*info);
}

CreateFolderResult CreateFolder(const std::string& path) {
  if (::mkdir(NativePath(path).c_str(), 0777) == 0)
    return CreateFolderResult::kCreated;
  return errno == EEXIST ? CreateFolderResult::kExists : CreateFolderResult::kFailed;
}

bool RemoveFolder(const std::string& path) {
  return ::rmdir(NativePath(path).c_str()) == 0;
}

std::string TempDirectory() {
  const char* variable = std::getenv("TMPDIR");
  // Slashes become backslashes so the result reads as a Windows path: TMPDIR unset or empty gives
  // "\tmp\".
  std::string folder = (variable != nullptr && *variable != '\0') ? variable : "/tmp";
  for (char& c : folder) {
    if (c == '/')
      c = '\\';
  }
  return WithSeparator(folder);
}

// Follows the Windows temporary-file naming: the first three characters of the prefix, one to
// four hexadecimal digits and ".tmp", the number counting on from a time-based start until a
// name is free.
std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  const std::string stem = WithSeparator(folder) + prefix.substr(0, 3);
  const unsigned start =
      static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(::getpid());
  for (unsigned step = 0; step < 0x10000; ++step) {
    const unsigned number = (start + step) & 0xFFFF;
    if (number == 0)
      continue;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", number);
    const std::string path = stem + digits + ".tmp";
    // O_EXCL fails with EEXIST on an existing name, so a file another process made is never taken;
    // any other error ends the search with an empty result.
    const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST)
      break;
  }
  return {};
}

bool ListFolder(const std::string& folder, const std::function<bool(const FolderEntry&)>& visit) {
  const std::string native_folder = NativePath(WithSeparator(folder));
  std::unique_ptr<DIR, DirCloser> dir(::opendir(native_folder.c_str()));
  if (!dir)
    return false;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string name = item->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat info;
    // lstat reports a symbolic link as itself, so a link to a folder has is_folder false; entries
    // that vanish meanwhile are skipped.
    if (::lstat((native_folder + name).c_str(), &info) != 0)
      continue;
    FolderEntry entry;
    entry.is_folder = S_ISDIR(info.st_mode);
    entry.name = name;
    entry.creation_time =
        info.st_ctime;  // the host keeps no creation time; status change is closest
    entry.access_time = info.st_atime;
    entry.write_time = info.st_mtime;
    // A 5 GiB file (0x140000000) shows as 0x40000000.
    entry.size = static_cast<std::uint32_t>(info.st_size);
    entry.attributes = AttributeBitsOf(info);
    if (!visit(entry))
      break;
  }
  // True even when visit stopped early; short_name stays empty, the host having no 8.3 alias.
  return true;
}

bool SetFileTimes(const std::string& path, std::int64_t time) {
  const auto seconds = static_cast<time_t>(time);
  const utimbuf stamp{seconds, seconds};
  return ::utime(NativePath(path).c_str(), &stamp) == 0;
}

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
  const auto info = StatOf(path);
  if (!info)
    return std::nullopt;
  return static_cast<std::int64_t>(info->st_mtime);
}

}  // namespace platform
