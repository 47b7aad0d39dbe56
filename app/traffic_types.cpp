/*
 * Turns text lines into two fixed arrays: the types, and one flat list of patterns that refer to
 * their type by index. Both loaders clear the table first and then feed ParseLine, which adds a
 * type only when at least one of its pairs could be read and stored.
 */
#include "app/traffic_types.h"

#include "app/text_fields.h"

TrafficTypeTable::TrafficTypeTable() {
    LoadDefault();
}

void TrafficTypeTable::Clear() {
    count_ = 0;
    patternCount_ = 0;
}

void TrafficTypeTable::LoadDefault() {
    Clear();
    ParseLine(kDefaultLine);
}

bool TrafficTypeTable::LoadSection(std::string_view section) {
    Clear();
    while (!section.empty() && count_ < kMaxTypes) {
        // The length 3 is needed because the set begins with a NUL, which would otherwise end it
        // at once. The empty piece between CR and LF has no pairs and adds nothing.
        size_t end = section.find_first_of(std::string_view("\0\n\r", 3));
        ParseLine(section.substr(0, end));
        section.remove_prefix(end == std::string_view::npos ? section.size() : end + 1);
    }
    bool gaveTypes = count_ > 0;
    if (!gaveTypes) ParseLine(kDefaultLine);
    return gaveTypes;
}

void TrafficTypeTable::ParseLine(std::string_view line) {
    if (count_ >= kMaxTypes) return;
    std::string rest(line);
    SplitAt(rest, '=');  // the key only orders the section
    TrafficType type;
    type.name = SplitAt(rest, ',');
    std::string field = SplitAt(rest, ',');
    std::string_view view = field;
    type.color = ReadLeadingHex32(view).value_or(0);
    field = SplitAt(rest, ',');
    view = field;
    type.number = ReadLeadingUInt32(view).value_or(0);

    int kept = 0;
    std::string_view pairs = rest;
    while (patternCount_ < kMaxPatterns && !pairs.empty()) {
        // Parsing works on a copy, so a malformed word is still skipped whole. "1F:2A" gives 31
        // and 42; "1F" alone leaves second at 0xFFFFFFFF.
        std::string_view cur = pairs;
        if (auto first = ReadLeadingHex32(cur)) {
            TrafficPattern& p = patterns_[patternCount_++];
            p.first = *first;
            p.second = 0xFFFFFFFF;
            // The slot this type will take; count_ moves on only after its last pair.
            p.typeIndex = static_cast<uint32_t>(count_);
            if (!cur.empty() && cur[0] == ':') {
                cur.remove_prefix(1);
                if (auto second = ReadLeadingHex32(cur)) p.second = *second;
            }
            ++kept;
        }
        pairs = SkipWord(pairs);
    }
    // A type without a readable pair is not counted; the next line takes its slot.
    if (kept > 0) types_[count_++] = std::move(type);
}

const TrafficType& TrafficTypeTable::GetType(int index) const {
    static const TrafficType none;
    return index >= 0 && index < count_ ? types_[index] : none;
}

const TrafficPattern& TrafficTypeTable::GetPattern(int index) const {
    static const TrafficPattern none;
    return index >= 0 && index < patternCount_ ? patterns_[index] : none;
}
