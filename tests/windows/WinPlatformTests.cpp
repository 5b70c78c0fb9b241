// The Windows platform layer, run under Wine: the database opened while the
// platform holds it for writing, never keeping anybody else out; UTF-16
// names; refusals of what is no file; the console's code page put back.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/platform/Console.h"
#include "lowlevel/win/WinFileSource.h"
#include "lowlevel/win/WinText.h"

using namespace morvane;
using namespace morvane::win;

namespace {

namespace fs = std::filesystem;

// A folder and a file named in Cyrillic with spaces, holding known bytes.
struct TSample {
    fs::path folder;
    fs::path file;
    std::string utf8;
    std::vector<uint8_t> bytes;
    TSample() {
        folder = fs::temp_directory_path() /
                 fs::path(Utf8ToWide("Папка с базой " + std::to_string(::GetCurrentProcessId())));
        fs::create_directories(folder);
        file = folder / fs::path(Utf8ToWide("Рабочая база.1CD"));
        utf8 = WideToUtf8(file.wstring());
        bytes.resize(3 * 4096 + 100);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 4096);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    ~TSample() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

std::vector<uint8_t> ReadAll(TByteSource& s) {
    std::vector<uint8_t> out(s.Size());
    EXPECT_EQ(s.ReadAt(0, out), out.size());
    return out;
}

// How 1C:Enterprise keeps its database open: read and write, sharing reads
// and writes with others.
HANDLE OpenAsThePlatform(const fs::path& file) {
    return ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WinFileSource, ReadsAFileNamedInCyrillic) {
    TSample s;
    auto source = OpenFileSource(s.utf8);
    EXPECT_EQ(source->Size(), s.bytes.size());
    EXPECT_EQ(ReadAll(*source), s.bytes);
    // Positioned reads across a block edge and at the end.
    std::vector<uint8_t> part(10);
    ASSERT_EQ(source->ReadAt(4090, part), 10u);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), s.bytes.begin() + 4090));
    EXPECT_EQ(source->ReadAt(s.bytes.size() - 4, part), 4u);
    EXPECT_EQ(source->ReadAt(s.bytes.size(), part), 0u);
}

TEST(WinFileSource, OpensAFileThePlatformHoldsForWriting) {
    TSample s;
    HANDLE platform = OpenAsThePlatform(s.file);
    ASSERT_NE(platform, INVALID_HANDLE_VALUE);
    auto source = OpenFileSource(s.utf8);
    EXPECT_EQ(ReadAll(*source), s.bytes);
    // The platform writes on while the file is open here, and the next read
    // sees it.
    DWORD written = 0;
    const uint8_t mark[4] = {'1', 'C', 'D', '!'};
    ASSERT_TRUE(::WriteFile(platform, mark, 4, &written, nullptr));
    std::vector<uint8_t> head(4);
    source->ReadAt(0, head);
    EXPECT_EQ(std::string(head.begin(), head.end()), "1CD!");
    ::CloseHandle(platform);
}

TEST(WinFileSource, KeepsNobodyOut) {
    TSample s;
    auto source = OpenFileSource(s.utf8);
    // A program that starts after us may still open the file for writing...
    HANDLE platform = OpenAsThePlatform(s.file);
    EXPECT_NE(platform, INVALID_HANDLE_VALUE) << SystemMessage(::GetLastError());
    if (platform != INVALID_HANDLE_VALUE) ::CloseHandle(platform);
    // ...and rename it away (delete sharing).
    const fs::path moved = s.folder / L"moved.1CD";
    EXPECT_TRUE(::MoveFileExW(s.file.c_str(), moved.c_str(), 0)) << SystemMessage(::GetLastError());
    // What is open reads on.
    std::vector<uint8_t> head(8);
    EXPECT_EQ(source->ReadAt(0, head), 8u);
}

TEST(WinFileSource, RefusesWhatIsNoDatabaseFile) {
    TSample s;
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {WideToUtf8(s.folder.wstring()), "это папка"},
        {"NUL", "устройство"},
        {WideToUtf8((s.folder / L"нет такой.1CD").wstring()), "нет такой.1CD"},
    };
    for (const Case& c : cases) {
        try {
            OpenFileSource(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const EFileOpenError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("Не удалось открыть файл \"" + c.path + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

// 1C:Enterprise in exclusive mode opens its file sharing nothing: the
// refusal says so in Russian, with the system's own text after it.
TEST(WinFileSource, AFileHeldWithoutSharingIsNamedSo) {
    TSample s;
    HANDLE exclusive = ::CreateFileW(s.file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    try {
        OpenFileSource(s.utf8);
        ADD_FAILURE() << "opened a file held without sharing";
    } catch (const EFileOpenError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("другая программа открыла его без совместного доступа"), std::string::npos) << text;
        EXPECT_NE(text.find(s.utf8), std::string::npos) << text;
    }
    ::CloseHandle(exclusive);
    EXPECT_EQ(ReadAll(*OpenFileSource(s.utf8)), s.bytes);
}

// Folders nested past 260 characters, as a deep file-server tree has them.
TEST(WinFileSource, ReadsAFileBeyond260Characters) {
    TSample s;
    std::wstring folder = L"\\\\?\\" + s.folder.wstring();
    for (int i = 0; i < 8; ++i) {
        folder += L"\\" + Utf8ToWide("Отдел бухгалтерии и учёта, подпапка " + std::to_string(i));
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
            << SystemMessage(::GetLastError());
    }
    const std::wstring file = folder + L"\\1Cv8.1CD";
    ASSERT_TRUE(::CopyFileW(s.file.c_str(), file.c_str(), FALSE)) << SystemMessage(::GetLastError());
    const std::string plain = WideToUtf8(file.substr(4));
    ASSERT_GT(file.size(), 300u);
    EXPECT_EQ(ReadAll(*OpenFileSource(plain)), s.bytes);
}

TEST(LongPathForm, PrefixesOnlyLongPaths) {
    const std::wstring deep(300, L'п');
    struct Case {
        std::wstring in, out;
    };
    const Case cases[] = {
        {L"C:\\Базы\\1Cv8.1CD", L"C:\\Базы\\1Cv8.1CD"},
        {L"C:\\" + deep + L"\\1Cv8.1CD", L"\\\\?\\C:\\" + deep + L"\\1Cv8.1CD"},
        {L"C:/" + deep + L"/1Cv8.1CD", L"\\\\?\\C:\\" + deep + L"\\1Cv8.1CD"},
        {L"\\\\server\\share\\" + deep + L"\\1Cv8.1CD", L"\\\\?\\UNC\\server\\share\\" + deep + L"\\1Cv8.1CD"},
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"\\\\server\\share\\Основная\\1Cv8.1CD", L"\\\\server\\share\\Основная\\1Cv8.1CD"},
    };
    for (const Case& c : cases) EXPECT_EQ(WideToUtf8(LongPathForm(c.in)), WideToUtf8(c.out)) << WideToUtf8(c.in);
}

TEST(ConsoleSession, SwitchesTheConsoleToUtf8AndPutsItBack) {
    // With its output redirected the test may have no console: make one.
    if (::GetConsoleOutputCP() == 0) ::AllocConsole();
    const UINT before = ::GetConsoleOutputCP();
    if (before == 0) GTEST_SKIP() << "no console";
    if (before == CP_UTF8) ::SetConsoleOutputCP(866);
    const UINT start = ::GetConsoleOutputCP();
    {
        const cli::TConsoleSession session;
        EXPECT_EQ(::GetConsoleOutputCP(), UINT(CP_UTF8));
    }
    EXPECT_EQ(::GetConsoleOutputCP(), start);
    ::SetConsoleOutputCP(before);
}

} // namespace
