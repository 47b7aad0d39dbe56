// The date control for the dialog tests: the real "RoduzEze-ValidateDate" class when the
// validating controls are part of the build, else a stand-in of that name that keeps the time
// record it is given, refuses years before 1970 and answers the same two messages.
#pragma once

void RegisterTestDateControl();
// True when the real class serves.
bool RealDateControl();
