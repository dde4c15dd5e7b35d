#include "script/protected_registry_keys.h"

#include <span>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"

namespace script {
namespace {

using KeyNameList = std::span<const std::string_view>;

// Stands for any one key's name in the lists below.
constexpr std::string_view kAnyKey = "*";

// The keys of the system below a SOFTWARE key, one name after another. A key is the system's when
// it is one of these or lies on the way to one.
constexpr std::string_view kMicrosoftKeys[] = {"Microsoft", kAnyKey};
constexpr std::string_view kWindowsKeys[] = {"Microsoft", "Windows", "CurrentVersion", kAnyKey};
constexpr std::string_view kWindowsNtKeys[] = {"Microsoft", "Windows NT", "CurrentVersion",
                                               kAnyKey};
constexpr std::string_view kClassIds[] = {"Classes", "CLSID"};
constexpr std::string_view kInterfaces[] = {"Classes", "Interface"};
constexpr std::string_view kTypeLibraries[] = {"Classes", "TypeLib"};
constexpr std::string_view kApplicationIds[] = {"Classes", "AppID"};
constexpr std::string_view kPolicies[] = {"Policies"};
constexpr std::string_view kClients[] = {"Clients"};
constexpr KeyNameList kSoftwareKeys[] = {kMicrosoftKeys,  kWindowsKeys, kWindowsNtKeys,
                                         kClassIds,       kInterfaces,  kTypeLibraries,
                                         kApplicationIds, kPolicies,    kClients};

// The SOFTWARE key of the machine and of each user, and the 32-bit view inside it.
constexpr std::string_view kSoftware = "SOFTWARE";
constexpr std::string_view kWow64View = "Wow6432Node";
// In a user's hive, where the user's own settings of Windows lie, a level below.
constexpr std::string_view kControlPanel = "Control Panel";
// Below HKLM outside SOFTWARE, every key of this many levels is the system's.
constexpr std::size_t kMachineSystemLevels = 3;

// True when names spell the key that keys describe, or a key on the way to it.
bool LeadsTo(KeyNameList names, KeyNameList keys) {
  if (names.size() > keys.size())
    return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (keys[i] != kAnyKey && !base::EqualsIgnoringCase(names[i], keys[i]))
      return false;
  }
  return true;
}

// names: below a SOFTWARE key.
bool IsSoftwareKeyOfSystem(KeyNameList names) {
  if (names.empty())
    return true;
  if (base::EqualsIgnoringCase(names[0], kWow64View))
    return IsSoftwareKeyOfSystem(names.subspan(1));
  for (KeyNameList keys : kSoftwareKeys) {
    if (LeadsTo(names, keys))
      return true;
  }
  return false;
}

// names: below the root of a user's hive (HKCU, or a user's key under HKEY_USERS).
bool IsUserKeyOfSystem(KeyNameList names) {
  if (names.size() <= 1)
    return true;
  if (base::EqualsIgnoringCase(names[0], kSoftware))
    return IsSoftwareKeyOfSystem(names.subspan(1));
  return base::EqualsIgnoringCase(names[0], kControlPanel) && names.size() == 2;
}

// names: below HKLM.
bool IsMachineKeyOfSystem(KeyNameList names) {
  if (names.size() <= 1)
    return true;
  if (base::EqualsIgnoringCase(names[0], kSoftware))
    return IsSoftwareKeyOfSystem(names.subspan(1));
  return names.size() <= kMachineSystemLevels;
}

}  // namespace

bool IsProtectedRegistryKey(const RegistryPath& path) {
  const std::vector<std::string_view> names = KeyNames(path);
  switch (path.root) {
    case RegistryRoot::kLocalMachine:
      return IsMachineKeyOfSystem(names);
    case RegistryRoot::kCurrentUser:
      return IsUserKeyOfSystem(names);
    case RegistryRoot::kUsers:
      // The first level holds the users' hives themselves.
      return names.size() <= 1 || IsUserKeyOfSystem(KeyNameList(names).subspan(1));
  }
  return true;
}

}  // namespace script
