#include "lowlevel/FileState.h"

namespace morvane {

std::string TFileChange::Summary() const {
    std::string s;
    for (const auto& item : Items) {
        if (!s.empty()) s += "; ";
        s += item.Text;
    }
    return s;
}

TFileChange CompareFileStates(const TFileState& atOpen, const std::optional<TFileState>& atEnd,
                              const std::optional<TFileState>& byName, const std::string& headerAtOpen,
                              const std::string& headerAtEnd) {
    TFileChange c;
    if (atEnd) {
        if (atEnd->Size != atOpen.Size)
            c.Items.push_back(
                {"size", "размер " + std::to_string(atOpen.Size) + " → " + std::to_string(atEnd->Size) + " байт"});
        if (atEnd->Modified != atOpen.Modified) c.Items.push_back({"mtime", "время изменения"});
        // The status time moves with every write too; said only when the
        // modification time stayed (a write that set the time back).
        else if (atEnd->Changed != atOpen.Changed)
            c.Items.push_back({"ctime", "время изменения состояния"});
    }
    // A file renamed over the name (a restored copy, a new database) leaves
    // the run reading the old one.
    if (byName && (byName->Device != atOpen.Device || byName->Index != atOpen.Index))
        c.Items.push_back({"replaced", "под тем же именем теперь другой файл"});
    if (headerAtEnd != headerAtOpen) c.Items.push_back({"header", "заголовок файла"});
    return c;
}

std::string FileChangeWarning(const std::string& fileName, const TFileChange& change) {
    return "Внимание: файл \"" + fileName + "\" изменился во время анализа (" + change.Summary() +
           "): цифры отчёта относятся к разным моментам, найденные повреждения, вероятно, вызваны изменением; "
           "повторите анализ";
}

} // namespace morvane
