// What make install puts in place: the tool, which then finds its installer and language
// libraries by itself, the man page (which man reads without a warning) and the bash completion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_test_support.h"

namespace tool_test {
namespace {

const fs::path kRoot = OMNI_SOURCE_ROOT;

TEST(Install, PutsTheToolItsPartsTheManPageAndTheCompletionUnderThePrefix) {
  TempDir dir;
  // A staged dist as make build leaves it, with the fixtures' stub and libraries.
  const fs::path dist = dir.path() / "dist";
  fs::create_directories(dist / "bin");
  fs::copy_file(OMNIPACK_BINARY, dist / "bin" / "omnipack");
  fs::create_directories(dist / "win32");
  fs::copy_file(FixturePath("stub.exe"), dist / "win32" / "installer.exe");
  fs::copy(FixturePath("lang"), dist / "win32" / "lang");

  const fs::path destdir = dir.path() / "destdir";
  const ToolRun install = RunTool({"PREFIX=/opt/omnipack", "DESTDIR=" + destdir.string(), "bash",
                                   (kRoot / "scripts/install.sh").string(), dist.string()},
                                  "/usr/bin/env");
  ASSERT_EQ(install.exit_code, 0) << install.err;
  const fs::path prefix = destdir / "opt/omnipack";
  for (const char* file :
       {"bin/omnipack", "lib/omnipack/win32/installer.exe", "lib/omnipack/win32/lang/OPStbRes.dll",
        "share/man/man1/omnipack.1", "share/bash-completion/completions/omnipack"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }

  // The installed tool builds with its own stub and libraries, named by nothing.
  const std::string out = dir / "update.exe";
  const ToolRun build = RunTool({"build", "-q", "--main", FixturePath("main").string(), "-o", out},
                                (prefix / "bin/omnipack").string());
  EXPECT_EQ(build.exit_code, 0) << build.err;
  EXPECT_EQ(RunTool({"verify", "-q", out}).exit_code, 0);

  const ToolRun man = RunTool(
      {"MANWIDTH=80", "man", "--warnings", "-l", (prefix / "share/man/man1/omnipack.1").string()},
      "/usr/bin/env");
  EXPECT_EQ(man.exit_code, 0);
  EXPECT_EQ(man.err, "") << "man's warnings";
  EXPECT_NE(man.out.find("omnipack - build, check, list, verify and extract update installers"),
            std::string::npos);

  // The completion: commands, then a command's options, then the values of --set.
  const ToolRun completion = RunTool(
      {"-c",
       "source '" + (prefix / "share/bash-completion/completions/omnipack").string() +
           "'; for words in 'omnipack ver' 'omnipack extract --f' 'omnipack extract --set l'; "
           "do read -ra COMP_WORDS <<<\"$words\"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
           "_omnipack; echo \"${COMPREPLY[*]}\"; done"},
      "/bin/bash");
  EXPECT_EQ(completion.exit_code, 0) << completion.err;
  EXPECT_EQ(Lines(completion.out), (std::vector<std::string>{"verify", "--force", "lang"}));
}

}  // namespace
}  // namespace tool_test
