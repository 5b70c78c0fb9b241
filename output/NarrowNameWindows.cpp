#include "output/NarrowName.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "lowlevel/win/WinText.h"

namespace morvane {

namespace {

bool IsAscii(std::wstring_view s) {
    return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c > 0 && c < 0x80; });
}
bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The temporary folder in a form the ANSI calls read back exactly: as it is
// when ASCII, else its 8.3 short name (a user folder named in Cyrillic has
// one on the system drive).
std::wstring AsciiTemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return {};
    std::wstring folder(buffer, n);
    if (IsAscii(folder)) return folder;
    wchar_t shortName[MAX_PATH + 1];
    const DWORD s = ::GetShortPathNameW(folder.c_str(), shortName, MAX_PATH + 1);
    if (s == 0 || s > MAX_PATH) return {};
    std::wstring result(shortName, s);
    return IsAscii(result) ? result : std::wstring();
}

std::atomic<unsigned> sequence{0};

} // namespace

void WithNarrowName(const std::string& target, const std::function<void(const std::string& name)>& write) {
    if (IsAscii(target)) return write(target);
    const std::wstring folder = AsciiTemporaryFolder();
    if (folder.empty())
        throw std::runtime_error("Не удалось записать файл \"" + target +
                                 "\": нет временной папки с именем латиницей для книги Excel");
    const std::wstring temporary = folder + L"morvane-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(sequence.fetch_add(1)) + L".xlsx";
    struct TRemove {
        const std::wstring& path;
        bool keep = false;
        ~TRemove() {
            if (!keep) ::DeleteFileW(path.c_str());
        }
    } remove{temporary};
    write(win::WideToUtf8(temporary));
    // The same volume renames; another volume copies and deletes.
    if (!::MoveFileExW(temporary.c_str(), win::Utf8ToWide(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        throw std::runtime_error("Не удалось записать файл \"" + target +
                                 "\": " + win::SystemMessage(::GetLastError()));
    remove.keep = true;
}

} // namespace morvane
