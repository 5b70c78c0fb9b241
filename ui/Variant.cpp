#include "ui/Variant.h"

namespace morvane {

const TVariant& FullVariant() {
    static const TVariant v{
        .ProgramName = QStringLiteral("Morvane"),
        .DesktopName = QStringLiteral("morvane"),
        .AbsentColumns = {},
        .DeletedColumns = {6, 7, 8, 9},
        .WindowSize = QSize(1221, 727),
        .SeparateThousands = true,
        .AnalyseDeleted = true,
        .NoColumnClickSorts = true,
        .HasMap = true,
        .HasFieldsPane = true,
        .Skinned = true,
        .PlainExports = false,
    };
    return v;
}

const TVariant& PlainVariant() {
    // No record-count and record-length columns (8 and 9 never shown, so the
    // free-space column keeps its identity 10), the deleted-record scan off at
    // start, a narrower window, no page map, the platform's plain look and the
    // plain exports.
    static const TVariant v{
        .ProgramName = QStringLiteral("MorvanePlain"),
        .DesktopName = QStringLiteral("morvane-plain"),
        .AbsentColumns = {8, 9},
        .DeletedColumns = {6, 7},
        .WindowSize = QSize(1009, 727),
        .SeparateThousands = true,
        .AnalyseDeleted = false,
        .NoColumnClickSorts = false,
        .HasMap = false,
        .HasFieldsPane = false,
        .Skinned = false,
        .PlainExports = true,
        .HasTreemap = false,
    };
    return v;
}

} // namespace morvane
