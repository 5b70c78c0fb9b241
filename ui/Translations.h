#pragma once
// The platform's own texts (dialog buttons, the file dialog, the command-line
// help) in Russian, whatever the system's language: the program speaks
// Russian throughout.
class QCoreApplication;

namespace morvane {

// Installs Qt's Russian translations (qtbase_ru, from the Debian package
// qt6-translations-l10n); false when they are not installed.
bool LoadQtTranslations(QCoreApplication& app);

} // namespace morvane
