#include "script/undo_journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "base/ascii_case.h"
#include "base/path.h"
#include "platform/filesystem.h"
#include "platform/folders.h"

namespace script {
namespace {

constexpr char kJournalName[] = "ROLLBACK.JNL";
constexpr std::uint32_t kReadBlock = 16384;

// A field holds any character: the four that shape a line are written as "\" and a letter.
struct Escape {
  char character;
  char letter;
};
constexpr Escape kEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\r', 'r'}, {'\n', 'n'}};

void AppendEscaped(std::string& line, std::string_view field) {
  for (const char c : field) {
    const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                     [c](const Escape& e) { return e.character == c; });
    if (escape == std::end(kEscapes)) {
      line += c;
    } else {
      line += '\\';
      line += escape->letter;
    }
  }
}

// The copy of the nth file the journal keeps.
std::string CopyName(unsigned number) {
  char name[16];
  std::snprintf(name, sizeof name, "%08u.OLD", number);
  return name;
}

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  return base::JoinPath(path, base::kPathCapacity, name) ? path : std::string();
}

}  // namespace

std::string UndoLine(const UndoStep& step) {
  std::string line;
  AppendEscaped(line, step.kind);
  for (const std::string& field : step.fields) {
    line += '\t';
    AppendEscaped(line, field);
  }
  return line;
}

std::optional<UndoStep> ParseUndoLine(std::string_view line) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      parts.emplace_back();
      continue;
    }
    if (c != '\\') {
      parts.back() += c;
      continue;
    }
    const char letter = ++i < line.size() ? line[i] : '\0';
    const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                     [letter](const Escape& e) { return e.letter == letter; });
    if (escape == std::end(kEscapes))
      return std::nullopt;
    parts.back() += escape->character;
  }
  if (parts.front().empty())
    return std::nullopt;
  UndoStep step{std::move(parts.front()), {}};
  step.fields.assign(std::make_move_iterator(parts.begin() + 1),
                     std::make_move_iterator(parts.end()));
  return step;
}

std::string UndoJournalPath(const std::string& folder) {
  return folder.empty() ? std::string() : InFolder(folder, kJournalName);
}

bool UndoJournal::Open() {
  if (journal_.IsOpen())
    return true;
  const std::string path = UndoJournalPath(folder_);
  if (path.empty())
    return false;
  platform::CreateFoldersAlong(path);
  bool created = false;
  journal_ = platform::File::OpenOrCreate(path, created);
  return journal_.IsOpen() && journal_.Seek(0, platform::SeekOrigin::kEnd) >= 0;
}

bool UndoJournal::Record(const UndoStep& step) {
  if (!Open())
    return false;
  // One write for the line and its end: a run killed meanwhile leaves at most a cut last line.
  const std::string line = UndoLine(step) + "\r\n";
  return journal_.Write(line.data(), static_cast<std::uint32_t>(line.size())) == line.size();
}

bool UndoJournal::KeepFile(const std::string& path) {
  const std::string folded = base::FoldedAsciiCase(path);
  if (kept_.count(folded) != 0)
    return true;
  bool recorded = false;
  if (platform::IsFile(path)) {
    // The step is written once its copy is whole: a run killed meanwhile leaves a copy that no
    // step names, removed with the journal, and a file it has not changed yet.
    const std::string copy = InFolder(folder_, CopyName(++copies_));
    recorded = Open() && !copy.empty() && platform::CopyFileWhole(path, copy) &&
               Record({std::string(undo_kind::kFile), {path, copy}});
  } else {
    recorded = Record({std::string(undo_kind::kNoFile), {path}});
  }
  if (recorded)
    kept_.insert(folded);
  return recorded;
}

bool UndoJournal::KeepFolders(const std::string& path) {
  std::vector<std::string> missing;
  std::string folder = path;
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
    folder.pop_back();
  // Up to the first that exists; a drive ("C:") or a root is never made.
  while (!folder.empty() && folder.back() != ':' && !platform::IsFolder(folder)) {
    missing.push_back(folder);
    const std::size_t separator = folder.find_last_of("\\/");
    if (separator == std::string::npos)
      break;
    folder.resize(separator);
  }
  for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
    if (!Record({std::string(undo_kind::kNoFolder), {*made}}))
      return false;
  }
  return true;
}

void UndoJournal::Discard() {
  journal_.Close();
  RemoveUndoJournal(folder_);
  kept_.clear();
  copies_ = 0;
}

std::vector<UndoStep> ReadUndoJournal(const std::string& folder) {
  std::vector<UndoStep> steps;
  platform::File file =
      platform::File::OpenExisting(UndoJournalPath(folder), platform::OpenMode::kReadShareRead);
  if (!file.IsOpen())
    return steps;
  std::string line;
  char block[kReadBlock];
  for (std::uint32_t got; (got = file.Read(block, sizeof block)) > 0;) {
    for (const char c : std::string_view(block, got)) {
      if (c != '\r' && c != '\n') {
        line += c;
        continue;
      }
      if (!line.empty()) {
        if (std::optional<UndoStep> step = ParseUndoLine(line))
          steps.push_back(std::move(*step));
      }
      line.clear();
    }
  }
  return steps;  // a last line without its end is not taken
}

void RemoveUndoJournal(const std::string& folder) {
  // The journal goes first: a run killed from here on leaves copies that no step names, never
  // steps without their copies.
  platform::RemoveFile(UndoJournalPath(folder));
  std::vector<std::string> files;
  platform::ListFolder(folder, [&](const platform::FolderEntry& entry) {
    if (!entry.is_folder)
      files.push_back(InFolder(folder, entry.name));
    return true;
  });
  for (const std::string& file : files) {
    platform::ClearReadOnly(file);
    platform::RemoveFile(file);
  }
  platform::RemoveFolder(folder);
}

}  // namespace script
