// Seams of the validating controls for tests: a refused keystroke calls the beep handler
// (MessageBeep(0) unless replaced); the registration count can be read.
#pragma once

using ValidateBeepHandler = void (*)();
// Returns the previous handler; nullptr restores MessageBeep(0).
ValidateBeepHandler SetValidateBeepHandler(ValidateBeepHandler handler);
unsigned ValidateRegistrationCount();
