// Fillers of the rules page and the rule editor: users, groups, categories and services.
// Requests run under their progress dialogs, which show their own errors.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <vector>

class CNodeList;

// "<< New Users >>" first (item data -1), then every node with a non-zero id.
void FillRuleUserList(HWND list, const CNodeList& nodes);
bool FillRuleGroupList(HWND list);
bool FillRuleCategoryCombo(HWND combo);
// From section Services of file: item data the key's leading number, text the value after its
// first backquote up to its first ','.
void FillRuleServiceCombo(HWND combo, const char* file);
std::vector<uint32_t> ComboItemData(HWND combo);
