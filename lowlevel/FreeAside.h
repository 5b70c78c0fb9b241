#pragma once
// Results a stopped run drops are freed on a thread of their own: tens of
// thousands of tables take a tenth of a second to free, and a stop should end
// the run at once. Whatever is handed over must refer to nothing the caller
// goes on to change or free.
#include <system_error>
#include <thread>
#include <utility>

namespace morvane {

template <class T>
void FreeAside(T&& value) {
    try {
        std::thread([v = std::forward<T>(value)]() mutable { auto gone = std::move(v); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: freed here, with the lambda that held it.
    }
}

} // namespace morvane
