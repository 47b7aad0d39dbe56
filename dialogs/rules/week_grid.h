// The week grid of a blocking rule (84 bytes: 7 days from Sunday, a nibble an hour) as the
// time dialog's list shows it: item d * 24 + h is hour h of day d. Portable.
#pragma once
#include <cstdint>

constexpr int kWeekGridBytes = 84;
constexpr int kWeekGridItems = 7 * 24;

constexpr int WeekGridItem(int day, int hour) { return day * 24 + hour; }
constexpr int WeekGridByte(int day, int hour) { return day * 12 + hour / 2; }
// Even hours take the low nibble, odd hours the high one.
constexpr unsigned char WeekGridMask(int hour) { return hour % 2 ? 0xF0 : 0x0F; }

bool WeekGridCovered(const unsigned char* grid, int item);
// Writes 0xF or 0 into the item's nibble; the other nibble of the byte stays.
void SetWeekGridCovered(unsigned char* grid, int item, bool covered);

// Hours 8 to 17 are business hours.
constexpr bool IsBusinessHour(int item) { return item % 24 >= 8 && item % 24 <= 17; }

struct WeekGridColours {
    uint32_t selectedBusiness;  // COLORREF values: 0x00BBGGRR
    uint32_t selectedOther;
};
// Permit shows green cells, deny red ones.
WeekGridColours WeekGridColoursFor(bool permit);
uint32_t WeekGridCellColour(int item, bool selected, const WeekGridColours& colours);

// Cell size from the list's client size: one column a day, one row an hour.
constexpr int WeekGridCellWidth(int clientWidth) { return (clientWidth + 3) / 7; }
constexpr int WeekGridCellHeight(int clientHeight) { return (clientHeight + 12) / 24; }
