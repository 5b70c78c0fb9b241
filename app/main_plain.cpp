// MorvanePlain: fewer columns, the deleted-record scan off at start, no page
// map, the platform's plain look.
#include "ui/Program.h"

int main(int argc, char** argv) { return morvane::RunProgram(argc, argv, morvane::PlainVariant()); }
