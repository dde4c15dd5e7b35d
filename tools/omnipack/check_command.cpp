// omnipack check: the install script of a main folder or an installer, read as the installer
// reads it, with every finding named by file and line.

#include <filesystem>
#include <iostream>
#include <memory>

#include "check_input.h"
#include "commands.h"
#include "diagnostics.h"
#include "finding_writer.h"

namespace omnipack {
namespace {

// Neither option takes a value.
constexpr OptionRule kOptions[] = {{"--json", "", false, false}, {"--rollback", "", false, false}};

// Printed for 'omnipack check --help' and 'omnipack help check'.
constexpr std::string_view kHelp =
    "usage: omnipack check [--json] [--rollback] DIR|INSTALLER\n"
    "\n"
    "Checks the install script ORQSCRIP.OSC of a main folder (as build would pack it) or of an\n"
    "installer, and the globals file its INCLUDEGLOBALS names, with the installer's own parser,\n"
    "command table and argument forms. Each finding is one line, FILE:LINE: error|warning: TEXT;\n"
    "an error names the status the installer gives at that line. A summary line follows.\n"
    "\n"
    "Errors: what the installer fails at (unknown keywords, with the nearest known one, lines\n"
    "over their limits, lines that end in LF alone, a command before the first section, no\n"
    "[Main], arguments without their command's form, variables that no command sets where one\n"
    "is needed, missing sections and package files, INSTALLFILES sections with other commands\n"
    "than FILE and COPYFILEAS, DELETEDIRECTORY of a root or a system folder, DELETEREGKEY of a\n"
    "key of the system, writes into a root key). Warnings: sections nothing calls, sections\n"
    "calling each other in a cycle, package files no command uses or without a directory\n"
    "record, variables read before they are set, reads of a root key, unquoted STARTORQAPPS\n"
    "paths with blanks, waits over the bound.\n"
    "\n"
    "  --json        the findings as one JSON object\n"
    "  --rollback    also warn of commands whose changes a run with /ROLLBACK cannot undo\n"
    "\n"
    "Exit codes: 0 no errors, 1 errors found (or the input cannot be read), 2 wrong usage.\n";

// The CheckCommand rule of exactly one positional is enforced by RunCommand before this runs, so
// index 0 exists.
int RunCheck(const ParsedArgs& args) {
  const std::string& path = args.positionals()[0];
  CheckedPackage package;
  // Passed to PackageOfInstaller and held until RunCheck returns, so whatever it owns outlives the
  // check of package.
  std::shared_ptr<void> keeper;
  std::error_code error;
  // A path that does not exist, or whose type cannot be read, is not a directory and is opened as
  // an installer, which then reports the failure.
  const std::optional<ToolError> problem = std::filesystem::is_directory(path, error)
                                               ? PackageOfFolder(path, package)
                                               : PackageOfInstaller(path, package, keeper);
  if (problem) {
    PrintError(*problem);
    return kExitFailure;
  }
  package.rollback = args.Has("--rollback");
  const std::vector<Finding> findings = CheckScript(package);
  // Unlike build, which writes findings to stderr, check writes them to stdout in either form.
  if (args.Has("--json"))
    std::cout << FindingsJson(package.script_label, findings) << '\n';
  else
    WriteFindings(std::cout, findings);
  // Warnings alone still exit with success.
  return HasErrors(findings) ? kExitFailure : kExitSuccess;
}

}  // namespace

// Exactly one positional, the folder or installer.
const Command& CheckCommand() {
  static const Command command{
      "check", "check an install script against its package", kHelp, kOptions, 1, 1, RunCheck};
  return command;
}

}  // namespace omnipack
