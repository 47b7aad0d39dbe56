// Texts of the string table by id.
//
//   std::string text = LoadResString(21);   // empty when the table has no such string
//   bool found = LoadResString(21, text);
#pragma once
#include <windows.h>

#include <string>

std::string LoadResString(UINT id);
bool LoadResString(UINT id, std::string& out);

// The module whose resources (strings, dialog templates, menus) the framework loads: the
// program itself unless set otherwise.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
