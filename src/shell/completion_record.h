#pragma once

#include <optional>

#include "base/status.h"

namespace shell {

// Where management tools and the products read the outcome of the last run, under
// HKEY_LOCAL_MACHINE.
inline constexpr const char* kCompletionRecordKey =
    "SOFTWARE\\Torvane Partners\\QNT\\Shared Components\\OmniPack";
// The vendor key that must exist before the record is made: an installer run on a machine without
// the products leaves no trace.
inline constexpr const char* kVendorKey = "SOFTWARE\\Torvane Partners";

// Writes "CompletionSuccess" (the run status) and "RebootRequired" (1 when files wait for the next
// start of the system), creating the record's key below the vendor key when needed. A run that may
// be rolled back also writes "RolledBack" (1 when it was); after any other run there is no such
// value, so that it never tells of an earlier run. Writes nothing when the vendor key is missing
// or the record's key cannot be made.
void WriteCompletionRecord(Status result, bool reboot_not_needed,
                           std::optional<bool> rolled_back = std::nullopt);

}  // namespace shell
