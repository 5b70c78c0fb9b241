#include "Variant.h"

namespace morvane {

const TVariant& FullVariant() {
    static const TVariant v{
        .ProgramName = QStringLiteral("Morvane"),
        .DesktopName = QStringLiteral("morvane"),
        .ColumnCount = 10,
        .DeletedColumns = {6, 7, 8, 9},
        .WindowSize = QSize(1221, 727),
        .SeparateThousands = true,
        .AnalyseDeleted = true,
        .NoColumnClickSorts = true,
        .HasMap = true,
        .Skinned = true,
    };
    return v;
}

const TVariant& PlainVariant() {
    // No record-count and record-length columns, the deleted-record scan off
    // at start, a narrower window, no page map, the platform's plain look.
    static const TVariant v{
        .ProgramName = QStringLiteral("MorvanePlain"),
        .DesktopName = QStringLiteral("morvane-plain"),
        .ColumnCount = 8,
        .DeletedColumns = {6, 7},
        .WindowSize = QSize(1009, 727),
        .SeparateThousands = true,
        .AnalyseDeleted = false,
        .NoColumnClickSorts = false,
        .HasMap = false,
        .Skinned = false,
    };
    return v;
}

} // namespace morvane
