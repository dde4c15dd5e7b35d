// omnipack verify: checks every rule an installer's package must keep and reports one line per
// violation.

#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands.h"
#include "diagnostics.h"
#include "installer_image.h"
#include "json_writer.h"
#include "name_rules.h"
#include "package/signature.h"
#include "progress.h"
#include "record_rules.h"
#include "signature_report.h"
#include "stored_names.h"
#include "text_format.h"
#include "tool_version.h"

namespace omnipack {
namespace {

// The two options verify accepts: --json, and --quiet with its short form -q.
constexpr OptionRule kOptions[] = {{"--json", "", false, false}, {"--quiet", "-q", false, false}};

constexpr std::string_view kHelp =
    "usage: omnipack verify [--json] [-q] FILE\n"
    "\n"
    "Checks an installer's package: the trailer marker, where the sets and the directory lie,\n"
    "both set magics and signatures, that every entry decodes to its stated size (as the\n"
    "installer decodes it), that every entry keeps the rules of build (names, sizes, time\n"
    "stamps), that the main set holds the install script, and that every directory record names\n"
    "a main-set entry whose CRC, sizes, place and time stamp it holds, with zero reserved and\n"
    "padding bytes; of a signed installer, that the package lies inside the range its signature\n"
    "covers. Prints one line per violation, and for a signed installer first a line naming its\n"
    "certificate table. Fields of a record or header that the installer never reads (sizes,\n"
    "the entry's place, reserved bytes) are warnings when they differ from what build writes:\n"
    "they do not change the exit code. On success a last line says so.\n"
    "Exit code 0 when every rule the installer relies on holds, 1 otherwise.\n"
    "\n"
    "  --json       the result as one JSON object\n"
    "  -q, --quiet  no success line; violations and warnings are still printed\n";

// What verify found: violations decide the exit code, warnings do not.
struct Verdict {
  std::vector<std::string> violations;
  std::vector<std::string> warnings;
};

// Walks one opened installer image and collects every finding into verdict_. A second Run would
// append the same findings again, so each Verifier is run once.
class Verifier {
 public:
  // Only a reference is kept, so the image must outlive the Verifier.
  explicit Verifier(const InstallerImage& image) : image_(image) {}

  Verdict Run();

 private:
  void Violation(std::string text) { verdict_.violations.push_back(std::move(text)); }
  void Warning(std::string text) { verdict_.warnings.push_back(std::move(text)); }
  void CheckLayout();
  // The file each entry gives, or none where the entry does not decode.
  std::vector<std::optional<DecodedEntry>> CheckSet(const LoadedSet& set);
  void CheckEntryRules(const LoadedSet& set, std::string_view label);
  void CheckSignature(const LoadedSet& set, package::SetWindow& copy, std::string_view label);
  void CheckDirectory(const LoadedSet& main_set,
                      const std::vector<std::optional<DecodedEntry>>& decoded);

  const InstallerImage& image_;
  Verdict verdict_;
  // One decoder serves both sets; Run checks IsReady before any set is decoded.
  EntryDecoder decoder_;
  ProgressLine progress_;
};

// Order: an unreadable trailer stops everything; a directory that does not fit skips the layout
// and directory checks but still checks both sets; a decoder without scratch space stops before
// the sets; then the language set, the main set, the install script and the directory.
Verdict Verifier::Run() {
  const package::PackageTrailer& trailer = image_.descriptor.trailer;
  // Without the marker nothing else can be located, so this is the only finding.
  if (image_.trailer_status == status::kBadPackage) {
    Violation("no package marker at the end of the file");
    return verdict_;
  }
  // The count in the message is the one the trailer states, even though the records it describes
  // do not fit.
  if (image_.trailer_status != status::kOk) {
    Violation("the directory of " + std::to_string(trailer.record_count) +
              " records does not fit in the file");
  } else {
    CheckLayout();
  }
  // This comes after CheckLayout so that layout violations are still reported when decoding is
  // impossible.
  if (!decoder_.IsReady()) {
    Violation("no scratch file can be created in the temporary directory to decode entries");
    return verdict_;
  }
  // The language set's decode results are dropped; only the main set's feed the directory check.
  CheckSet(LoadSet(image_, package::PackageSet::kLanguage));
  const LoadedSet main_set = LoadSet(image_, package::PackageSet::kMain);
  const std::vector<std::optional<DecodedEntry>> decoded = CheckSet(main_set);
  // A missing script is reported only for a set that loaded, because CheckSet has already reported
  // a load failure.
  if (main_set.status == status::kOk && FindEntry(main_set.contents, kScriptName) == nullptr) {
    Violation("main set: no install script " + std::string(kScriptName));
  }
  if (image_.trailer_status == status::kOk)
    CheckDirectory(main_set, decoded);
  // Clears the progress line before the caller prints the findings.
  progress_.Clear();
  return verdict_;
}

// The directory is found from the package's end and the sets from the payload offset; in a
// well-formed package the main set ends where the directory starts. A signature covers it all.
void Verifier::CheckLayout() {
  const package::PackageTrailer& trailer = image_.descriptor.trailer;
  // The sum is taken in 64 bits. For example, payload_offset 1000, a language set of 200 bytes and
  // a main set of 3000 give main_end 4208.
  const std::uint64_t main_end =
      std::uint64_t{trailer.payload_offset} + 8 + trailer.language_set_size + trailer.main_set_size;
  // The directory is measured back from package_end: the trailer, then record_count fixed-size
  // records before it.
  const std::uint64_t directory_start =
      static_cast<std::uint64_t>(image_.descriptor.package_end) - package::kTrailerSize -
      std::uint64_t{package::kDirectoryRecordSize} * trailer.record_count;
  if (main_end != directory_start) {
    Violation("the main set ends at offset " + std::to_string(main_end) +
              " but the directory starts at offset " + std::to_string(directory_start));
  }
  // Only a signed image has a covered range to compare against.
  if (image_.signature && !PackageInsideSignedRange(image_))
    Violation("the package reaches outside the range its signature covers");
}

// Reports three separate problems: a missing signature record, a CRC that does not match, and a
// covered length that differs from where the entries end.
void Verifier::CheckSignature(const LoadedSet& set, package::SetWindow& copy,
                              std::string_view label) {
  const std::optional<package::SignatureLocation> location = package::FindSetSignature(copy);
  if (!location) {
    // A set no longer than one signature record (size 0 up to kSignatureSize) gets the "holds no
    // entries" message; a larger set, or a negative Size, gets the generic one.
    const std::int64_t size = copy.Size();
    Violation(std::string(label) +
              (size >= 0 && size <= static_cast<std::int64_t>(package::kSignatureSize)
                   ? ": holds no entries, and a signature record alone cannot be verified"
                   : ": no signature record at its end"));
    return;
  }
  if (package::VerifySetSignature(copy) != status::kOk) {
    Violation(std::string(label) + ": the signature CRC " + HexText(location->crc) +
              " does not match its bytes");
  }
  // A truncated set has no meaningful entry end, so the covered length is compared only for a
  // complete set.
  if (!set.contents.truncated && set.contents.end != location->covered_length) {
    Violation(std::string(label) + ": its entries end at byte " + std::to_string(set.contents.end) +
              " but its signature covers " + std::to_string(location->covered_length) + " bytes");
  }
}

// The rules build keeps for every file it packs, and the time stamp extraction puts on the file.
void Verifier::CheckEntryRules(const LoadedSet& set, std::string_view label) {
  // Only the main set has directory records, and only when the trailer found a directory that
  // fits.
  const bool has_directory =
      set.which == package::PackageSet::kMain && image_.trailer_status == status::kOk;
  std::vector<std::string> names;
  for (const SetEntry& entry : set.contents.entries) {
    names.push_back(entry.header.Name());
    const std::string prefix = std::string(label) + ": entry " + names.back() + ": ";
    // Whether a record names this entry is passed to EntryProblems along with the name and the
    // stated size.
    const bool has_record = has_directory && FindRecord(image_, names.back()) != nullptr;
    for (const std::string& problem :
         EntryProblems({names.back(), entry.header.original_size, has_record}))
      Violation(prefix + problem);
    if (std::optional<std::string> time = TimeStampProblem(entry.header.time))
      Violation(prefix + *time);
  }
  // Names are gathered in set order, so each clash is reported on the later entry, measured
  // against the earlier one.
  for (const CaseClash& clash : CaseClashes(names)) {
    Violation(std::string(label) + ": entry " + names[clash.later] + ": " +
              CaseClashReason(names[clash.later], names[clash.earlier]));
  }
}

// results always holds one slot per entry, left empty on failure, so CheckDirectory can index it
// by an entry's position.
std::vector<std::optional<DecodedEntry>> Verifier::CheckSet(const LoadedSet& set) {
  const std::string label(SetLabel(set.which));
  std::vector<std::optional<DecodedEntry>> results(set.contents.entries.size());
  if (set.status != status::kOk) {
    Violation(label + ": " + SetLoadProblem(set.status));
    return results;
  }
  package::PackageFile copy = package::OpenPackageFile(set.copy.path());
  if (!copy.IsOpen()) {
    Violation(label + ": " + SetLoadProblem(status::kOpenFailed));
    return results;
  }
  CheckSignature(set, copy, label);
  CheckEntryRules(set, label);
  const std::vector<SetEntry>& entries = set.contents.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string name = entries[i].header.Name();
    const std::string prefix = label + ": entry " + name + ": ";
    progress_.Show("verifying " + label + " [" + std::to_string(i + 1) + "/" +
                   std::to_string(entries.size()) + "] " + name);
    // For a truncated set, only the last entry is taken to run past the end; it is reported
    // without trying to decode it.
    if (set.contents.truncated && i + 1 == entries.size()) {
      Violation(prefix + "its data runs past the end of the set");
      continue;
    }
    std::string reason;
    const std::optional<DecodedEntry> decoded = decoder_.Decode(copy, entries[i], reason);
    if (!decoded) {
      Violation(prefix + reason);
      continue;
    }
    results[i] = decoded;
    // A size mismatch is only a warning, so it does not change the exit code.
    if (decoded->size != entries[i].header.original_size) {
      Warning(prefix + "decodes to " + std::to_string(decoded->size) +
              " bytes, its header states " + std::to_string(entries[i].header.original_size));
    }
  }
  return results;
}

void Verifier::CheckDirectory(const LoadedSet& main_set,
                              const std::vector<std::optional<DecodedEntry>>& decoded) {
  // A main set that failed to load was already reported by CheckSet; without its entries no record
  // can be matched.
  if (main_set.status != status::kOk)
    return;
  const std::vector<SetEntry>& entries = main_set.contents.entries;
  std::vector<std::string> names;
  for (const package::DirectoryRecord& record : image_.descriptor.directory) {
    names.push_back(record.Name());
    const SetEntry* entry = FindEntry(main_set.contents, names.back());
    const std::optional<DecodedEntry> file =
        entry == nullptr ? std::nullopt : decoded[static_cast<std::size_t>(entry - entries.data())];
    // Damage a record shows counts as a violation; fields the installer never reads are only
    // warnings.
    const RecordProblems problems = CheckRecord(record, entry, file);
    for (const std::string& problem : problems.damage)
      Violation("directory record " + names.back() + ": " + problem);
    for (const std::string& problem : problems.unread)
      Warning("directory record " + names.back() + ": " + problem);
  }
  // Records are looked up by name ignoring case: two of one name leave the lookup to their order.
  for (const CaseClash& clash : CaseClashes(names)) {
    Violation("directory record " + names[clash.later] + ": " +
              CaseClashReason(names[clash.later], names[clash.earlier]));
  }
}

int RunVerify(const ParsedArgs& args) {
  const std::string& path = args.positionals()[0];
  InstallerImage image;
  // If the file cannot be opened, nothing is verified: the error is printed and the exit is a
  // failure.
  if (auto error = OpenInstaller(path, image)) {
    PrintError(*error);
    return kExitFailure;
  }
  const Verdict verdict = Verifier(image).Run();
  // Only violations decide the result; warnings never turn ok to false.
  const bool ok = verdict.violations.empty();
  if (args.Has("--json")) {
    JsonWriter json;
    json.BeginObject();
    WriteToolVersion(json);
    json.Key("file").String(path).Key("ok").Bool(ok);
    WriteSignatureJson(json, image);
    // Writes "violations" then "warnings", each always present as an array, even when empty.
    for (const auto& [key, texts] :
         {std::pair{"violations", &verdict.violations}, std::pair{"warnings", &verdict.warnings}}) {
      json.Key(key).BeginArray();
      for (const std::string& text : *texts)
        json.String(text);
      json.EndArray();
    }
    json.EndObject();
    std::cout << json.text() << '\n';
  } else {
    // For a signed installer, the certificate line comes before any violation or warning.
    if (image.signature)
      std::cout << path << ": signed: " << SignatureText(image) << '\n';
    for (const std::string& violation : verdict.violations)
      std::cout << path << ": " << violation << '\n';
    for (const std::string& warning : verdict.warnings)
      std::cout << path << ": warning: " << warning << '\n';
    // The success line appears only when ok and not quiet, and it notes when warnings were
    // printed.
    if (ok && !args.Has("--quiet")) {
      std::cout << path << ": ok, every rule the installer relies on holds"
                << (verdict.warnings.empty() ? "" : " (with warnings)") << '\n';
    }
  }
  return ok ? kExitSuccess : kExitFailure;
}

}  // namespace

// The command is built once, on the first call, and the same instance is returned after that.
const Command& VerifyCommand() {
  static const Command command{
      "verify", "check every rule of an installer's package", kHelp, kOptions, 1, 1, RunVerify};
  return command;
}

}  // namespace omnipack
