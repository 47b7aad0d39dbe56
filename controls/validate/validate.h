// The validating edit controls: three window classes built on the system edit class, for text
// masked by a picture, for numbers and money amounts, and for dates and times.
//
//   RegisterValidateClasses(instance, 0);     // once at start-up; 0 on success
//   HWND date = CreateWindowExA(0, kValidateDateClass, "mm/dd/yy",
//                               WS_CHILD | WS_VISIBLE | WS_BORDER | VDS_PICTURE, ...);
//   tm t = ...;  SendMessageA(date, CWM_VALIDATE_SETTIME, 0, (LPARAM)&t);   // tm_year from 1900
//   SendMessageA(date, CWM_VALIDATE_GETTIME, 0, (LPARAM)&t);                // tm_year is the full year
//   ReleaseValidateClasses();                 // at exit
//
// The numeric and date controls take the low word of their window style as their own style
// (the VNS_ and VDS_ bits below); the picture control gives its whole style to the edit control.
// The window text at creation is the picture, the number format ("#####.##") or, with
// VDS_PICTURE, the date layout ("mm/dd/yy", "hh:tt").
#pragma once

#include <windows.h>

#include <ctime>

constexpr char kValidateClass[] = "RoduzEze-Validate";
constexpr char kValidateNumClass[] = "RoduzEze-ValidateNum";
constexpr char kValidateDateClass[] = "RoduzEze-ValidateDate";

// Messages (lParam points to the data; see each control). They return 0 when done, 1 for a
// refused picture, 4 for a missing buffer or a control without layout, 5 for refused input.
constexpr UINT CWM_VALIDATE_GETINPUTCOUNT = WM_USER + 100;  // lParam: int*
constexpr UINT CWM_VALIDATE_GETINPUT = WM_USER + 101;       // wParam: buffer size, lParam: char*
constexpr UINT CWM_VALIDATE_SETINPUT = WM_USER + 102;       // lParam: const char*
constexpr UINT CWM_VALIDATE_GETPICTURE = WM_USER + 103;     // wParam: buffer size, lParam: char*
constexpr UINT CWM_VALIDATE_SETPICTURE = WM_USER + 104;     // wParam: new numeric style, lParam: const char*
constexpr UINT CWM_VALIDATE_GETDOUBLE = WM_USER + 105;      // lParam: double*
constexpr UINT CWM_VALIDATE_GETINT = WM_USER + 106;         // lParam: int*
constexpr UINT CWM_VALIDATE_GETLONG = WM_USER + 107;        // lParam: long*
constexpr UINT CWM_VALIDATE_SETTIME = WM_USER + 108;        // lParam: const tm*
constexpr UINT CWM_VALIDATE_GETTIME = WM_USER + 109;        // lParam: tm*

// Numeric control styles.
constexpr DWORD VNS_CURRENCY = 0x8000;     // money: currency symbol and sign around the number
constexpr DWORD VNS_NOTHOUSANDS = 0x4000;  // no group separators
constexpr DWORD VNS_OWNFORMAT = 0x1000;    // currency position and negative format from the bits below
constexpr DWORD VNS_CURRENCYPOS1 = 0x0020, VNS_CURRENCYPOS2 = 0x0040, VNS_CURRENCYPOS3 = 0x0080;
constexpr DWORD VNS_NEGFORMAT0 = 0x0001, VNS_NEGFORMAT1 = 0x0002, VNS_NEGFORMAT3 = 0x0004, VNS_NEGFORMAT7 = 0x0008;
// Date control styles.
constexpr DWORD VDS_LONGDATE = 0x0001;
constexpr DWORD VDS_DATEONLY = 0x0002;
constexpr DWORD VDS_SPIN = 0x0010;      // a vertical scroll bar (WS_VSCROLL) serves as a spin button
constexpr DWORD VDS_TIMEONLY = 0x0020;
constexpr DWORD VDS_PICTURE = 0x1000;   // the layout is the window text
// Both numeric and date controls.
constexpr DWORD VDS_BLANKFILL = 0x2000;  // empty positions show a blank instead of "_"

// Registers the three classes for `instance` when `flag` is 0 and they are not registered yet.
// 0 on success; 3 when the edit class cannot be queried or a class cannot be registered (then
// none of the three stays registered, and a later call may try again).
int RegisterValidateClasses(HINSTANCE instance, int flag);
// Lowers the registration count; the classes stay registered until the process ends.
void ReleaseValidateClasses();

LRESULT CALLBACK ValidateWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ValidateNumWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ValidateDateWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

static_assert(sizeof(tm) == 36, "the date messages carry the 32-bit C time record");
static_assert(sizeof(long) == 4 && sizeof(int) == 4, "GETINT and GETLONG write 32-bit values");
