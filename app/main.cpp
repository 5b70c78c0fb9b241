// Morvane: the full build, with the page map.
#include "ui/Program.h"

int main(int argc, char** argv) { return morvane::RunProgram(argc, argv, morvane::FullVariant()); }
