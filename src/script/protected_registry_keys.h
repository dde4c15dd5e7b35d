#pragma once

#include "script/registry_key_path.h"

// The registry keys that hold the system itself, which no script may delete, whatever it names:
// a mistaken key must not wipe the machine's or a user's settings.
namespace script {

// True when path names a key of the system or a key that holds one:
// - a root key itself, and every key right below a root (HKLM\SOFTWARE, HKLM\SYSTEM,
//   HKCU\Software, HKCU\Control Panel, HKLU\.DEFAULT, a user's hive under HKLU);
// - below HKLM, every key of the first three levels outside SOFTWARE
//   (HKLM\SYSTEM\CurrentControlSet\Services);
// - in every SOFTWARE key (the machine's, each user's, and their 32-bit views under
//   Wow6432Node): Microsoft and every key right below it, every key right below
//   Microsoft\Windows\CurrentVersion and Microsoft\Windows NT\CurrentVersion, Classes with its
//   CLSID, Interface, TypeLib and AppID, Policies, Clients;
// - in a user's hive (HKCU, HKLU\user), every key right below Control Panel.
// Names are compared as the registry compares them, ignoring case, and doubled, leading and
// trailing backslashes name the same key (KeyNames).
bool IsProtectedRegistryKey(const RegistryPath& path);

}  // namespace script
