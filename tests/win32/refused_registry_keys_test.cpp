// The registry keys the commands refuse to change: DELETEREGKEY of a key of the system, and a
// write into a root key itself. The three roots of this process are overridden by scratch keys
// that look like the system's (RegOverridePredefKey), so that a refusal that does not hold
// deletes or writes only the look-alikes, never the prefix's own keys.

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "command_test.h"
#include "log/messages.h"
#include "saved_registry.h"
#include "script/command_table.h"

namespace {

using Report = test_support::RecordingReporter::Report;
using test_support::ReadRegistryTree;
using test_support::RegistryLines;
using test_support::RegistryTree;
using test_support::Sz;
namespace opcode = script::opcode;

constexpr char kStandIns[] = "Software\\OmniPackStandInRoots";

struct StandIn {
  HKEY root;
  const char* name;  // its scratch key below kStandIns
};
const std::array<StandIn, 3> kRoots = {{
    {HKEY_LOCAL_MACHINE, "Machine"},
    {HKEY_CURRENT_USER, "User"},
    {HKEY_USERS, "Users"},
}};

// A user's hive as far as the cases reach into it.
void AddUserKeys(RegistryTree& hive) {
  hive.At("Software\\Microsoft\\Windows\\CurrentVersion\\Run").values = {{"Tray", Sz("t.exe")}};
  hive.At("Software\\Classes\\CLSID");
  hive.At("Software\\Velkor\\Settings");
  hive.At("Control Panel\\Desktop");
}

// The look-alike of each root, in the order of kRoots; its "StandIn" value tells it from the real
// one.
std::array<RegistryTree, 3> LookAlikes() {
  std::array<RegistryTree, 3> trees;
  RegistryTree& machine = trees[0];
  machine.values = {{"StandIn", Sz("machine")}};
  machine.At("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run").values = {{"P", Sz("p.exe")}};
  machine.At("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  machine.At("SOFTWARE\\Classes\\CLSID\\{5B1F2C3D-0000-4000-8000-00000000A001}");
  machine.At("SOFTWARE\\Classes\\Velkor.Scanner");
  machine.At("SOFTWARE\\Policies");
  machine.At("SOFTWARE\\Velkor\\DesktopProtection\\Tasks");
  machine.At("SOFTWARE\\Wow6432Node\\Microsoft\\Windows");
  machine.At("SOFTWARE\\Wow6432Node\\Velkor\\Old");
  machine.At("SYSTEM\\CurrentControlSet\\Services\\BULWARK");
  machine.At("SYSTEM\\Setup");
  machine.At("HARDWARE\\DESCRIPTION\\System");
  RegistryTree& user = trees[1];
  user.values = {{"StandIn", Sz("user")}};
  AddUserKeys(user);
  user.At("Environment");
  RegistryTree& users = trees[2];
  users.values = {{"StandIn", Sz("users")}};
  AddUserKeys(users.At(".DEFAULT"));
  AddUserKeys(users.At("S-1-5-18"));
  return trees;
}

// The roots overridden by freshly seeded look-alikes for as long as the object lives.
class StandInRoots {
 public:
  StandInRoots() {
    for (std::size_t i = 0; i < kRoots.size(); ++i) {
      const std::string path = std::string(kStandIns) + "\\" + kRoots[i].name;
      if (!test_support::RemoveRegistryTree(HKEY_CURRENT_USER, path) ||
          !test_support::WriteRegistryTree(HKEY_CURRENT_USER, path, LookAlikes()[i]) ||
          ::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &keys_[i]) !=
              ERROR_SUCCESS) {
        return;
      }
    }
    for (std::size_t i = 0; i < kRoots.size(); ++i) {
      if (::RegOverridePredefKey(kRoots[i].root, keys_[i]) != ERROR_SUCCESS)
        return;
      ++overridden_;
    }
  }
  ~StandInRoots() {
    for (std::size_t i = 0; i < overridden_; ++i)
      ::RegOverridePredefKey(kRoots[i].root, nullptr);
    for (HKEY key : keys_) {
      if (key != nullptr)
        ::RegCloseKey(key);
    }
  }
  StandInRoots(const StandInRoots&) = delete;
  StandInRoots& operator=(const StandInRoots&) = delete;

  // True when every root of the process reaches its look-alike: only then may a case run.
  bool Ready() const {
    if (overridden_ != kRoots.size())
      return false;
    const std::array<RegistryTree, 3> expected = LookAlikes();
    for (std::size_t i = 0; i < kRoots.size(); ++i) {
      const std::optional<RegistryTree> tree = ReadRegistryTree(kRoots[i].root, "");
      if (!tree || !tree->values.contains("StandIn") ||
          tree->values.at("StandIn") != expected[i].values.at("StandIn")) {
        return false;
      }
    }
    return true;
  }

  // Each root's tree now, as lines, in the order of kRoots.
  std::vector<std::vector<std::string>> Lines() const {
    std::vector<std::vector<std::string>> lines;
    for (const StandIn& stand_in : kRoots)
      lines.push_back(RegistryLines(ReadRegistryTree(stand_in.root, "").value_or(RegistryTree())));
    return lines;
  }

 private:
  std::array<HKEY, 3> keys_{};
  std::size_t overridden_ = 0;
};

std::vector<std::vector<std::string>> LinesOf(const std::array<RegistryTree, 3>& trees) {
  std::vector<std::vector<std::string>> lines;
  for (const RegistryTree& tree : trees)
    lines.push_back(RegistryLines(tree));
  return lines;
}

class RefusedRegistryKeys : public test_support::CommandTest {
 protected:
  void SetUp() override { ASSERT_TRUE(saved_.Ready()); }

  struct Outcome {
    Status status;
    std::vector<std::vector<std::string>> lines;  // of each root afterwards
  };
  // Runs the command against fresh look-alikes; none when the roots could not be overridden, and
  // then nothing runs.
  std::optional<Outcome> RunOnStandIns(script::Opcode command, const std::string& argument) {
    reporter.reports.clear();
    const StandInRoots roots;
    if (!roots.Ready())
      return std::nullopt;
    const Status status = Run(command, argument);
    return Outcome{status, roots.Lines()};
  }

  // The command fails with 54, logs the key with message (and its failure), and changes nothing.
  void ExpectRefused(script::Opcode command, const std::string& argument, MessageId message,
                     const std::string& named) {
    SCOPED_TRACE(argument);
    const std::optional<Outcome> outcome = RunOnStandIns(command, argument);
    ASSERT_TRUE(outcome) << "the roots are not overridden";
    EXPECT_EQ(outcome->status, status::kSystemRegistryKey);
    EXPECT_TRUE(Stopped());
    const std::string failure =
        "[Main] line 1: " + std::string(script::KeywordOf(command)) + " returned 54";
    EXPECT_EQ(reporter.reports,
              std::vector<Report>({{Report::kLog, message, named},
                                   {Report::kLog, message::kCommandFailed, failure}}));
    EXPECT_EQ(outcome->lines, LinesOf(LookAlikes()));
  }

  test_support::SavedRegistryKey saved_{HKEY_CURRENT_USER, kStandIns};
};

TEST_F(RefusedRegistryKeys, DeleteRegKeyRefusesTheKeysOfTheSystemHoweverSpelt) {
  const struct {
    const char* argument;
    const char* named;
  } cases[] = {
      {"HKLM\\SOFTWARE,TRUE", "HKLM\\SOFTWARE"},
      {"hklm\\software\\, true", "HKLM\\software"},
      {"HKLM\\\\SOFTWARE\\\\Microsoft\\, TRUE", "HKLM\\SOFTWARE\\Microsoft"},
      {"HKLM\\SOFTWARE\\Classes, TRUE", "HKLM\\SOFTWARE\\Classes"},
      {"HKLM\\SOFTWARE\\Classes\\clsid, TRUE", "HKLM\\SOFTWARE\\Classes\\clsid"},
      {"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
       "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
      {"HKLM\\SOFTWARE\\Microsoft\\Windows NT, TRUE", "HKLM\\SOFTWARE\\Microsoft\\Windows NT"},
      // An empty key goes without TRUE.
      {"HKLM\\SOFTWARE\\Policies", "HKLM\\SOFTWARE\\Policies"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft, TRUE", "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft"},
      {"HKLM\\SYSTEM, TRUE", "HKLM\\SYSTEM"},
      {"HKLM\\SYSTEM\\CurrentControlSet\\Services, TRUE",
       "HKLM\\SYSTEM\\CurrentControlSet\\Services"},
      {"HKLM\\SYSTEM\\Setup", "HKLM\\SYSTEM\\Setup"},
      {"HKLM\\HARDWARE\\DESCRIPTION, TRUE", "HKLM\\HARDWARE\\DESCRIPTION"},
      {"HKCU\\Software, TRUE", "HKCU\\Software"},
      {"HKCU\\Environment", "HKCU\\Environment"},
      {"HKCU\\Control Panel\\Desktop", "HKCU\\Control Panel\\Desktop"},
      {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run, TRUE",
       "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
      {"HKLU\\.DEFAULT, TRUE", "HKLU\\.DEFAULT"},
      {"HKLU\\.default\\Software\\Microsoft, TRUE", "HKLU\\.default\\Software\\Microsoft"},
      {"HKLU\\S-1-5-18\\Control Panel\\Desktop", "HKLU\\S-1-5-18\\Control Panel\\Desktop"},
      {"HKLM\\, TRUE", "HKLM\\"},
      {"HKLU\\\\\\", "HKLU\\"},
  };
  for (const auto& c : cases)
    ExpectRefused(opcode::kDeleteRegKey, c.argument, message::kSystemRegistryKeyRefused, c.named);
}

// The product's own keys, wherever they lie, are deleted as before.
TEST_F(RefusedRegistryKeys, DeleteRegKeyDeletesTheProductsKeys) {
  const struct {
    const char* argument;
    std::size_t root;  // in kRoots
    const char* path;  // the key that goes
  } cases[] = {
      {"HKLM\\SOFTWARE\\Velkor, TRUE", 0, "SOFTWARE\\Velkor"},
      {"HKLM\\SOFTWARE\\Classes\\Velkor.Scanner", 0, "SOFTWARE\\Classes\\Velkor.Scanner"},
      {"HKLM\\SOFTWARE\\Classes\\CLSID\\{5B1F2C3D-0000-4000-8000-00000000A001}", 0,
       "SOFTWARE\\Classes\\CLSID\\{5B1F2C3D-0000-4000-8000-00000000A001}"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Velkor, TRUE", 0, "SOFTWARE\\Wow6432Node\\Velkor"},
      {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\BULWARK", 0,
       "SYSTEM\\CurrentControlSet\\Services\\BULWARK"},
      {"HKCU\\Software\\Velkor, TRUE", 1, "Software\\Velkor"},
      {"HKLU\\.DEFAULT\\Software\\Velkor, TRUE", 2, ".DEFAULT\\Software\\Velkor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    std::array<RegistryTree, 3> expected = LookAlikes();
    const std::string path = c.path;
    const std::size_t last = path.rfind('\\');
    expected[c.root].At(path.substr(0, last)).subkeys.erase(path.substr(last + 1));
    const std::optional<Outcome> outcome = RunOnStandIns(opcode::kDeleteRegKey, c.argument);
    ASSERT_TRUE(outcome) << "the roots are not overridden";
    EXPECT_EQ(outcome->status, status::kOk);
    EXPECT_EQ(reporter.reports, std::vector<Report>());
    EXPECT_EQ(outcome->lines, LinesOf(expected));
  }
}

// SETREGVALUE, CREATEREGKEY and DELETEREGVALUE refuse a root key itself.
TEST_F(RefusedRegistryKeys, WritesIntoARootKeyAreRefused) {
  ASSERT_EQ(context.variables.Set("n", "7"), status::kOk);
  const struct {
    script::Opcode command;
    const char* argument;
    const char* named;
  } cases[] = {
      {opcode::kSetRegValue, "HKCU\\, Planted = n", "HKCU\\"},
      {opcode::kSetRegValue, "hklm\\\\, Planted = n, DWORD", "HKLM\\"},
      {opcode::kCreateRegKey, "HKLM\\, Planted", "HKLM\\"},
      {opcode::kCreateRegKey, "HKLU\\\\, Planted\\Deeper", "HKLU\\"},
      {opcode::kDeleteRegValue, "HKCU\\, StandIn", "HKCU\\"},
  };
  for (const auto& c : cases)
    ExpectRefused(c.command, c.argument, message::kRootKeyWriteRefused, c.named);
}

}  // namespace
