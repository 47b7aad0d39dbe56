// Ids of the framework tests' own templates and strings.
#pragma once
#define IDD_BASIC 100
#define IDD_DDX 101
#define IDD_HIDDEN 102
#define IDC_EDIT 1001
// The same number as IDC_EDIT, so code that looks a control up by ID cannot tell the two apart
// within one dialog.
#define IDC_TEXT 1001
#define IDC_INT 1002
#define IDC_UINT 1003
#define IDC_LONG 1004
#define IDC_DOUBLE 1005
#define IDC_CHECK 1006
#define IDC_RADIO1 1007
#define IDC_RADIO2 1008
#define IDC_RADIO3 1009
#define IDC_COMBO 1010
#define IDC_STATUS 1258
#define IDS_HELLO 1
#define IDS_LONG 2
#define IDD_PAGE1 130
#define IDD_PAGE2 131
#define IDD_PAGE3 132
