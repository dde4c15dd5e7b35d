/*
 * Works out, from a command's argument text alone, what the command stores into, which variable it
 * needs, which section, package files, programs and registry key it names, and the status its form
 * alone gives. ReadArguments switches on the opcode and hands each family of commands to a small
 * reader, and each reader writes into the one CommandArguments it is given. Every field it fills
 * is a view into argument, so the text must outlive the result. Opcodes the switch does not list
 * keep the defaults: kOk and nothing named.
 */
#include "script/argument_forms.h"

#include <utility>

#include "base/path.h"
#include "script/flow_commands.h"
#include "script/list_items.h"
#include "script/registry_arguments.h"
#include "script/values.h"

namespace script {
namespace {

// The first item of a comma-separated argument, and the second when there is one; either is empty
// when absent.
std::pair<std::string_view, std::string_view> FirstTwoItems(std::string_view argument) {
  std::pair<std::string_view, std::string_view> items;
  // The second item is read only when the first left a cursor behind it. With no cursor nothing
  // follows the first item, and second stays empty.
  const std::optional<std::size_t> cursor = NextItem(argument, 0, items.first, kValueCapacity, ',');
  if (cursor)
    NextItem(argument, *cursor, items.second, kValueCapacity, ',');
  return items;
}

// "out = in" into a variable: SET, ISFILELOCKED, ISAPPRUNNING, ...; the status of the split.
Status ReadAssignment(std::string_view argument, std::size_t capacity, std::string_view& left,
                      std::string_view& right) {
  // Both sides are split with the same capacity.
  return SplitAssignment(argument, left, capacity, right, capacity);
}

void ReadStoringAssignment(std::string_view argument, CommandArguments& read) {
  std::string_view left, right;
  // On a failed split, sets stays empty and the split's status becomes the command's form status.
  read.form_status = ReadAssignment(argument, kValueCapacity, left, right);
  if (read.form_status == status::kOk)
    read.sets = left;
}

void ReadConditions(std::string_view argument, CommandArguments& read) {
  std::string_view condition;
  // The loop ends at the last item, or at the first empty condition. An empty argument runs no
  // iteration and keeps kOk.
  for (std::optional<std::size_t> cursor = NextItem(argument, 0, condition, kValueCapacity, '|');
       cursor && !condition.empty();
       cursor = NextItem(argument, *cursor, condition, kValueCapacity, '|')) {
    std::string_view left, op, right;
    // Each comparison that parses rewrites kOk; the first one that does not parse stops the loop
    // with its status.
    read.form_status = ParseComparison(condition, left, op, right);
    if (read.form_status != status::kOk)
      return;
  }
}

void ReadRegistryCommand(Opcode opcode, std::string_view argument, CommandArguments& read) {
  if (opcode == opcode::kGetRegValue || opcode == opcode::kFindRegValue) {
    // GETREGVALUE and FINDREGVALUE store into the query's variable; the key is taken only when the
    // split succeeds.
    ValueQuery query;
    read.form_status = SplitValueQuery(argument, query);
    if (read.form_status == status::kOk) {
      read.sets = query.variable;
      read.registry_key = std::move(query.key);
    }
    return;
  }
  if (opcode == opcode::kSetRegValue) {
    // SETREGVALUE reads its value from a variable, so that variable is needed rather than set.
    ValueAssignment assignment;
    read.form_status = SplitValueAssignment(argument, assignment);
    if (read.form_status == status::kOk) {
      read.needs = assignment.value_variable;
      read.registry_key = std::move(assignment.key);
    }
    return;
  }
  // FINDREGKEY takes the whole text as its key; the others its first item.
  const auto [first, second] = FirstTwoItems(argument);
  read.registry_key = ParseRegistryPath(opcode == opcode::kFindRegKey ? argument : first);
  // Only FINDREGKEY and CREATEREGKEY fail for their form. DELETEREGKEY and DELETEREGVALUE keep kOk
  // even when no root could be parsed, and then have no key.
  if (opcode == opcode::kFindRegKey || opcode == opcode::kCreateRegKey) {
    if (!read.registry_key)
      read.form_status = status::kNoRegistryRoot;
    else if (opcode == opcode::kCreateRegKey && second.empty())
      read.form_status = status::kSubkeyNotFound;
  }
}

void ReadModuleCommand(Opcode opcode, std::string_view argument, CommandArguments& read) {
  const ModuleArgument module = SplitModuleArgument(argument);
  // A module argument is complete when it has both its result variable and its product.
  if (module.Complete())
    read.sets = module.result;
  else if (opcode == opcode::kUnloadModule)
    read.form_status = status::kUnknownCommand;
  else
    read.needs = module.module_variable;  // its status is then the command's
}

void ReadAppendCommand(std::string_view argument, CommandArguments& read) {
  // STRINGAPPEND and NAMEAPPENDFILE need all three parts; a missing one fails the command as
  // unknown.
  const AppendParts parts = SplitAppendArgument(argument);
  if (parts.Complete())
    read.sets = parts.var;
  else
    read.form_status = status::kUnknownCommand;
}

void ReadFileCommand(Opcode opcode, std::string_view argument, CommandArguments& read) {
  // FILE and REPLACEFILE take the whole trimmed text as one package name.
  if (opcode == opcode::kFile || opcode == opcode::kReplaceFile) {
    read.package_files = ArgumentNames::One(TrimmedView(argument));
    return;
  }
  std::string_view package_name, destination;
  // COPYFILEAS and REPLACEFILEAS split "name = destination" with the path capacity; only the left
  // side is fetched from the package.
  read.form_status = ReadAssignment(argument, base::kPathCapacity, package_name, destination);
  if (read.form_status == status::kOk)
    read.package_files = ArgumentNames::One(package_name);
}

}  // namespace

AppendParts SplitAppendArgument(std::string_view argument) {
  const std::string_view text = TrimmedView(argument);
  AppendParts parts;
  // The parts are read in order: var up to "=", first up to ",", then second. Each later part is
  // read only when the one before left a cursor, so "x=a" gives var and first, and an empty
  // second.
  std::optional<std::size_t> cursor = NextItem(text, 0, parts.var, kValueCapacity, '=');
  if (cursor)
    cursor = NextItem(text, *cursor, parts.first, kLongValueCapacity, ',');
  if (cursor)
    NextItem(text, *cursor, parts.second, kValueCapacity, ',');
  return parts;
}

ModuleArgument SplitModuleArgument(std::string_view argument) {
  ModuleArgument module;
  // The raw argument is split here, not a trimmed view as in SplitAppendArgument.
  std::optional<std::size_t> cursor = NextItem(argument, 0, module.result, kValueCapacity, '=');
  if (cursor)
    cursor = NextItem(argument, *cursor, module.product, kValueCapacity, ',');
  if (cursor)
    NextItem(argument, *cursor, module.module_variable, kValueCapacity, ',');
  return module;
}

CommandArguments ReadArguments(Opcode opcode, std::string_view argument) {
  CommandArguments read;
  switch (opcode) {
    case opcode::kCall:
    case opcode::kContinueIf:
    case opcode::kInstallFiles:
      // The section name is the raw argument, untrimmed.
      read.section = argument;
      break;
    case opcode::kReturn:
      ReadConditions(argument, read);
      break;
    case opcode::kSet:
    case opcode::kSetBackupDir: {
      std::string_view name, value;
      // SET and SETBACKUPDIR store into the name, and their value becomes the operand.
      read.form_status = ReadAssignment(argument, kValueCapacity, name, value);
      if (read.form_status == status::kOk) {
        read.sets = name;
        read.operand = value;
      }
      break;
    }
    case opcode::kSetFinalStatusFlag:
    case opcode::kIsValidFilter:
    case opcode::kFileExists:
    case opcode::kIsCurrentFileOlder:
    case opcode::kIsFileLocked:
    case opcode::kGet4xDatVersion:
    case opcode::kIsServiceRunning:
    case opcode::kIsAppRunning:
      ReadStoringAssignment(argument, read);
      break;
    case opcode::kGetFileVersion:
      ReadStoringAssignment(argument, read);
      // GETFILEVERSION reports any form failure as kNoVersion, not as the split's own status.
      if (read.form_status != status::kOk)
        read.form_status = status::kNoVersion;
      break;
    case opcode::kRenameFile: {
      std::string_view old_name, new_name;
      // RENAMEFILE only has its form checked; neither name is recorded.
      read.form_status = ReadAssignment(argument, kValueCapacity, old_name, new_name);
      break;
    }
    case opcode::kGetSystemDir:
    case opcode::kGetDriverDir:
    case opcode::kGetWindowsDir:
    case opcode::kGetOsType:
    case opcode::kGetProcessorType:
    case opcode::kGetScanUtilsPath:
    case opcode::kIsTrayMonRunning:
    case opcode::kIsForceSwitchSet:
      // Each of these commands stores into the whole trimmed argument.
      read.sets = TrimmedView(argument);
      break;
    case opcode::kNameStripFile:
      read.needs = TrimmedView(argument);
      // NAMESTRIPFILE reads the named variable and stores back into the same one.
      read.sets = read.needs;
      break;
    case opcode::kCanAllFilesBeCopied:
      // The text before the first "=" is the variable stored into. Without "=", sets stays empty
      // and the status stays kOk.
      if (const std::size_t equals = argument.find('='); equals != std::string_view::npos)
        read.sets = TrimmedView(argument.substr(0, equals));
      break;
    case opcode::kStringAppend:
    case opcode::kNameAppendFile:
      ReadAppendCommand(argument, read);
      break;
    case opcode::kGetIniFileValue:
    case opcode::kFindIniFileValue: {
      std::string_view var, file, section, key;
      // The layout is "var = file, section, key", and only var is stored into.
      read.form_status = SplitAssignmentList(argument, var, kValueCapacity, file, kValueCapacity,
                                             section, kValueCapacity, key, kValueCapacity);
      if (read.form_status == status::kOk)
        read.sets = var;
      break;
    }
    case opcode::kSetIniFileValue: {
      std::string_view file, section, key, var;
      // The layout is "file, section, key = var", and var is read, not stored into.
      read.form_status =
          SplitListAssignment(argument, file, kValueCapacity, section, kValueCapacity, key,
                              kValueCapacity, var, kValueCapacity);
      if (read.form_status == status::kOk)
        read.needs = var;
      break;
    }
    case opcode::kSetWorkDir:
    case opcode::kMoveFiles: {
      std::string_view variable;
      // The needed variable is the first item: up to "," for SETWORKDIR, and up to "=" for
      // MOVEFILES. The split's result is not checked here.
      NextItem(argument, 0, variable, kValueCapacity, opcode == opcode::kSetWorkDir ? ',' : '=');
      read.needs = variable;
      break;
    }
    case opcode::kDeleteDirectory:
      // DELETEDIRECTORY's folder is its first item; any second item is ignored.
      read.operand = FirstTwoItems(argument).first;
      break;
    case opcode::kDeleteFile:
    case opcode::kWaitForTime:
      read.operand = TrimmedView(argument);
      break;
    case opcode::kFile:
    case opcode::kCopyFileAs:
    case opcode::kReplaceFile:
    case opcode::kReplaceFileAs:
      ReadFileCommand(opcode, argument, read);
      break;
    case opcode::kIncludeGlobals:
      read.package_files = ArgumentNames::One(TrimmedView(argument));
      break;
    case opcode::kExtractFileSet:
      // EXTRACTFILESET names every item of its list as a package file.
      read.package_files = ArgumentNames::List(argument);
      break;
    case opcode::kStartOrqApps:
      read.programs = ArgumentNames::List(argument);
      break;
    case opcode::kFindRegKey:
    case opcode::kGetRegValue:
    case opcode::kSetRegValue:
    case opcode::kCreateRegKey:
    case opcode::kFindRegValue:
    case opcode::kDeleteRegKey:
    case opcode::kDeleteRegValue:
      ReadRegistryCommand(opcode, argument, read);
      break;
    case opcode::kLoadModule:
    case opcode::kUnloadModule:
      ReadModuleCommand(opcode, argument, read);
      break;
    default:
      break;  // the text is not read, or read whatever it holds
  }
  return read;
}

}  // namespace script
