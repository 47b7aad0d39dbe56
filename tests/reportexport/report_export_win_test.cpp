// File > Save report As on a report view: the save dialog's settings, the CSV and HTML files of
// the shown table, and the refusal while the bar list is shown.
#include "tests/view/view_fixture.h"

#include <fstream>
#include <sstream>

#include "framework/common_dialogs.h"
#include "framework/message_box.h"
#include "res/resource.h"

namespace {

// Binary mode keeps each CR and LF as written; in text mode Windows would turn "\r\n" into "\n"
// and the line-end checks below would fail. A file that cannot be opened comes back as an empty
// string.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Counts matches that do not overlap, since the search goes on behind the match just found. `what`
// must not be empty: the position would then never advance.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

TEST_F(ViewTest, TableExportsAsCsvAndHtml) {
    ASSERT_TRUE(Run(CommandRequest(32833)));  // the IP table
    const int items = m_view->m_table.GetItemCount();
    ASSERT_GT(items, 0);
    const std::string first = m_view->m_table.GetItemText(0, 0);

    struct Case {
        UINT command;
        const char* name;
        const char* ext;
        const char* filter;
    } cases[] = {{ID_SAVE_CSV, "Zivodi.csv", "csv", "Text File (*.csv)"},
                 {ID_SAVE_HTML, "Zivodi.htm", "htm", "HTML File (*.htm)"}};
    for (const Case& c : cases) {
        std::string asked, ext, filter;
        DWORD flags = 0;
        const std::string path = std::string("export-") + c.ext;
        ScopedFileDialogHandler answer([&](OPENFILENAMEA& ofn, bool save) {
            EXPECT_TRUE(save);
            // The suggested name has to be copied first, because the same buffer takes the test's
            // own path a few lines down.
            asked = ofn.lpstrFile;
            ext = ofn.lpstrDefExt ? ofn.lpstrDefExt : "";
            // A dialog filter is a row of strings parted by nulls. Assigning it as a C string
            // stops at the first null, so just the first description is compared.
            filter = ofn.lpstrFilter ? ofn.lpstrFilter : "";
            flags = ofn.Flags;
            lstrcpynA(ofn.lpstrFile, path.c_str(), int(ofn.nMaxFile));
            return true;
        });
        // SendMessage returns after the command has been handled, so the captured values and the
        // file are ready for the checks that follow.
        SendMessageA(m_view->m_hWnd, WM_COMMAND, c.command, 0);
        EXPECT_EQ(asked, c.name);
        EXPECT_EQ(ext, c.ext);
        EXPECT_EQ(filter, c.filter);
        EXPECT_TRUE(flags & OFN_OVERWRITEPROMPT);
        EXPECT_TRUE(flags & OFN_HIDEREADONLY);
        std::string text = ReadFile(path);
        // Fatal, because the checks below index into the text and subtract from its size.
        ASSERT_FALSE(text.empty()) << c.name;
        if (c.command == ID_SAVE_CSV) {
            // One line more than the table has items: 3 items need 4 line ends.
            EXPECT_EQ(Count(text, "\r\n"), size_t(items) + 1);
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
            EXPECT_EQ(text[0], '"');
            EXPECT_NE(text.find("\"" + first + "\""), std::string::npos) << text.substr(0, 200);
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The HTML file ends its lines with a lone CR, which is why no LF may occur
            // anywhere in it.
            EXPECT_EQ(text.rfind("<HTML>\r<HEAD>\r", 0), 0u);
            EXPECT_EQ(Count(text, "<TR>\r"), size_t(items) + 1);
            EXPECT_EQ(text.find('\n'), std::string::npos);
            EXPECT_NE(text.find("<P>" + first + "</P>"), std::string::npos);
        }
    }

    // Cancelled: nothing is written.
    DeleteFileA("export-cancel.csv");
    {
        ScopedFileDialogHandler cancel([](OPENFILENAMEA&, bool) { return false; });
        SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_SAVE_CSV, 0);
    }
    EXPECT_EQ(GetFileAttributesA("export-cancel.csv"), INVALID_FILE_ATTRIBUTES);
    // A file that cannot be made: no message, nothing else.
    {
        int boxes = 0;
        ScopedMessageBoxHandler count([&](const MessageBoxCall&) { ++boxes; return IDOK; });
        ScopedFileDialogHandler bad([](OPENFILENAMEA& ofn, bool) {
            // Creating a file does not create its folder, so opening this path fails even though
            // the dialog was accepted.
            lstrcpynA(ofn.lpstrFile, "no-such-folder\\x.csv", int(ofn.nMaxFile));
            return true;
        });
        SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_SAVE_CSV, 0);
        EXPECT_EQ(boxes, 0);
    }
}

TEST_F(ViewTest, BarListIsNotExported) {
    ASSERT_TRUE(Run(CommandRequest(32817)));  // shown as the bar list
    std::vector<MessageBoxCall> boxes;
    int dialogs = 0;
    ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) { boxes.push_back(c); return IDOK; });
    ScopedFileDialogHandler files([&](OPENFILENAMEA&, bool) { ++dialogs; return false; });
    SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_SAVE_HTML, 0);
    SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_SAVE_CSV, 0);
    // No dialog may have been asked for: the refusal has to come before the user picks a file
    // name. Each of the two commands gives its own message.
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Only table reports can be exported. To generate a Table report, select \"Table\" in Report or "
              "Configure dialog.");
    // The low four bits of a message box type hold the button set; the mask drops the icon and
    // other flags.
    EXPECT_EQ(boxes[0].type & 0xF, UINT(MB_OK));
}
