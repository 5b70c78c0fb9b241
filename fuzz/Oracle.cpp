/*
 * Separates the errors a reader raises on purpose from faults, and aborts on a fault. FaultOf
 * judges an exception by its type first and leaves the rest to FaultOfMessage, which needs only
 * the text and so also serves messages without an exception at hand. CheckError and CheckMessage
 * pass a fault on to Finding, which does not return.
 */
#include "fuzz/Oracle.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace morvane::fuzz {

namespace {

// Messages the C++ library itself gives (libstdc++ and libc++): they only
// reach a reader's caller when an index or a size taken from the file went
// unchecked.
constexpr std::string_view kLibraryMessages[] = {
    "vector",  "basic_string", "string_view::", "bitset", "map::at",       "unordered_map::at",
    "deque::", "array::at",    "stoi",          "stol",   "stoul",         "stoll",
    "stoull",  "stof",         "stod",          "std::",  "cannot create",
};

} // namespace

std::optional<std::string> FaultOfMessage(std::string_view text) {
    // A table's error reads "Ошибка создания таблицы [d] : <reason>".
    constexpr std::string_view kTablePrefix = "Ошибка создания таблицы [";
    std::string_view reason = text;
    if (text.starts_with(kTablePrefix)) {
        const std::size_t colon = text.find("] : ");
        // Skips the four characters of the separator, so "...[T1] : vector" is judged as "vector".
        // Without a separator the whole text is judged.
        if (colon != std::string_view::npos) reason = text.substr(colon + 4);
    }
    // Only the start of the reason counts; a library word further on is no fault.
    for (std::string_view m : kLibraryMessages)
        if (reason.starts_with(m)) return "library message: " + std::string(text);
    if (reason.starts_with("недостаточно памяти")) return "allocation failed: " + std::string(text);
    return std::nullopt;
}

std::optional<std::string> FaultOf(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return std::string("allocation failed: ") + e.what();
    if (dynamic_cast<const std::length_error*>(&e)) return std::string("length error: ") + e.what();
    // Matches the exact type, unlike the casts above: a class derived from std::out_of_range goes
    // on to the message tests.
    if (typeid(e) == typeid(std::out_of_range)) return std::string("index out of range: ") + e.what();
    if (std::string_view(e.what()).empty()) return std::string("error without a message: ") + typeid(e).name();
    return FaultOfMessage(e.what());
}

void Finding(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "FUZZ FINDING: %.*s [%.*s]\n", int(what.size()), what.data(), int(detail.size()),
                 detail.data());
    // abort need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

void CheckError(const std::exception& e) {
    if (const auto fault = FaultOf(e)) Finding(*fault);
}

void CheckMessage(std::string_view text) {
    if (const auto fault = FaultOfMessage(text)) Finding(*fault);
}

} // namespace morvane::fuzz
