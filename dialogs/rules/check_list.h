// Check lists: a list box with LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS whose
// selection is the check marks, drawn as check boxes. The system has no check list control; the
// selection state lives in the list box itself, so sorting and inserting keep each item's mark.
#pragma once
#include <windows.h>

#include <vector>

#include "dialogs/rules/id_selection.h"

std::vector<CheckItem> GetCheckItems(HWND list);
bool IsItemChecked(HWND list, int index);
void SetItemChecked(HWND list, int index, bool checked);
void SetAllChecked(HWND list, bool checked);
// Draws one item of a check list: a check box and the item's text.
void DrawCheckListItem(const DRAWITEMSTRUCT* dis);
