// Collapsed and expanded dialogs: a dialog cut below one of its controls, with the controls
// that no longer fit hidden, and grown again below another when Advanced is pressed.
//
//   m_layout.Collapse(m_hWnd, IDC_UNTIL, IDC_ADVANCED);     // in OnInitDialog
//   m_layout.Expand(m_hWnd, IDC_SORT_BOX, IDC_ADVANCED);    // on Advanced
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <windows.h>

#include <vector>

class CDialogCollapse {
public:
    // Cuts the dialog so that its bottom lies below control `below` by the distance between
    // control `margin`'s right edge and the dialog's right edge; hides every visible child that
    // is then not wholly inside.
    void Collapse(HWND dialog, int below, int margin);
    // Shows again what Collapse hid (a control the dialog hid on purpose stays hidden), grows
    // the dialog to below control `below` by the same margin, disables `advanced`, puts the
    // focus on OK and centres the dialog.
    void Expand(HWND dialog, int below, int advanced);

private:
    std::vector<HWND> m_hidden;
};
