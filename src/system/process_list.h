#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace system_commands {

struct RunningProcess {
  DWORD id;
  // The file name of its program, without the folder.
  std::string program;
};

// Every running process, in the system's order, from one reading of the system's process list:
// beyond that reading only copying the names grows with the processes, and none of them is opened.
// The 9x family has no such list and gives its processes one by one. Empty when the list cannot be
// read.
std::vector<RunningProcess> RunningProcesses();

// The full path of the program that process id runs; empty when the system does not say.
std::string ProgramPathOf(DWORD id);

// Whether a running process runs the program at path (a full path, compared case-blind).
bool IsProgramRunning(const std::string& path);

}  // namespace system_commands
