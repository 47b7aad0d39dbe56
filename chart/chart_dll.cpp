// DLL form of the chart control: registers the class for the DLL's instance when loaded.
#include <windows.h>

#include "chart/chart_control.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) RegisterChartClass(instance, 0);
  if (reason == DLL_PROCESS_DETACH) ReleaseChartClass();
  return TRUE;
}
