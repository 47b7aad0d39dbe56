// Resource ids of the console: dialogs, controls and strings. Keep each group sorted by id.
#pragma once

// Dialog templates
#define IDD_REQUEST 191
#define IDD_LOGIN_REQUEST 199

// Controls
#define IDC_SERVER 3
#define IDC_LOGIN_WAITING 1251
#define IDC_REQUEST_STATUS 1258

// Strings
#define IDS_REQUEST_ERROR 21
#define IDS_WRITE_LOCK_REFUSED 41
#define IDS_WAITING_FOR_SERVICE 1038
#define IDS_RETRYING 1053
