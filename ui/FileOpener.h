#pragma once
// The system's "open" action for a written export file: the program the
// user has registered for the file type (a browser, a word processor, a
// spreadsheet). Behind an interface so tests start none of them.
#include <QString>

namespace morvane {

class TFileOpener {
public:
    virtual ~TFileOpener() = default;
    // Hands the file (or folder) to the system; false when no program
    // takes it. The file stays written either way.
    virtual bool Open(const QString& path) = 0;
};

class TDesktopOpener final : public TFileOpener {
public:
    // A file type that no program is registered for is refused up front
    // (xdg-mime names no default application), since the system's open
    // action itself reports only whether its helper started.
    bool Open(const QString& path) override;
};

} // namespace morvane
