// The text side of the dialog helpers: section lines for combo boxes, node names and the links
// that the browser helper may open. Portable: no Windows header.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One combo entry from a section line "key=value".
struct SectionComboItem {
    int32_t data = 0;     // the key's leading decimal number, 0 without one
    std::string text;     // the value after its first '`' (all of it without one), up to its first ','
    bool selected = false;  // the key contains '!'
};

// Lines as the profile API gives a section (NUL-terminated; CR and LF end a line too), at most
// `section.size()` bytes read. Empty lines are skipped.
std::vector<SectionComboItem> ParseSectionItems(std::string_view section);

// A name the service discovered: not empty and not ending in '.'.
bool IsDiscoveredName(std::string_view name);
// An address text worth opening: not empty and not beginning with '0'.
bool IsUsableAddressText(std::string_view text);

// The link schemes the browser helper opens; anything else could start a program.
bool IsAllowedLinkScheme(std::string_view scheme);
// Characters a host or news-group part may carry: no blanks, quotes, controls, shell or
// non-ASCII bytes, so the text can never reach the handler as more than one argument.
bool IsSafeLinkTarget(std::string_view target);
// scheme + name, or scheme + address when the name is not discovered and the address is
// usable; one trailing '.' is removed. Empty when the scheme is not allowed, there is nothing
// to open or the target carries an unsafe character.
std::string BuildSiteLink(std::string_view name, std::string_view address, std::string_view scheme);

// The text between the first '[' and the first ']' after it, at most 39 characters; none when
// the name has no such pair or the text is longer.
std::optional<std::string> NodeBracketText(std::string_view nodeName);
