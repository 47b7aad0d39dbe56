/*
 * Gives the control window procedures their access to the underlying edit control and to Windows.
 * State lives in two places on the window: a block address behind the edit class's extra bytes,
 * and a property with the low style word. KeepOwnStyle has to run before the edit control sees the
 * creation data, since it strips those bits from it. Apply is where an editing result from the
 * core becomes visible, in the order copy, beep, text, selection.
 */
#include "controls/validate/control_support.h"

namespace validate::win {
namespace {
constexpr char kStyleProperty[] = "RoduzEze-Style";
constexpr UINT_PTR kStyleKept = 0x10000;  // tells a kept style of 0 from none

// Letters are judged by the system's character tables, so accented letters can count too; the
// wrappers give the core plain functions on unsigned bytes.
bool PlatformAlpha(unsigned char c) { return IsCharAlphaA(static_cast<CHAR>(c)) != FALSE; }
bool PlatformAlnum(unsigned char c) { return IsCharAlphaNumericA(static_cast<CHAR>(c)) != FALSE; }
}  // namespace

void* BlockAddress(HWND wnd) {
    // The offset is the size of the edit class's own extra bytes, so the window class must reserve
    // 4 more than that.
    return reinterpret_cast<void*>(GetWindowLongPtrA(wnd, EditExtraBytes()));
}

void SetBlockAddress(HWND wnd, void* block) {
    SetWindowLongPtrA(wnd, EditExtraBytes(), reinterpret_cast<LONG_PTR>(block));
}

void KeepOwnStyle(HWND wnd, CREATESTRUCTA* cs) {
    // A style of 0x50010005 keeps 0x0005 as property value 0x10005, and both the creation data and
    // the window are left with 0x50010000.
    const unsigned own = cs->style & 0xFFFF;
    SetPropA(wnd, kStyleProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(own) | kStyleKept));
    cs->style &= ~0xFFFFul;
    SetWindowLongA(wnd, GWL_STYLE, GetWindowLongA(wnd, GWL_STYLE) & ~0xFFFFL);
}

unsigned OwnStyle(HWND wnd) {
    // The mask removes the marker bit; a window without the property reads as style 0.
    return static_cast<unsigned>(reinterpret_cast<UINT_PTR>(GetPropA(wnd, kStyleProperty)) & 0xFFFF);
}

void SetOwnStyle(HWND wnd, unsigned style) {
    SetPropA(wnd, kStyleProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(style & 0xFFFF) | kStyleKept));
}

void DropOwnStyle(HWND wnd) { RemovePropA(wnd, kStyleProperty); }

std::string EditText(HWND wnd) {
    const int length = static_cast<int>(CallEdit(wnd, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0) return {};
    // One byte more than the text, because WM_GETTEXT counts the terminator in the size it is
    // given. A returned count outside 0 to length yields an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = static_cast<int>(CallEdit(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<size_t>(got > 0 && got <= length ? got : 0));
    return text;
}

Selection EditSelection(HWND wnd) {
    DWORD start = 0, end = 0;
    // The pointers receive full 32-bit positions, while the message's return value packs them into
    // 16 bits each.
    CallEdit(wnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void WriteText(HWND wnd, const std::string& text) {
    CallEdit(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void SetSelection(HWND wnd, Selection sel) { CallEdit(wnd, EM_SETSEL, sel.start, sel.end); }

void ShowLayout(HWND wnd, const std::string& display) {
    CallEdit(wnd, EM_LIMITTEXT, display.size(), 0);
    WriteText(wnd, display);
}

void SetFixedFont(HWND wnd) {
    CallEdit(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), TRUE);
}

void Apply(HWND wnd, const Outcome& o, std::string display) {
    if (o.copy) {
        // The selected display text goes to the clipboard as the edit control copies it; the
        // new text is written after, so the edit control never shows a text cut short.
        SetSelection(wnd, o.copyRange);
        CallEdit(wnd, WM_COPY, 0, 0);
    }
    if (o.beep) Beep();
    if (o.writeText) WriteText(wnd, display);
    // Writing the text notifies the parent, whose handler may have destroyed the window by now.
    if (o.select && IsWindow(wnd)) SetSelection(wnd, o.selection);
}

// The high bit of the returned short marks a pressed key, which makes the value negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

std::string ClipboardText(HWND wnd, size_t limit) {
    std::string text;
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(wnd)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            const SIZE_T size = GlobalSize(data);
            // Stops at the terminator, the limit or the end of the memory block, so a text without
            // a terminator is not read past its block.
            size_t n = 0;
            while (n < size && n < limit && p[n]) ++n;
            text.assign(p, n);
            // The clipboard keeps owning the handle: it is unlocked here but not freed.
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

IntlValues ReadIntl() {
    auto read = [](const char* key) -> std::optional<std::string> {
        char buf[256];
        // A default that no profile value holds tells a missing key from an empty value.
        const DWORD n = GetProfileStringA("Intl", key, "\x01", buf, sizeof buf);
        if (n == 1 && buf[0] == '\x01') return std::nullopt;
        return std::string(buf, n < sizeof buf ? n : sizeof buf - 1);
    };
    IntlValues v;
    v.iCurrency = read("iCurrency");
    v.iNegCurr = read("iNegCurr");
    v.sCurrency = read("sCurrency");
    v.sThousand = read("sThousand");
    v.sTime = read("sTime");
    v.s1159 = read("s1159");
    v.s2359 = read("s2359");
    v.sShortDate = read("sShortDate");
    v.sLongDate = read("sLongDate");
    v.iTime = read("iTime");
    v.iTLZero = read("iTLZero");
    return v;
}

CharTests PlatformCharTests() { return {PlatformAlpha, PlatformAlnum}; }

// Byte 0xE9 comes back as 233 and not as a negative char, which leaves -1 free for refusals.
int CharOf(WPARAM wp) { return wp <= 0xFF ? static_cast<int>(wp) : -1; }

}  // namespace validate::win
