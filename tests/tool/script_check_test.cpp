// omnipack check: each script of the table gives exactly its findings, with the status the
// installer gives at that line; the committed scripts give no error; the command and build use it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "finding_writer.h"
#include "script_check.h"
#include "tool_test_support.h"

namespace tool_test {
namespace {

using omnipack::CheckedPackage;
using omnipack::Finding;
using omnipack::PackagedFile;

// A package in memory: the script and files with their texts; a name in no_record has no directory
// record.
CheckedPackage PackageOf(const std::string& script, const std::map<std::string, std::string>& files,
                         const std::vector<std::string>& no_record = {}) {
  // The script is both the text CheckScript reads and the first entry of files, with a directory
  // record. Its label is the name that findings on the script's own lines start with.
  CheckedPackage package;
  package.script_label = "ORQSCRIP.OSC";
  package.script_text = script;
  package.files.push_back({"ORQSCRIP.OSC", "ORQSCRIP.OSC", true});
  // The map is walked in key order, so files follow the script sorted by name.
  for (const auto& [name, text] : files) {
    // A file has a directory record unless its name is listed in no_record.
    const bool record = std::find(no_record.begin(), no_record.end(), name) == no_record.end();
    package.files.push_back({name, name, record});
  }
  package.read_text = [files](const PackagedFile& file) -> std::optional<std::string> {
    // read_text captures files by value, so the lambda stays valid after PackageOf returns. It
    // looks a file up by stored_name, which PackageOf sets equal to the name, and gives nullopt
    // for any name not in files, including the script.
    const auto found = files.find(file.stored_name);
    if (found == files.end())
      return std::nullopt;
    return found->second;
  };
  return package;
}

// Runs the check and formats each finding as one line, in the order CheckScript returns them. The
// tests compare whole vectors, so both the count and the order of findings are checked.
std::vector<std::string> FindingLines(const CheckedPackage& package) {
  std::vector<std::string> lines;
  for (const Finding& finding : omnipack::CheckScript(package))
    lines.push_back(omnipack::FindingLine(finding));
  return lines;
}

// Lines joined with CR LF, as scripts are written.
std::string Script(const std::vector<std::string>& lines) {
  // Every line ends in CR LF, the last one included; an empty list gives an empty text.
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// One table row: the script as its lines, the package files beside it with their texts, and the
// findings expected.
struct CheckCase {
  std::string what;
  std::vector<std::string> script;
  std::map<std::string, std::string> files;
  std::vector<std::string> findings;  // every one, in order
};

TEST(ScriptCheck, EachScriptGivesItsFindings) {
  // 260 characters is enough that "Set b = " followed by it passes the 259-character bound named
  // in the expected finding.
  const std::string long_argument(260, 'x');
  // System folders and keys are matched however they are spelt: case, forward slashes, doubled or
  // trailing backslashes, and . and .. steps are read through. So C:\Temp\..\.\Windows counts as
  // the Windows folder and C:\Temp\.. as a root. Near misses pass: C:\Windows\Temp, C:\WindowsOld,
  // D:\Windows, C:\Windows\System, \\?\C:\Windows, and keys below the listed system keys, such as
  // a named service under Services or a subkey under SOFTWARE.
  const std::vector<CheckCase> cases = {
      {"a clean script", {"[Main]", "Set a = 1", "Call Sub", "[Sub]", "Return a==1"}, {}, {}},
      {"load errors of the parser, every one of them",
       {"Set a = 1", "[Main]", "Frobnicate x", "Set b = " + long_argument, "Set c = 2"},
       {},
       {"ORQSCRIP.OSC:1: error: a command before the first section (status 4)",
        "ORQSCRIP.OSC:3: error: unknown keyword 'Frobnicate' (status 2)",
        "ORQSCRIP.OSC:4: error: the argument passes 259 characters (status 3)"}},
      {"names one edit or two away from a known one",
       {"[Main]", "StopOrqServics svc", "Set dir = 1", "SetWorkDir dri", "Call Sbu", "[Sub]",
        "Return dir==1"},
       {},
       {"ORQSCRIP.OSC:2: error: unknown keyword 'StopOrqServics' (did you mean "
        "'STOPORQSERVICES'?) (status 2)",
        "ORQSCRIP.OSC:4: error: SETWORKDIR needs the variable 'dri', which no command sets (did "
        "you mean 'dir'?) (status 28)",
        "ORQSCRIP.OSC:5: error: CALL names no section [Sbu] (did you mean 'Sub'?) (status 4)",
        "ORQSCRIP.OSC:6: warning: nothing calls the section [Sub]"}},
      {"no Main",
       {"[Other]", "Set a = 1"},
       {},
       {"ORQSCRIP.OSC:1: error: no section [Main] (status 7)",
        "ORQSCRIP.OSC:1: warning: nothing calls the section [Other]"}},
      {"arguments without their command's form",
       {"[Main]", "Set a", "GetRegValue v HKLM\\SOFTWARE, x", "GetRegValue v = HKXX\\SOFTWARE, x",
        "GetRegValue v = HKLM\\SOFTWARE", "SetRegValue HKLM\\SOFTWARE, name",
        "CreateRegKey HKLM\\SOFTWARE", "GetIniFileValue v = a.ini",
        "GetIniFileValue v = a.ini, Sect", "SetIniFileValue a.ini, S, K", "StringAppend v = a",
        "GetFileVersion v", "Return =1", "UnloadModule v"},
       {},
       {"ORQSCRIP.OSC:2: error: SET: no \"=\" in the argument (status 23)",
        "ORQSCRIP.OSC:3: error: GETREGVALUE: no \"=\" in the argument (status 23)",
        "ORQSCRIP.OSC:4: error: GETREGVALUE: the key starts with no root (HKLM\\, HKCU\\ or "
        "HKLU\\) (status 20)",
        "ORQSCRIP.OSC:5: error: GETREGVALUE: no \",\" after the key (status 22)",
        "ORQSCRIP.OSC:6: error: SETREGVALUE: no \"=\" after the value name (status 21)",
        "ORQSCRIP.OSC:7: error: CREATEREGKEY: no subkey to create after the key's \",\" (status "
        "22)",
        "ORQSCRIP.OSC:8: error: GETINIFILEVALUE: no \",\" in the argument (status 27)",
        "ORQSCRIP.OSC:9: error: GETINIFILEVALUE: no second \",\" in the argument (status 26)",
        "ORQSCRIP.OSC:10: error: SETINIFILEVALUE: no \"=\" after \"file, section, key\" (status "
        "25)",
        "ORQSCRIP.OSC:11: error: STRINGAPPEND: the argument is not \"var = first, second\" (status "
        "2)",
        "ORQSCRIP.OSC:12: error: GETFILEVERSION: no \"=\" in the argument (status 40)",
        "ORQSCRIP.OSC:13: error: RETURN: a condition without a left operand or a comparison "
        "(status 37)",
        "ORQSCRIP.OSC:14: error: UNLOADMODULE: the argument is not \"var = product\" (status 2)"}},
      {"a variable that must be one and that nothing sets; one read before it is set",
       {"[Main]", "SetWorkDir root,CREATE", "SetRegValue HKLM\\SOFTWARE, v = missing",
        "NameStripFile later", "Set later = C:\\x\\y", "MoveFiles later = a.txt"},
       {},
       {"ORQSCRIP.OSC:2: error: SETWORKDIR needs the variable 'root', which no command sets "
        "(status 28)",
        "ORQSCRIP.OSC:3: error: SETREGVALUE needs the variable 'missing', which no command sets "
        "(status 28)",
        "ORQSCRIP.OSC:4: warning: NAMESTRIPFILE reads 'later' before any command sets it"}},
      {"a variable set in a section that Main calls first is set in time",
       {"[Main]", "Call Setup", "SetWorkDir root", "[Setup]", "GetWindowsDir root"},
       {},
       {}},
      {"missing sections, and an INSTALLFILES section with other commands",
       {"[Main]", "Call Nowhere", "ContinueIf Absent", "InstallFiles Files", "[Files]",
        "File readme.txt", "Set a = 1", "CopyFileAs readme.txt=b.txt"},
       {{"readme.txt", "text"}},
       {"ORQSCRIP.OSC:2: error: CALL names no section [Nowhere] (status 4)",
        "ORQSCRIP.OSC:3: error: CONTINUEIF names no section [Absent] (status 4)",
        "ORQSCRIP.OSC:6: error: FILE runs before any SETWORKDIR has set the folder it works in "
        "(status 6)",
        "ORQSCRIP.OSC:7: error: SET in [Files], which INSTALLFILES runs: only FILE and COPYFILEAS "
        "may stand there (status 5)",
        "ORQSCRIP.OSC:8: error: COPYFILEAS runs before any SETWORKDIR has set the folder it "
        "works in (status 6)"}},
      {"package files: missing, matched ignoring case, outside the package, unused",
       {"[Main]", "Set r = C:\\p", "SetWorkDir r", "File BIN\\Engine.DLL", "File bin\\gone.dll",
        "ReplaceFileAs ..\\x.dll=x.dll", "ExtractFileSet a.txt,,gone.txt",
        "CopyFileAs norec.txt=n"},
       {{"bin\\engine.dll", "x"}, {"a.txt", "x"}, {"unused.txt", "x"}, {"norec.txt", "x"}},
       {"ORQSCRIP.OSC:5: error: FILE needs 'bin\\gone.dll', which the package does not hold "
        "(status 29)",
        "ORQSCRIP.OSC:6: error: REPLACEFILEAS needs '..\\x.dll', which the package does not hold "
        "(status 29)",
        "unused.txt:1: warning: no command of the script uses this file"}},
      {"folders of the system and root keys",
       {"[Main]", "DeleteDirectory C:\\,TRUE", "GetWindowsDir win", "Set w = win",
        "DeleteDirectory w,TRUE", "GetSystemDir sys", "DeleteDirectory sys",
        "DeleteDirectory \\\\server\\share\\", "DeleteDirectory C:\\Temp\\Old,TRUE",
        "DeleteRegKey HKLM\\, TRUE", "SetRegValue hkcu\\\\, v = w",
        "DeleteRegValue HKLM\\SOFTWARE, x"},
       {},
       {"ORQSCRIP.OSC:2: error: DELETEDIRECTORY of the root 'C:\\': the installer refuses it "
        "(status 10)",
        "ORQSCRIP.OSC:5: error: DELETEDIRECTORY of the Windows folder: the installer refuses it "
        "(status 10)",
        "ORQSCRIP.OSC:7: error: DELETEDIRECTORY of the system folder: the installer refuses it "
        "(status 10)",
        "ORQSCRIP.OSC:8: error: DELETEDIRECTORY of the root '\\\\server\\share\\': the installer "
        "refuses it (status 10)",
        "ORQSCRIP.OSC:10: error: DELETEREGKEY of 'HKLM\\', a key of the system: the installer "
        "refuses it (status 54)",
        "ORQSCRIP.OSC:11: error: SETREGVALUE writes into the root key 'HKCU\\': the installer "
        "refuses it (status 54)"}},
      {"registry keys of the system however spelt, writes into a root key, reads of one",
       {"[Main]", "DeleteRegKey HKLM\\SOFTWARE,TRUE", "DeleteRegKey hklm\\\\software\\microsoft\\",
        "DeleteRegKey HKLU\\.DEFAULT", "DeleteRegKey HKCU\\Software\\Classes\\CLSID, TRUE",
        "DeleteRegKey HKLM\\SYSTEM\\CurrentControlSet\\Services",
        "DeleteRegKey HKLM\\SYSTEM\\CurrentControlSet\\Services\\BULWARK, TRUE",
        "DeleteRegKey HKLM\\SOFTWARE\\Velkor, TRUE", "CreateRegKey HKLM\\, Velkor",
        "DeleteRegValue HKLU\\\\, x", "FindRegKey HKLM\\", "GetRegValue v = HKCU\\, x"},
       {},
       {"ORQSCRIP.OSC:2: error: DELETEREGKEY of 'HKLM\\SOFTWARE', a key of the system: the "
        "installer refuses it (status 54)",
        "ORQSCRIP.OSC:3: error: DELETEREGKEY of 'HKLM\\software\\microsoft', a key of the system: "
        "the installer refuses it (status 54)",
        "ORQSCRIP.OSC:4: error: DELETEREGKEY of 'HKLU\\.DEFAULT', a key of the system: the "
        "installer refuses it (status 54)",
        "ORQSCRIP.OSC:5: error: DELETEREGKEY of 'HKCU\\Software\\Classes\\CLSID', a key of the "
        "system: the installer refuses it (status 54)",
        "ORQSCRIP.OSC:6: error: DELETEREGKEY of 'HKLM\\SYSTEM\\CurrentControlSet\\Services', a "
        "key of the system: the installer refuses it (status 54)",
        "ORQSCRIP.OSC:9: error: CREATEREGKEY writes into the root key 'HKLM\\': the installer "
        "refuses it (status 54)",
        "ORQSCRIP.OSC:10: error: DELETEREGVALUE writes into the root key 'HKLU\\': the installer "
        "refuses it (status 54)",
        "ORQSCRIP.OSC:11: warning: FINDREGKEY reads the root key 'HKLM\\' itself",
        "ORQSCRIP.OSC:12: warning: GETREGVALUE reads the root key 'HKCU\\' itself"}},
      {"literal folders of the system, however spelt, and folders that only look like them",
       {"[Main]", "DeleteDirectory C:\\WINDOWS", "DeleteDirectory c:/windows/system32/,TRUE",
        "DeleteDirectory C:\\Temp\\..\\.\\Windows", "Set s = C:\\Windows\\System32",
        "DeleteDirectory s", "DeleteDirectory C:\\Windows\\Temp", "DeleteDirectory C:\\WindowsOld",
        "DeleteDirectory D:\\Windows", "DeleteDirectory C:\\Windows\\System",
        "DeleteDirectory \\\\?\\C:\\Windows", "DeleteDirectory C:", "DeleteDirectory Windows",
        "DeleteDirectory C:\\Temp\\.."},
       {},
       {"ORQSCRIP.OSC:2: error: DELETEDIRECTORY of 'C:\\WINDOWS', the Windows folder of a system "
        "installed in its default place: the installer refuses it (status 10)",
        "ORQSCRIP.OSC:3: error: DELETEDIRECTORY of 'c:/windows/system32/', the system folder of an "
        "NT-family system installed in its default place: the installer refuses it (status 10)",
        "ORQSCRIP.OSC:4: error: DELETEDIRECTORY of 'C:\\Temp\\..\\.\\Windows', the Windows folder "
        "of a system installed in its default place: the installer refuses it (status 10)",
        "ORQSCRIP.OSC:6: error: DELETEDIRECTORY of 'C:\\Windows\\System32', the system folder of "
        "an NT-family system installed in its default place: the installer refuses it (status 10)",
        "ORQSCRIP.OSC:14: error: DELETEDIRECTORY of the root 'C:\\Temp\\..': the installer refuses "
        "it (status 10)"}},
      {"commands in the work directory before any SETWORKDIR, in the order the run takes",
       {"[Main]", "File a.txt", "Call Files", "Call Setup", "ReplaceFileAs a.txt=b.txt",
        "RenameFile b.txt=d.txt", "Register lib.dll", "[Setup]", "Set r = C:\\p", "SetWorkDir r",
        "[Files]", "CopyFileAs a.txt=c.txt", "RenameFile c.txt=e.txt", "Register lib.dll",
        "[Spare]", "File a.txt"},
       {{"a.txt", "x"}},
       {"ORQSCRIP.OSC:2: error: FILE runs before any SETWORKDIR has set the folder it works in "
        "(status 6)",
        "ORQSCRIP.OSC:12: error: COPYFILEAS runs before any SETWORKDIR has set the folder it "
        "works in (status 6)",
        "ORQSCRIP.OSC:13: error: RENAMEFILE runs before any SETWORKDIR has set the folder it "
        "works in (status 6)",
        "ORQSCRIP.OSC:14: error: REGISTER runs before any SETWORKDIR has set the folder it works "
        "in (status 6)",
        "ORQSCRIP.OSC:15: warning: nothing calls the section [Spare]"}},
      {"GETORQINIPATH, which always fails",
       {"[Main]", "GetOrqIniPath path"},
       {},
       {"ORQSCRIP.OSC:2: error: GETORQINIPATH always fails: the installer never locates the "
        "console's INI file (status 38)"}},
      {"sections nothing calls, a second section of a name, cycles",
       {"[Main]", "Call A", "[A]", "Call B", "[B]", "Call A", "[Self]", "Call Self", "[A]",
        "Set x = 1"},
       {},
       {"ORQSCRIP.OSC:6: warning: sections call each other in a cycle (A -> B -> A): the run stops "
        "them with 3 when they nest 64 deep or start 100,000 times",
        "ORQSCRIP.OSC:7: warning: nothing calls the section [Self]",
        "ORQSCRIP.OSC:8: warning: sections call each other in a cycle (Self -> Self): the run "
        "stops them with 3 when they nest 64 deep or start 100,000 times",
        "ORQSCRIP.OSC:9: warning: a second section [A]: every call runs the first, this one never "
        "runs"}},
      {"unquoted program paths with blanks, and waits over the bound",
       {"[Main]", "StartOrqApps C:\\Program Files\\P\\p.exe /tray,\"C:\\Program Files\\Q\\q.exe\"",
        "StartOrqApps C:\\P\\p.exe /tray /x", "Set long = 300001", "WaitForTime long",
        "WaitForTime 300000", "WaitForTime 4294967295"},
       {},
       {"ORQSCRIP.OSC:2: warning: STARTORQAPPS: the program path in 'C:\\Program Files\\P\\p.exe "
        "/tray' holds blanks and is not quoted",
        "ORQSCRIP.OSC:5: warning: WAITFORTIME 300001 is longer than 300000 ms: the wait is cut to "
        "that",
        "ORQSCRIP.OSC:7: warning: WAITFORTIME 4294967295 is longer than 300000 ms: the wait is cut "
        "to that"}},
      {"the globals file: its SET lines set variables, its faults are named at its own lines",
       {"[ThisPackage]", "IncludeGlobals globals.txt", "[Main]", "SetWorkDir root",
        "IncludeGlobals globals.txt"},
       {{"globals.txt", "; globals\r\nSet root = C:\\p\r\n\r\nSet broken\r\n"}},
       {"ORQSCRIP.OSC:5: error: INCLUDEGLOBALS runs only in [ThisPackage] (status 2)",
        "globals.txt:4: error: SET: no \"=\" in the argument (status 23)"}},
      {"a globals file with another command, and one that is missing",
       {"[ThisPackage]", "IncludeGlobals g.txt", "IncludeGlobals none.txt", "[Main]"},
       {{"g.txt", "Set a = 1\r\n  Call Main\r\n"}},
       {"ORQSCRIP.OSC:3: error: INCLUDEGLOBALS needs 'none.txt', which the package does not hold "
        "(status 29)",
        "g.txt:2: error: only SET lines may stand in a globals file, not 'CALL' (status 2)"}},
  };
  // Each row is labelled by its description, so a mismatch names the row it came from.
  for (const CheckCase& check : cases) {
    SCOPED_TRACE(check.what);
    // No no_record list is passed here, so every file in these rows has a directory record.
    EXPECT_EQ(FindingLines(PackageOf(Script(check.script), check.files)), check.findings);
  }
}

// The installer reads lines up to CR LF: a line that ends in LF alone runs on into the next, so
// the check says that once, where it happens, and nothing else.
TEST(ScriptCheck, ALineEndingInLfAloneIsOneErrorOnOneLine) {
  // Shared tail of the single expected finding; it points to build's --crlf option, which is
  // tested at the end of this file.
  const std::string advice =
      ": error: this line ends in LF alone: the installer reads lines up to CR LF, so it runs on "
      "into the next (store the script with CR LF: 'omnipack build --crlf')";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[Main]\nSet a = 1\nFrobnicate " + std::string(300, 'x') + "\n", "ORQSCRIP.OSC:1" + advice},
      {"[Main]\r\nSet a = 1\r\nSet b = 2\nSet c = 3\r\n", "ORQSCRIP.OSC:3" + advice},
  };
  for (const auto& [script, finding] : cases) {
    // Each script must give exactly one finding.
    EXPECT_EQ(FindingLines(PackageOf(script, {})), std::vector<std::string>{finding});
  }
  // A finding that quotes a control character stays on its line.
  EXPECT_EQ(omnipack::FindingLine({"A.OSC", 2, omnipack::Severity::kError, "a\nb\rc\x01", 2}),
            "A.OSC:2: error: a\\nb\\rc\\x01 (status 2)");
}

TEST(ScriptCheck, AnEmptyScriptAndAFileWithoutRecord) {
  // The installer stops at the empty file: there is nothing more to say.
  EXPECT_EQ(FindingLines(PackageOf("", {})),
            (std::vector<std::string>{"ORQSCRIP.OSC:1: error: the script is empty (status 8)"}));
  // a.txt is listed in no_record, so it is in the package without a directory record, and
  // EXTRACTFILESET on it draws the warning.
  EXPECT_EQ(FindingLines(
                PackageOf(Script({"[Main]", "ExtractFileSet a.txt"}), {{"a.txt", "x"}}, {"a.txt"})),
            (std::vector<std::string>{
                "ORQSCRIP.OSC:2: warning: EXTRACTFILESET fetches 'a.txt', which has no directory "
                "record: the installer refuses it (42)"}));
}

// Rollback warnings appear only when package.rollback is set. Of the fourteen lines, only
// REGISTER, which /ROLLBACK undoes just for libraries that export DllUnregisterServer, and
// TERMINATEDAVRIX draw one. Stopping and starting services, deleting a folder and writing a
// registry value draw none.
TEST(ScriptCheck, RollbackWarnsOfWhatARunCannotUndo) {
  // SetWorkDir d comes before Register, so without rollback this script gives no findings at all.
  CheckedPackage package = PackageOf(
      Script({"[Main]", "StopOrqServices SVC", "CloseTrayMon", "Set d = C:\\Product\\Logs",
              "DeleteDirectory d", "Set v = 1", "SetRegValue HKLM\\SOFTWARE\\P, V = v",
              "StartOrqServices SVC", "SetWorkDir d", "Register a.dll", "UnloadPlugin p",
              "CloseOrqApps w", "DisableOrqServices SVC", "TerminateDavrix"}),
      {});
  EXPECT_EQ(FindingLines(package), std::vector<std::string>{}) << "only when asked";
  package.rollback = true;
  EXPECT_EQ(FindingLines(package),
            (std::vector<std::string>{
                "ORQSCRIP.OSC:10: warning: REGISTER: a run with /ROLLBACK undoes it only for a "
                "library that exports DllUnregisterServer",
                "ORQSCRIP.OSC:14: warning: TERMINATEDAVRIX: a run with /ROLLBACK cannot undo what "
                "it changes"}));
}

// The staged copies of the committed scripts: what the scenarios and the demo add to a package
// before they build it is added here too, with @ROOT@ as the scenarios replace it.
TEST(ScriptCheck, CommittedScriptsHaveNoErrors) {
  // The folder two levels above the fixtures folder, which holds examples, tests/fixtures and
  // bench.
  const fs::path root = fs::path(OMNI_FIXTURES).parent_path().parent_path();
  std::vector<fs::path> scripts;
  // Under these three folders, every regular file named ORQSCRIP.OSC, or with the lower-case
  // extension .osc, counts as a committed script.
  for (const fs::path& folder : {root / "examples", root / "tests" / "fixtures", root / "bench"}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() &&
          (entry.path().filename() == "ORQSCRIP.OSC" || extension == ".osc"))
        scripts.push_back(entry.path());
    }
  }
  // The floor on the count keeps the test from passing after finding few or no scripts.
  ASSERT_GE(scripts.size(), 20u);
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.string());
    // Each script is checked in a package folder of its own.
    TempDir package;
    const fs::path folder = script.parent_path();
    const fs::path files = folder / "files";
    // The package is the script's "files" subfolder when it has one, and otherwise the script's
    // whole folder, copied recursively.
    fs::copy(fs::is_directory(files) ? files : folder, package.path(), fs::copy_options::recursive);
    // Bytes are copied into the text one by one, so CR LF endings stay as stored.
    std::string text;
    for (const std::uint8_t byte : ReadBytes(script))
      text += static_cast<char>(byte);
    // Each six-character @ROOT@ is replaced until none is left; the replacement contains no
    // @ROOT@, so the loop ends.
    for (std::size_t at; (at = text.find("@ROOT@")) != std::string::npos;)
      text.replace(at, 6, "C:\\omni-e2e\\product");
    // The script is stored as ORQSCRIP.OSC at the package root whatever its own name, replacing
    // any copy the folder brought along.
    WriteText(package.path() / "ORQSCRIP.OSC", text);
    // The programs and libraries that scenarios copy in from the Win32 build.
    for (const char* added :
         {"bin/zentorasvc.exe", "bin/zentoraeng.dll", "bin/zentora.exe", "zentorasvc.exe",
          "zentoraeng.dll", "zentora.exe", "comreg.dll", "big.bin", "engine.dll", "core.dll"}) {
      // Nested names such as bin/zentora.exe need their folders created first; each file holds
      // just "x".
      fs::create_directories((package.path() / added).parent_path());
      WriteText(package.path() / added, "x");
    }
    // Only errors fail this test: warnings and the exit code are not checked.
    const ToolRun run = RunTool({"check", package.path().string()});
    EXPECT_EQ(run.out.find(": error: "), std::string::npos) << run.out;
  }
}

// check exits 1 when there is an error, 0 with warnings only, 2 for usage faults, and 1 when the
// named path does not exist.
TEST(ScriptCheck, CommandReportsExitCodesAndJson) {
  TempDir dir;
  const fs::path folder = dir.path() / "main";
  fs::create_directories(folder);
  // "Set a" lacks its "=", which is one error; Sub is called, so there is no warning.
  WriteText(folder / "ORQSCRIP.OSC", Script({"[Main]", "Set a", "Call Sub", "[Sub]"}));
  const ToolRun faulty = RunTool({"check", folder.string()});
  // Exit 1 because of the error, with the findings and the summary on stdout.
  EXPECT_EQ(faulty.exit_code, 1);
  // Findings name the script by its full path on disk, and a summary line with the counts follows.
  EXPECT_EQ(Lines(faulty.out),
            (std::vector<std::string>{(folder / "ORQSCRIP.OSC").string() +
                                          ":2: error: SET: no \"=\" in the argument (status 23)",
                                      "1 error, 0 warnings"}));
  const ToolRun json = RunTool({"check", "--json", folder.string()});
  EXPECT_EQ(json.exit_code, 1);
  // The JSON is matched as text: the counts come first, then the findings, with quotes inside the
  // text escaped as \".
  EXPECT_NE(json.out.find("\"errors\":1,\"warnings\":0,\"findings\":[{\"file\":\"" +
                          (folder / "ORQSCRIP.OSC").string() +
                          "\",\"line\":2,\"severity\":\"error\",\"text\":\"SET: no \\\"=\\\" in "
                          "the argument\",\"status\":23}]"),
            std::string::npos)
      << json.out;

  // Nothing calls [Spare]: a warning alone keeps the exit code at 0, and the summary says "1
  // warning" in the singular.
  WriteText(folder / "ORQSCRIP.OSC", Script({"[Main]", "Set a = 1", "[Spare]"}));
  const ToolRun clean = RunTool({"check", folder.string()});
  EXPECT_EQ(clean.exit_code, 0);
  EXPECT_EQ(Lines(clean.out).back(), "0 errors, 1 warning");

  // A missing folder argument and an unknown --yaml option are both usage faults, so both exit 2.
  EXPECT_EQ(RunTool({"check"}).exit_code, 2);
  EXPECT_EQ(RunTool({"check", "--yaml", folder.string()}).exit_code, 2);
  // A path that does not exist gives exit 1 with a single line on stderr.
  const ToolRun missing = RunTool({"check", (dir.path() / "none.exe").string()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;
}

// build checks before it writes: errors stop it unless --no-check; the installer it writes is
// checked the same way from its own main set.
TEST(ScriptCheck, BuildRunsTheCheckFirst) {
  // The fixtures are copied into a temporary folder so that the script can be rewritten without
  // changing them.
  TempDir dir;
  CopyFixtureFolder("main", dir.path() / "main");
  CopyFixtureFolder("lang", dir.path() / "lang");
  const std::string script = (dir.path() / "main" / "ORQSCRIP.OSC").string();
  // Two errors: CALL names a section that does not exist, and FILE runs before any SETWORKDIR.
  WriteText(script, Script({"[Main]", "Call Missing", "File readme.txt"}));
  const std::vector<std::string> build = {"build",
                                          "--main",
                                          dir / "main",
                                          "--lang",
                                          dir / "lang",
                                          "--stub",
                                          FixturePath("stub.exe").string(),
                                          "-o",
                                          dir / "out.exe"};
  // build reports the check's findings on stderr, naming the script by its path on disk, and ends
  // with the totals.
  const ToolRun refused = RunTool(build);
  EXPECT_EQ(refused.exit_code, 1);
  // The refused build leaves no out.exe behind.
  EXPECT_FALSE(fs::exists(dir.path() / "out.exe"));
  EXPECT_NE(refused.err.find(script + ":2: error: CALL names no section [Missing] (status 4)"),
            std::string::npos)
      << refused.err;
  // The closing line gives the totals and says that nothing was built.
  EXPECT_NE(refused.err.find("the check found 2 errors, 4 warnings; nothing was built"),
            std::string::npos)
      << refused.err;

  // --no-check writes the installer despite the errors. check then reads the script from the
  // installer's main set and labels each finding with the installer path and the stored name in
  // parentheses.
  std::vector<std::string> forced = build;
  forced.push_back("--no-check");
  ASSERT_EQ(RunTool(forced).exit_code, 0);
  // The built installer is checked as a package of its own, and its errors still give exit 1.
  const ToolRun checked = RunTool({"check", dir / "out.exe"});
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_NE(checked.out.find(dir / "out.exe" +
                             "(ORQSCRIP.OSC):2: error: CALL names no section [Missing] (status 4)"),
            std::string::npos)
      << checked.out;
  EXPECT_NE(checked.out.find(dir / "out.exe" +
                             "(sub\\tool.dll):1: warning: no command of the script uses this file"),
            std::string::npos)
      << checked.out;
}

// A script written with LF alone: build refuses it, --crlf stores it with CR LF (which the
// installer's reading then finds clean), --no-check stores it as it is.
TEST(ScriptCheck, BuildStoresAnLfScriptWithCrLfWhenAsked) {
  // Three builds of one LF script: refused by default, converted with --crlf, and stored unchanged
  // with --no-check.
  TempDir dir;
  CopyFixtureFolder("main", dir.path() / "main");
  CopyFixtureFolder("lang", dir.path() / "lang");
  const std::string script = (dir.path() / "main" / "ORQSCRIP.OSC").string();
  // Both lines end in LF alone.
  const std::string lf_text = "[Main]\nSet a = 1\n";
  WriteText(script, lf_text);
  // Every build writes the same out.exe; the extra option, when one is given, is appended last.
  const auto build = [&](const std::string& option) {
    std::vector<std::string> args = {"build",
                                     "--main",
                                     dir / "main",
                                     "--lang",
                                     dir / "lang",
                                     "--stub",
                                     FixturePath("stub.exe").string(),
                                     "-q",
                                     "-o",
                                     dir / "out.exe"};
    if (!option.empty())
      args.push_back(option);
    return RunTool(args);
  };
  // Any earlier extraction is removed first, so each call reads the script only from the latest
  // installer.
  const auto stored_script = [&] {
    fs::remove_all(dir.path() / "out");
    EXPECT_EQ(RunTool({"extract", "-q", dir / "out.exe", "-o", dir / "out"}).exit_code, 0);
    const std::vector<std::uint8_t> bytes = ReadBytes(dir.path() / "out" / "ORQSCRIP.OSC");
    return std::string(bytes.begin(), bytes.end());
  };

  const ToolRun refused = build("");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find(script + ":1: error: this line ends in LF alone"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(dir.path() / "out.exe"));

  // --crlf stores the script with CR LF endings, and check on the resulting installer then exits
  // 0.
  const ToolRun converted = build("--crlf");
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_EQ(stored_script(), "[Main]\r\nSet a = 1\r\n");
  EXPECT_EQ(RunTool({"check", dir / "out.exe"}).exit_code, 0);
  // The user's own file is left as it was.
  const std::vector<std::uint8_t> source = ReadBytes(script);
  // The source file keeps its LF endings after the --crlf build.
  EXPECT_EQ(std::string(source.begin(), source.end()), lf_text);

  // --no-check skips the check and stores the text unchanged, LF endings included.
  ASSERT_EQ(build("--no-check").exit_code, 0);
  EXPECT_EQ(stored_script(), lf_text);
}

}  // namespace
}  // namespace tool_test
