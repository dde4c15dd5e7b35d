/*
 * Checks a directory record field by field. TimeStampProblem tests a time stamp's fields as a
 * calendar date and clock time, with the year stored as an offset from 1900. CheckRecord files
 * each broken rule under damage or unread, comparing the record with its main-set entry and, when
 * that entry decoded, with the decoded file.
 */
#include "record_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "text_format.h"

namespace omnipack {
namespace {

bool IsLeapYear(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned year, unsigned month) {
  constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12; TimeStampProblem tests that first, and && stops at the first false
  // test, so kDays is never indexed out of range.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The fields as they stand, also where they make no date.
std::string RawTimeText(const package::TimeStamp& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u:%02u", 1900u + time.year,
                unsigned{time.month}, unsigned{time.day}, unsigned{time.hour},
                unsigned{time.minute}, unsigned{time.second});
  return text;
}

}  // namespace

std::optional<std::string> TimeStampProblem(const package::TimeStamp& time) {
  if (!time.IsSet())
    return std::nullopt;
  const unsigned year = 1900u + time.year;
  // Example: month 4 with day 31 fails because DaysInMonth gives 30; month 2 with day 29 passes
  // only in a leap year.
  if (time.hour < 24 && time.minute < 60 && time.second < 60 && time.month >= 1 &&
      time.month <= 12 && time.day >= 1 && time.day <= DaysInMonth(year, time.month)) {
    return std::nullopt;
  }
  return "time stamp " + RawTimeText(time) + " is no valid local time";
}

RecordProblems CheckRecord(const package::DirectoryRecord& record, const SetEntry* entry,
                           const std::optional<DecodedEntry>& decoded) {
  RecordProblems problems;
  // The name is a zero-padded fixed field: no zero at all is damage, while anything but zeros
  // after the first zero only differs from what build writes.
  const auto name_end = std::find(record.name.begin(), record.name.end(), '\0');
  if (name_end == record.name.end()) {
    problems.damage.push_back("its name fills all " + std::to_string(record.name.size()) +
                              " bytes of its field, without the closing zero");
  } else if (std::any_of(name_end, record.name.end(), [](char c) { return c != '\0'; })) {
    problems.unread.push_back("bytes after its name's closing zero are not zero");
  }
  if (std::any_of(record.reserved.begin(), record.reserved.end(),
                  [](std::uint8_t b) { return b != 0; })) {
    problems.unread.push_back("its reserved bytes (offsets 148-159) are not zero");
  }
  if (std::optional<std::string> time = TimeStampProblem(record.time))
    problems.damage.push_back(std::move(*time));
  // Without an entry only the record's own fields can be checked, so every comparison below is
  // skipped.
  if (entry == nullptr) {
    problems.damage.push_back("no main-set entry of that name");
    return problems;
  }
  // The CRC is compared only when the entry decoded; an entry that does not decode gives no CRC.
  if (decoded && decoded->crc != record.crc) {
    problems.damage.push_back("CRC " + HexText(record.crc) + " does not match the entry's " +
                              HexText(decoded->crc));
  }
  if (record.time != entry->header.time) {
    problems.damage.push_back("time stamp " + RawTimeText(record.time) +
                              " differs from its entry's " + RawTimeText(entry->header.time));
  }
  // The decoded size, when there is one, is used in place of the size the entry header states.
  const std::uint64_t size = decoded ? decoded->size : entry->header.original_size;
  if (record.original_size != size) {
    problems.unread.push_back("states a size of " + std::to_string(record.original_size) +
                              " bytes, its entry gives " + std::to_string(size));
  }
  if (record.compressed_size != entry->header.compressed_size) {
    problems.unread.push_back("states " + std::to_string(record.compressed_size) +
                              " compressed bytes, its entry holds " +
                              std::to_string(entry->header.compressed_size));
  }
  if (record.entry_offset != entry->offset) {
    problems.unread.push_back("places its entry at byte " + std::to_string(record.entry_offset) +
                              " of the main set, the entry starts at byte " +
                              std::to_string(entry->offset));
  }
  return problems;
}

}  // namespace omnipack
