// CIdSelection: a rule's user or group ids with two flags, all-except (the listed ids are the
// ones not chosen) and group ids. Moves ids between a rule and a check list; the list part
// works on plain (item data, checked) pairs so that it is portable; the Win32 list box form is
// in id_selection_win32.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Item data of the "<< New Users >>" entry that opens a user list.
constexpr uint32_t kNewUsersItemData = 0xFFFFFFFFu;

// 0x7FFFxxxx: bits 16 to 30 all set, the sign bit clear.
constexpr bool IsGroupId(uint32_t id) { return (id & 0xFFFF0000u) == 0x7FFF0000u; }

struct HWND__;

struct CheckItem {
    uint32_t data;
    bool checked;
};

class CIdSelection {
public:
    std::vector<uint32_t> m_ids;
    bool m_allExcept = false;
    bool m_groupIds = false;

    bool IsSelected(uint32_t id) const;
    // ids up to their terminating 0; all-except stays as it was. null reads as empty.
    void FromIdList(const uint32_t* ids);
    // At most capacity ids, then a 0 (the buffer holds capacity + 1 entries). Returns the
    // number of ids copied.
    size_t ToIdList(uint32_t* buffer, size_t capacity) const;

    void FromItems(const std::vector<CheckItem>& items);
    // The check mark each item should carry.
    std::vector<bool> CheckMarks(const std::vector<CheckItem>& items) const;

#ifdef _WIN32
    // A check list box (check_list.h): empties the ids and reads its items.
    void FromListBox(HWND__* listBox);
    void ToListBox(HWND__* listBox) const;
#endif
};
