#pragma once
// A main window for tests: its dialogs answer from a script and its open
// action only records the files it was given, so no other program starts.
#include <QStringList>
#include <memory>

#include "tests/ui/FakeDialogs.h"
#include "ui/MainWindow.h"

namespace morvane::uitest {

struct TTestWindow {
    TFakeDialogs* Dialogs;
    std::shared_ptr<QStringList> Opened;
    std::unique_ptr<MainWindow> Window;
    std::shared_ptr<bool> NoProgram = std::make_shared<bool>(false); // the opener refuses files
    MainWindow* operator->() const { return Window.get(); }
};

inline TTestWindow MakeTestWindow(const TVariant& variant) {
    auto dialogs = std::make_unique<TFakeDialogs>();
    TFakeDialogs* raw = dialogs.get();
    TTestWindow f{raw, std::make_shared<QStringList>(), std::make_unique<MainWindow>(variant, std::move(dialogs))};
    f->SetFileOpener(std::make_unique<TFakeOpener>(f.Opened, f.NoProgram));
    return f;
}

} // namespace morvane::uitest
