// The selection and focus of a virtual list view follow their rows when the rows are reordered.
#pragma once
#include <windows.h>

// Moves the selection from row selected to newSelected and the focus from focused to newFocused
// (-1: none), touching the list only when a row changes.
void MoveListSelection(HWND list, int selected, int focused, int newSelected, int newFocused);
