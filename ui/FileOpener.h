#pragma once
// The system's "open" action for a written export file: the program the
// user has registered for the file type (a browser, a word processor, a
// spreadsheet). Behind an interface so tests start none of them.
#include <QString>

namespace morvane {

class TFileOpener {
public:
    virtual ~TFileOpener() = default;
    // Hands the file to the system; a failure (no program for the type) is
    // ignored, the file stays written.
    virtual void Open(const QString& path) = 0;
};

class TDesktopOpener final : public TFileOpener {
public:
    void Open(const QString& path) override;
};

} // namespace morvane
