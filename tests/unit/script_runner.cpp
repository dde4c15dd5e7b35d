/*
 * Runs script text for tests: Load writes it to a script file in a scratch folder, loads it with
 * the recording reporter, the runner's state and the shell's command handlers, and runs the
 * package's own part. Run goes on to the main part only when that succeeds, and Variable and
 * ReportsOf read what the run left behind.
 */
#include "script_runner.h"

#include <gtest/gtest.h>

#include "platform/filesystem.h"
#include "script/interpreter.h"
#include "script/script_loader.h"
#include "shell/run/command_handlers.h"

namespace test_support {

// Puts a CR before every LF, so text that already has CR LF ends up with two CRs.
std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

ScriptRunner::ScriptRunner() : package_folder_(scratch_ / "pkg") {
  platform::CreateFolder(package_folder_);
}

ScriptRunner::ScriptRunner(package::PackageFile& main_set,
                           const package::PackageDescriptor& descriptor)
    : ScriptRunner() {
  main_set_ = &main_set;
  descriptor_ = &descriptor;
}

Status ScriptRunner::Load(std::string_view text) {
  const std::string path = scratch_ / "ORQSCRIP.OSC";
  if (!WriteFileText(path, text))
    return status::kWriteFailed;
  script::LoadedScript loaded = script::LoadScript(
      path, package_folder_, {reporter, state, shell::CommandHandlers(), main_set_, descriptor_});
  // The context is kept whatever the status, so Variable can still read what a failed load set.
  context_ = std::move(loaded.context);
  if (loaded.status != status::kOk)
    return loaded.status;
  return script::RunThisPackage(*context_);
}

Status ScriptRunner::Run(std::string_view text) {
  const Status loaded = Load(text);
  if (loaded != status::kOk)
    return loaded;
  return script::RunMain(*context_);
}

// Before any Load there is no context, and every name reads as unset.
std::optional<std::string> ScriptRunner::Variable(std::string_view name) const {
  if (context_ == nullptr)
    return std::nullopt;
  const std::string* value = context_->variables.Find(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(*value);
}

std::vector<RecordingReporter::Report> ScriptRunner::ReportsOf(MessageId id) const {
  return reporter.ReportsOf(id);
}

void ExpectVariables(const ScriptRunner& runner, const Variables& expected) {
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(runner.Variable(name), value) << "variable " << name;
  }
}

}  // namespace test_support
