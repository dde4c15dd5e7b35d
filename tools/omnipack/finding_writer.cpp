/*
 * Turns a list of findings into text: one line per finding as file:line: severity: text, then a
 * summary of error and warning counts, or a single JSON object with the tool version, the script
 * name, both counts and every finding's fields. Text lines escape control characters in the file
 * name and the text, so each finding takes exactly one output line. The JSON form hands file and
 * text to JsonWriter as they are. Both forms take their counts from CountOf, so they report the
 * same numbers for the same list.
 */
#include "finding_writer.h"

#include <algorithm>

#include "json_writer.h"
#include "tool_version.h"

namespace omnipack {
namespace {

std::string_view SeverityName(Severity severity) {
  // Any severity other than kError is named warning.
  return severity == Severity::kError ? "error" : "warning";
}

std::size_t CountOf(const std::vector<Finding>& findings, Severity severity) {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [severity](const Finding& finding) { return finding.severity == severity; }));
}

std::string Counted(std::size_t count, std::string_view noun) {
  // Adds a plural s unless count is exactly 1: 0 gives "0 errors", 1 gives "1 error", 2 gives "2
  // errors".
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The text with its control characters written as escapes, so that a finding that quotes a piece
// of a script stays on one line.
std::string OnOneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\t') {
      line += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Other control bytes become \x and two lowercase hex digits, so byte 0x1B is written as
      // \x1b.
      static constexpr char kDigits[] = "0123456789abcdef";
      line += "\\x";
      line += kDigits[static_cast<unsigned char>(c) >> 4];
      line += kDigits[c & 0xF];
    } else {
      // Printable ASCII, DEL and bytes from 0x80 up are copied as they are; the unsigned cast
      // above keeps a negative char out of the escape branch.
      line += c;
    }
  }
  return line;
}

}  // namespace

std::string FindingLine(const Finding& finding) {
  std::string line = OnOneLine(finding.file) + ":" + std::to_string(finding.line) + ": " +
                     std::string(SeverityName(finding.severity)) + ": " + OnOneLine(finding.text);
  // The status is added only when it is not status::kOk, for example " (status 3)".
  if (finding.status != status::kOk)
    line += " (status " + std::to_string(finding.status) + ")";
  return line;
}

std::string FindingsSummary(const std::vector<Finding>& findings) {
  return Counted(CountOf(findings, Severity::kError), "error") + ", " +
         Counted(CountOf(findings, Severity::kWarning), "warning");
}

bool HasErrors(const std::vector<Finding>& findings) {
  return CountOf(findings, Severity::kError) > 0;
}

void WriteFindings(std::ostream& out, const std::vector<Finding>& findings) {
  for (const Finding& finding : findings)
    out << FindingLine(finding) << '\n';
  // The summary is written even for an empty list, which gives "0 errors, 0 warnings".
  out << FindingsSummary(findings) << '\n';
}

std::string FindingsJson(const std::string& script, const std::vector<Finding>& findings) {
  JsonWriter json;
  json.BeginObject();
  WriteToolVersion(json);
  json.Key("script").String(script);
  json.Key("errors").Number(CountOf(findings, Severity::kError));
  json.Key("warnings").Number(CountOf(findings, Severity::kWarning));
  json.Key("findings").BeginArray();
  for (const Finding& finding : findings) {
    json.BeginObject().Key("file").String(finding.file);
    json.Key("line").Number(static_cast<std::uint64_t>(finding.line));
    json.Key("severity").String(SeverityName(finding.severity));
    json.Key("text").String(finding.text);
    // Unlike the text line, the JSON object always carries the status, kOk included.
    json.Key("status").Number(static_cast<std::uint64_t>(finding.status));
    json.EndObject();
  }
  json.EndArray().EndObject();
  return json.text();
}

}  // namespace omnipack
