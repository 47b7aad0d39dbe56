/*
 * Keeps one id list whose meaning m_allExcept can invert, and converts it to and from
 * zero-terminated arrays and check list items. IsSelected is where the list and the flag are
 * combined, and CheckMarks relies on it for ordinary items.
 */
#include "dialogs/rules/id_selection.h"

#include "app/node_ids.h"

bool CIdSelection::IsSelected(uint32_t id) const {
    bool listed = false;
    for (size_t i = m_ids.size(); i-- > 0;) {
        if (NodeIdsEqual(int32_t(m_ids[i]), int32_t(id))) {
            listed = true;
            break;
        }
    }
    // With all-except set and 5 listed, 5 is not selected and 7 is.
    return listed != m_allExcept;
}

void CIdSelection::FromIdList(const uint32_t* ids) {
    m_ids.clear();
    // The first id alone decides the kind for the whole list.
    m_groupIds = ids && IsGroupId(ids[0]);
    for (; ids && *ids; ++ids)
        m_ids.push_back(*ids);
}

size_t CIdSelection::ToIdList(uint32_t* buffer, size_t capacity) const {
    size_t n = m_ids.size() < capacity ? m_ids.size() : capacity;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = m_ids[i];
    buffer[n] = 0;
    return n;
}

void CIdSelection::FromItems(const std::vector<CheckItem>& items) {
    m_ids.clear();
    m_groupIds = !items.empty() && IsGroupId(items[0].data);
    // Must be settled before the loop, which collects the items that differ from it: New Users and
    // 5 checked, 7 unchecked, stores just 7.
    m_allExcept = !m_groupIds && !items.empty() && items[0].checked && items[0].data == kNewUsersItemData;
    for (const CheckItem& item : items) {
        if (item.data == kNewUsersItemData) continue;
        if (item.checked != m_allExcept) m_ids.push_back(item.data);
    }
}

std::vector<bool> CIdSelection::CheckMarks(const std::vector<CheckItem>& items) const {
    std::vector<bool> marks(items.size());
    bool userList = !items.empty() && items[0].data == kNewUsersItemData;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0 && userList)
            marks[i] = m_allExcept;
        else
            marks[i] = IsSelected(items[i].data);
    }
    return marks;
}
