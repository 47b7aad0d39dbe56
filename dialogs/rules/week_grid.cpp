/*
 * Reads and writes single hours of the packed week grid and picks the colours of its cells. An
 * item number is split into day and hour, which select a byte and one of its nibbles; items
 * outside the week read as not covered and are ignored when written.
 */
#include "dialogs/rules/week_grid.h"

static bool InGrid(int item) { return item >= 0 && item < kWeekGridItems; }

bool WeekGridCovered(const unsigned char* grid, int item) {
    if (!InGrid(item)) return false;
    int day = item / 24, hour = item % 24;
    // One set bit in the nibble is enough. Item 33 is day 1, hour 9: byte 12 + 4 = 16, high
    // nibble.
    return (grid[WeekGridByte(day, hour)] & WeekGridMask(hour)) != 0;
}

void SetWeekGridCovered(unsigned char* grid, int item, bool covered) {
    if (!InGrid(item)) return;
    int day = item / 24, hour = item % 24;
    unsigned char& b = grid[WeekGridByte(day, hour)];
    unsigned char mask = WeekGridMask(hour);
    b = static_cast<unsigned char>(covered ? (b | mask) : (b & ~mask));
}

WeekGridColours WeekGridColoursFor(bool permit) {
    if (permit) return {0x00FF00, 0x008000};
    return {0x0000FF, 0x000080};
}

uint32_t WeekGridCellColour(int item, bool selected, const WeekGridColours& colours) {
    bool business = IsBusinessHour(item);
    if (selected) return business ? colours.selectedBusiness : colours.selectedOther;
    return business ? 0xFFFFFF : 0xC0C0C0;
}
