// The chart control's message vocabulary: private message numbers, result codes, owner callback
// codes, flags and chart types. Portable (no Windows header) so that the core and its tests can
// use the same names.
//
// Every private message returns a ChartResult in the low 16 bits of its result. A value that the
// message gives back is written to the address in lParam (an int unless the name says otherwise).
#pragma once

#include <cstdint>

namespace chart_msg_detail {
inline constexpr unsigned kUser = 0x0400;  // WM_USER
}

// Window class of the control.
inline constexpr char kChartClassName[] = "RoduzEze-Chart-32";

// ---- private messages (WM_USER + 10 .. WM_USER + 115) ---------------------------------------
enum ChartMessage : unsigned {
  CWM_CHART_CREATE = chart_msg_detail::kUser + 10,          // lParam: const ChartDescription*
  CWM_CHART_GETDESCRIPTION = chart_msg_detail::kUser + 11,  // lParam: ChartDescription* (136 bytes)
  CWM_CHART_SETTYPE = chart_msg_detail::kUser + 12,         // lParam: chart type
  CWM_CHART_SETGRID = chart_msg_detail::kUser + 13,         // lParam: grid style 1..4
  CWM_CHART_GETGRID = chart_msg_detail::kUser + 14,
  CWM_CHART_GETSERIESCOUNT = chart_msg_detail::kUser + 15,
  CWM_CHART_GETROWCOUNT = chart_msg_detail::kUser + 16,
  CWM_CHART_SETSERIESCOLORS = chart_msg_detail::kUser + 17,  // wParam: series; lParam: uint32_t[3]
  CWM_CHART_GETSERIESCOLORS = chart_msg_detail::kUser + 18,
  CWM_CHART_SETVIEWANGLE = chart_msg_detail::kUser + 19,     // lParam: degrees
  CWM_CHART_SETAXIS = chart_msg_detail::kUser + 20,          // wParam: 0 X, 1 Y, 2 Z, 3 fourth
  CWM_CHART_GETAXIS = chart_msg_detail::kUser + 21,
  CWM_CHART_SETPROJECTION = chart_msg_detail::kUser + 22,    // 1 oblique, 2 perspective
  CWM_CHART_GETPROJECTION = chart_msg_detail::kUser + 23,
  CWM_CHART_SETEYEHEIGHT = chart_msg_detail::kUser + 24,     // 1 or 2
  CWM_CHART_GETEYEHEIGHT = chart_msg_detail::kUser + 25,
  CWM_CHART_STARTROTATION = chart_msg_detail::kUser + 26,
  CWM_CHART_ROTATESTEP = chart_msg_detail::kUser + 27,
  CWM_CHART_SETFILLSTYLE = chart_msg_detail::kUser + 31,     // wParam: series; lParam: 0..7
  CWM_CHART_GETFILLSTYLE = chart_msg_detail::kUser + 32,
  CWM_CHART_SETGRIDCOLOR = chart_msg_detail::kUser + 33,
  CWM_CHART_GETGRIDCOLOR = chart_msg_detail::kUser + 34,
  CWM_CHART_SETOUTLINECOLOR = chart_msg_detail::kUser + 35,
  CWM_CHART_GETOUTLINECOLOR = chart_msg_detail::kUser + 36,
  CWM_CHART_SETLEGENDPOS = chart_msg_detail::kUser + 37,     // 0 none, 1 left, 2 right, 3 auto
  CWM_CHART_GETLEGENDPOS = chart_msg_detail::kUser + 38,
  CWM_CHART_ADDROW = chart_msg_detail::kUser + 40,           // lParam: const ChartRow*
  CWM_CHART_INSERTROW = chart_msg_detail::kUser + 41,        // wParam: 0 at index, 1 in x order
  CWM_CHART_DELETEROW = chart_msg_detail::kUser + 42,        // wParam: 0 by index, 1 by x
  CWM_CHART_CLEARROWS = chart_msg_detail::kUser + 43,
  CWM_CHART_GETROW = chart_msg_detail::kUser + 44,           // wParam: 0 by index, 1 by x
  CWM_CHART_SETROW = chart_msg_detail::kUser + 45,           // wParam: 0 by index, 1 by x
  CWM_CHART_GETSTOREDROWCOUNT = chart_msg_detail::kUser + 46,
  CWM_CHART_GETRINGOFFSET = chart_msg_detail::kUser + 47,
  CWM_CHART_DRAW = chart_msg_detail::kUser + 50,             // wParam: HDC
  CWM_CHART_SETAXISTITLE = chart_msg_detail::kUser + 51,     // wParam: 0 X, 1 Y, 3 fourth
  CWM_CHART_GETAXISTITLE = chart_msg_detail::kUser + 52,
  CWM_CHART_SETTITLE = chart_msg_detail::kUser + 53,
  CWM_CHART_GETTITLE = chart_msg_detail::kUser + 54,
  CWM_CHART_SETFONT = chart_msg_detail::kUser + 55,          // wParam: 0 title, 1 axis titles, 2 labels
  CWM_CHART_GETFONT = chart_msg_detail::kUser + 56,
  CWM_CHART_GETVALUEEXTENT = chart_msg_detail::kUser + 59,   // lParam: ChartValue[2] (max, min)
  CWM_CHART_SETVALUEEXTENT = chart_msg_detail::kUser + 60,
  CWM_CHART_GETSLICEEXPLODED = chart_msg_detail::kUser + 61,
  CWM_CHART_SETSLICEEXPLODED = chart_msg_detail::kUser + 62,
  CWM_CHART_PRINT = chart_msg_detail::kUser + 70,            // wParam: printer HDC
  CWM_CHART_GETBKCOLOR = chart_msg_detail::kUser + 71,
  CWM_CHART_SETBKCOLOR = chart_msg_detail::kUser + 72,
  CWM_CHART_GETTEXTCOLOR = chart_msg_detail::kUser + 73,
  CWM_CHART_SETTEXTCOLOR = chart_msg_detail::kUser + 74,
  CWM_CHART_GETLINEWIDTH = chart_msg_detail::kUser + 75,
  CWM_CHART_SETLINEPENS = chart_msg_detail::kUser + 76,      // wParam: first series; lParam: style<<16 | width
  CWM_CHART_GETMARKER = chart_msg_detail::kUser + 77,
  CWM_CHART_SETMARKER = chart_msg_detail::kUser + 78,
  CWM_CHART_GETPIEMODE = chart_msg_detail::kUser + 79,
  CWM_CHART_SETPIEMODE = chart_msg_detail::kUser + 80,
  CWM_CHART_GETCOLORBYPOINT = chart_msg_detail::kUser + 81,
  CWM_CHART_SETCOLORBYPOINT = chart_msg_detail::kUser + 82,
  CWM_CHART_GETOWNERBACKGROUND = chart_msg_detail::kUser + 83,
  CWM_CHART_SETOWNERBACKGROUND = chart_msg_detail::kUser + 84,
  CWM_CHART_GETLABELALIGN = chart_msg_detail::kUser + 85,    // wParam: 3 fourth axis, else value axis
  CWM_CHART_SETLABELALIGN = chart_msg_detail::kUser + 86,
  CWM_CHART_GETGRIDPENSTYLE = chart_msg_detail::kUser + 87,
  CWM_CHART_SETGRIDPENSTYLE = chart_msg_detail::kUser + 88,
  CWM_CHART_GETVIEWPOINT = chart_msg_detail::kUser + 89,     // low word plotLeft, high word plotBottom
  CWM_CHART_GETPOINTSPACING = chart_msg_detail::kUser + 90,  // rowWidth
  CWM_CHART_GETSERIESDEPTH = chart_msg_detail::kUser + 91,   // divisionHeight
  CWM_CHART_GETDEPTHSHIFT = chart_msg_detail::kUser + 92,    // seriesDepth + seriesGap
  CWM_CHART_GETFRAMECOLOR = chart_msg_detail::kUser + 93,
  CWM_CHART_SETFRAMECOLOR = chart_msg_detail::kUser + 94,
  CWM_CHART_GETBOXSTYLE = chart_msg_detail::kUser + 95,      // wParam: 1 plot, 2 legend, 3 title
  CWM_CHART_SETBOXSTYLE = chart_msg_detail::kUser + 96,
  CWM_CHART_GETBOXCOLOR = chart_msg_detail::kUser + 97,
  CWM_CHART_SETBOXCOLOR = chart_msg_detail::kUser + 98,
  CWM_CHART_GETWALLCOLOR = chart_msg_detail::kUser + 99,
  CWM_CHART_SETWALLCOLOR = chart_msg_detail::kUser + 100,
  CWM_CHART_GETLEGENDCOLOR = chart_msg_detail::kUser + 101,
  CWM_CHART_SETLEGENDCOLOR = chart_msg_detail::kUser + 102,
  CWM_CHART_GETTITLECOLOR = chart_msg_detail::kUser + 103,
  CWM_CHART_SETTITLECOLOR = chart_msg_detail::kUser + 104,
  CWM_CHART_GETDECIMALS = chart_msg_detail::kUser + 105,
  CWM_CHART_SETDECIMALS = chart_msg_detail::kUser + 106,
  CWM_CHART_GETDIGITS = chart_msg_detail::kUser + 107,
  CWM_CHART_SETDIGITS = chart_msg_detail::kUser + 108,
  CWM_CHART_GETPIELABELS = chart_msg_detail::kUser + 109,
  CWM_CHART_SETPIELABELS = chart_msg_detail::kUser + 110,    // wParam: flags; lParam: const double* or 0
  CWM_CHART_GETSHADOWCOLOR = chart_msg_detail::kUser + 111,  // wParam: 1 plot, 2 legend, 3 title
  CWM_CHART_SETSHADOWCOLOR = chart_msg_detail::kUser + 112,
  CWM_CHART_SETGAPVALUE = chart_msg_detail::kUser + 113,     // lParam: the value (int, or const double*)
  CWM_CHART_CLEARGAPVALUE = chart_msg_detail::kUser + 114,
  CWM_CHART_GETGAPVALUE = chart_msg_detail::kUser + 115,
};
inline constexpr unsigned kChartFirstMessage = CWM_CHART_CREATE;
inline constexpr unsigned kChartLastMessage = CWM_CHART_GETGAPVALUE;

// ---- result codes (low 16 bits of every private message's result) ---------------------------
enum ChartResult : int {
  CHART_OK = 0,
  CHART_ERR_ARGUMENT = 1,  // no window or chart, or an argument out of range
  CHART_ERR_TIMER = 2,     // the rotation timer could not be set
  CHART_ERR_MEMORY = 3,    // out of memory, store refused, or the row or value does not exist
  CHART_ERR_RINGFULL = 4,  // ring mode: row count reached the ring capacity
  CHART_ERR_TYPE = 6,      // not available for this chart type or without CHF_FILLED
};

// ---- owner callback codes ------------------------------------------------------------------
enum ChartCallbackCode : int {
  CCB_SCROLL = 1,           // a: position, b: new position; non-zero forbids
  CCB_RINGSCROLL = 2,       // a: old position, b: new position
  CCB_DESTROY = 3,
  CCB_NEEDROW = 4,          // a = b: row index, c: ChartRow*; 0 when supplied
  CCB_XLABEL = 5,           // a: row, b: char[50] (cleared), c: 50
  CCB_SLICEGRAB = 6,        // a: boundary; non-zero refuses
  CCB_SLICEMOVED = 7,       // a: boundary; non-zero keeps the row
  CCB_YLABEL = 8,           // a: const value*, b: char[50], c: 50
  CCB_LEGENDLABEL = 9,      // a: series, b: char[50], c: 50
  CCB_PAINTBACKGROUND = 10, // a: HDC, b: left | top << 16, c: width | height << 16
  CCB_AXIS4LABEL = 11,      // a: const value*, b: char[50], c: 50
  CCB_CURSORMOVED = 12,     // a: cursor row, b: const row record copy
};

// ---- description flags ---------------------------------------------------------------------
enum ChartFlags : std::uint32_t {
  CHF_RING = 0x001,
  CHF_VIEWGRID = 0x002,
  CHF_CALLBACKXLABELS = 0x004,
  CHF_NOTITLE = 0x008,
  CHF_FILLED = 0x010,
  CHF_VERTICALXLABELS = 0x020,
  CHF_FULLDETAIL = 0x040,
  CHF_FOURTHAXIS = 0x080,
  CHF_DATACURSOR = 0x100,
};

// ---- chart types, value types, label modes -------------------------------------------------
enum ChartTypeName : int {
  CT_BAR3D = 5,
  CT_PIE3D = 10,
  CT_XY = 32,
  CT_PIE = 38,
};

enum ChartValueType : int {
  CVT_INT = 1,   // 32-bit signed, texts "%d"
  CVT_LONG = 2,  // 32-bit signed, texts "%ld"
  CVT_DOUBLE = 3,
};

enum ChartLabelMode : int {
  CLM_NUMBERS = 2,
  CLM_TEXTS = 3,
  CLM_CALLBACK = 4,
  CLM_ROTATED = 0x10,  // high four bits 1: vertical X labels
};

// Timer of the rotation animation.
inline constexpr unsigned kChartRotationTimerId = 100;
inline constexpr unsigned kChartRotationPeriodMs = 2000;

constexpr bool IsValidChartType(int t) { return (t >= 1 && t <= 11) || (t >= 20 && t <= 43); }
constexpr bool IsRotatable3DType(int t) { return (t >= 1 && t <= 9) || t == 11; }
constexpr bool IsFlatChartType(int t) { return t >= 20 && t <= 43; }
constexpr bool IsXScaledType(int t) { return t == 9 || t == CT_XY; }
constexpr bool IsPieType(int t) { return t == CT_PIE3D || t == CT_PIE; }
