// Small list-box helpers of the configuration dialogs.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "client/node_list.h"

// Every node of the list by name, its id as item data.
void FillNodeListBox(HWND list, const CNodeList& nodes);
// Indexes of the selected items of a multi-selection list box, ascending.
std::vector<int> SelectedItems(HWND list);
std::string ListBoxText(HWND list, int index);
// Adds text with its data; returns the new index.
int AddListItem(HWND list, const std::string& text, LPARAM data);
