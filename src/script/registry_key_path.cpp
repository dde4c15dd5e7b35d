/*
 * Turns script text such as "HKLM\SOFTWARE" into a root and the subkey text after its first
 * backslash, splits that subkey into non-empty key names, and writes it back out in one normal
 * spelling for the log. The kRoots table serves both ParseRegistryRoot and KeyText, so a root
 * listed there is read and written under the same short name.
 */
#include "script/registry_key_path.h"

#include <algorithm>
#include <array>

#include "base/ascii_case.h"

namespace script {
namespace {

struct RootName {
  std::string_view name;
  RegistryRoot root;
};
constexpr std::array<RootName, 3> kRoots = {{
    {"HKLM", RegistryRoot::kLocalMachine},
    {"HKLU", RegistryRoot::kUsers},
    {"HKCU", RegistryRoot::kCurrentUser},
}};

}  // namespace

std::optional<RegistryRoot> ParseRegistryRoot(std::string_view text) {
  const std::size_t separator = text.find('\\');
  if (separator == std::string_view::npos)
    return std::nullopt;
  for (const RootName& known : kRoots) {
    if (base::EqualsIgnoringCase(text.substr(0, separator), known.name))
      return known.root;
  }
  return std::nullopt;
}

std::optional<RegistryPath> ParseRegistryPath(std::string_view text) {
  const std::optional<RegistryRoot> root = ParseRegistryRoot(text);
  if (!root)
    return std::nullopt;
  // ParseRegistryRoot succeeded only if a backslash exists, so find cannot return npos here;
  // "hklm\\SOFTWARE\" keeps "\SOFTWARE\" as the subkey.
  return RegistryPath{*root, std::string(text.substr(text.find('\\') + 1))};
}

bool NamesRootKey(const RegistryPath& path) {
  // Separators alone name no key below the root either.
  return KeyNames(path).empty();
}

std::vector<std::string_view> KeyNames(const RegistryPath& path) {
  std::vector<std::string_view> names;
  const std::string_view subkey = path.subkey;
  std::size_t start = 0;
  // The <= takes the segment after the last backslash too: for "\SOFTWARE\" (size 10), end goes 0,
  // 9, then 10, and only "SOFTWARE" is pushed.
  while (start <= subkey.size()) {
    const std::size_t end = std::min(subkey.find('\\', start), subkey.size());
    if (end > start)
      names.push_back(subkey.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string KeyText(const RegistryPath& path) {
  std::string text;
  for (const RootName& known : kRoots) {
    if (known.root == path.root)
      text = known.name;
  }
  text += '\\';
  const std::vector<std::string_view> names = KeyNames(path);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0)
      text += '\\';
    text += names[i];
  }
  return text;
}

}  // namespace script
