#include "lowlevel/win/WinText.h"

#include <windows.h>

namespace morvane::win {

std::wstring Utf8ToWide(std::string_view text) {
    if (text.empty()) return {};
    // The source length is passed explicitly, so n counts no terminating zero. With flags 0
    // invalid bytes are replaced instead of failing the call.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

namespace {
struct TKnownError {
    unsigned long Code;
    const char* Russian;
};

constexpr TKnownError kKnown[] = {
    {ERROR_FILE_NOT_FOUND, "файл не найден"},
    {ERROR_PATH_NOT_FOUND, "путь не найден"},
    {ERROR_ACCESS_DENIED, "нет прав доступа"},
    {ERROR_WRITE_PROTECT, "диск защищён от записи"},
    {ERROR_NOT_READY, "устройство не готово"},
    {ERROR_SHARING_VIOLATION, "файл занят: другая программа открыла его без совместного доступа "
                              "(например, 1С:Предприятие в монопольном режиме)"},
    {ERROR_LOCK_VIOLATION, "часть файла заблокирована другой программой"},
    {ERROR_BAD_NETPATH, "сетевой путь не найден"},
    {ERROR_UNEXP_NET_ERR, "непредвиденная ошибка сети"},
    {ERROR_NETNAME_DELETED, "сетевой ресурс больше не доступен"},
    {ERROR_BAD_NET_NAME, "сетевое имя не найдено"},
    {ERROR_NETWORK_ACCESS_DENIED, "нет доступа к сетевому ресурсу"},
    {ERROR_DISK_FULL, "на диске нет места"},
    {ERROR_INVALID_NAME, "недопустимое имя файла"},
    {ERROR_FILENAME_EXCED_RANGE, "слишком длинное имя файла"},
    {ERROR_LOGON_FAILURE, "неверное имя пользователя или пароль для сетевого ресурса"},
    {ERROR_NETWORK_UNREACHABLE, "сеть недоступна"},
    {ERROR_IO_DEVICE, "ошибка ввода-вывода"},
};

std::string SystemText(unsigned long code) {
    wchar_t* buffer = nullptr;
    // No arguments are passed, so inserts such as %1 must be left unexpanded. The system allocates
    // the buffer, which is why LocalFree follows once the text is copied.
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return WideToUtf8(text);
}
} // namespace

std::string SystemMessage(unsigned long code) {
    const std::string system = SystemText(code);
    for (const TKnownError& e : kKnown) {
        if (e.Code != code) continue;
        return std::string(e.Russian) + " (" + (system.empty() ? "код ошибки " + std::to_string(code) : system) + ")";
    }
    return system.empty() ? "код ошибки " + std::to_string(code) : system;
}

std::wstring LongPathForm(const std::wstring& path) {
    // Tested first, because a path that already has a prefix must not get a second one.
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
    const DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    // The first call's n includes the terminating zero, while a successful second call returns the
    // length without it. So written >= n means the result no longer fitted.
    if (written == 0 || written >= n) return path;
    // Drops the terminating zero. MAX_PATH is 260, so below a full path of 247 characters goes as
    // given and one of 248 gets the prefix.
    full.resize(written);
    // A short path goes as given (some calls take less than MAX_PATH: a
    // folder's name leaves room for a file in it).
    if (full.size() < MAX_PATH - 12) return path;
    // \\server\share\a becomes \\?\UNC\server\share\a: substr(2) removes the two leading
    // backslashes.
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace morvane::win
