/*
 * Formats the tool's errors as one stderr line each and returns the exit code for wrong usage.
 */
#include "diagnostics.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

namespace omnipack {

ToolError SystemError(std::string subject, std::string_view what) {
  std::string reason(what);
  // errno is read here, so any call made in between could change it; with errno 0 the reason stays
  // bare, e.g. "cannot be read".
  if (errno != 0)
    reason += std::string(": ") + std::strerror(errno);
  return {std::move(subject), std::move(reason)};
}

void PrintError(const ToolError& error) {
  std::cerr << "omnipack: " << error.subject << ": " << error.reason << '\n';
}

int UsageError(std::string_view command, std::string_view text) {
  // An empty command gives the plain "omnipack" prefix, as UnknownCommand uses.
  const std::string name = command.empty() ? "omnipack" : "omnipack " + std::string(command);
  std::cerr << name << ": " << text << " (see '" << name << " --help')\n";
  return kExitUsage;
}

}  // namespace omnipack
