/*
 * Exposes the OMNIPACK_VERSION macro and writes it into JSON reports.
 */
#include "tool_version.h"

namespace omnipack {

std::string_view ToolVersion() {
  return OMNIPACK_VERSION;
}

void WriteToolVersion(JsonWriter& json) {
  json.Key("omnipack_version").String(ToolVersion());
}

}  // namespace omnipack
