// The service commands against services of the prefix's own service manager: each case installs
// the recording service (helpers/recording_service.cpp) under the names it needs, brings each
// into its state, runs one command, and reads back the states and what every service recorded.
// The commands' fixed waits (one to three seconds a service) make these tests slow.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_test.h"
#include "log/messages.h"
#include "platform/system.h"
#include "platform/win32/unique_handle.h"
#include "script/command_table.h"
#include "script/undo_journal.h"
#include "script/variables.h"
#include "system/service_undo.h"
#include "test_support.h"

namespace {

using Report = test_support::RecordingReporter::Report;
using platform::ServiceHandle;
namespace opcode = script::opcode;

enum class Start { kStopped, kRunning, kStartPending, kStopPending };

// The state comes from QueryServiceStatus, and a failed query gives 0. No SERVICE_* state value is
// 0, so a failed query never matches a state that a test waits for or expects.
DWORD StateOf(SC_HANDLE service) {
  SERVICE_STATUS status{};
  return ::QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

// Asks until the service is in state, for up to ten seconds.
bool WaitForState(SC_HANDLE service, DWORD state) {
  // A hundred polls with a 100 ms sleep after each make the ten seconds. The state is asked before
  // the first sleep, so a service already in the state returns at once.
  for (int poll = 0; poll < 100; ++poll) {
    if (StateOf(service) == state)
      return true;
    ::Sleep(100);
  }
  // False means the ten seconds ran out. Callers that wrap this in an assertion fail the case,
  // while the destructor's wait for running ignores the result and sends the stop control anyway.
  return false;
}

// The recording service installed under a name, removed (stopped first) when destroyed.
class TestService {
 public:
  // holds: the service stays stop-pending after a stop control until it is removed.
  TestService(const std::string& name, const std::string& record_file, DWORD start_ms,
              DWORD stop_ms, bool holds = false)
      : record_file_(record_file),
        manager_(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {
    const std::string program =
        test_support::SystemPath(std::string(OMNI_HELPERS_DIR) + "/recording_service.exe");
    // The command line is the quoted program, the quoted record file, start_ms, then either the
    // word hold or stop_ms. For example, start_ms 1500 and stop_ms 0 give the program and record
    // path followed by "1500 0".
    const std::string command_line = "\"" + program + "\" \"" + record_file + "\" " +
                                     std::to_string(start_ms) + " " +
                                     (holds ? std::string("hold") : std::to_string(stop_ms));
    // The service is installed to run in its own process and to start on demand, with the name as
    // its display name too. So it runs only when BringInto or the command under test starts it.
    service_.Reset(::CreateServiceA(manager_.Get(), name.c_str(), name.c_str(), SERVICE_ALL_ACCESS,
                                    SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                    SERVICE_ERROR_IGNORE, command_line.c_str(), nullptr, nullptr,
                                    nullptr, nullptr, nullptr));
    // This uses EXPECT because gtest's fatal assertions cannot be used in a constructor. A failed
    // install leaves service_ closed, and the later calls on it simply fail.
    EXPECT_TRUE(service_.IsOpen()) << name << ": " << ::GetLastError();
  }
  ~TestService() {
    // Lets a held service stop.
    EXPECT_TRUE(test_support::WriteFileText(record_file_ + ".release", ""));
    // A service not yet stopped and not stop-pending may still be start-pending. It is let reach
    // running before the stop control goes, while a stop-pending one only needs waiting for.
    if (StateOf(Get()) != SERVICE_STOPPED) {
      if (StateOf(Get()) != SERVICE_STOP_PENDING) {
        WaitForState(Get(), SERVICE_RUNNING);
        SERVICE_STATUS status{};
        ::ControlService(Get(), SERVICE_CONTROL_STOP, &status);
      }
      // DeleteService follows whether or not the wait succeeded, so a case always tries to remove
      // the name it installed.
      EXPECT_TRUE(WaitForState(Get(), SERVICE_STOPPED));
    }
    ::DeleteService(Get());
  }
  // Each object owns the installed service and deletes it when destroyed, so a copy would remove
  // the same service twice.
  TestService(const TestService&) = delete;
  TestService& operator=(const TestService&) = delete;

  SC_HANDLE Get() const { return service_.Get(); }

  // Brings the freshly installed service into its starting state.
  void BringInto(Start start) {
    // A service left stopped is never started, and the cases expect its record to be empty.
    if (start == Start::kStopped)
      return;
    ASSERT_TRUE(::StartServiceA(Get(), 0, nullptr)) << ::GetLastError();
    // The state is checked right after the start with no wait. It relies on start_ms keeping the
    // service start-pending, for example 1500 ms in the case of a starting service; with start_ms
    // 0 it could already be running.
    if (start == Start::kStartPending) {
      ASSERT_EQ(StateOf(Get()), static_cast<DWORD>(SERVICE_START_PENDING));
      return;
    }
    // The stop control is sent only once the service runs. The check after it has no wait and
    // relies on stop_ms (1500 in the case of a stopping service) or on hold keeping it
    // stop-pending.
    ASSERT_TRUE(WaitForState(Get(), SERVICE_RUNNING));
    if (start == Start::kStopPending) {
      SERVICE_STATUS status{};
      ASSERT_TRUE(::ControlService(Get(), SERVICE_CONTROL_STOP, &status));
      ASSERT_EQ(StateOf(Get()), static_cast<DWORD>(SERVICE_STOP_PENDING));
    }
  }

  // The lines the service has written: "start", then the code of each control.
  std::vector<std::string> Record() const {
    const std::vector<std::uint8_t> bytes = test_support::ReadFileBytes(record_file_);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> lines;
    // Each control adds a line. The CR of a CR LF ending is dropped so lines compare with plain
    // strings, and a final line end yields no empty last element.
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

 private:
  // This is kept for Record and for the path of the release file that the destructor writes.
  std::string record_file_;
  // manager_ is declared before service_, so it is opened before the constructor body uses it and
  // is closed after service_ when the object is destroyed.
  ServiceHandle manager_;
  ServiceHandle service_;
};

// One service of a case: how it is installed and started, what the command leaves.
struct ServiceSetup {
  // The name is both the installed service name and the base of its record file, records / name +
  // ".txt".
  std::string name;
  Start start;
  DWORD start_ms = 0;  // start-pending this long when started
  DWORD stop_ms = 0;   // stop-pending this long when stopped
  bool holds = false;  // stop-pending after a stop control until the case ends
};
// The state is compared with StateOf right after the command, and the record with Record().
struct ServiceOutcome {
  DWORD state;
  std::vector<std::string> record;
};

// The reports are expected in the exact order the reporter received them. Outcomes are matched to
// services by index.
struct Case {
  const char* what;
  std::vector<ServiceSetup> services;
  script::Opcode command;
  std::string argument;
  std::vector<Report> reports;
  std::vector<ServiceOutcome> outcomes;  // one per service, in order
};

// Reported is a progress report and Logged a log entry. Both carry the service name as written in
// the command's argument, so "zentora" is reported in lower case even though it is installed in
// upper case.
Report Reported(MessageId id, const std::string& name) {
  return {Report::kProgress, id, name};
}
Report Logged(MessageId id, const std::string& name) {
  return {Report::kLog, id, name};
}

class ServiceCommands : public test_support::CommandTest {
 protected:
  // Check installs and starts every service in case order, then runs the command once. It compares
  // the status, the reports, and each service's state and record.
  void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    // The fixture's reporter lives across all the cases that one test passes through Check, so the
    // reports of the previous case are cleared first.
    reporter.reports.clear();
    // records is declared before services and so is destroyed after them. The TestService
    // destructors still write release files into it and stop services that are writing their
    // records there.
    test_support::ScratchFolder records;
    // TestService can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<TestService>> services;
    for (const ServiceSetup& setup : c.services) {
      services.push_back(std::make_unique<TestService>(setup.name, records / (setup.name + ".txt"),
                                                       setup.start_ms, setup.stop_ms, setup.holds));
      services.back()->BringInto(setup.start);
    }
    // Even a missing service or a service that never stops leaves the status kOk and the script
    // not stopped.
    EXPECT_EQ(Run(c.command, c.argument), status::kOk);
    EXPECT_FALSE(Stopped());
    EXPECT_EQ(reporter.reports, c.reports);
    // This is ASSERT so that the index loop below never reads past outcomes.
    ASSERT_EQ(services.size(), c.outcomes.size());
    for (std::size_t i = 0; i < services.size(); ++i) {
      SCOPED_TRACE(c.services[i].name);
      // The state is read as soon as the command returns. A kStopped outcome therefore shows that
      // the command itself waited for the stop.
      EXPECT_EQ(StateOf(services[i]->Get()), c.outcomes[i].state);
      EXPECT_EQ(services[i]->Record(), c.outcomes[i].record);
    }
  }
};

constexpr DWORD kRunning = SERVICE_RUNNING;
constexpr DWORD kStopped = SERVICE_STOPPED;

TEST_F(ServiceCommands, StopWaitsForEachServiceToStop) {
  // In the last case the argument is split at commas and the spaces around items are trimmed.
  // NoSuchService is skipped, the service after it is stopped, and the empty item ends the list,
  // so the last service keeps running with only "start" recorded.
  const std::vector<Case> cases = {
      {"a running service is sent the stop control",
       {{"BULWARK", Start::kRunning}},
       opcode::kStopOrqServices,
       "BULWARK",
       {Reported(message::kStoppingService, "BULWARK"),
        Logged(message::kStoppingService, "BULWARK")},
       {{kStopped, {"start", "1"}}}},
      {"a stopped service is left alone, without a report",
       {{"BULWARK", Start::kStopped}},
       opcode::kStopOrqServices,
       "BULWARK",
       {},
       {{kStopped, {}}}},
      {"a stopping service is waited for, not sent another stop",
       {{"BULWARK", Start::kStopPending, 0, 1500}},
       opcode::kStopOrqServices,
       "BULWARK",
       {},
       {{kStopped, {"start", "1"}}}},
      {"a starting service is let start, then stopped",
       {{"ZENTORA", Start::kStartPending, 1500}},
       opcode::kStopOrqServices,
       "zentora",
       {Reported(message::kStoppingService, "zentora"),
        Logged(message::kStoppingService, "zentora")},
       {{kStopped, {"start", "1"}}}},
      // The wait ends after about 33 seconds; the update goes on, and the log names the service.
      {"a service that has not stopped when the wait ends is named in the log",
       {{"ZENTORA", Start::kRunning, 0, 0, true}},
       opcode::kStopOrqServices,
       "ZENTORA",
       {Reported(message::kStoppingService, "ZENTORA"),
        Logged(message::kStoppingService, "ZENTORA"),
        Logged(message::kServiceNotStopped, "ZENTORA")},
       {{SERVICE_STOP_PENDING, {"start", "1"}}}},
      {"an empty item ends the list; a missing service is skipped",
       {{"BULWARK", Start::kRunning}, {"ZENTORA", Start::kRunning}},
       opcode::kStopOrqServices,
       "NoSuchService, BULWARK,,ZENTORA",
       {Reported(message::kStoppingService, "BULWARK"),
        Logged(message::kStoppingService, "BULWARK")},
       {{kStopped, {"start", "1"}}, {kRunning, {"start"}}}},
  };
  // Each case installs its own services in a fresh scratch folder and removes them when Check
  // returns.
  for (const Case& c : cases)
    Check(c);
}

TEST_F(ServiceCommands, StartStartsOnlyWhatDoesNotRun) {
  // start_ms 500 keeps the stopped service start-pending, so the running outcome shows that the
  // command waited for it. A started service records only "start", because starting sends no
  // control.
  const std::vector<Case> cases = {
      {"a stopped service is started and waited for",
       {{"OmniPackTestService", Start::kStopped, 500}},
       opcode::kStartOrqServices,
       "OmniPackTestService",
       {Reported(message::kStartingService, "OmniPackTestService"),
        Logged(message::kStartingService, "OmniPackTestService")},
       {{kRunning, {"start"}}}},
      {"a running service is not started again",
       {{"OmniPackTestService", Start::kRunning}},
       opcode::kStartOrqServices,
       "OmniPackTestService",
       {},
       {{kRunning, {"start"}}}},
  };
  for (const Case& c : cases)
    Check(c);
}

TEST_F(ServiceCommands, EnableAndDisableSendTheProductCodes) {
  // Each record shows the single control code a service got after "start". A service the command
  // does not switch gets no code and no report. A stopped service gets a report and then
  // kServiceDisableFailed in the log, with an empty record.
  const std::vector<Case> cases = {
      {"enable and disable codes of both products",
       {{"BULWARK", Start::kRunning}, {"ZENTORA", Start::kRunning}},
       opcode::kEnableOrqServices,
       "bulwark,ZENTORA",
       {Reported(message::kEnablingService, "bulwark"),
        Logged(message::kEnablingService, "bulwark"),
        Reported(message::kEnablingService, "ZENTORA"),
        Logged(message::kEnablingService, "ZENTORA")},
       {{kRunning, {"start", "135"}}, {kRunning, {"start", "145"}}}},
      {"disable reaches a product service; another service is sent nothing",
       {{"ZENTORA", Start::kRunning}, {"OmniPackTestService", Start::kRunning}},
       opcode::kDisableOrqServices,
       "OmniPackTestService,ZENTORA",
       {Reported(message::kDisablingService, "ZENTORA"),
        Logged(message::kDisablingService, "ZENTORA")},
       {{kRunning, {"start", "144"}}, {kRunning, {"start"}}}},
      {"a disable code that a stopped service cannot take is logged",
       {{"BULWARK", Start::kStopped}},
       opcode::kDisableOrqServices,
       "BULWARK",
       {Reported(message::kDisablingService, "BULWARK"),
        Logged(message::kDisablingService, "BULWARK"),
        Logged(message::kServiceDisableFailed, "BULWARK")},
       {{kStopped, {}}}},
  };
  for (const Case& c : cases)
    Check(c);
}

// In a run that may be rolled back a switch is recorded before its code goes, and its undo sends
// the product's other code.
TEST_F(ServiceCommands, ASwitchIsUndoneByTheOtherCode) {
  // record holds the code the command sends, then the one the undo sends. For a disable that is
  // "144" from the command and "145" from SwitchServiceBack.
  const struct {
    script::Opcode command;
    script::UndoStep step;
    std::vector<std::string> record;
  } cases[] = {
      {opcode::kDisableOrqServices, {"switched", {"ZENTORA", "off"}}, {"start", "144", "145"}},
      {opcode::kEnableOrqServices, {"switched", {"ZENTORA", "on"}}, {"start", "145", "144"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step.fields[1]);
    test_support::ScratchFolder records;
    TestService service("ZENTORA", records / "ZENTORA.txt", 0, 0);
    service.BringInto(Start::kRunning);
    script::UndoJournal journal(records / "ORQROLL");
    // The journal is set only for this Run and cleared right after, so later commands of the
    // fixture never reach this local journal.
    context.env.undo = &journal;
    EXPECT_EQ(Run(c.command, "ZENTORA"), status::kOk);
    context.env.undo = nullptr;
    // The journal is closed before its folder is read back.
    journal.Close();
    const std::vector<script::UndoStep> steps = script::ReadUndoJournal(journal.folder());
    ASSERT_EQ(steps, std::vector<script::UndoStep>{c.step});
    // The step read back is passed straight to SwitchServiceBack, as a rollback would do.
    EXPECT_EQ(system_commands::SwitchServiceBack(steps[0]), script::UndoResult::kUndone);
    EXPECT_EQ(service.Record(), c.record);
  }
}

TEST_F(ServiceCommands, IsServiceRunningAsksTheState) {
  test_support::ScratchFolder records;
  TestService running("BULWARK", records / "running.txt", 0, 0);
  running.BringInto(Start::kRunning);
  // This service is installed but never started, so it answers "0" even though it exists. A name
  // that is not installed also answers "0" rather than failing.
  TestService stopped("ZENTORA", records / "stopped.txt", 0, 0);
  const struct {
    const char* argument;
    const char* answer;
  } cases[] = {
      {"up = BULWARK", "1"},
      {"up = zentora", "0"},
      {"up = NoSuchService", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(Run(opcode::kIsServiceRunning, c.argument), status::kOk);
    EXPECT_EQ(Variable("up"), c.answer);
  }
  // Without an assignment there is no variable to set. The command fails with kNowhereToPutValue
  // and stops the script, unlike every other case here.
  EXPECT_EQ(Run(opcode::kIsServiceRunning, "BULWARK"), status::kNowhereToPutValue);
  EXPECT_TRUE(Stopped());
}

// On the 9x family the service commands do nothing and succeed. Wine gives a program its
// Windows version by the program's file name, so this runs in a copy of the test program that
// Wine takes for Windows 98 (NineFamily below starts it); in the test program itself it is
// skipped.
constexpr char kAsNineFamily[] = "OMNI_SERVICE_TESTS_AS_9X";

TEST_F(ServiceCommands, DoNothingOnTheNineFamily) {
  // GetEnvironmentVariableA with no buffer returns 0 when the variable is not set. Set to "1" by
  // NineFamily, it returns a nonzero size.
  if (::GetEnvironmentVariableA(kAsNineFamily, nullptr, 0) == 0)
    GTEST_SKIP() << "runs in the copy that ServiceCommands.NineFamily starts";
  // This makes sure the copy really runs as the 9x family before checking that the commands do
  // nothing.
  ASSERT_FALSE(platform::IsNtFamily());
  test_support::ScratchFolder records;
  TestService service("BULWARK", records / "record.txt", 0, 0);
  service.BringInto(Start::kRunning);
  // The variable is preset so that an IsServiceRunning which did nothing can be seen: "up" still
  // holds this text afterwards.
  ASSERT_EQ(script::SetVariable(context, "up", "as before"), status::kOk);
  const struct {
    script::Opcode command;
    const char* argument;
  } cases[] = {
      {opcode::kStopOrqServices, "BULWARK"},        {opcode::kDisableOrqServices, "BULWARK"},
      {opcode::kEnableOrqServices, "BULWARK"},      {opcode::kIsServiceRunning, "up = BULWARK"},
      {opcode::kIsServiceRunning, "no assignment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    // Every command, including the one with no assignment that returns kNowhereToPutValue on the
    // NT family, succeeds here.
    EXPECT_EQ(Run(c.command, c.argument), status::kOk);
  }
  EXPECT_EQ(Variable("up"), "as before");
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(StateOf(service.Get()), kRunning);
  // Only "start" is recorded, so no command sent the running service any control.
  EXPECT_EQ(service.Record(), std::vector<std::string>{"start"});
}

TEST_F(ServiceCommands, NineFamily) {
  test_support::ScratchFolder folder;
  const std::string copy = folder / "service_tests_9x.exe";
  char own[MAX_PATH];
  ASSERT_NE(::GetModuleFileNameA(nullptr, own, sizeof own), 0u);
  // TRUE makes the copy fail if the file exists, and in a fresh scratch folder it does not.
  ASSERT_TRUE(::CopyFileA(own, copy.c_str(), TRUE));
  const std::string version_key = "Software\\Wine\\AppDefaults\\service_tests_9x.exe";
  // The value's size of 6 is the five characters of "win98" plus the terminating null.
  ASSERT_EQ(
      ::RegSetKeyValueA(HKEY_CURRENT_USER, version_key.c_str(), "Version", REG_SZ, "win98", 6),
      ERROR_SUCCESS);
  ::SetEnvironmentVariableA(kAsNineFamily, "1");
  std::string command_line =
      "\"" + copy + "\" --gtest_filter=ServiceCommands.DoNothingOnTheNineFamily";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = ::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableA(kAsNineFamily, nullptr);
  // exit_code starts nonzero so that a process that never started fails the check. A child still
  // running after the two-minute wait reports STILL_ACTIVE, which is also nonzero.
  DWORD exit_code = 1;
  if (started) {
    // Both handles from CreateProcessA are owned here and closed when this block ends.
    const platform::KernelHandle owned_process(process.hProcess);
    const platform::KernelHandle owned_thread(process.hThread);
    ::WaitForSingleObject(process.hProcess, 120000);
    ::GetExitCodeProcess(process.hProcess, &exit_code);
  }
  ::RegDeleteKeyA(HKEY_CURRENT_USER, version_key.c_str());
  // This is checked only after the environment variable and the registry key are cleared, so a
  // failed start leaves neither behind.
  ASSERT_TRUE(started) << ::GetLastError();
  EXPECT_EQ(exit_code, 0u);
}

}  // namespace
