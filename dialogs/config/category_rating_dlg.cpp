/*
 * Shows the site categories in a list and lets a user with full access give each one of four
 * ratings. Loading copies the ratings from the records into m_ratings, and each list item then
 * carries its pending rating as its image index. Clicking a radio changes only that image; OK
 * copies the images back to m_ratings, and SaveRatings, called after the dialog has closed, writes
 * them to the records and stores the list. Cancel, an OK without changes and the end of a save
 * each give the lock back.
 */
#include "dialogs/config/category_rating_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/settings.h"
#include "client/list_lock.h"
#include "client/write_lock.h"
#include "dialogs/config/config_rules.h"
#include "res/resource.h"

CCategoryRatingDlg theRatingDialog;

// The command range relies on the four radio ids being consecutive, 1002 to 1005, with productive
// first and neutral last.
BEGIN_MESSAGE_MAP(CCategoryRatingDlg, CDialog)
    ON_COMMAND_RANGE(IDC_RATE_PRODUCTIVE, IDC_RATE_NEUTRAL, OnRatingClicked)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_CATEGORY_LIST, OnItemChanged)
END_MESSAGE_MAP()

namespace {

// The four rating images, drawn once: grey, blue, red and green squares.
HIMAGELIST MakeRatingImages() {
    // The position is the rating: 0 not rated, 1 neutral, 2 unproductive, 3 productive. The list
    // uses ratings directly as image indexes, so the order must match RadioOfRating.
    const COLORREF colours[4] = {RGB(192, 192, 192), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 160, 0)};
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would yield a
    // strip without colour.
    HBITMAP strip = ::CreateCompatibleBitmap(screen, 64, 16);
    HGDIOBJ old = ::SelectObject(dc, strip);
    RECT all = {0, 0, 64, 16};
    ::FillRect(dc, &all, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 4; ++i) {
        HBRUSH brush = ::CreateSolidBrush(colours[i]);
        // Leaves a margin of 3 pixels in each 16-pixel cell: for i = 2 the square runs from x = 35
        // up to, but not including, 45.
        RECT r = {i * 16 + 3, 3, i * 16 + 13, 13};
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // White becomes transparent, which hides the margins. The strip has to be out of the DC by
    // now, and its 64 pixels give four images.
    ImageList_AddMasked(images, strip, RGB(255, 255, 255));
    ::DeleteObject(strip);
    return images;
}

}  // namespace

CCategoryRatingDlg::CCategoryRatingDlg(CWnd* parent) : CDialog(IDD_CATEGORY_RATING, parent) {
    // The template's list view needs its class registered before the dialog is made.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
}

CCategoryRatingDlg::~CCategoryRatingDlg() {
    if (m_images) ImageList_Destroy(m_images);
}

// Inverse of RadioOfRating; an id that is not one of the radios gives -1, which OnRatingClicked
// ignores.
int CCategoryRatingDlg::RatingOfRadio(UINT id) {
    switch (id) {
    case IDC_RATE_NOT_RATED: return 0;
    case IDC_RATE_NEUTRAL: return 1;
    case IDC_RATE_UNPRODUCTIVE: return 2;
    case IDC_RATE_PRODUCTIVE: return 3;
    }
    return -1;
}

UINT CCategoryRatingDlg::RadioOfRating(int rating) {
    static const UINT radios[4] = {IDC_RATE_NOT_RATED, IDC_RATE_NEUTRAL, IDC_RATE_UNPRODUCTIVE, IDC_RATE_PRODUCTIVE};
    return rating >= 0 && rating < 4 ? radios[rating] : 0;
}

void CCategoryRatingDlg::LoadRatings() {
    bool ok = m_categories.Load(g_fullAccess != 0);
    // Has to follow Load, since it asks whether the list holds the lock after loading.
    m_readOnly = theWriteLock.GetMode() != WLM_LOCK_HELD || !m_categories.HoldsLock();
    // 128 is the size of m_ratings: of 200 categories only the first 128 are shown and saved. A
    // failed load shows an empty list.
    m_count = ok ? std::min(m_categories.GetCount(), 128) : 0;
    CategoryRecord* position = nullptr;
    // The i-th record met by GetNext belongs to m_ratings[i]. OnInitDialog and SaveRatings walk
    // the list the same way and depend on this order.
    for (int i = 0; i < m_count && m_categories.GetNext(position); ++i) m_ratings[i] = uint8_t(ClampRating(position->rating));
    m_changed = 0;
}

BOOL CCategoryRatingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list = GetDlgItemHwnd(IDC_CATEGORY_LIST);
    LoadRatings();
    if (!m_images) m_images = MakeRatingImages();
    ::SendMessageA(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(m_images));
    RECT client;
    ::GetClientRect(m_list, &client);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = client.right - client.left - 16;
    ::SendMessageA(m_list, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    CategoryRecord* position = nullptr;
    for (int i = 0; i < m_count && m_categories.GetNext(position); ++i) {
        char name[51];
        // The precision limits the text to 50 characters plus the terminator, and also stops the
        // read there if the name has no terminator.
        std::snprintf(name, sizeof name, "%.50s", position->name);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = name;
        // Ties the item to its entry in m_ratings, so OnOK does not depend on the item's place in
        // the list.
        item.lParam = i;
        item.iImage = m_ratings[i];
        ::SendMessageA(m_list, LVM_INSERTITEMA, 0, LPARAM(&item));
    }
    if (m_count > 0) {
        LVITEMA item = {};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(m_list, LVM_SETITEMSTATE, 0, LPARAM(&item));
    }
    // Without full access the radios still show the rating but cannot be clicked.
    for (int r = 0; r < 4; ++r) ::EnableWindow(GetDlgItemHwnd(int(RadioOfRating(r))), g_fullAccess != 0);
    ShowRating();
    return TRUE;
}

int CCategoryRatingDlg::SelectedItem() const {
    // Starting at -1 includes item 0 in the search; the result is -1 when nothing is selected.
    return int(::SendMessageA(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

int CCategoryRatingDlg::ItemImage(int index) const {
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    ::SendMessageA(m_list, LVM_GETITEMA, 0, LPARAM(&item));
    return item.iImage;
}

void CCategoryRatingDlg::ShowRating() {
    int selected = SelectedItem();
    // With no selection the rating is -1, which matches no radio, so all four are cleared.
    m_rating = selected >= 0 ? ItemImage(selected) : -1;
    for (int r = 0; r < 4; ++r)
        ::CheckDlgButton(m_hWnd, int(RadioOfRating(r)), r == m_rating ? BST_CHECKED : BST_UNCHECKED);
}

void CCategoryRatingDlg::OnItemChanged(NMHDR*, LRESULT* result) {
    ShowRating();
    if (result) *result = 0;
}

void CCategoryRatingDlg::OnRatingClicked(UINT id) {
    int selected = SelectedItem();
    int rating = RatingOfRadio(id);
    // Nothing is written to m_ratings here, which is why Cancel has nothing to undo.
    if (selected < 0 || rating < 0 || !g_fullAccess) return;
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = selected;
    item.iImage = rating;
    ::SendMessageA(m_list, LVM_SETITEMA, 0, LPARAM(&item));
    ShowRating();
}

void CCategoryRatingDlg::OnOK() {
    if (g_fullAccess) {
        int count = int(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            LVITEMA item = {};
            item.mask = LVIF_IMAGE | LVIF_PARAM;
            item.iItem = i;
            ::SendMessageA(m_list, LVM_GETITEMA, 0, LPARAM(&item));
            // Keeps the index inside the loaded part of m_ratings.
            if (item.lParam < 0 || item.lParam >= m_count) continue;
            // Compares with the rating as loaded, so a category switched from 1 to 3 and back to 1
            // does not count as changed.
            if (m_ratings[item.lParam] != uint8_t(item.iImage)) {
                m_ratings[item.lParam] = uint8_t(item.iImage);
                m_changed = 1;
            }
        }
    }
    // Without a change there is nothing for SaveRatings to send: the lock goes back now.
    if (!m_changed) ReleaseLock();
    EndDialog(IDOK);
}

void CCategoryRatingDlg::OnCancel() {
    ReleaseLock();
    EndDialog(IDCANCEL);
}

bool CCategoryRatingDlg::SaveRatings() {
    if (m_readOnly) return false;
    if (!m_changed) {
        ReleaseLock();
        return true;
    }
    CategoryRecord* position = nullptr;
    for (int i = 0; i < m_count && m_categories.GetNext(position); ++i) {
        // Marks only records that differ. Once there is a change to save, this includes a record
        // whose loaded rating was altered by ClampRating.
        if (position->rating != m_ratings[i]) {
            position->rating = m_ratings[i];
            position->changed = 1;
        }
    }
    bool ok = m_categories.Save();
    m_changed = 0;
    // A second call returns false until LoadRatings has run again.
    m_readOnly = 1;
    // A failed store keeps the lock in the list: it goes back all the same.
    ReleaseLock();
    return ok;
}

void CCategoryRatingDlg::ReleaseLock() {
    ReleaseListLock(m_categories.m_lockNotHeld);
}
