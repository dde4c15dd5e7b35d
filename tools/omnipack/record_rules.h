#pragma once

// What the installer relies on in a directory record and in the time stamps it sets: the writer
// makes records that keep these rules, and verify reports each one that is broken.

#include <optional>
#include <string>
#include <vector>

#include "package/format.h"
#include "set_walker.h"

namespace omnipack {

// Why time is no local time the system can set (month 13, 31 April, hour 24, ...); none when it
// is one, or all zero (no time stamp).
std::optional<std::string> TimeStampProblem(const package::TimeStamp& time);

// One reason per rule that a record breaks. What the installer reads (the name, the CRC, the time
// stamp) and what it needs (a main-set entry of the name) are damage; the fields it never reads
// (the bytes after the name, the reserved bytes, the size, the compressed size and the entry's
// place, which other builders may leave zero) are only unlike what build writes.
struct RecordProblems {
  std::vector<std::string> damage;
  std::vector<std::string> unread;
};

// The problems of record against entry, the main-set entry of its name (null: none), and decoded,
// the file that entry gives (none: it does not decode).
RecordProblems CheckRecord(const package::DirectoryRecord& record, const SetEntry* entry,
                           const std::optional<DecodedEntry>& decoded);

}  // namespace omnipack
