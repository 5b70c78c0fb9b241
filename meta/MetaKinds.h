#pragma once
// The twenty-one kinds of configuration objects the catalogue reads, as data.
//
// In the configuration's main file, R/0 holds groups, each beginning with a
// group GUID; a group's section list is G/0/0 in the main object group and G/0
// in the others; a section begins with its section GUID and reads
// {GUID,n,file1,...,filen}, each file being one object of the kind. In an
// object's own file the name is field 2 of the node at NamePath.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace morvane {

class IConfigFileSource;
class TMetaObject;
class TMetaObjectList;
class TConfigFile;
class TMetaStringTree;
struct TMetaKindInfo;

// In the order the catalogue builds them.
enum class TMetaKind : std::uint8_t {
    Documents,
    Catalogs,
    Sequences,
    InfoRegs,
    AccumRegs,
    CalcRegs,
    AccntRegs,
    Journals,
    ChPlans,
    SelCriteria,
    AccountPlans,
    Enums,
    ExchangePlans,
    Constants,
    CalcPlans,
    SessionParams,
    Numerators,
    BPTasks,
    BPProcesses,
    WebServices,
    ScheduledJobs,
};
inline constexpr std::size_t kMetaKindCount = 21;

// Children to follow from the tree root R, one index per level.
struct TNodePath {
    std::array<std::uint8_t, 6> Steps{};
    std::uint8_t Depth = 0;
};

// Builds one object of a kind from its file, already parsed; the source is
// there for kinds whose objects name further files (forms, templates).
using TMetaObjectFactory = std::unique_ptr<TMetaObject> (*)(const TMetaKindInfo& kind, std::string_view fileName,
                                                            const TConfigFile& file, IConfigFileSource& source);
using TMetaListFactory = std::unique_ptr<TMetaObjectList> (*)();

struct TMetaKindInfo {
    TMetaKind Kind;
    std::string_view Key; // English key of reports ("Documents")
    std::string_view GroupGuid;
    std::string_view SectionGuid;
    bool MainGroup; // section list at G/0/0 instead of G/0
    TNodePath NamePath;
    std::string_view CollectionName; // "Документы"
    TMetaObjectFactory MakeObject;
    TMetaListFactory MakeList;
};

namespace metaguid {
inline constexpr std::string_view MainGroup = "9FCD25A0-4822-11D4-9414-008048DA11F9"; // основной раздел объектов
inline constexpr std::string_view ConfigGroup = "9CD510CD-ABFC-11D4-9434-004095E12FC7"; // Описание конфигурации
inline constexpr std::string_view AccountGroup = "E3687481-0A87-462C-A166-9F34594F9BBA"; // объекты бухгалтерии
inline constexpr std::string_view CalcGroup = "9DE14907-EC23-4A07-96F0-85521CB6B53B"; // объекты расчета
inline constexpr std::string_view ProcessGroup = "51F2D5D8-EA4D-4064-8892-82951750031E"; // Объекты Бизнес-Процессов
inline constexpr std::string_view DocTables = "21C53E09-8950-4B5E-A6A0-1054F1BBC274"; // tabular sections of a document
inline constexpr std::string_view RefTables = "932159F9-95B2-4E76-A8DD-8849FE5C5DED"; // tabular sections of a catalog
inline constexpr std::string_view ChPlanForms = "EB2B78A8-40A6-4B7E-B1B3-6CA9966CBC94";
inline constexpr std::string_view ChPlanTemplates = "3DAEA016-69B7-4ED4-9453-127911372FE6";
} // namespace metaguid

const std::array<TMetaKindInfo, kMetaKindCount>& MetaKinds();
const TMetaKindInfo& MetaKindInfo(TMetaKind kind);

} // namespace morvane
