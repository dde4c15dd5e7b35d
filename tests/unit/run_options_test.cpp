/*
 * Checks how run options come from the command line and from a SETUP.ISS file beside the
 * installer. OptionsFor parses a line and passes the parsed result with the installer path to
 * ReadRunOptions, and ExpectOptions compares the options field by field so that a failure names
 * the command line. Each test of the fixture writes its SETUP.ISS into its own scratch folder,
 * where the installer path also points.
 */
#include "shell/options/run_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support.h"

namespace {

using shell::ParseCommandLine;
using shell::ReadRunOptions;
using shell::ReadSetupIss;
using shell::RunOptions;

// When the line does not parse, the expectation fails and an empty parsed command line is read
// instead, so the test goes on to its comparisons.
RunOptions OptionsFor(const std::string& line, const std::string& installer_path) {
  const auto parsed = ParseCommandLine(line);
  EXPECT_TRUE(parsed.has_value()) << line;
  return ReadRunOptions(parsed.value_or(shell::ParsedCommandLine{}), installer_path);
}

void ExpectOptions(const RunOptions& actual, const RunOptions& expected, const std::string& line) {
  EXPECT_EQ(actual.silent, expected.silent) << line;
  EXPECT_EQ(actual.no_change, expected.no_change) << line;
  EXPECT_EQ(actual.extract_only, expected.extract_only) << line;
  EXPECT_EQ(actual.extract_target, expected.extract_target) << line;
  EXPECT_EQ(actual.prompt, expected.prompt) << line;
  EXPECT_EQ(actual.restart, expected.restart) << line;
  EXPECT_EQ(actual.rollback, expected.rollback) << line;
  EXPECT_EQ(actual.log_path, expected.log_path) << line;
}

class RunOptionsTest : public ::testing::Test {
 protected:
  void WriteSetupIss(const std::string& text) {
    ASSERT_TRUE(test_support::WriteFileText(folder_ / "SETUP.ISS", text));
  }
  // The installer itself is never written; only its folder matters, as the place where SETUP.ISS
  // is looked for.
  std::string Installer() const { return folder_ / "update.exe"; }

  test_support::ScratchFolder folder_;
};

struct OptionsCase {
  std::string line;
  RunOptions expected;
};

TEST_F(RunOptionsTest, CommandLineAloneSetsItsFlags) {
  // The cases show that switches take "/" or "-" in any case, and that /E takes the word after it
  // as its target when one follows.
  const OptionsCase cases[] = {
      {"", {}},
      {"/PROMPT -reboot /NC", {.no_change = true, .prompt = true, .restart = true}},
      {"/LOGFILE D:\\a.log", {.log_path = "D:\\a.log"}},
      {"/E", {.extract_only = true}},
      {"/E D:\\out", {.extract_only = true, .extract_target = "D:\\out"}},
      {"-Silent", {.silent = true}},
      {"/S", {.silent = true}},
      {"/S -Rollback", {.silent = true, .rollback = true}},
  };
  for (const OptionsCase& c : cases)
    ExpectOptions(OptionsFor(c.line, Installer()), c.expected, c.line);
}

// The file's values count only for a line with /S and no /SILENT: its szLogFile wins over a
// /LOGFILE on the line, while "/SILENT /S", an empty line and "/E /REBOOT" keep the line's flags
// alone.
TEST_F(RunOptionsTest, SetupIssCountsOnlyForSWithoutSilent) {
  WriteSetupIss(
      "[OmniPackOptions]\r\nbReboot=1\r\nbPrompt=1\r\nbRollback=1\r\nszLogFile=D:\\iss.log\r\n");
  const OptionsCase cases[] = {
      {"/S",
       {.silent = true,
        .prompt = true,
        .restart = true,
        .rollback = true,
        .log_path = "D:\\iss.log"}},
      {"/S /LOGFILE D:\\a.log",
       {.silent = true,
        .prompt = true,
        .restart = true,
        .rollback = true,
        .log_path = "D:\\iss.log"}},
      {"/SILENT /S", {.silent = true}},
      {"/SILENT", {.silent = true}},
      {"", {}},
      {"/E /REBOOT", {.extract_only = true, .restart = true}},
  };
  for (const OptionsCase& c : cases)
    ExpectOptions(OptionsFor(c.line, Installer()), c.expected, c.line);
}

// Zeros and an empty szLogFile leave every flag and the log path of the line as they were.
TEST_F(RunOptionsTest, SetupIssNeverTurnsAnythingOff) {
  WriteSetupIss("[OmniPackOptions]\nbReboot=0\nbPrompt=0\nszLogFile=\n");
  const std::string line = "/S /NC /REBOOT /PROMPT /LOGFILE D:\\a.log /E D:\\out";
  ExpectOptions(OptionsFor(line, Installer()),
                {.silent = true,
                 .no_change = true,
                 .extract_only = true,
                 .extract_target = "D:\\out",
                 .prompt = true,
                 .restart = true,
                 .log_path = "D:\\a.log"},
                line);
}

TEST_F(RunOptionsTest, SetupIssIsReadBesideTheInstaller) {
  // The section and key names match in any case, a value of 7 counts as on, spaces around the key
  // and the value are dropped, and a key in another section is not taken.
  WriteSetupIss("[Other]\nbReboot=1\n[omnipackoptions]\nBPROMPT=7\nszlogfile = D:\\iss.log \n");
  RunOptions options;
  EXPECT_TRUE(ReadSetupIss(Installer(), options));
  ExpectOptions(options, {.prompt = true, .log_path = "D:\\iss.log"}, "case-blind names");

  // Another folder has no SETUP.ISS: nothing is read and nothing changes.
  test_support::ScratchFolder elsewhere;
  // Without the file ReadSetupIss returns false and the options passed in keep their values.
  RunOptions untouched{.restart = true, .log_path = "D:\\a.log"};
  EXPECT_FALSE(ReadSetupIss(elsewhere / "update.exe", untouched));
  ExpectOptions(untouched, {.restart = true, .log_path = "D:\\a.log"}, "no file");
}

}  // namespace
