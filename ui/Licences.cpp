/*
 * Assembles the licence notice as one plain text: the program's own terms, then one line per
 * bundled library, and on Windows a further paragraph for the parts that only that build contains.
 */
#include "ui/Licences.h"

namespace morvane {

QString LicenceText() {
    // Adjacent literals join into one string, so line breaks come only from the "\n" written in
    // them. The last library has none, and the Windows addition therefore begins with its own; a
    // library added at the end should keep to that.
    QString text =
        QStringLiteral("Свободная программа: GNU General Public License версии 3 или более поздней (GPL-3.0-or-later). "
                       "Её можно распространять и изменять на условиях этой лицензии; гарантий нет. Текст лицензии: "
                       "LICENSE.txt рядом с программой в Windows, /usr/share/common-licenses/GPL-3 в Debian, "
                       "https://www.gnu.org/licenses/gpl-3.0.html\n\n"
                       "Библиотеки в составе программы:\n"
                       "Qt 6 (qtbase) — LGPL-3.0-only\n"
                       "zlib — Zlib\n"
                       "libxlsxwriter — BSD-2-Clause (части: Zlib, MPL-2.0, Apache-2.0)\n"
                       "simdjson — Apache-2.0\n"
                       "nlohmann-json — MIT\n"
                       "CLI11 — BSD-3-Clause");
#ifdef Q_OS_WIN
    // Linked in only where Qt is: its own third-party parts and the C++ runtime.
    text += QStringLiteral("\nВ сборке для Windows также: FreeType — FTL, HarfBuzz — MIT, libpng — libpng-2.0, "
                           "PCRE2 — BSD-3-Clause, double-conversion — BSD-3-Clause (в составе Qt); "
                           "среда выполнения MinGW-w64 — ZPL-2.1 и MIT; libstdc++ — GPL-3.0 с исключением "
                           "GCC Runtime Library");
#endif
    return text;
}

} // namespace morvane
