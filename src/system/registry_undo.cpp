/*
 * Saves registry state to the run's undo journal before commands change it, and later reverses
 * each saved step. Each step is a kind plus text fields: the key's text, then for values the name,
 * the type in decimal and the data in hex, which UndoRegistryStep parses back. ReadValue is shared
 * by recording and undoing, so a value is compared and saved the same way. Trees are recorded
 * recursively and undone by the journal's reverse order.
 */
#include "system/registry_undo.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win32/registry_key.h"
#include "system/registry_path.h"
#include "system/registry_tree.h"

namespace system_commands {
namespace {

using platform::RegistryKey;
using script::RegistryPath;
using script::UndoResult;
using script::UndoStep;
namespace undo_kind = script::undo_kind;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes each byte as two uppercase digits, high nibble first: {0x1F, 0xA0} gives "1FA0". An empty
// vector gives an empty string.
std::string HexOf(const std::vector<BYTE>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const BYTE byte : bytes) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

// Reverses HexOf. An odd length, or any character outside 0-9 and A-F (lowercase included), gives
// none. "1FA0" gives {0x1F, 0xA0}, and an empty string gives an empty vector.
std::optional<std::vector<BYTE>> BytesOf(std::string_view hex) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  // An even length also keeps hex[i + 1] inside the view on every pass.
  if (hex.size() % 2 != 0)
    return std::nullopt;
  std::vector<BYTE> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return bytes;
}

RegistryKey OpenPath(const RegistryPath& path, REGSAM access) {
  return RegistryKey::Open(RootKey(path.root), path.subkey.c_str(), access);
}

// The value name of key, read whole; none when there is no such value.
std::optional<platform::RegistryValue> ReadValue(const RegistryKey& key, const std::string& name) {
  platform::RegistryValue value{name, REG_NONE, {}};
  for (;;) {
    DWORD size = static_cast<DWORD>(value.data.size());
    const LSTATUS result =
        key.Query(name.c_str(), value.type, value.data.empty() ? nullptr : value.data.data(), size);
    // The first query passes a null buffer, so a successful call only reports the size it needs.
    // That size is larger than the empty buffer, so the loop resizes and asks again. A value of
    // zero bytes returns at once.
    if (result == ERROR_SUCCESS && size <= value.data.size()) {
      value.data.resize(size);
      return value;
    }
    // Any error other than a short buffer, including a missing value, means none.
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA)
      return std::nullopt;
    value.data.resize(size);  // the call has said how much it needs
  }
}

UndoStep ValueStep(const std::string& key_text, const platform::RegistryValue& value) {
  return {std::string(undo_kind::kRegistryValue),
          {key_text, value.name, std::to_string(value.type), HexOf(value.data)}};
}

// A key step is written before its values and subkeys, so a parent precedes its children in the
// journal. A key that cannot be opened adds nothing and still counts as success. The first failed
// Record stops the walk with false.
bool RecordTree(script::UndoJournal& journal, const RegistryPath& path) {
  const RegistryKey key = OpenPath(path, KEY_READ);
  if (!key.IsOpen())
    return true;  // nothing there to delete
  const std::string key_text = script::KeyText(path);
  if (!journal.Record({std::string(undo_kind::kRegistryKey), {key_text}}))
    return false;
  platform::RegistryValue value;
  // Enumeration runs until the first index that does not succeed; any error ends it.
  for (DWORD i = 0; key.ValueAt(i, value) == ERROR_SUCCESS; ++i) {
    if (!journal.Record(ValueStep(key_text, value)))
      return false;
  }
  std::string name;
  for (DWORD i = 0; key.SubkeyAt(i, name) == ERROR_SUCCESS; ++i) {
    // The child path is the parent's subkey, a backslash and the child's name.
    if (!RecordTree(journal, {path.root, path.subkey + '\\' + name}))
      return false;
  }
  return true;
}

std::string ValueText(const std::string& key_text, const std::string& name) {
  return key_text + ", " + name;
}

}  // namespace

bool RecordValueForRollback(script::ScriptContext& context, const RegistryPath& key,
                            const std::string& name) {
  if (context.env.undo == nullptr)
    return true;
  const std::string key_text = script::KeyText(key);
  // When the key cannot be opened or the value cannot be read, a no-value step is recorded, and
  // undoing it deletes the value.
  if (const RegistryKey open = OpenPath(key, KEY_QUERY_VALUE); open.IsOpen()) {
    if (const std::optional<platform::RegistryValue> value = ReadValue(open, name))
      return context.env.undo->Record(ValueStep(key_text, *value));
  }
  return context.env.undo->Record({std::string(undo_kind::kNoRegistryValue), {key_text, name}});
}

bool RecordNewKeysForRollback(script::ScriptContext& context, const RegistryPath& key,
                              const std::string& subkeys) {
  if (context.env.undo == nullptr)
    return true;
  const RegistryPath below{key.root, subkeys};
  RegistryPath path = key;
  // The path is extended one level at a time. With key "Software\X" and subkeys "a\b", it checks
  // "Software\X\a" and then "Software\X\a\b". Only the first missing level is recorded, because
  // deleting it also removes every level below.
  for (const std::string_view name : script::KeyNames(below)) {
    path.subkey += '\\';
    path.subkey += name;
    if (!OpenPath(path, KEY_READ).IsOpen()) {
      return context.env.undo->Record(
          {std::string(undo_kind::kNoRegistryKey), {script::KeyText(path)}});
    }
  }
  return true;  // every one exists already: nothing is made
}

bool RecordTreeForRollback(script::ScriptContext& context, const RegistryPath& key) {
  // Undone in reverse: the tree as the run left it goes, then the tree as it was comes back.
  return context.env.undo == nullptr ||
         (RecordTree(*context.env.undo, key) &&
          context.env.undo->Record(
              {std::string(undo_kind::kNoRegistryKey), {script::KeyText(key)}}));
}

UndoResult UndoRegistryStep(const UndoStep& step, std::string& what) {
  const std::optional<RegistryPath> path =
      step.fields.empty() ? std::nullopt : script::ParseRegistryPath(step.fields[0]);
  // A path naming only a root key fails, so no step can make or delete a whole root.
  if (!path || script::NamesRootKey(*path))
    return UndoResult::kFailed;
  what = script::KeyText(*path);
  const HKEY root = RootKey(path->root);
  if (step.kind == undo_kind::kRegistryKey) {
    // A key that already exists needs nothing; otherwise Create makes the key and any missing
    // parents.
    if (OpenPath(*path, KEY_READ).IsOpen())
      return UndoResult::kNothingToUndo;
    return RegistryKey::Create(root, path->subkey.c_str(), KEY_READ).IsOpen() ? UndoResult::kUndone
                                                                              : UndoResult::kFailed;
  }
  if (step.kind == undo_kind::kNoRegistryKey) {
    const LSTATUS deleted = DeleteRegistryTree(root, path->subkey);
    // A tree that is already gone counts as nothing to undo.
    if (deleted == ERROR_FILE_NOT_FOUND)
      return UndoResult::kNothingToUndo;
    return deleted == ERROR_SUCCESS ? UndoResult::kUndone : UndoResult::kFailed;
  }
  if (step.fields.size() < 2)
    return UndoResult::kFailed;
  const std::string& name = step.fields[1];
  what = ValueText(what, name);
  if (step.kind == undo_kind::kNoRegistryValue) {
    const RegistryKey key = OpenPath(*path, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (!key.IsOpen() || !ReadValue(key, name))
      return UndoResult::kNothingToUndo;
    return key.DeleteValue(name.c_str()) == ERROR_SUCCESS ? UndoResult::kUndone
                                                          : UndoResult::kFailed;
  }
  if (step.fields.size() < 4)
    return UndoResult::kFailed;
  char* type_end = nullptr;
  // The type was written by std::to_string in decimal. The check below requires a non-empty field
  // that is fully consumed, so "4x" fails.
  const auto type = static_cast<DWORD>(std::strtoul(step.fields[2].c_str(), &type_end, 10));
  const std::optional<std::vector<BYTE>> data = BytesOf(step.fields[3]);
  const RegistryKey key = RegistryKey::Create(root, path->subkey.c_str(), KEY_READ | KEY_SET_VALUE);
  if (step.fields[2].empty() || *type_end != '\0' || !data || !key.IsOpen())
    return UndoResult::kFailed;
  const std::optional<platform::RegistryValue> now = ReadValue(key, name);
  // The value already holds the same type and bytes, so writing is skipped.
  if (now && now->type == type && now->data == *data)
    return UndoResult::kNothingToUndo;
  return key.Write(name.c_str(), type, data->data(), static_cast<DWORD>(data->size())) ==
                 ERROR_SUCCESS
             ? UndoResult::kUndone
             : UndoResult::kFailed;
}

}  // namespace system_commands
