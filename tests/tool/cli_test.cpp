// omnipack's command line: help, usage errors (exit code 2) and where build finds its defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_test_support.h"
#include "tool_version.h"

namespace tool_test {
namespace {

// One wrong command line and the text expected within the single line it writes to stderr. The
// text is matched with find, so a case may give only part of that line.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;  // a part of the one line on stderr
};

TEST(CommandLine, WrongUsageExitsWithTwoAndOneLine) {
  // These are real fixture paths, so each command that names them differs from a working build
  // only in the usage fault its case tests.
  const std::string stub = FixturePath("stub.exe").string();
  const std::string main = FixturePath("main").string();
  // Close misspellings get a suggestion ("bulid", "verfy"), while "pack" only points to --help.
  // --exclude-groups is checked in both the spaced form and the "=" form, with 8 and -1 as the
  // values just outside 0 to 7.
  const std::vector<UsageCase> cases = {
      {{"pack"}, "omnipack: unknown command 'pack' (see 'omnipack --help')"},
      {{"bulid"}, "unknown command 'bulid' (did you mean 'build'?)"},
      {{"help", "verfy"}, "unknown command 'verfy' (did you mean 'verify'?)"},
      {{"help", "build", "list"}, "omnipack help: unexpected argument 'list'"},
      {{"build", "-o", "x.exe"}, "omnipack build: missing --main DIR"},
      {{"build", "--main", main}, "omnipack build: missing -o OUT"},
      {{"build", "--main", main, "-o", "x.exe", "--exclude-groups", "8"},
       "--exclude-groups takes a number from 0 to 7, not '8'"},
      {{"build", "--main", main, "-o", "x.exe", "--exclude-groups=-1"},
       "--exclude-groups takes a number from 0 to 7, not '-1'"},
      {{"build", "--main", main, "-o", "x.exe", "--compress"}, "unknown option '--compress'"},
      {{"build", "--main", main, "--main", main, "-o", "x.exe"},
       "option --main given more than once"},
      {{"build", "--stub", stub, "--main"}, "option --main needs a value"},
      {{"build", "--nt-only=yes", "--main", main, "-o", "x.exe"},
       "option --nt-only takes no value"},
      {{"build", "extra", "--main", main, "-o", "x.exe"}, "unexpected argument 'extra'"},
      {{"list"}, "omnipack list: missing arguments (see 'omnipack list --help')"},
      {{"verify", "a.exe", "b.exe"}, "unexpected argument 'b.exe'"},
      {{"extract", "a.exe"}, "omnipack extract: missing -o DIR"},
      {{"extract", "--set", "all", "a.exe", "-o", "out"}, "--set takes main or lang, not 'all'"},
      {{"encode", "in.bin"}, "omnipack encode: missing arguments"},
      {{"decode", "a", "b", "c"}, "unexpected argument 'c'"},
  };
  for (const UsageCase& usage : cases) {
    // SCOPED_TRACE labels any failure below with the case's expected text, so a failing check
    // shows which case it came from.
    SCOPED_TRACE(usage.message);
    const ToolRun run = RunTool(usage.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    // Exactly one line is allowed, so the full help text must not follow a usage error.
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(usage.message), std::string::npos) << run.err;
  }
  // With no arguments at all, the usage summary goes to stderr with exit 2. The line count is not
  // checked here, so more usage text may follow.
  const ToolRun bare = RunTool({});
  EXPECT_EQ(bare.exit_code, 2);
  EXPECT_NE(bare.err.find("usage: omnipack COMMAND"), std::string::npos);
}

// Help and --version succeed with exit 0, an empty stderr and the expected text on stdout. "build
// --main x -h" shows that -h is honoured after other options have been given.
TEST(CommandLine, HelpForTheToolAndEachCommand) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--help"}, "usage: omnipack COMMAND"},
      {{"help"}, "usage: omnipack COMMAND"},
      {{"help", "extract"}, "usage: omnipack extract"},
      {{"--version"}, "omnipack " + std::string(omnipack::ToolVersion()) + "\n"},
      {{"-h"}, "extract"},
      {{"build", "--help"}, "--no-record NAME"},
      {{"build", "--main", "x", "-h"}, "--exclude-groups N"},
      {{"list", "--help"}, "usage: omnipack list [--json] FILE"},
      {{"verify", "--help"}, "Exit code 0 when every rule the installer relies on holds"},
      {{"extract", "--help"}, "--set main|lang"},
      {{"encode", "--help"}, "usage: omnipack encode IN OUT"},
      {{"decode", "--help"}, "usage: omnipack decode IN OUT"},
  };
  for (const auto& [args, text] : cases) {
    SCOPED_TRACE(text);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
  }
}

// omnipack is installed as dist/bin/omnipack and finds dist/win32/installer.exe and
// dist/win32/lang by itself.
TEST(CommandLine, BuildFindsStubAndLanguagesBesideItsOwnFolder) {
  // The dist tree starts in a temporary folder holding only the copied binary, so each default the
  // tool looks for can be added one at a time.
  TempDir dist;
  fs::create_directories(dist.path() / "bin");
  const std::string tool = dist / "bin/omnipack";
  fs::copy_file(OMNIPACK_BINARY, tool);
  const std::string out = dist / "update.exe";
  const std::vector<std::string> build = {"build", "--main", FixturePath("main").string(), "-o",
                                          out};

  // The default stub is sought at win32/installer.exe under the parent of the binary's bin folder,
  // here <dist>/win32/installer.exe.
  const std::string stub = (dist.path() / "win32" / "installer.exe").string();
  // The second argument runs the copied binary rather than the built one, so the defaults are
  // sought relative to dist/bin.
  ToolRun run = RunTool(build, tool);
  // With no win32 folder, the stub is the first thing reported, with exit 1 and the full path that
  // was tried.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "omnipack: " + stub +
                         ": default stub not found; name the installer stub with --stub FILE\n");

  // Once the stub is present, the next missing default is the language folder, which shows that
  // the stub is checked first.
  fs::create_directories(dist.path() / "win32");
  fs::copy_file(FixturePath("stub.exe"), stub);
  run = RunTool(build, tool);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "omnipack: " + (dist / "win32/lang") +
                         ": default language folder not found; name one with --lang DIR\n");

  // A language folder without files would give a set that the installer cannot verify.
  fs::create_directories(dist.path() / "win32" / "lang");
  // An empty language folder gets its own message and no build.
  run = RunTool(build, tool);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "omnipack: " + (dist / "win32/lang") + ": holds no language library\n");
  // The empty folder is removed so that fs::copy creates the language folder from the fixture in
  // its place.
  fs::remove(dist.path() / "win32" / "lang");

  fs::copy(FixturePath("lang"), dist.path() / "win32" / "lang");
  // With stub and languages in place the build succeeds, and list and verify of the result show
  // that the default language set was packed.
  run = RunTool(build, tool);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
  const ToolRun list = RunTool({"list", out});
  EXPECT_NE(list.out.find("language set: "), std::string::npos);
  EXPECT_NE(list.out.find("OPStbResDEU.dll"), std::string::npos) << list.out;
  EXPECT_EQ(RunTool({"verify", out}).exit_code, 0);
}

// A failure names the user's own path and the system's reason, and leaves no file behind.
TEST(CommandLine, FailuresNameTheUsersPathAndTheReason) {
  // Every path below lies under one temporary folder, which must stay empty after each failing
  // run.
  TempDir dir;
  const std::string main = FixturePath("main").string();
  const std::string lang = FixturePath("lang").string();
  const std::string stub = FixturePath("stub.exe").string();
  // This path is never created, so it names a missing input and, through out_in_missing_folder, an
  // output whose folder does not exist.
  const std::string missing = dir / "missing";
  const std::string out_in_missing_folder = dir / "missing/a.exe";
  // The third case points -o at the temporary folder itself, an existing directory. Only the start
  // of its message is fixed, because the system's reason after "cannot be replaced: " is not
  // pinned.
  const struct {
    std::vector<std::string> args;
    std::string err;  // the last line on stderr
  } kCases[] = {
      {{"build", "--main", main, "--lang", lang, "--stub", stub, "-o", out_in_missing_folder},
       out_in_missing_folder + ": cannot be created: No such file or directory"},
      {{"build", "--main", missing, "--lang", lang, "--stub", stub, "-o", dir / "a.exe"},
       missing + ": cannot be read: No such file or directory"},
      {{"build", "--main", main, "--lang", lang, "--stub", stub, "-o", dir.path().string()},
       dir.path().string() + ": cannot be replaced: "},
      {{"verify", missing}, missing + ": cannot be opened"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_FALSE(lines.empty());
    // rfind(..., 0) == 0 checks that the last line starts with "omnipack: " and the expected text;
    // earlier stderr lines are not checked.
    EXPECT_EQ(lines.back().rfind("omnipack: " + c.err, 0), 0u) << run.err;
    // The folder holds no inputs, so any entry in it is output that the failed run left behind.
    EXPECT_TRUE(fs::is_empty(dir.path())) << "a failed run left a file";
  }
}

}  // namespace
}  // namespace tool_test
