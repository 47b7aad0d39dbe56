// Registration of the three classes on the edit class, and the process-wide data it keeps.
#include <cstdint>

#include "controls/validate/control_support.h"
#include "controls/validate/validate.h"
#include "controls/validate/validate_seams.h"

namespace validate::win {
namespace {
// Null until the first successful query of the edit class; until then EditProc() falls back to
// DefWindowProcA.
WNDPROC g_editProc = nullptr;
// Window bytes that belong to the edit class itself; the controls' four extra bytes are added to
// these.
int g_editExtra = 0;
// Either 0 or 1: registering sets it to 1 and does not count further calls.
uint16_t g_registrations = 0;
ValidateBeepHandler g_beep = nullptr;
}  // namespace

WNDPROC EditProc() { return g_editProc ? g_editProc : DefWindowProcA; }
int EditExtraBytes() { return g_editExtra; }

void Beep() {
    if (g_beep)
        g_beep();
    else
        MessageBeep(0);
}

}  // namespace validate::win

using namespace validate::win;

ValidateBeepHandler SetValidateBeepHandler(ValidateBeepHandler handler) {
    ValidateBeepHandler old = g_beep;
    g_beep = handler;
    return old;
}

unsigned ValidateRegistrationCount() { return g_registrations; }

int RegisterValidateClasses(HINSTANCE instance, int flag) {
    WNDCLASSA edit;
    if (!GetClassInfoA(nullptr, "edit", &edit)) return 3;
    // Taken once and kept, so that existing windows go on calling the same edit procedure.
    if (!g_editProc) {
        g_editProc = edit.lpfnWndProc;
        g_editExtra = edit.cbWndExtra;
    }
    // A nonzero `flag` ends here with success: the edit procedure is known, but no class is
    // registered.
    if (flag != 0 || g_registrations != 0) return 0;

    const struct {
        const char* name;
        WNDPROC proc;
    } classes[] = {
        {kValidateClass, ValidateWndProc},
        {kValidateNumClass, ValidateNumWndProc},
        {kValidateDateClass, ValidateDateWndProc},
    };
    // Marks what this call registered, so that a failure does not remove classes that were there
    // before.
    bool registeredNow[3] = {};
    for (int i = 0; i < 3; ++i) {
        WNDCLASSA existing;
        // Already ours (registered before a release): nothing to do.
        if (GetClassInfoA(instance, classes[i].name, &existing) && existing.lpfnWndProc == classes[i].proc) continue;
        // Starting from the edit class keeps its cursor, background and class style.
        WNDCLASSA wc = edit;
        wc.lpfnWndProc = classes[i].proc;
        wc.cbWndExtra = g_editExtra + 4;
        wc.hInstance = instance;
        wc.lpszMenuName = nullptr;
        wc.lpszClassName = classes[i].name;
        // Also fails when a class of this name exists for the instance with another window
        // procedure, since the test above lets that case through.
        if (!RegisterClassA(&wc)) {
            // All three or none: a partial set would leave later calls unable to retry.
            for (int k = 0; k < i; ++k)
                if (registeredNow[k]) UnregisterClassA(classes[k].name, instance);
            return 3;
        }
        registeredNow[i] = true;
    }
    g_registrations = 1;
    return 0;
}

void ReleaseValidateClasses() {
    // The test keeps the unsigned count from wrapping from 0 to 65535. After a release the next
    // registration finds the three classes in place and just sets the count to 1 again.
    if (g_registrations) --g_registrations;
}
