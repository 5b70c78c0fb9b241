#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "Analysis.h"
#include "JsonReport.h"

using namespace morvane;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2 || args[0] != "report") {
        std::cerr << "usage: morvane-cli report FILE [--json]\n";
        return 2;
    }
    bool json = false, noDeleted = false;
    std::string file;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") json = true;
        else if (args[i] == "--no-deleted") noDeleted = true;
        else file = args[i];
    }
    TAnalysis a;
    try {
        if (!a.LoadDatabase(file, !noDeleted)) {
            std::cerr << "Ошибка чтения БД\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (json) std::cout << RenderJsonReport(a);
    return 0;
}
