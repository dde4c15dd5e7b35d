// Test helper: takes the right to make subkeys of a registry key away from everyone, or gives it
// back, as a key an administrator locked would refuse an update.
//
//   key_access.exe HKLM\SUBKEY deny|allow
//
// "deny" gives the key a DACL whose first entry denies Everyone KEY_CREATE_SUB_KEY, followed by
// one that allows Everyone all access; "allow" gives it the second entry alone. Exit code 0 when
// the DACL is set, 1 on bad arguments, 2 when the key cannot be opened, 3 when the DACL cannot
// be set.

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {

// KEY_CREATE_SUB_KEY is 0x4; KA is KEY_ALL_ACCESS.
constexpr char kDenySubkeys[] = "D:(D;;0x4;;;WD)(A;;KA;;;WD)";
constexpr char kAllowAll[] = "D:(A;;KA;;;WD)";

struct KeyCloser {
  void operator()(HKEY key) const { ::RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using Descriptor = std::unique_ptr<void, LocalFreer>;

bool SetDacl(HKEY key, const char* sddl) {
  PSECURITY_DESCRIPTOR made = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &made,
                                                              nullptr)) {
    return false;
  }
  const Descriptor descriptor(made);
  return ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.get()) == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return 1;
  const std::string path = argv[1];
  const std::string mode = argv[2];
  constexpr char kRoot[] = "HKLM\\";
  if (path.rfind(kRoot, 0) != 0 || (mode != "deny" && mode != "allow"))
    return 1;
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.substr(sizeof kRoot - 1).c_str(), 0,
                      READ_CONTROL | WRITE_DAC, &opened) != ERROR_SUCCESS) {
    return 2;
  }
  const Key key(opened);
  return SetDacl(key.get(), mode == "deny" ? kDenySubkeys : kAllowAll) ? 0 : 3;
}
