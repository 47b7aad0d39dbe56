// The rule editor's control values and their conversion to and from a RuleRecord. Portable:
// the dialog fills the combos and hands over their item data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/rule_record.h"

constexpr int kRuleNameMaxChars = 29;
constexpr int kRuleMessageMaxChars = 64;

struct RuleForm {
    int action = 1;     // 0 Permit, 1 Deny
    int site = 0;       // 0 All, 1 IP Address, 2 Name, 3 Category, 4 URL Keyword
    int port = 0;       // 0 All, 1 IP Port Number, 2 Service
    int exactMatch = 0;
    unsigned portNumber = 0;
    int serviceIndex = -1;   // in the service combo
    int categoryIndex = -1;  // in the category combo
    std::string address, name, ruleName, keyword;
    int messageChoice = 0;  // 0 Default, 1 Custom
    std::string message;
};

// serviceData and categoryData: the item data of the combos' entries in combo order.
// A site kind the editor does not know is set to 0 in rule.
RuleForm LoadRuleForm(RuleRecord& rule, const std::vector<uint32_t>& serviceData,
                      const std::vector<uint32_t>& categoryData);

// "%u.%u.%u.%u" with each number below 256; false otherwise.
bool ParseRuleAddress(const std::string& text, unsigned char out[4]);

enum class RuleFormError { None, Address };

// Writes the form into rule: the old site text and message are freed, new ones allocated
// (new[]). On an error rule keeps its old texts.
RuleFormError StoreRuleForm(const RuleForm& form, RuleRecord& rule, const std::vector<uint32_t>& serviceData,
                            const std::vector<uint32_t>& categoryData);

// Copies with their own texts; FreeRuleTexts frees what CopyRule allocated.
void CopyRule(const RuleRecord& from, RuleRecord& to);
void FreeRuleTexts(RuleRecord& rule);
// A rule of the New button: every hour covered, the given name.
RuleRecord NewRule(const char* name);

// One "key=value" entry of a combo's configuration section: the item data is the key's
// leading decimal number (0 without one, at most 9 digits read), the text the value after its
// first backquote (the whole value without one) up to its first ','. A key with '!' marks the
// entry to select.
struct SectionComboItem {
    uint32_t data = 0;
    std::string text;
    bool selected = false;
};
SectionComboItem ParseSectionComboItem(const std::string& entry);
