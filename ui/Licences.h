#pragma once
// The program's licence and those of the libraries in it, for "О программе".
// The same list is in the README and beside the Windows programs.
#include <QString>

namespace morvane {

QString LicenceText();

} // namespace morvane
