// omnipack build: a folder of files and an install script (and the language libraries) become a
// finished installer.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "base/ascii_case.h"
#include "check_input.h"
#include "commands.h"
#include "diagnostics.h"
#include "finding_writer.h"
#include "line_ends.h"
#include "name_rules.h"
#include "package/file_time.h"
#include "package/format.h"
#include "package_writer.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "progress.h"
#include "scratch_file.h"
#include "script/script_file.h"
#include "source_folder.h"
#include "stored_names.h"
#include "tool_location.h"

namespace omnipack {
namespace {

// Upper bound that ParseGroups accepts; RunBuild shifts the value left by one into the package
// flags, so 0 to 7 fill bits 1 to 3 (7 becomes 14, binary 1110).
constexpr unsigned kMaxExcludedGroups = 7;

// The third field is true just for the options that take a value in the usage text; the fourth is
// set only for --no-record, the one the help calls repeatable and AssignRecords reads with Values.
constexpr OptionRule kOptions[] = {
    {"--main", "", true, false},           {"--lang", "", true, false},
    {"--stub", "", true, false},           {"--nt-only", "", false, false},
    {"--exclude-groups", "", true, false}, {"--no-record", "", true, true},
    {"--no-check", "", false, false},      {"--output", "-o", true, false},
    {"--quiet", "-q", false, false},       {"--crlf", "", false, false},
};

// Handed to the Command in BuildCommand; cli.cpp prints it for 'omnipack build --help' and
// 'omnipack help build'.
constexpr std::string_view kHelp =
    "usage: omnipack build --main DIR [--lang DIR] [--stub FILE] [--nt-only]\n"
    "                      [--exclude-groups N] [--no-record NAME]... [--crlf] [--no-check]\n"
    "                      [-q] -o OUT\n"
    "\n"
    "Builds a finished installer: the stub followed by a package of two sets, the language\n"
    "libraries and the main set (the install script and the files it installs).\n"
    "\n"
    "  --main DIR            files of the main set; must hold ORQSCRIP.OSC. Files in subfolders\n"
    "                        are stored as SUB\\NAME\n"
    "  --lang DIR            language libraries (default: <omnipack>/../win32/lang)\n"
    "  --stub FILE           the installer without a package\n"
    "                        (default: <omnipack>/../win32/installer.exe)\n"
    "  --nt-only             the package refuses to run on the 9x family\n"
    "  --exclude-groups N    N (0-7) excludes the file groups tested by ISVALIDFILTER\n"
    "  --no-record NAME      no directory record for the main-set file NAME, as stored\n"
    "                        (SUB\\NAME or SUB/NAME, case ignored); repeatable. Every other\n"
    "                        main-set file gets one\n"
    "  --crlf                store the install script with CR LF line ends where its lines end\n"
    "                        in LF alone (as Linux editors write them); the installer reads\n"
    "                        lines up to CR LF. Without it such a script is an error\n"
    "  --no-check            build even when the check of the install script finds errors\n"
    "  -o, --output OUT      the installer to write; it appears only once it is whole\n"
    "  -q, --quiet           no summary line on success\n"
    "\n"
    "Time stamps are the files' modification times (local time); DETECT.DAT, REPAIR.DAT and\n"
    "TITLES.DAT are stored scrambled. The same files and times give the same installer, byte for\n"
    "byte. Files the installer could not give back as they are (empty files, names too long,\n"
    "names ending in \"tmp\", device names such as CON or COM1, names equal but for case, ...)\n"
    "are refused.\n"
    "\n"
    "Before anything is written the install script is checked as 'omnipack check' does: its\n"
    "warnings are printed, its errors are printed and stop the build. On success one line names\n"
    "the installer, its size and what it holds.\n";

// Accepts only the whole text as a plain decimal number up to kMaxExcludedGroups: "3" passes,
// while "3x" fails because next stops short of end, "8" parses but is over the bound, and "", " 3"
// and "-1" fail inside from_chars.
bool ParseGroups(const std::string& text, unsigned& groups) {
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, groups);
  return error == std::errc() && next == end && groups <= kMaxExcludedGroups;
}

// Stored names use "\"; a name given on the command line may use either separator.
std::string AsStoredName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// The path is stored even when the file is missing, so the error can name the path that was tried;
// the message differs only in telling whether that path was given or defaulted.
bool ResolveStub(const ParsedArgs& args, std::string& stub) {
  const std::optional<std::string> given = args.Value("--stub");
  stub = given ? *given : DefaultStubPath();
  if (platform::IsFile(stub))
    return true;
  PrintError({stub, given ? "stub not found"
                          : "default stub not found; name the installer stub with --stub FILE"});
  return false;
}

// The language folder: the one given, or the default beside the tool. An installer without
// language libraries cannot start, so a missing folder is an error either way.
bool ResolveLanguageFolder(const ParsedArgs& args, std::string& folder) {
  // Same shape as ResolveStub, but the path must be a folder rather than a file.
  const std::optional<std::string> given = args.Value("--lang");
  folder = given ? *given : DefaultLanguageFolder();
  if (platform::IsFolder(folder))
    return true;
  PrintError({folder, given ? "language folder not found"
                            : "default language folder not found; name one with --lang DIR"});
  return false;
}

// Marks the main-set files that get a directory record; a --no-record name that matches no file
// is a problem, since a misspelt name would otherwise leave its record in silently.
void AssignRecords(const ParsedArgs& args, std::vector<PackEntry>& entries,
                   std::vector<ToolError>& problems) {
  // Every entry starts with a record, so only the --no-record names below remove one; language
  // entries never pass through here.
  for (PackEntry& entry : entries)
    entry.has_record = true;
  // A name is compared with every entry rather than only the first match, and giving the same name
  // twice does no harm because the second pass still finds the entry.
  for (const std::string& name : args.Values("--no-record")) {
    const std::string stored = AsStoredName(name);
    bool found = false;
    for (PackEntry& entry : entries) {
      if (base::EqualsIgnoringCase(entry.stored_name, stored)) {
        entry.has_record = false;
        found = true;
      }
    }
    // For example "--no-record SUB/READMEE.TXT" with no such file becomes a problem naming exactly
    // what was typed, not the converted name.
    if (!found)
      problems.push_back({name, "--no-record names no file of the main folder"});
  }
}

// Keeps going after a failure, so every unreadable time stamp is reported in one run.
void ReadTimeStamps(std::vector<PackEntry>& entries, std::vector<ToolError>& problems) {
  for (PackEntry& entry : entries) {
    if (!package::GetFileTimeStamp(entry.source_path, entry.time)) {
      problems.push_back({entry.source_path, "its modification time cannot be read"});
    }
  }
}

// Case is ignored, so a script stored as "orqscrip.osc" counts as present.
bool HasScript(const std::vector<PackEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const PackEntry& entry) {
    return base::EqualsIgnoringCase(entry.stored_name, kScriptName);
  });
}

// Reads both folders into input; every file that cannot be packed is reported, not only the
// first.
bool GatherEntries(const ParsedArgs& args, const std::string& main_folder,
                   const std::string& language_folder, PackageInput& input) {
  // A folder that cannot be read at all ends the gathering at once; problems with single files
  // only collect here, so one run lists them all.
  std::vector<ToolError> problems;
  if (auto error = CollectFolder(main_folder, input.main_entries, problems)) {
    PrintError(*error);
    return false;
  }
  // A missing script is a problem, not an early return, so the other folder's problems are still
  // reported.
  if (!HasScript(input.main_entries)) {
    problems.push_back({main_folder, "no install script " + std::string(kScriptName)});
  }
  AssignRecords(args, input.main_entries, problems);
  if (auto error = CollectFolder(language_folder, input.language_entries, problems)) {
    PrintError(*error);
    return false;
  }
  // A set of a signature record alone cannot be verified, so the installer would refuse it.
  if (input.language_entries.empty())
    problems.push_back({language_folder, "holds no language library"});
  // Both sets get the same per-file checks and time stamps; their refusals and unreadable times
  // join the list printed below.
  for (std::vector<PackEntry>* entries : {&input.main_entries, &input.language_entries}) {
    const std::vector<ToolError> refusals = CheckSetEntries(*entries);
    problems.insert(problems.end(), refusals.begin(), refusals.end());
    ReadTimeStamps(*entries, problems);
  }
  // Nothing is printed until both folders are read, and any problem at all makes the result false.
  for (const ToolError& problem : problems)
    PrintError(problem);
  return problems.empty();
}

// With --crlf, the install script is packed from a copy whose lines all end in CR LF; the
// entry keeps its name and time stamp. Nothing changes for a script that needs no change.
bool UseCrLfCopy(PackageInput& input, ScratchFile& copy) {
  // Only the install script entry is touched; every other main-set entry is skipped.
  for (PackEntry& entry : input.main_entries) {
    if (!base::EqualsIgnoringCase(entry.stored_name, kScriptName))
      continue;
    std::string text;
    const Status read = script::ReadScriptFile(entry.source_path, text);
    // An empty script is not an error here: its text has no bare LF, so it is left as it is.
    if (read != status::kOk && read != status::kEmptyFile) {
      PrintError(SystemError(entry.source_path, "cannot be read"));
      return false;
    }
    // A script whose lines already all end in CR LF returns here without creating a scratch file.
    if (!FirstBareLineFeed(text))
      return true;
    const std::string converted = WithCrLf(text);
    // The copy is stored in the caller's ScratchFile, which RunBuild keeps alive until
    // WritePackage has read it.
    copy = ScratchFile::Create();
    platform::File file = platform::File::Create(copy.path());
    // A short write counts as a failure just like a failed create or close.
    if (!copy.IsValid() || !file.IsOpen() ||
        file.Write(converted.data(), static_cast<std::uint32_t>(converted.size())) !=
            converted.size() ||
        !file.Close()) {
      PrintError(
          SystemError("temporary directory", "the script's copy with CR LF cannot be written"));
      return false;
    }
    // The size must follow the converted text, which grows one byte per bare LF: for example
    // "A\nB\n" of 4 bytes becomes "A\r\nB\r\n" of 6.
    entry.source_path = copy.path();
    entry.size = converted.size();
  }
  return true;
}

// The check of the install script against the files as they will be packed. Every finding goes
// to stderr; false when it found errors and the build is not told to go on.
bool PassesCheck(const ParsedArgs& args, const std::string& main_folder,
                 const PackageInput& input) {
  // Built from the entries as gathered; at this point the script entry still names the original
  // file, since RunBuild runs the check before UseCrLfCopy.
  CheckedPackage package;
  if (auto error = PackageOfEntries(main_folder, input.main_entries, package)) {
    PrintError(*error);
    return false;
  }
  // Converting here makes the check see the text that --crlf will pack, so bare LF lines,
  // otherwise errors, are not reported.
  if (args.Has("--crlf"))
    package.script_text = WithCrLf(package.script_text);
  const std::vector<Finding> findings = CheckScript(package);
  for (const Finding& finding : findings)
    std::cerr << FindingLine(finding) << '\n';
  // Warnings never stop a build; --no-check only lets it go on past errors.
  if (!HasErrors(findings) || args.Has("--no-check"))
    return true;
  PrintError({package.script_label, "the check found " + FindingsSummary(findings) +
                                        "; nothing was built (--no-check builds anyway)"});
  return false;
}

// "update.exe: 1234567 bytes, 14 files in 2 sets (main 12, language 2)".
std::string BuildSummary(const std::string& path, const PackageInput& input) {
  // When the size cannot be read, the line says "written" in place of a byte count.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  const std::size_t files = input.main_entries.size() + input.language_entries.size();
  return path + ": " + (error ? std::string("written") : std::to_string(size) + " bytes") + ", " +
         std::to_string(files) + " files in 2 sets (main " +
         std::to_string(input.main_entries.size()) + ", language " +
         std::to_string(input.language_entries.size()) + ")";
}

int RunBuild(const ParsedArgs& args) {
  const std::optional<std::string> main_folder = args.Value("--main");
  const std::optional<std::string> out_path = args.Value("--output");
  // Both options are required for build, but the option parser does not enforce that, so they are
  // checked here.
  if (!main_folder)
    return UsageError("build", "missing --main DIR");
  if (!out_path)
    return UsageError("build", "missing -o OUT");
  unsigned groups = 0;
  // With no --exclude-groups, groups stays 0 and no group bits are set.
  if (const auto text = args.Value("--exclude-groups"); text && !ParseGroups(*text, groups)) {
    return UsageError("build", "--exclude-groups takes a number from 0 to 7, not '" + *text + "'");
  }

  PackageInput input;
  // For example "--exclude-groups 5" gives flags 10 (binary 1010) before --nt-only is ORed in.
  input.flags = groups << 1;
  if (args.Has("--nt-only"))
    input.flags |= package::kNtOnlyFlag;
  std::string language_folder;
  // Declared before the checks and kept until RunBuild returns, so the CR LF copy that the script
  // entry points to still exists while WritePackage reads it.
  ScratchFile script_copy;
  // The steps run in this order and stop at the first failure, each printing its own errors; the
  // script is checked before its CR LF copy is written.
  if (!ResolveStub(args, input.stub_path) || !ResolveLanguageFolder(args, language_folder) ||
      !GatherEntries(args, *main_folder, language_folder, input) ||
      !PassesCheck(args, *main_folder, input) ||
      (args.Has("--crlf") && !UseCrLfCopy(input, script_copy))) {
    return kExitFailure;
  }

  ProgressLine progress;
  auto show = [&](const PackStep& step) {
    // A zero total shows 0% rather than dividing by zero; 512 of 2048 bytes shows 25%.
    const std::uint64_t percent = step.bytes_total ? step.bytes_done * 100 / step.bytes_total : 0;
    progress.Show("packing " + std::string(step.set) + " set [" + std::to_string(step.index) + "/" +
                  std::to_string(step.count) + "] " + std::string(step.name) + " " +
                  std::to_string(percent) + "%");
  };
  const std::optional<ToolError> error = WritePackage(input, *out_path, show);
  // The progress line is cleared before an error or summary is printed, so neither lands on the
  // same line.
  progress.Clear();
  if (error) {
    PrintError(*error);
    return kExitFailure;
  }
  // The summary would mix with an installer written to standard output.
  if (!args.Has("--quiet") && *out_path != "-")
    std::cout << BuildSummary(*out_path, input) << '\n';
  return kExitSuccess;
}

}  // namespace

// The Command is built on the first call and reused after; build takes no positional arguments.
const Command& BuildCommand() {
  static const Command command{
      "build", "build an installer from folders of files", kHelp, kOptions, 0, 0, RunBuild};
  return command;
}

}  // namespace omnipack
