// Value texts of dvg.cfg, WIN.INI and the dialogs: numbers, addresses, and money built from
// any currency symbol and decimal sign.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/ip_address.h"
#include "app/money.h"
#include "app/text_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string_view v = text;
    if (auto n = ReadLeadingInt32(v); !n && v != text) std::abort();
    v = text;
    ReadLeadingUInt32(v);
    v = text;
    ReadLeadingHex32(v);
    if (auto d = ParseConfigDouble(text); d && !std::isfinite(*d)) std::abort();

    uint8_t address[4];
    if (!ParseIpAddress(text, address)) {
        uint8_t zero[4] = {};
        if (std::memcmp(address, zero, 4) != 0) std::abort();
    } else {
        std::string back = FormatIpAddress(address);
        uint8_t again[4];
        if (!ParseIpAddress(back, again) || std::memcmp(address, again, 4) != 0) std::abort();
    }

    // Money: the first bytes choose the format, the rest are the symbol and the sign.
    if (size >= 10) {
        double x;
        std::memcpy(&x, data, sizeof x);
        int position = data[8] % 6 - 1;
        int digits = static_cast<int8_t>(data[9]);
        std::string_view rest = text.substr(10);
        std::string_view symbol = rest.substr(0, rest.size() / 2);
        std::string_view sign = rest.substr(rest.size() / 2, 1);
        MoneyFormat format = BuildMoneyFormat(position, digits, symbol, sign);
        std::string money = FormatMoney(x, format);
        if (money.size() > 1 + format.prefix.size() + 309 + format.decimal.size() + kMaxCurrencyDigits + format.suffix.size())
            std::abort();
    }
    return 0;
}
