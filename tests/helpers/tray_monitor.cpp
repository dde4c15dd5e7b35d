// Test helper: stands in for the products' tray monitor. It creates the close event (in the
// global namespace where the system has one) and ends, with exit code 0, when the event is set;
// by itself after a minute, or after the number of seconds its command line gives, with exit
// code 1.
//
//   tray_monitor.exe [SECONDS]

#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  const unsigned long seconds = *arguments != '\0' ? std::strtoul(arguments, nullptr, 10) : 60;
  HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, "Global\\TRAYMON_CLOSE_EVENT");
  if (event == nullptr)
    event = ::CreateEventA(nullptr, TRUE, FALSE, "TRAYMON_CLOSE_EVENT");
  if (event == nullptr)
    return 2;
  const DWORD result = ::WaitForSingleObject(event, seconds * 1000);
  ::CloseHandle(event);
  return result == WAIT_OBJECT_0 ? 0 : 1;
}
