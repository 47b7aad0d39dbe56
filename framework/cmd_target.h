// CCmdTarget: an object that answers commands through a declarative message map.
//
//   class CMyWnd : public CWnd {
//       void OnSave();
//       void OnUpdateSave(CCmdUI* ui);
//       LRESULT OnDone(WPARAM, LPARAM);
//       DECLARE_MESSAGE_MAP()
//   };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_COMMAND(ID_SAVE, OnSave)
//       ON_UPDATE_COMMAND_UI(ID_SAVE, OnUpdateSave)
//       ON_MESSAGE(WM_APP + 1, OnDone)
//   END_MESSAGE_MAP()
//
// Maps chain to the base class's map, so a derived class answers what its bases answer unless
// it lists the same entry itself. Windows (CWnd) feed window messages, WM_COMMAND and WM_NOTIFY
// into the map; OnCmdMsg is the routing point that frames override to pass commands on.
#pragma once
#include <windows.h>

class CCmdTarget;
class CCmdUI;

namespace dvg {

enum class MsgKind : unsigned char {
    End,
    Message,         // a window message: LRESULT fn(WPARAM, LPARAM)
    MessageReflect,  // a message reflected from the parent: LRESULT fn(WPARAM, LPARAM)
    Command,         // WM_COMMAND id with notification code: void fn()
    CommandRange,    // void fn(UINT id)
    UpdateUI,        // void fn(CCmdUI*)
    UpdateUIRange,   // void fn(CCmdUI*)
    Notify,          // WM_NOTIFY code from child id: void fn(NMHDR*, LRESULT*)
    NotifyRange,     // void fn(UINT id, NMHDR*, LRESULT*)
    NotifyReflect,   // WM_NOTIFY reflected to the control itself: void fn(NMHDR*, LRESULT*)
    ControlReflect,  // WM_COMMAND notification reflected to the control itself: void fn()
};

struct MsgCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;
    void* extra;      // CCmdUI* or NMHDR*
    LRESULT* result;  // WM_NOTIFY result
};

using MsgThunk = LRESULT (*)(CCmdTarget*, const MsgCall&);

struct MsgEntry {
    MsgKind kind;
    UINT message;  // window message, or the notification code for commands and notifications
    UINT first;
    UINT last;
    MsgThunk thunk;
};

struct MessageMap {
    const MessageMap* (*base)();
    const MsgEntry* entries;
};

template <class>
struct MemberOf;
template <class T, class F>
struct MemberOf<F T::*> {
    using type = T;
};
template <auto F>
using MemberClass = typename MemberOf<decltype(F)>::type;

template <auto F>
LRESULT MessageThunk(CCmdTarget* t, const MsgCall& c) {
    return (static_cast<MemberClass<F>*>(t)->*F)(c.wParam, c.lParam);
}
template <auto F>
LRESULT VoidThunk(CCmdTarget* t, const MsgCall&) {
    (static_cast<MemberClass<F>*>(t)->*F)();
    return 0;
}
template <auto F>
LRESULT IdThunk(CCmdTarget* t, const MsgCall& c) {
    (static_cast<MemberClass<F>*>(t)->*F)(c.id);
    return 0;
}
template <auto F>
LRESULT UpdateThunk(CCmdTarget* t, const MsgCall& c) {
    (static_cast<MemberClass<F>*>(t)->*F)(static_cast<CCmdUI*>(c.extra));
    return 0;
}
template <auto F>
LRESULT NotifyThunk(CCmdTarget* t, const MsgCall& c) {
    (static_cast<MemberClass<F>*>(t)->*F)(static_cast<NMHDR*>(c.extra), c.result);
    return 0;
}
template <auto F>
LRESULT NotifyRangeThunk(CCmdTarget* t, const MsgCall& c) {
    (static_cast<MemberClass<F>*>(t)->*F)(c.id, static_cast<NMHDR*>(c.extra), c.result);
    return 0;
}
template <auto F>
LRESULT DrawItemThunk(CCmdTarget* t, const MsgCall& c) {
    (static_cast<MemberClass<F>*>(t)->*F)(reinterpret_cast<DRAWITEMSTRUCT*>(c.lParam));
    return TRUE;
}
template <auto F>
LRESULT MeasureItemThunk(CCmdTarget* t, const MsgCall& c) {
    (static_cast<MemberClass<F>*>(t)->*F)(reinterpret_cast<MEASUREITEMSTRUCT*>(c.lParam));
    return TRUE;
}

}  // namespace dvg

// Codes of OnCmdMsg besides the WM_COMMAND notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_NOTIFY = 0x4E;  // extra: NMHDR*, result through CCmdTarget::NotifyArgs

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const ::dvg::MessageMap* GetThisMessageMap();       \
    const ::dvg::MessageMap* GetMessageMap() const override;   \
                                                               \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const ::dvg::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::dvg::MessageMap* theClass::GetThisMessageMap() {                             \
        using ThisClass [[maybe_unused]] = theClass;                                      \
        using TheBaseClass = baseClass;                                                   \
        static const ::dvg::MsgEntry entries[] = {
#define END_MESSAGE_MAP()                                                         \
    {::dvg::MsgKind::End, 0, 0, 0, nullptr}                                       \
    }                                                                             \
    ;                                                                             \
    static const ::dvg::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                                  \
    }

#define ON_MESSAGE(msg, fn) {::dvg::MsgKind::Message, (msg), 0, 0, &::dvg::MessageThunk<&ThisClass::fn>},
#define ON_MESSAGE_REFLECT(msg, fn) \
    {::dvg::MsgKind::MessageReflect, (msg), 0, 0, &::dvg::MessageThunk<&ThisClass::fn>},
#define ON_WM_DRAWITEM_REFLECT(fn) \
    {::dvg::MsgKind::MessageReflect, WM_DRAWITEM, 0, 0, &::dvg::DrawItemThunk<&ThisClass::fn>},
#define ON_WM_MEASUREITEM_REFLECT(fn) \
    {::dvg::MsgKind::MessageReflect, WM_MEASUREITEM, 0, 0, &::dvg::MeasureItemThunk<&ThisClass::fn>},
#define ON_COMMAND(id, fn) {::dvg::MsgKind::Command, CN_COMMAND, (id), (id), &::dvg::VoidThunk<&ThisClass::fn>},
#define ON_COMMAND_RANGE(first, last, fn) \
    {::dvg::MsgKind::CommandRange, CN_COMMAND, (first), (last), &::dvg::IdThunk<&ThisClass::fn>},
#define ON_CONTROL(code, id, fn) {::dvg::MsgKind::Command, (code), (id), (id), &::dvg::VoidThunk<&ThisClass::fn>},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CONTROL_REFLECT(code, fn) \
    {::dvg::MsgKind::ControlReflect, (code), 0, 0, &::dvg::VoidThunk<&ThisClass::fn>},
#define ON_UPDATE_COMMAND_UI(id, fn) \
    {::dvg::MsgKind::UpdateUI, 0, (id), (id), &::dvg::UpdateThunk<&ThisClass::fn>},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
    {::dvg::MsgKind::UpdateUIRange, 0, (first), (last), &::dvg::UpdateThunk<&ThisClass::fn>},
#define ON_NOTIFY(code, id, fn) \
    {::dvg::MsgKind::Notify, (UINT)(code), (id), (id), &::dvg::NotifyThunk<&ThisClass::fn>},
#define ON_NOTIFY_RANGE(code, first, last, fn) \
    {::dvg::MsgKind::NotifyRange, (UINT)(code), (first), (last), &::dvg::NotifyRangeThunk<&ThisClass::fn>},
#define ON_NOTIFY_REFLECT(code, fn) \
    {::dvg::MsgKind::NotifyReflect, (UINT)(code), 0, 0, &::dvg::NotifyThunk<&ThisClass::fn>},

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // The extra argument of CN_NOTIFY.
    struct NotifyArgs {
        NMHDR* header;
        LRESULT* result;
    };

    // Offers a command (code CN_COMMAND or a control notification code), an update request
    // (CN_UPDATE_COMMAND_UI with a CCmdUI*) or a notification (CN_NOTIFY with NotifyArgs*) to
    // this target's map. With query set, only reports whether a handler exists and calls none.
    // Returns true when handled. Frames override this to route on to views, documents, the app.
    virtual bool OnCmdMsg(UINT id, int code, void* extra, bool query = false);

    // The application's wait-cursor count, up and down; see wait_cursor.h.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const ::dvg::MessageMap* GetThisMessageMap();
    virtual const ::dvg::MessageMap* GetMessageMap() const;

    // Finds the first entry of this object's map chain for which match(entry) holds.
    template <class Match>
    const ::dvg::MsgEntry* FindEntry(Match match) const {
        for (const ::dvg::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
            for (const ::dvg::MsgEntry* e = map->entries; e->kind != ::dvg::MsgKind::End; ++e) {
                if (match(*e)) return e;
            }
        }
        return nullptr;
    }
};

// The state of one user-interface item (menu item, button, pane) during an update pass.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_hMenu = nullptr;   // menu item: the menu and the item's index
    HWND m_hWndOther = nullptr;  // control item: the control
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;

    virtual ~CCmdUI() = default;
    virtual void Enable(bool on = true);
    virtual void SetCheck(int check = 1);  // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(bool on = true);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = true; }

    // Asks target for this item's state; without an update handler, the item is disabled when
    // disableIfNoHandler is set and no command handler exists either. Returns true when handled.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};
