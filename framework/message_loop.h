// The one message pump shared by the application's loop and every modal loop.
//
//   MSG msg;
//   if (!PumpMessage(&msg)) { /* WM_QUIT */ }
//
// PumpMessage waits for a message, offers it to the pre-translate chain (the application's
// PreTranslateMessage when there is an application object, else the windows from the message's
// window up to its top-level window), and dispatches it when nobody took it. Called outside
// every nested loop, it also runs the work that waited for them (framework/nested_loop.h).
#pragma once
#include <windows.h>

bool PumpMessage(MSG* msg);
bool PreTranslateThreadMessage(MSG* msg);
// False for messages that do not end an idle period (repeated mouse moves at the same place,
// paints, the caret's blink timer).
bool IsIdleMessage(const MSG* msg);
