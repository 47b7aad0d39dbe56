// DvgPass: prints the protected form of a password for the AutoLoginPassword key of dvg.cfg.
// The password is read from standard input (one line), never from the command line, so it does
// not show in process lists or shell history. The protected form only unprotects for the user
// who ran this tool, on this machine.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/protected_password.h"

int main() {
    std::string password;
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    std::string text = ProtectConfigPassword(password);
    SecureWipe(password);
    if (text.empty()) {
        std::fprintf(stderr, "DvgPass: the password could not be protected\n");
        return 1;
    }
    std::printf("AutoLoginPassword=%s\n", text.c_str());
    return 0;
}
