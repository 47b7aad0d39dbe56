/*
 * Routes commands, notifications and update requests to handlers found in message maps, and
 * applies update results to menu items or controls. CCmdUI::DoUpdate sends itself through the
 * target's OnCmdMsg; the matching entry's thunk calls the handler, which in turn calls Enable,
 * SetCheck or SetText on the same object.
 */
#include "framework/cmd_target.h"

#include "framework/wait_cursor.h"

using dvg::MsgCall;
using dvg::MsgEntry;
using dvg::MsgKind;

const dvg::MessageMap* CCmdTarget::GetThisMessageMap() {
    // This is the root of each map chain: it matches nothing, and its null base ends the walk in
    // FindEntry.
    static const MsgEntry entries[] = {{MsgKind::End, 0, 0, 0, nullptr}};
    static const dvg::MessageMap map = {nullptr, entries};
    return &map;
}

const dvg::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    const MsgEntry* e = nullptr;
    MsgCall call{WM_COMMAND, 0, 0, id, extra, nullptr};
    if (code == CN_UPDATE_COMMAND_UI) {
        e = FindEntry([&](const MsgEntry& m) {
            return (m.kind == MsgKind::UpdateUI || m.kind == MsgKind::UpdateUIRange) && id >= m.first &&
                   id <= m.last;
        });
        if (!e || query) return e != nullptr;
        auto* ui = static_cast<CCmdUI*>(extra);
        // Cleared for each handler, so that only a ContinueRouting call made by this one makes the
        // request count as unhandled.
        ui->m_bContinueRouting = false;
        e->thunk(this, call);
        return !ui->m_bContinueRouting;
    }
    if (code == CN_NOTIFY) {
        // Here extra is needed even for a query, because the code to match is inside the header.
        auto* args = static_cast<NotifyArgs*>(extra);
        UINT notifyCode = args->header->code;
        e = FindEntry([&](const MsgEntry& m) {
            return (m.kind == MsgKind::Notify || m.kind == MsgKind::NotifyRange) && m.message == notifyCode &&
                   id >= m.first && id <= m.last;
        });
        if (!e || query) return e != nullptr;
        call.extra = args->header;
        call.result = args->result;
        e->thunk(this, call);
        return true;
    }
    // BN_CLICKED is 0, the same as CN_COMMAND, so a button click also matches an ON_COMMAND entry
    // with its id.
    e = FindEntry([&](const MsgEntry& m) {
        return (m.kind == MsgKind::Command || m.kind == MsgKind::CommandRange) && m.message == (UINT)code &&
               id >= m.first && id <= m.last;
    });
    if (!e || query) return e != nullptr;
    e->thunk(this, call);
    return true;
}

void CCmdTarget::BeginWaitCursor() { DoWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { DoWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { DoWaitCursor(0); }

// --- CCmdUI -----------------------------------------------------------------

void CCmdUI::Enable(bool on) {
    if (m_hMenu) {
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_hWndOther) {
        // Moving the focus off a control before disabling it keeps the keyboard usable.
        if (!on && GetFocus() == m_hWndOther) {
            HWND parent = GetParent(m_hWndOther);
            if (parent) SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        EnableWindow(m_hWndOther, on);
    }
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check) {
    if (m_hMenu) {
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_hWndOther) {
        // BM_SETCHECK has a meaning only for buttons, so other controls are left alone.
        if (SendMessageA(m_hWndOther, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            SendMessageA(m_hWndOther, BM_SETCHECK, check, 0);
    }
}

void CCmdUI::SetRadio(bool on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(const char* text) {
    if (m_hMenu) {
        // ModifyMenuA replaces the item's flags along with its text, so the grayed and checked
        // state is read first and passed back in.
        UINT state = GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ModifyMenuA(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_hWndOther) {
        SetWindowTextA(m_hWndOther, text);
    }
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
    m_bEnableChanged = false;
    bool handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    // An Enable call made by a handler that continued routing still stands. Otherwise the query
    // decides: with an ON_COMMAND entry for the id the item is enabled, with none it is grayed.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, true));
    }
    return handled;
}
