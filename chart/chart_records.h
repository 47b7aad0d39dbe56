// The chart control's records: the description an owner hands to CWM_CHART_CREATE, the axis and
// row records of the messages, the stored row form, the series styles and the per-window
// ChartRecord. Portable: no Windows header. Window, device-context, pen and brush handles are the
// Win32 handle types (forward-declared the way windows.h declares them under STRICT), so the
// Win32 code uses them without casts and the native build sees opaque pointers.
//
// The console is 32-bit: the sizes and offsets below are the ones the owner and the control
// share, checked with static_assert on 32-bit targets. Native 64-bit builds of the core get wider
// pointer fields but the same fields.
//
// Layout history of ChartRecord (the drawing code relies on it): keep fields in place; add new
// fields only at the end of the "our own additions" group.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/chart_messages.h"

struct HWND__;
struct HDC__;
struct HPEN__;
struct HBRUSH__;

using ChartHwnd = HWND__*;
using ChartHdc = HDC__*;
using ChartPen = HPEN__*;
using ChartBrush = HBRUSH__*;

// Handle of a movable memory block (chart/core/movable_memory.h); 0 is no block.
using ChartMemHandle = std::uint32_t;

// Colour value 0x00BBGGRR.
using ChartColor = std::uint32_t;

#if defined(_WIN32)
#define CHART_CALLBACK_CONV __stdcall
#else
#define CHART_CALLBACK_CONV
#endif

// The owner's ChartCallback (chart window, code, a, b, c); see ChartCallbackCode.
using ChartCallbackFn = int(CHART_CALLBACK_CONV*)(ChartHwnd window, int code, std::intptr_t a,
                                                  std::intptr_t b, std::intptr_t c);

// Texts of the control (titles, labels, names) are kept in buffers of this size: at most 49
// characters and a terminating zero.
inline constexpr int kChartTextSize = 50;
inline constexpr int kChartTextMax = kChartTextSize - 1;

// Decimals and significant digits of value texts are limited so that every value text fits the
// 50-character buffer (sign, 20 digits, point, 20 decimals).
inline constexpr int kChartMaxDecimals = 20;
inline constexpr int kChartMaxDigits = 20;

// Series styles kept whatever the series count.
inline constexpr int kChartMinSeriesStyles = 12;

// Rows outside ring mode, and the row store's growth.
inline constexpr std::uint32_t kChartRowLimit = 5000;
inline constexpr std::uint32_t kChartRowGrowth = 5000;
inline constexpr std::uint32_t kChartMaxRingCapacity = 858993459;  // 0x33333333

// An integer (value types 1 and 2, first four bytes) or a double (value type 3).
union ChartValue {
  std::int32_t i;
  double d;
};
static_assert(sizeof(ChartValue) == 8);

// 60 bytes, the layout of LOGFONTA.
struct ChartLogFont {
  std::int32_t lfHeight;
  std::int32_t lfWidth;
  std::int32_t lfEscapement;
  std::int32_t lfOrientation;
  std::int32_t lfWeight;
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};
static_assert(sizeof(ChartLogFont) == 60);

struct ChartAxis {
  ChartValue origin;         // value of the first label
  ChartValue step;           // value per division or per row
  std::int32_t count;        // X: visible rows; Y and fourth axis: value divisions
  std::int32_t labelMode;    // low 4 bits ChartLabelMode; high 4 bits 1: rotated X labels
  const char* const* names;  // Z axis, label mode 3: series names
  std::int32_t gap;          // X: bar gap setting; Z: series gap setting
};

struct ChartDescription {
  ChartCallbackFn callback;
  std::int32_t seriesCount;
  std::int32_t chartType;
  std::int32_t reserved;
  ChartAxis xAxis;
  ChartAxis yAxis;
  ChartAxis zAxis;
  std::int32_t valueType;      // ChartValueType
  std::uint32_t flags;         // ChartFlags
  std::int32_t animationMode;  // 0: the rotation runs on a timer
  std::int32_t firstVisibleRow;  // ring mode only
  std::uint32_t ringSize;        // ring mode only: bytes of row storage
  std::int32_t initialRowCount;  // ring mode only
};

// Argument of the row messages and of CCB_NEEDROW.
struct ChartRow {
  void* x;         // 4 or 8 bytes by value type
  void* values;    // n values of 4 or 8 bytes
  char* label;     // 50 characters
  std::int32_t index;
};

// One series' colours and drawing objects.
struct ChartSeries {
  ChartColor faceColor;
  ChartColor sideColor;
  ChartColor topColor;
  ChartBrush faceBrush;
  ChartBrush sideBrush;
  ChartBrush topBrush;
  ChartPen linePen;       // solid, width 2, face colour
  std::int32_t fillStyle; // 0 solid, 1 hollow, 2..7 hatched
};

// A model or plot point of the per-paint point buffer.
struct ChartPoint3 {
  std::int32_t x;
  std::int32_t y;
  std::int32_t z;
};

// Per window, in one movable block, zero-filled at creation; locked for one message at a time.
struct ChartRecord {
  ChartDescription description;  // current type, the record's own Z names, scrolled X origin

  ChartMemHandle rows;  // RecordCollection of row records (chart/core/record_collection.h)

  // Per-paint buffers (allocated and freed by the paint sequence).
  ChartMemHandle pointBufferHandle;
  ChartPoint3* pointBuffer;
  ChartMemHandle faceVerticesHandle;
  std::int32_t* faceVertices;
  ChartMemHandle faceOrderHandle;
  std::int32_t* faceOrder;

  std::int32_t visibleFaces[3];

  std::int32_t rowCount;  // ring mode: every row of the chart, also those not held
  std::int32_t plottedPoints;

  ChartSeries* series;  // max(n, 12) + 1 entries, inside this block

  ChartColor outlineColor;
  ChartPen outlinePen;
  ChartColor gridColor;
  ChartPen gridPen;
  ChartColor frameColor;
  ChartPen framePen;
  ChartColor plotBoxColor;
  ChartColor wallColor;
  ChartBrush plotBoxBrush;
  ChartBrush wallBrush;
  ChartColor backgroundColor;
  ChartBrush backgroundBrush;
  ChartColor textColor;

  std::int32_t lineWidth;    // always 2 (only reported)
  std::int32_t markerShape;  // 0 square, 1 triangle, 2 cross

  std::int32_t elevationIndex;  // always 0
  std::int32_t viewDirection;   // 0..7, 45 degrees each
  std::int32_t rotationStep;    // -1 when not rotating

  std::int32_t firstVisibleRow;
  std::int32_t lastVisibleRow;
  std::int32_t scrollFlag;  // the layout plotted fewer rows than stored

  // Plot geometry, written by the layout at every paint.
  std::int32_t plotLeft;
  std::int32_t plotBottom;
  std::int32_t pointGap;
  std::int32_t pointWidth;
  std::int32_t seriesGap;
  std::int32_t rowWidth;
  std::int32_t seriesDepth;
  std::int32_t divisionHeight;
  double valueScale;  // pixels per value unit
  double xScale;      // pixels per X unit

  std::int32_t drawLevel;  // 0 all, 1 no legend, 2 no axes, 3 nothing

  std::int32_t eyeHeight;  // 1 or 2
  std::int32_t eyeX;
  std::int32_t eyeY;
  std::int32_t eyeZ;

  std::int32_t gridStyle;        // 1 none, 2 across the value axis, 3 across the categories, 4 both
  std::int32_t projection;       // 1 oblique, 2 perspective
  std::int32_t legendPlacement;  // 0 none, 1 left edge, 2 right of the plot, 3 automatic

  std::int32_t redraw;    // painting allowed (WM_SETREDRAW)
  std::int32_t rotating;  // a rotation runs

  std::uint32_t ringCapacity;  // rows
  std::int32_t ringOffset;     // index of the first held row

  std::int32_t* exploded;  // n flags, 0 or 3
  double* sliceAngles;     // n end angles

  std::int32_t pieRadius;
  std::int32_t pieMode;
  std::int32_t sliceLabelFlags;  // 1 percentage, 2 series name
  double labelDistance;

  ChartLogFont titleFont;
  std::int32_t titleCharWidth;
  std::int32_t titleHeight;
  ChartLogFont axisTitleFont;
  std::int32_t axisTitleCharWidth;
  std::int32_t axisTitleHeight;
  ChartLogFont labelFont;  // labels and legend
  std::int32_t averageCharWidth;
  std::int32_t labelHeight;

  char* xAxisTitle;  // 50-character buffers inside this block
  char* yAxisTitle;
  char* chartTitle;

  ChartValue valueMax;  // value extent
  ChartValue valueMin;

  double dragAngle;  // flat pie boundary drag
  std::int32_t dragIndex;

  std::uint32_t valueLabelAlign;  // text-drawing format flags
  std::int32_t ownerBackground;
  std::int32_t colorByPoint;
  std::int32_t gridPenStyle;

  ChartAxis axis4;
  char* axis4Title;

  std::int32_t plotBoxStyle;  // bits: 1 outline, 2 bevel, 4 sunken, 8 shadow
  std::int32_t legendBoxStyle;
  std::int32_t titleBoxStyle;

  ChartColor legendBoxColor;
  ChartBrush legendBoxBrush;
  ChartColor titleBoxColor;
  ChartBrush titleBoxBrush;

  std::uint32_t axis4LabelAlign;

  std::int32_t decimals;  // 0..kChartMaxDecimals
  std::int32_t digits;    // 1..kChartMaxDigits

  ChartBrush plotShadowBrush;
  ChartBrush legendShadowBrush;
  ChartBrush titleShadowBrush;
  ChartColor plotShadowColor;
  ChartColor legendShadowColor;
  ChartColor titleShadowColor;

  ChartValue gapValue;
  std::int32_t gapValueSet;

  std::int32_t cursorRow;  // data cursor, -1 for none

  // ---- our own additions ----
  std::int32_t rowRecordSize;     // bytes of one stored row (RowRecordSize)
  std::int32_t busyDepth;         // messages of this record in progress (nested through callbacks)
  std::int32_t freePending;       // destroyed while busy: freed when the last message ends
  std::int32_t caretShown;        // the data-cursor caret is placed and visible
  ChartMemHandle self;            // this record's own block
  char** zNames;                  // n pointers into the name buffers (Z label mode 3), or 0
};

// ---- sizes and offsets shared with the owner (32-bit) ---------------------------------------
#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(ChartAxis) == 32);
static_assert(offsetof(ChartAxis, origin) == 0);
static_assert(offsetof(ChartAxis, step) == 8);
static_assert(offsetof(ChartAxis, count) == 16);
static_assert(offsetof(ChartAxis, labelMode) == 20);
static_assert(offsetof(ChartAxis, names) == 24);
static_assert(offsetof(ChartAxis, gap) == 28);

static_assert(sizeof(ChartDescription) == 136);
static_assert(offsetof(ChartDescription, callback) == 0);
static_assert(offsetof(ChartDescription, seriesCount) == 4);
static_assert(offsetof(ChartDescription, chartType) == 8);
static_assert(offsetof(ChartDescription, reserved) == 12);
static_assert(offsetof(ChartDescription, xAxis) == 16);
static_assert(offsetof(ChartDescription, yAxis) == 48);
static_assert(offsetof(ChartDescription, zAxis) == 80);
static_assert(offsetof(ChartDescription, valueType) == 112);
static_assert(offsetof(ChartDescription, flags) == 116);
static_assert(offsetof(ChartDescription, animationMode) == 120);
static_assert(offsetof(ChartDescription, firstVisibleRow) == 124);
static_assert(offsetof(ChartDescription, ringSize) == 128);
static_assert(offsetof(ChartDescription, initialRowCount) == 132);

static_assert(sizeof(ChartRow) == 16);
static_assert(offsetof(ChartRow, x) == 0);
static_assert(offsetof(ChartRow, values) == 4);
static_assert(offsetof(ChartRow, label) == 8);
static_assert(offsetof(ChartRow, index) == 12);

static_assert(sizeof(ChartSeries) == 32);
static_assert(offsetof(ChartRecord, description) == 0);
static_assert(offsetof(ChartRecord, rows) == 136);
#endif

// ---- helpers --------------------------------------------------------------------------------

// Bytes of one stored row: x, n values and a 50-byte label; 0 for an invalid value type or count.
constexpr std::int32_t RowRecordSize(std::int32_t valueType, std::int32_t seriesCount) {
  if (seriesCount < 1) return 0;
  if (valueType == CVT_INT || valueType == CVT_LONG) {
    return seriesCount > (0x7FFFFFFF - 54) / 4 ? 0 : 4 * seriesCount + 54;
  }
  if (valueType == CVT_DOUBLE) {
    return seriesCount > (0x7FFFFFFF - 58) / 8 ? 0 : 8 * seriesCount + 58;
  }
  return 0;
}

// Width of the x value and of each series value.
constexpr std::int32_t ChartValueWidth(std::int32_t valueType) {
  return valueType == CVT_DOUBLE ? 8 : 4;
}

// Offsets inside a stored row record: x at 0, values behind it, the label at the end.
constexpr std::int32_t RowValuesOffset(std::int32_t valueType) { return ChartValueWidth(valueType); }
constexpr std::int32_t RowLabelOffset(std::int32_t valueType, std::int32_t seriesCount) {
  return ChartValueWidth(valueType) * (seriesCount + 1);
}
