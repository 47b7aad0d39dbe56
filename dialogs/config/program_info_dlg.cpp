#include "dialogs/config/program_info_dlg.h"

#include <cstdio>
#include <ctime>

#include "dialogs/config/config_rules.h"
#include "res/resource.h"

namespace {

std::string FileVersion(const std::string& path, const std::string& none) {
    DWORD handle = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return none;
    std::vector<char> block(size);
    if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return none;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof *info)
        return none;
    return FormatComponentVersion(info->dwFileVersionMS);
}

}  // namespace

CProgramInfoDlg::CProgramInfoDlg(CWnd* parent) : CDialog(IDD_PROGRAM_INFO, parent) {}

bool CProgramInfoDlg::IsWindowsNt() const {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    return ::GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string CProgramInfoDlg::ProgramPath() const {
    char path[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return n > 0 && n < sizeof path ? path : "";
}

BOOL CProgramInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string none = GetDlgItemText(IDC_INFO_NOT_AVAILABLE);
    HWND list = GetDlgItemHwnd(IDC_INFO_COMPONENTS);
    int stops[3] = {50, 90, 145};
    ::SendMessageA(list, LB_SETTABSTOPS, 3, LPARAM(stops));
    std::string dir = DirectoryOf(ProgramPath());
    ::SetDlgItemTextA(m_hWnd, IDC_INFO_DIRECTORY, dir.c_str());
    char system[MAX_PATH] = {};
    UINT n = ::GetSystemDirectoryA(system, sizeof system);
    if (n >= sizeof system) system[0] = '\0';
    m_lines.clear();
    for (const ProgramComponent& c : ProgramComponents(IsWindowsNt(), dir, system)) {
        std::string size = none, date = none;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (::GetFileAttributesExA(c.path.c_str(), GetFileExInfoStandard, &data)) {
            size = std::to_string(data.nFileSizeLow);
            FILETIME local;
            SYSTEMTIME st;
            if (::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && ::FileTimeToSystemTime(&local, &st)) {
                std::tm tm = {};
                tm.tm_year = st.wYear - 1900;
                tm.tm_mon = st.wMonth - 1;
                tm.tm_mday = st.wDay;
                char text[64];
                if (std::strftime(text, sizeof text, "%x", &tm)) date = text;
            }
        }
        std::string version = size == none ? none : FileVersion(c.path, none);
        m_lines.push_back(ComponentLine(c.name, version, size, date));
        ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(m_lines.back().c_str()));
    }
    return TRUE;
}
