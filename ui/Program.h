#pragma once
// The program body shared by both builds: the application object, the main
// window, an optional database file named on the command line, and the
// message loop.
#include "ui/Variant.h"

namespace morvane {
int RunProgram(int argc, char** argv, const TVariant& variant);
} // namespace morvane
