#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Registry keys as scripts write them: ROOT\subkey\path. Only the text; the system layer opens
// them.
namespace script {

enum class RegistryRoot { kLocalMachine, kUsers, kCurrentUser };

struct RegistryPath {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  std::string subkey;  // empty for the root key itself
};

// The root named by the text before the first backslash (HKLM, HKCU, or HKLU for HKEY_USERS, in
// any case); none without a backslash or with another root.
std::optional<RegistryRoot> ParseRegistryRoot(std::string_view text);
// That root and everything after its backslash.
std::optional<RegistryPath> ParseRegistryPath(std::string_view text);

// True when the path names a root key itself, however it is written (HKLM\, HKLM\\).
bool NamesRootKey(const RegistryPath& path);

// The names of the keys from the root down to the key, the way one key is spelt however the
// script writes it: empty names (doubled, leading or trailing backslashes) drop out. Empty for a
// root key itself. Views of path.subkey.
std::vector<std::string_view> KeyNames(const RegistryPath& path);

// The key as the log names it: the root's short name, a backslash and KeyNames joined by single
// backslashes ("HKLM\SOFTWARE" for "hklm\\SOFTWARE\", "HKLM\" for the root itself).
std::string KeyText(const RegistryPath& path);

}  // namespace script
