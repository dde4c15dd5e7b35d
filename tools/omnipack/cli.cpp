/*
 * Dispatches the omnipack command line: the first argument selects the overview, the help, the
 * version or one of seven commands, looked up by exact name. For a command, RunCommand prints its
 * help when asked, parses the remaining arguments against its option rules, checks the positional
 * count against its bounds and then calls its run function with the parsed result. Usage errors go
 * to stderr with exit code 2; the help and the version go to stdout with 0.
 */
#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "commands.h"
#include "diagnostics.h"
#include "suggestion.h"
#include "tool_version.h"

namespace omnipack {
namespace {

constexpr std::string_view kOverview =
    "usage: omnipack COMMAND [OPTIONS]\n"
    "\n"
    "Builds, checks, lists, verifies and extracts update installers.\n"
    "\n"
    "commands:\n";

constexpr std::string_view kOverviewEnd =
    "\n"
    "'omnipack help COMMAND' (or 'omnipack COMMAND --help') describes a command;\n"
    "'omnipack --version' prints the version. Exit codes: 0 success, 1 failure or violations\n"
    "found, 2 wrong usage.\n";

// The order here is the order of the overview list and of the name search.
std::array<const Command*, 7> AllCommands() {
  return {&BuildCommand(),   &CheckCommand(),  &ListCommand(),  &VerifyCommand(),
          &ExtractCommand(), &EncodeCommand(), &DecodeCommand()};
}

void PrintOverview(std::ostream& out) {
  out << kOverview;
  for (const Command* command : AllCommands()) {
    std::string name(command->name);
    // Pads each name to 10 characters so the summaries line up in one column; a longer name would
    // be cut at 10.
    name.resize(10, ' ');
    out << "  " << name << command->summary << '\n';
  }
  out << kOverviewEnd;
}

const Command* FindCommand(std::string_view name) {
  for (const Command* command : AllCommands()) {
    if (name == command->name)
      return command;
  }
  return nullptr;
}

int UnknownCommand(const std::string& name) {
  std::vector<std::string_view> names;
  for (const Command* command : AllCommands())
    names.push_back(command->name);
  // DidYouMean appends a nearest-name hint to the message when it finds one.
  return UsageError("", "unknown command '" + name + "'" + DidYouMean(name, names));
}

// "omnipack help [COMMAND]".
int RunHelp(std::span<const std::string> args) {
  // An asked-for overview goes to stdout with success, unlike a bare 'omnipack', which prints it
  // to stderr as a usage error.
  if (args.empty()) {
    PrintOverview(std::cout);
    return kExitSuccess;
  }
  if (args.size() > 1)
    return UsageError("help", "unexpected argument '" + args[1] + "'");
  const Command* command = FindCommand(args[0]);
  if (command == nullptr)
    return UnknownCommand(args[0]);
  std::cout << command->help;
  return kExitSuccess;
}

int RunCommand(const Command& command, std::span<const std::string> args) {
  // Checked before ParseArgs, so the help is printed without the options being parsed.
  if (WantsHelp(args)) {
    std::cout << command.help;
    return kExitSuccess;
  }
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, command.options, parsed, error))
    return UsageError(command.name, error);
  const std::size_t count = parsed.positionals().size();
  if (count < command.min_positionals)
    return UsageError(command.name, "missing arguments");
  // For example extract, which allows one positional, given "a.exe b.exe" reports "unexpected
  // argument 'b.exe'": the first one past the bound.
  if (count > command.max_positionals) {
    return UsageError(command.name, "unexpected argument '" +
                                        parsed.positionals()[command.max_positionals] + "'");
  }
  return command.run(parsed);
}

}  // namespace

int RunOmnipack(std::span<const std::string> args) {
  if (args.empty()) {
    PrintOverview(std::cerr);
    return kExitUsage;
  }
  // Recognised only as the first argument; after a command name, --help is handled by RunCommand.
  if (args[0] == "--help" || args[0] == "-h")
    return RunHelp({});
  if (args[0] == "help")
    return RunHelp(args.subspan(1));
  if (args[0] == "--version") {
    std::cout << "omnipack " << ToolVersion() << '\n';
    return kExitSuccess;
  }
  if (const Command* command = FindCommand(args[0]))
    return RunCommand(*command, args.subspan(1));
  return UnknownCommand(args[0]);
}

}  // namespace omnipack
