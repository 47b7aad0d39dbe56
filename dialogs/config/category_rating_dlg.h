// "Category Rating": every site category of the service rated not rated, neutral, unproductive
// or productive. One object, theRatingDialog, serves the whole run and loads afresh at every
// opening; with full access it holds the write lock while it is open.
//
//   if (theRatingDialog.DoModal() == IDOK && g_fullAccess) theRatingDialog.SaveRatings();
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "client/category_list.h"
#include "framework/dialog.h"

class CCategoryRatingDlg : public CDialog {
public:
    explicit CCategoryRatingDlg(CWnd* parent = nullptr);
    ~CCategoryRatingDlg() override;

    HWND m_list = nullptr;
    HIMAGELIST m_images = nullptr;
    CCategoryList m_categories;
    int m_count = 0;
    int m_changed = 0;
    int m_readOnly = 1;
    uint8_t m_ratings[128] = {};
    int m_rating = -1;

    BOOL OnInitDialog() override;
    void LoadRatings();
    // False when read-only; true when nothing changed or the store succeeded.
    bool SaveRatings();
    void OnOK() override;
    void OnCancel() override;

    // Rating of each radio: 1004 not rated, 1005 neutral, 1003 unproductive, 1002 productive.
    static int RatingOfRadio(UINT id);
    static UINT RadioOfRating(int rating);

protected:
    void OnRatingClicked(UINT id);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedItem() const;
    int ItemImage(int item) const;
    void ShowRating();
    void ReleaseLock();
};

extern CCategoryRatingDlg theRatingDialog;
