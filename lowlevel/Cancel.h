#pragma once
// Stopping a run before it ends. The caller holds a std::stop_source; the
// readers get its token (TDBFile::Stop, TWatchedSource) and end what they do
// with EAnalysisCancelled, which is no error: the run simply has no result.
#include <exception>
#include <stop_token>

namespace morvane {

class EAnalysisCancelled final : public std::exception {
public:
    const char* what() const noexcept override { return "Анализ отменён"; }
};

inline void ThrowIfCancelled(const std::stop_token& stop) {
    if (stop.stop_requested()) throw EAnalysisCancelled();
}

} // namespace morvane
