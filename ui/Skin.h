#pragma once
// The full build's own look: calm colours, a flat header and menu. The plain
// build keeps the platform's style untouched.
class QApplication;

namespace morvane {
void ApplySkin(QApplication& app);
} // namespace morvane
