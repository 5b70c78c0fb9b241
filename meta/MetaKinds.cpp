#include "meta/MetaKinds.h"

#include <type_traits>

#include "storage/ConfigFileSource.h"
#include "meta/MetaCalcRegistry.h"
#include "meta/MetaChPlan.h"
#include "meta/MetaConst.h"
#include "meta/MetaTabular.h"

namespace morvane {

namespace {

template <class T>
std::unique_ptr<TMetaObject> MakeObject(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file,
                                        IConfigFileSource& source) {
    if constexpr (std::is_constructible_v<T, const TMetaKindInfo&, std::string_view, const TConfigFile&,
                                          IConfigFileSource&>)
        return std::make_unique<T>(kind, fileName, file, source);
    else
        return std::make_unique<T>(kind, fileName, file);
}

template <class T>
std::unique_ptr<TMetaObjectList> MakeList() {
    return std::make_unique<TMetaList<T>>();
}

// Where an object's file keeps its name.
constexpr TNodePath kBaseName{{0, 0, 0, 0}, 4};    // R/0/0/0/0
// The steps are all zero, as in kBaseName; only Depth, 3 instead of 4, ends the walk one level
// higher.
constexpr TNodePath kShallowName{{0, 0, 0}, 3};    // R/0/0/0
constexpr TNodePath kSynonymName{{0, 0, 0, 1}, 4}; // R/0/0/0/1

template <class T>
constexpr TMetaKindInfo Kind(TMetaKind kind, std::string_view key, std::string_view group, std::string_view section,
                             TNodePath name, std::string_view collection) {
    // The flag is derived from the group, so the two cannot disagree: Documents gets true,
    // CalcRegs false. Both factories come from the same T, which matters because
    // TMetaList<T>::Items casts its objects without a check.
    return {kind, key, group, section, group == metaguid::MainGroup, name, collection, &MakeObject<T>, &MakeList<T>};
}

using namespace metaguid;
using K = TMetaKind;

// A new kind needs an enum value, a row at the same position and a larger kMetaKindCount. With
// fewer rows than the count, the array would end in entries whose factories are null.
constexpr std::array<TMetaKindInfo, kMetaKindCount> kKinds = {
    Kind<TMetaDoc>(K::Documents, "Documents", MainGroup, "061D872A-5787-460E-95AC-ED74EA3A3E84", kBaseName,
                   "Документы"),
    Kind<TMetaRef>(K::Catalogs, "Catalogs", MainGroup, "CF4ABEA6-37B2-11D4-940F-008048DA11F9", kBaseName,
                   "Справочники"),
    Kind<TMetaSequence>(K::Sequences, "Sequences", MainGroup, "BC587F20-35D9-11D6-A3C7-0050BAE0A776", kBaseName,
                        "Последовательности"),
    Kind<TMetaInfoRegistry>(K::InfoRegs, "InfoRegs", MainGroup, "13134201-F60B-11D5-A3C7-0050BAE0A776", kBaseName,
                            "РегистрыСведений"),
    Kind<TMetaAccumRegistry>(K::AccumRegs, "AccumRegs", MainGroup, "B64D9A40-1642-11D6-A3C7-0050BAE0A776", kBaseName,
                             "РегистрыНакопления"),
    Kind<TMetaCalcRegistry>(K::CalcRegs, "CalcRegs", CalcGroup, "F2DE87A8-64E5-45EB-A22D-B3AEDAB050E7", kBaseName,
                            "РегистрыРасчета"),
    Kind<TMetaAccntRegistry>(K::AccntRegs, "AccntRegs", AccountGroup, "2DEED9B8-0056-4FFE-A473-C20A6C32A0BC", kBaseName,
                             "РегистрыБухгалтерии"),
    Kind<TMetaJournal>(K::Journals, "Journals", MainGroup, "4612BD75-71B7-4A5C-8CC5-2B0B65F9FA0D", kBaseName,
                       "ЖурналыДокументов"),
    Kind<TMetaChPlan>(K::ChPlans, "ChPlans", MainGroup, "82A1B659-B220-4D94-A9BD-14D757B95A48", kBaseName,
                      "ПланыВидовХарактеристик"),
    Kind<TMetaSelCriterion>(K::SelCriteria, "SelCriteria", ConfigGroup, "3E7BFCC0-067D-11D6-A3C7-0050BAE0A776",
                            kBaseName, "КритерииОтбора"),
    Kind<TMetaAccountPlan>(K::AccountPlans, "AccountPlans", AccountGroup, "238E7E88-3C5F-48B2-8A3B-81EBBECB20ED",
                           kBaseName, "ПланыСчетов"),
    Kind<TMetaEnum>(K::Enums, "Enums", MainGroup, "F6A80749-5AD7-400B-8519-39DC5DFF2542", kBaseName, "Перечисления"),
    Kind<TMetaDataExchange>(K::ExchangePlans, "ExchangePlans", ConfigGroup, "857C4A91-E5F4-4FAC-86EC-787626F1C108",
                            kShallowName, "ПланыОбмена"),
    // The name path of constants is their own (see TMetaConst).
    Kind<TMetaConst>(K::Constants, "Constants", MainGroup, "0195E80C-B157-11D4-9435-004095E12FC7", kBaseName,
                     "Константы"),
    Kind<TMetaCalcPlan>(K::CalcPlans, "CalcPlans", CalcGroup, "30B100D6-B29F-47AC-AEC7-CB8CA8A54767", kBaseName,
                        "ПланыРасчетов"),
    Kind<TMetaInstParam>(K::SessionParams, "SessionParams", ConfigGroup, "24C43748-C938-45D0-8D14-01424A72B11E",
                         kBaseName, "Параметры_сеанса"),
    Kind<TMetaNumerator>(K::Numerators, "Numerators", MainGroup, "36A8E346-9AAA-4AF9-BDBD-83BE3C177977", kShallowName,
                         "Нумераторы"),
    Kind<TMetaBPTask>(K::BPTasks, "BPTasks", ProcessGroup, "3E63355C-1378-4953-BE9B-1DEB5FB6BEC5", kShallowName,
                      "ЗадачиБП"),
    Kind<TMetaBPProcess>(K::BPProcesses, "BPProcesses", ProcessGroup, "FCD3404E-1523-48CE-9BC0-ECDB822684A1",
                         kShallowName, "БизнесПроцессы"),
    Kind<TMetaWebService>(K::WebServices, "WebServices", ConfigGroup, "8657032E-7740-4E1D-A3BA-5DD6E8AFB78F",
                          kSynonymName, "Web-сервисы"),
    Kind<TMetaScheduledJob>(K::ScheduledJobs, "ScheduledJobs", ConfigGroup, "11BDAF85-D5AD-4D91-BB24-AA0EEE139052",
                            kShallowName, "РегламентныеЗадания"),
};

} // namespace

const std::array<TMetaKindInfo, kMetaKindCount>& MetaKinds() { return kKinds; }

// A value of 21 or more makes at() throw std::out_of_range. The reference points into the static
// table, so objects may keep its address.
const TMetaKindInfo& MetaKindInfo(TMetaKind kind) { return kKinds.at(static_cast<std::size_t>(kind)); }

} // namespace morvane
