/*
 * Tests creating folders, resetting the database files, loading the data library and asking for
 * the data service, all against the real file system and Windows API. Each reset test builds three
 * files of known sizes in a folder of its own, runs ResetDatabaseFiles and judges the result by
 * file sizes alone. An ini file in that folder steers the backup. The library test changes a
 * folder setting shared by the whole class.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

#include "app/data_side.h"

namespace {
std::string Cwd() {
    char dir[MAX_PATH];
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

std::string Fresh(const std::string& name) {
    std::string dir = Cwd() + "\\" + name;
    std::string cmd = "cmd /c rmdir /s /q \"" + dir + "\" >nul 2>nul";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // The entries . and .. carry the directory attribute, so this test passes over them
            // together with real subfolders.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((dir + "\\" + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    // The call fails when the folder is still there from an earlier run, which is fine, so its
    // result is not checked.
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

void Write(const std::string& path, size_t size, char fill) {
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

// -1 stands for a file that does not exist, which keeps it apart from an empty one of size 0.
long long Size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a))
        return -1;
    return (long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
}

// Two digits each for year, month and day in local time, the name the backup files are expected to
// have.
std::string Stamp(std::time_t now) {
    char s[16];
    std::strftime(s, sizeof s, "%y%m%d", std::localtime(&now));
    return s;
}

// Three different sizes, so that a backup shows which file it came from and a truncated file
// cannot pass for a full one.
void MakeDatabase(const std::string& d) {
    Write(d + "\\DIZUDADU.VX", 1000, 'a');
    Write(d + "\\DIZUDADU.VXS", 2000, 'b');
    Write(d + "\\DIZUDADU.VXX", 3000, 'c');
}
}  // namespace

// The result is 1 when the folder exists afterwards, whether or not the call made it. Paths
// without a drive, relative or starting with a backslash, are refused.
TEST(CreateDirectoryPath, NestedExistingAndFiles) {
    std::string base = Fresh("mkdirs");
    EXPECT_EQ(CreateDirectoryPath(base + "\\a\\b\\c"), 1);
    EXPECT_EQ(CreateDirectoryPath(base + "\\a\\b\\c"), 1);  // exists already
    Write(base + "\\file", 3, 'x');
    EXPECT_EQ(CreateDirectoryPath(base + "\\file"), 0);     // a file is not a directory
    EXPECT_EQ(CreateDirectoryPath("nodrive"), 0);
    EXPECT_EQ(CreateDirectoryPath("\\rooted"), 0);
}

TEST(CreateDirectoryPath, DirectlyUnderADriveRoot) {
    // C: is the prefix's drive_c, ours to write in.
    std::string dir = "C:\\dvg-backup-test";
    // Removes what an earlier run may have left, so that the next call really has to create the
    // folder.
    RemoveDirectoryA(dir.c_str());
    EXPECT_EQ(CreateDirectoryPath(dir), 1);
    EXPECT_TRUE(RemoveDirectoryA(dir.c_str()));
}

TEST(ResetDatabaseFiles, BackupThenTruncateAndMove) {
    std::string d = Fresh("reset-backup");
    MakeDatabase(d);
    // One time value serves both the reset and the expected name, so the test does not fail when
    // midnight passes in between.
    std::time_t now = std::time(nullptr);
    ASSERT_TRUE(ResetDatabaseFiles(d, now));
    std::string b = d + "\\" + Stamp(now);
    // The .VX and .VXS files stay in place but shrink to 24 and 44 bytes; the .VXX file is gone
    // from the folder and is found only in the backup.
    EXPECT_EQ(Size(d + "\\DIZUDADU.VX"), 24);
    EXPECT_EQ(Size(d + "\\DIZUDADU.VXS"), 44);
    EXPECT_EQ(Size(d + "\\DIZUDADU.VXX"), -1);
    EXPECT_EQ(Size(b + ".VX"), 1000);
    EXPECT_EQ(Size(b + ".VXS"), 2000);
    EXPECT_EQ(Size(b + ".VXX"), 3000);

    // A second reset the same day keeps the first backup.
    MakeDatabase(d);
    ASSERT_TRUE(ResetDatabaseFiles(d, now));
    EXPECT_EQ(Size(b + ".VX"), 1000);
    EXPECT_EQ(Size(b + "-2.VX"), 1000);
    EXPECT_EQ(Size(b + "-2.VXX"), 3000);
}

TEST(ResetDatabaseFiles, WithoutBackupTruncatesAndDeletes) {
    std::string d = Fresh("reset-nobackup");
    MakeDatabase(d);
    // The setting is read from vurevid.ini beside the database. With 0 the .VXX file is deleted,
    // not moved, while the other two end at the same sizes as with a backup.
    WritePrivateProfileStringA("Database", "BackupBeforeReset", "0", (d + "\\vurevid.ini").c_str());
    ASSERT_TRUE(ResetDatabaseFiles(d, std::time(nullptr)));
    EXPECT_EQ(Size(d + "\\DIZUDADU.VX"), 24);
    EXPECT_EQ(Size(d + "\\DIZUDADU.VXS"), 44);
    EXPECT_EQ(Size(d + "\\DIZUDADU.VXX"), -1);
}

TEST(ResetDatabaseFiles, NothingIsTruncatedWhenTheBackupCannotBeMade) {
    std::string d = Fresh("reset-badbackup");
    MakeDatabase(d);
    Write(d + "\\blocker", 1, 'x');  // a file where the backup directory should be
    // A folder cannot be created below a file, so the backup is bound to fail. All three files
    // must keep their full size, which holds only if the backup is complete before the first one
    // is touched.
    WritePrivateProfileStringA("Database", "BackupDirectory", (d + "\\blocker\\sub").c_str(),
                               (d + "\\vurevid.ini").c_str());
    EXPECT_FALSE(ResetDatabaseFiles(d, std::time(nullptr)));
    EXPECT_EQ(Size(d + "\\DIZUDADU.VX"), 1000);
    EXPECT_EQ(Size(d + "\\DIZUDADU.VXS"), 2000);
    EXPECT_EQ(Size(d + "\\DIZUDADU.VXX"), 3000);
}

TEST(DataLibrary, LoadsOnlyFromItsOwnFolder) {
    // A library planted in the current directory is not picked up.
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    // version.dll serves as a valid library that loads without trouble but does not have the
    // function Start looks for.
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\version.dll").c_str(),
                          (Cwd() + "\\vurevid.dll").c_str(), FALSE));
    DataLibrary::SetFolderForTests(Fresh("empty-folder"));
    DataLibrary lib;
    // Load returns a Windows error code, 0 for success. The copy in the current directory must not
    // be found while the folder is set elsewhere.
    EXPECT_EQ(lib.Load(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(lib.Loaded());
    // The same file in the library's folder loads; it lacks the export, so Start fails and frees.
    DataLibrary::SetFolderForTests(Cwd());
    EXPECT_EQ(lib.Load(), 0u);
    EXPECT_TRUE(lib.Loaded());
    EXPECT_FALSE(lib.Start(nullptr));
    EXPECT_FALSE(lib.Loaded());
    DataLibrary::SetFolderForTests("");
    // Windows does not delete the file of a loaded library, so this works only because the failed
    // Start has freed it.
    DeleteFileA((Cwd() + "\\vurevid.dll").c_str());
}

// Holds only where the service is not installed. The state query reports that as 0, while the
// start call returns false and passes the Windows error out through code.
TEST(DataService, NotInstalledReadsAsStateZero) {
    EXPECT_EQ(QueryDataServiceState(), 0u);
    DWORD code = 0;
    EXPECT_FALSE(StartDataServiceRaw(code));
    EXPECT_EQ(code, DWORD(ERROR_SERVICE_DOES_NOT_EXIST));
}
