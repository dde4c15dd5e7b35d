#pragma once

// The tool's version, as "omnipack --version" prints it and every JSON report carries it.

#include <string_view>

#include "json_writer.h"

namespace omnipack {

std::string_view ToolVersion();

// Adds "omnipack_version": VERSION to the object json has open.
void WriteToolVersion(JsonWriter& json);

}  // namespace omnipack
