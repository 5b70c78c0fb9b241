#pragma once
// Memory running out while a file is analysed: a std::bad_alloc that says so
// in words and names the file, so that no program ends with a bare
// "std::bad_alloc". Still a bad_alloc, for whoever tells it apart.
#include <exception>
#include <new>
#include <string>

namespace morvane {

inline constexpr const char* kMsgOutOfMemory = "недостаточно памяти для анализа файла";

class EOutOfMemory : public std::bad_alloc {
public:
    explicit EOutOfMemory(const std::string& fileName)
        : message_(std::string(kMsgOutOfMemory) + " \"" + fileName + "\"") {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The message of an absorbed error: a failed allocation in words.
inline std::string ErrorText(const std::exception& e) {
    if (dynamic_cast<const EOutOfMemory*>(&e)) return e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return kMsgOutOfMemory;
    return e.what();
}

} // namespace morvane
