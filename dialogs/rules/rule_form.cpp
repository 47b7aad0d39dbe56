/*
 * Converts between a blocking rule's record and the plain values of the editor's controls, and
 * parses the entries that fill its combos. LoadRuleForm and StoreRuleForm mirror each other, so a
 * change to the encoding of one site kind must be made in both. Combo choices travel as indexes
 * into the item data passed in, so that data must be in the combos' current order. CopyRule and
 * FreeRuleTexts look after the texts that a record points to.
 */
#include "dialogs/rules/rule_form.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The record's texts are malloc'd, as the rule list allocates them.
char* Dup(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Returns the first match, or -1 when the value is not in the list, which the form takes as no
// choice.
int IndexOfData(const std::vector<uint32_t>& data, uint32_t value) {
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i] == value) return int(i);
    return -1;
}
}  // namespace

// Takes rule by non-const reference because an unknown site kind is reset in the record itself,
// not just in the form.
RuleForm LoadRuleForm(RuleRecord& rule, const std::vector<uint32_t>& serviceData,
                      const std::vector<uint32_t>& categoryData) {
    RuleForm f;
    f.ruleName.assign(rule.name, strnlen(rule.name, sizeof rule.name));
    if (f.ruleName.size() > size_t(kRuleNameMaxChars)) f.ruleName.resize(kRuleNameMaxChars);

    f.portNumber = rule.port;
    f.port = rule.port ? 1 : 0;
    // A port that one of the services has is shown as that service and not as a number: with data
    // {21, 80} and port 80, port becomes 2, serviceIndex 1 and portNumber 0. The search runs
    // backwards, so the last of several equal entries wins.
    for (size_t i = serviceData.size(); i-- > 0;) {
        if (serviceData[i] == rule.port) {
            f.port = 2;
            f.serviceIndex = int(i);
            f.portNumber = 0;
            break;
        }
    }

    // The record and the form count the other way round: a non-zero action in the record is
    // Permit, which is 0 in the form.
    f.action = rule.action ? 0 : 1;
    if (rule.message && *rule.message) {
        f.messageChoice = 1;
        f.message = rule.message;
    }

    switch (rule.siteKind) {
    case RULE_SITE_ALL:
        break;
    case RULE_SITE_ADDRESS: {
        // The first number of the address sits in the lowest byte: 0x0100A8C0 gives 192.168.0.1.
        uint32_t v = rule.siteValue;
        char text[20];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", int(v & 0xFF), int((v >> 8) & 0xFF),
                      int((v >> 16) & 0xFF), int(v >> 24));
        f.site = 1;
        f.address = text;
        break;
    }
    case RULE_SITE_NAME: {
        std::string text = rule.siteText ? rule.siteText : "";
        f.site = 2;
        f.exactMatch = 1;
        // Stars at both ends mean a partial match: "*shop*" is shown as "shop" with exactMatch 0.
        // The length test keeps a lone "*" from counting as both ends.
        if (text.size() >= 2 && text.front() == '*' && text.back() == '*') {
            text = text.substr(1, text.size() - 2);
            f.exactMatch = 0;
        }
        f.name = text;
        break;
    }
    case RULE_SITE_CATEGORY:
        f.site = 3;
        f.categoryIndex = IndexOfData(categoryData, rule.siteValue);
        break;
    case RULE_SITE_KEYWORD:
        f.site = 4;
        f.keyword = rule.siteText ? rule.siteText : "";
        break;
    default:
        rule.siteKind = RULE_SITE_ALL;
        rule.siteValue = 0;
        break;
    }
    return f;
}

bool ParseRuleAddress(const std::string& text, unsigned char out[4]) {
    unsigned n[4];
    char tail;
    // Four numbers and nothing after them; each must fit its byte.
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &n[0], &n[1], &n[2], &n[3], &tail) != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (n[i] > 255) return false;
        out[i] = static_cast<unsigned char>(n[i]);
    }
    return true;
}

RuleFormError StoreRuleForm(const RuleForm& form, RuleRecord& rule, const std::vector<uint32_t>& serviceData,
                            const std::vector<uint32_t>& categoryData) {
    // The address is checked before rule is touched, so an error leaves the whole record as it
    // was.
    unsigned char address[4] = {};
    if (form.site == 1 && !ParseRuleAddress(form.address, address)) return RuleFormError::Address;

    if (form.port == 1)
        rule.port = static_cast<uint16_t>(form.portNumber & 0xFFFF);
    else if (form.port == 2 && form.serviceIndex >= 0 && size_t(form.serviceIndex) < serviceData.size())
        rule.port = static_cast<uint16_t>(serviceData[size_t(form.serviceIndex)]);
    else
        rule.port = 0;

    // Clearing the whole field first leaves zeros behind the name, because strncpy adds no
    // terminator when the name fills all 29 characters.
    std::memset(rule.name, 0, sizeof rule.name);
    std::strncpy(rule.name, form.ruleName.c_str(), kRuleNameMaxChars);
    rule.action = form.action == 0 ? 1 : 0;

    // The old text goes before siteKind changes, and siteValue starts at 0, so nothing of the
    // previous kind is left in the new one.
    rule.FreeSiteText();
    rule.siteValue = 0;
    switch (form.site) {
    case 1:
        rule.siteKind = RULE_SITE_ADDRESS;
        rule.siteValue = uint32_t(address[0]) | uint32_t(address[1]) << 8 | uint32_t(address[2]) << 16 |
                         uint32_t(address[3]) << 24;
        break;
    case 2:
        rule.siteKind = RULE_SITE_NAME;
        rule.siteText = Dup(form.exactMatch ? form.name : "*" + form.name + "*");
        break;
    case 3:
        rule.siteKind = RULE_SITE_CATEGORY;
        // Without a valid category choice siteValue stays 0.
        if (form.categoryIndex >= 0 && size_t(form.categoryIndex) < categoryData.size())
            rule.siteValue = categoryData[size_t(form.categoryIndex)];
        break;
    case 4:
        rule.siteKind = RULE_SITE_KEYWORD;
        rule.siteText = Dup(form.keyword);
        break;
    default:
        rule.siteKind = RULE_SITE_ALL;
        break;
    }

    rule.FreeMessage();
    if (form.messageChoice == 1) rule.message = Dup(form.message);
    return RuleFormError::None;
}

// The assignment copies the pointers as well, so message is then given its own copy. Texts that to
// held before are not freed here; pass a record that owns none.
void CopyRule(const RuleRecord& from, RuleRecord& to) {
    to = from;
    to.message = from.message ? Dup(from.message) : nullptr;
    if (RuleSiteHasText(from.siteKind)) to.siteText = from.siteText ? Dup(from.siteText) : nullptr;
}

void FreeRuleTexts(RuleRecord& rule) {
    rule.FreeMessage();
    rule.FreeSiteText();
}

// The zeroed record has action 0, which LoadRuleForm shows as Deny, no port and no texts. Filling
// the grid with 0xFF sets both nibbles of each byte, so each hour is covered.
RuleRecord NewRule(const char* name) {
    RuleRecord r{};
    std::memset(r.weekGrid, 0xFF, sizeof r.weekGrid);
    std::strncpy(r.name, name, kRuleNameMaxChars);
    return r;
}

// Example: "80!=1`Web,x" gives data 80, selected true and text "Web". Without a '=' the whole
// entry is the key and the text stays empty. Nine digits reach at most 999999999, which fits 32
// bits.
SectionComboItem ParseSectionComboItem(const std::string& entry) {
    SectionComboItem item;
    size_t eq = entry.find('=');
    std::string key = entry.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    size_t i = 0;
    while (i < key.size() && key[i] == ' ') ++i;
    for (int digits = 0; i < key.size() && key[i] >= '0' && key[i] <= '9' && digits < 9; ++i, ++digits)
        item.data = item.data * 10 + uint32_t(key[i] - '0');
    item.selected = key.find('!') != std::string::npos;
    size_t tick = value.find('`');
    if (tick != std::string::npos) value = value.substr(tick + 1);
    item.text = value.substr(0, value.find(','));
    return item;
}
