#pragma once
// The fuzz targets. Each one runs a reader on one input to the end. It
// returns for every outcome a reader may have on damaged input (a result, or
// an error that carries its message) and aborts for anything else, so the
// fuzzer and the regression replay in the tests see the same findings.
#include <cstdint>
#include <span>
#include <string_view>

namespace morvane::fuzz {

using TFuzzTarget = void (*)(std::span<const uint8_t> data);

// The whole analysis run on a database image, then the report and the
// renderings of its row tree.
void FuzzAnalysis(std::span<const uint8_t> data);
// The page map's build on a database image.
void FuzzDBMap(std::span<const uint8_t> data);
// The brace-text parser, SplitValueList on every node, a table description
// read in place against the tree's reading.
void FuzzBraceText(std::span<const uint8_t> data);
// The container reader: the file list, ReadFile, the catalogue built from
// the files, FindContainerFile.
void FuzzContainer(std::span<const uint8_t> data);
// Raw-deflate unpacking, with the default and with a small output limit.
void FuzzInflate(std::span<const uint8_t> data);
// The DBNames text parser and the look-ups on its map.
void FuzzDBNames(std::span<const uint8_t> data);

struct TTargetInfo {
    std::string_view Name; // also the folder of its seeds and regressions
    TFuzzTarget Run;
};

// Every target, in a fixed order.
std::span<const TTargetInfo> AllTargets();
const TTargetInfo* FindTarget(std::string_view name);

} // namespace morvane::fuzz
