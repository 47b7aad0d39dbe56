/*
 * Turns configuration section text into combo entries and decides which link text the browser
 * helper is given. ParseSectionItems cuts the lines and hands each non-empty one to ParseLine;
 * BuildSiteLink chains the name, address, scheme and character checks, so a failed check gives an
 * empty string instead of a link. No state is shared: the functions read the views they are given
 * and return strings of their own.
 */
#include "app/dialog_helpers_text.h"

#include "app/text_fields.h"

namespace {

// "12!=x,y`Mail,z" gives data 12, selected set and text "Mail": the cut at '`' comes before the
// cut at ',', so a comma ahead of it does not end the text. A line without '=' is all key and
// leaves the text empty.
SectionComboItem ParseLine(std::string_view line) {
    SectionComboItem item;
    std::string_view key = line, value;
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
        key = line.substr(0, eq);
        value = line.substr(eq + 1);
    }
    std::string_view digits = key;
    if (auto n = ReadLeadingInt32(digits)) item.data = *n;
    item.selected = key.find('!') != std::string_view::npos;
    size_t quote = value.find('`');
    if (quote != std::string_view::npos) value = value.substr(quote + 1);
    item.text = std::string(value.substr(0, value.find(',')));
    return item;
}

}  // namespace

std::vector<SectionComboItem> ParseSectionItems(std::string_view section) {
    std::vector<SectionComboItem> items;
    size_t pos = 0;
    while (pos < section.size()) {
        // The length is given because the set itself holds a NUL, which would otherwise end it. A
        // CR LF pair leaves an empty line, dropped below.
        size_t end = section.find_first_of(std::string_view("\0\r\n", 3), pos);
        if (end == std::string_view::npos) end = section.size();
        std::string_view line = section.substr(pos, end - pos);
        if (!line.empty()) items.push_back(ParseLine(line));
        pos = end + 1;
    }
    return items;
}

bool IsDiscoveredName(std::string_view name) {
    return !name.empty() && name.back() != '.';
}

bool IsUsableAddressText(std::string_view text) {
    return !text.empty() && text.front() != '0';
}

bool IsAllowedLinkScheme(std::string_view scheme) {
    for (std::string_view allowed : {"http://", "https://", "ftp://", "news://"})
        if (scheme == allowed) return true;
    return false;
}

bool IsSafeLinkTarget(std::string_view target) {
    if (target.empty()) return false;
    for (unsigned char c : target) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(char(c)) != std::string_view::npos;
        // A quote could close the argument the shell builds around the link.
        if (!ok || c == '\'') return false;
    }
    return true;
}

std::string BuildSiteLink(std::string_view name, std::string_view address, std::string_view scheme) {
    if (!IsAllowedLinkScheme(scheme)) return {};
    std::string_view target = name;
    if (!IsDiscoveredName(name) && IsUsableAddressText(address)) target = address;
    // Comes before the character check, so a target of just "." becomes empty and is refused.
    if (!target.empty() && target.back() == '.') target.remove_suffix(1);
    if (!IsSafeLinkTarget(target)) return {};
    return std::string(scheme) + std::string(target);
}

std::optional<std::string> NodeBracketText(std::string_view nodeName) {
    size_t open = nodeName.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = nodeName.find(']');
    // The order test stands before the subtraction, which would wrap for unsigned positions.
    // "ab[cd]" has positions 2 and 5, so 2 characters; "[]" gives an empty text, not none.
    if (close == std::string_view::npos || close < open || close - open - 1 > 39) return std::nullopt;
    return std::string(nodeName.substr(open + 1, close - open - 1));
}
