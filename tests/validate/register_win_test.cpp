// Registration of the three classes, in a program of its own: the registration count lives
// for the process.
#include <gtest/gtest.h>

#include "controls/validate/validate.h"
#include "controls/validate/validate_seams.h"

namespace {

bool Registered(const char* name, WNDPROC proc) {
    WNDCLASSA wc;
    return GetClassInfoA(GetModuleHandleA(nullptr), name, &wc) && wc.lpfnWndProc == proc;
}

TEST(Registration, FailureLeavesNothingAndAllowsARetry) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The last class name is taken: the registration fails as a whole.
    WNDCLASSA taken{};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = instance;
    taken.lpszClassName = kValidateDateClass;
    ASSERT_TRUE(RegisterClassA(&taken));
    EXPECT_EQ(RegisterValidateClasses(instance, 0), 3);
    EXPECT_FALSE(Registered(kValidateClass, ValidateWndProc));
    EXPECT_FALSE(Registered(kValidateNumClass, ValidateNumWndProc));
    EXPECT_EQ(ValidateRegistrationCount(), 0u);

    ASSERT_TRUE(UnregisterClassA(kValidateDateClass, instance));
    EXPECT_EQ(RegisterValidateClasses(instance, 0), 0);
    EXPECT_EQ(ValidateRegistrationCount(), 1u);
    EXPECT_TRUE(Registered(kValidateClass, ValidateWndProc));
    EXPECT_TRUE(Registered(kValidateNumClass, ValidateNumWndProc));
    EXPECT_TRUE(Registered(kValidateDateClass, ValidateDateWndProc));

    WNDCLASSA edit, ours;
    ASSERT_TRUE(GetClassInfoA(nullptr, "edit", &edit));
    ASSERT_TRUE(GetClassInfoA(instance, kValidateNumClass, &ours));
    EXPECT_EQ(ours.style, edit.style);
    EXPECT_EQ(ours.cbWndExtra, edit.cbWndExtra + 4);
    EXPECT_EQ(ours.hCursor, edit.hCursor);
}

TEST(Registration, FurtherCallsAndReleases) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    EXPECT_EQ(RegisterValidateClasses(instance, 0), 0);  // registered already: nothing to do
    EXPECT_EQ(RegisterValidateClasses(instance, 7), 0);
    EXPECT_EQ(ValidateRegistrationCount(), 1u);
    ReleaseValidateClasses();
    EXPECT_EQ(ValidateRegistrationCount(), 0u);
    ReleaseValidateClasses();
    EXPECT_EQ(ValidateRegistrationCount(), 0u);
    // The classes stay: controls can still be made, and registering again succeeds.
    HWND c = CreateWindowExA(0, kValidateClass, "##", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, instance, nullptr);
    ASSERT_TRUE(c);
    DestroyWindow(c);
    EXPECT_EQ(RegisterValidateClasses(instance, 0), 0);
    EXPECT_EQ(ValidateRegistrationCount(), 1u);
}

}  // namespace
