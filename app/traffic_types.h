// The traffic types of section Traffics: names, legend colours and numbers, with the port pairs
// that define each type (kept as read; the console itself uses names, colours and the count).
//
// A line reads  key=name, colour,number,first:second first:second ...
// with the colour in hexadecimal, the number in decimal and each pair in hexadecimal ("%x:%x").
// Portable: no Windows header.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TrafficType {
    std::string name;
    uint32_t color = 0;   // COLORREF
    uint32_t number = 0;
};

struct TrafficPattern {
    uint32_t second = 0xFFFFFFFF;  // 0xFFFFFFFF when the pair has none
    uint32_t first = 0;
    uint32_t typeIndex = 0;
};

class TrafficTypeTable {
public:
    static constexpr int kMaxTypes = 30;
    static constexpr int kMaxPatterns = 300;
    // Read from the profile API at most this many bytes of the section.
    static constexpr int kMaxSectionBytes = 32000;
    // The one type when the file gives none: "All" in light grey.
    static constexpr char kDefaultLine[] = "0!=All, C0C0C0,0,00000000:00000000";

    // Holds the default type from the start.
    TrafficTypeTable();

    // Clears the table and takes the lines of a section as the profile API gives them (each
    // line NUL-terminated; LF and CR end a line too). Without an accepted type the default type
    // is taken. Returns whether the section gave at least one type.
    bool LoadSection(std::string_view section);
    // The default type alone.
    void LoadDefault();
#ifdef _WIN32
    // Section Traffics of an INI file; without a file (nullptr) the default type and true.
    bool Load(const char* file);
#endif

    int GetCount() const { return count_; }
    // An empty type for an index out of range.
    const TrafficType& GetType(int index) const;
    int GetPatternCount() const { return patternCount_; }
    const TrafficPattern& GetPattern(int index) const;

private:
    void Clear();
    void ParseLine(std::string_view line);

    int count_ = 0;
    std::array<TrafficType, kMaxTypes> types_;
    int patternCount_ = 0;
    std::array<TrafficPattern, kMaxPatterns> patterns_;
};
