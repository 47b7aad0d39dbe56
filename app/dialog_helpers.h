// Helpers shared by the dialogs and the report view: list and combo fillers (from a section of
// a configuration file, the site categories, the node list, the groups), combo selection by
// item data, showing parts of a dialog, times in and out of the date control, and the browser.
//
//   FillNodeCombo(GetDlgItem(dlg, IDC_NODE), 1);           // "<< New Users >>" first, data -1
//   DDX_CBItemData(dx, IDC_NODE, m_node);                   // selection <-> item data
//   SetDateControlTime(GetDlgItem(dlg, IDC_SINCE), -3600);  // one hour ago
//   int32_t since = GetDateControlTime(GetDlgItem(dlg, IDC_SINCE));
//
// The fillers that talk to the service run their request under the progress dialog, which
// shows its own error; they then return false.
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/dialog_helpers_text.h"

class CDataExchange;
class CNodeList;
struct NodeEntry;

// Saving: the item data of the selection, 0 without one. Loading: selects the last item whose
// data equals value; the selection stays when none does.
void DDX_CBItemData(CDataExchange* dx, int id, int& value);

bool FillComboFromSection(HWND combo, const char* file, const char* section);
bool FillCategoryCombo(HWND combo);
void EnableByCheck(HWND dialog, int checkId, int controlId);
// Without nodes, fetches the node list (0, listKind) first.
bool FillNodeListBox(HWND listBox, const CNodeList* nodes, uint16_t listKind, bool withNew);
bool FillNodeCombo(HWND combo, uint16_t listKind);
bool FillGroupListBox(HWND listBox);
// Applies show to every child not wholly inside rect (window coordinates of the screen;
// null: the window's own rectangle).
void ShowChildrenOutsideRect(HWND wnd, const RECT* rect, int show);

// Seconds since 1970 of the local time the control shows; -1 when it shows none.
int32_t GetDateControlTime(HWND dateControl);
// t of 0 or less means that many seconds before now. True when the control took the time.
bool SetDateControlTime(HWND dateControl, int32_t t);

bool OpenSiteInBrowser(const char* name, const char* address, const char* scheme);
bool OpenNodeWebPage(const NodeEntry& node, const char* scheme);

// Tests: replaces the shell's "open" (an empty handler restores it); returns the previous one.
using ShellOpenHandler = std::function<bool(const std::string& link)>;
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);
