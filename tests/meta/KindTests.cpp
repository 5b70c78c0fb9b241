// Every kind, read from files shaped like the platform's: where its section
// lies, where its file keeps the name, and its collection word.
#include <gtest/gtest.h>

#include "tests/meta/TestConfig.h"

namespace morvane {
namespace {

using namespace morvane::testing;

// One object of one kind and what the catalogue must make of it: kind selects the section the
// builder writes, metaKind the list the object must appear in.
struct KindCase {
    ConfigKind kind;
    TMetaKind metaKind;
    // The kind's key in KindCounts, which also serves as the name of the test case.
    const char* key;
    const char* name;
    const char* synonym; // what the kind shows instead of the name, if any
    const char* display;
};

// gtest finds this overload through the namespace of KindCase and prints the key in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.key; }

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, DisplayNameOfOneObject) {
    const KindCase& c = GetParam();
    // The GUID goes into the files in small letters and is looked up in capitals below. A null
    // synonym has to become an empty string first, because a std::string must not be built from a
    // null pointer.
    ConfigObject object{c.name, "5f3a1c2e-0b7d-4e19-9c44-a1b2c3d4e5f6", c.synonym ? c.synonym : ""};
    const ConfigFiles files = ConfigBuilder().Add(c.kind, object).Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);

    const std::string guid = "5F3A1C2E-0B7D-4E19-9C44-A1B2C3D4E5F6";
    EXPECT_EQ(DisplayName(*m, guid), c.display);
    // Fatal on failure, because Items(0) is read next and needs an object to be there.
    ASSERT_EQ(m->List(c.metaKind).Count(), 1u);
    const TMetaObject& o = m->List(c.metaKind).Items(0);
    // The catalogue holds the GUID in capitals although the file spells it in small letters.
    EXPECT_EQ(o.Guid, guid);
    // The object's own full name must agree with the one DisplayName joins from the owner path and
    // the local name.
    EXPECT_EQ(o.GetFullName(), c.display);

    // Every other kind stays empty, and the counts carry the report's keys.
    std::size_t total = 0;
    // A count of 1 under the kind's own key and a total of 1 together leave zero for every other
    // key. That the full set of keys is present is checked by
    // CountsUseTheReportKeysInTheCatalogueOrder.
    for (const auto& [key, count] : m->KindCounts()) {
        total += count;
        if (key == c.key) {
            EXPECT_EQ(count, 1u);
        }
    }
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(m->RegisteredCount(), 2u); // the object and the configuration
}

// One case for each of the 21 keys KindCounts returns. The web service is the only one with a
// synonym, so it is the only one whose display name does not end in its name. A kind added to the
// catalogue needs a case here and an entry in the expected list of the counts test below.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, Kinds,
    ::testing::Values(
        KindCase{ConfigKind::Documents, TMetaKind::Documents, "Documents", "ПриходТовара", nullptr,
                 "Документы.ПриходТовара"},
        KindCase{ConfigKind::Catalogs, TMetaKind::Catalogs, "Catalogs", "Склады", nullptr, "Справочники.Склады"},
        KindCase{ConfigKind::Sequences, TMetaKind::Sequences, "Sequences", "Товарная", nullptr,
                 "Последовательности.Товарная"},
        KindCase{ConfigKind::InfoRegs, TMetaKind::InfoRegs, "InfoRegs", "Цены", nullptr, "РегистрыСведений.Цены"},
        KindCase{ConfigKind::AccumRegs, TMetaKind::AccumRegs, "AccumRegs", "Остатки", nullptr,
                 "РегистрыНакопления.Остатки"},
        KindCase{ConfigKind::CalcRegs, TMetaKind::CalcRegs, "CalcRegs", "Начисления", nullptr,
                 "РегистрыРасчета.Начисления"},
        KindCase{ConfigKind::AccntRegs, TMetaKind::AccntRegs, "AccntRegs", "Хозрасчетный", nullptr,
                 "РегистрыБухгалтерии.Хозрасчетный"},
        KindCase{ConfigKind::Journals, TMetaKind::Journals, "Journals", "Торговые", nullptr,
                 "ЖурналыДокументов.Торговые"},
        KindCase{ConfigKind::ChPlans, TMetaKind::ChPlans, "ChPlans", "Свойства", nullptr,
                 "ПланыВидовХарактеристик.Свойства"},
        KindCase{ConfigKind::SelCriteria, TMetaKind::SelCriteria, "SelCriteria", "ПоКонтрагенту", nullptr,
                 "КритерииОтбора.ПоКонтрагенту"},
        KindCase{ConfigKind::AccountPlans, TMetaKind::AccountPlans, "AccountPlans", "Основной", nullptr,
                 "ПланыСчетов.Основной"},
        KindCase{ConfigKind::Enums, TMetaKind::Enums, "Enums", "ВидыТоваров", nullptr, "Перечисления.ВидыТоваров"},
        KindCase{ConfigKind::ExchangePlans, TMetaKind::ExchangePlans, "ExchangePlans", "Филиалы", nullptr,
                 "ПланыОбмена.Филиалы"},
        KindCase{ConfigKind::Constants, TMetaKind::Constants, "Constants", "НазваниеОрганизации", nullptr,
                 "Константы.НазваниеОрганизации"},
        KindCase{ConfigKind::CalcPlans, TMetaKind::CalcPlans, "CalcPlans", "Основные", nullptr,
                 "ПланыРасчетов.Основные"},
        KindCase{ConfigKind::SessionParams, TMetaKind::SessionParams, "SessionParams", "ТекущийПользователь", nullptr,
                 "Параметры_сеанса.ТекущийПользователь"},
        KindCase{ConfigKind::Numerators, TMetaKind::Numerators, "Numerators", "Общий", nullptr, "Нумераторы.Общий"},
        KindCase{ConfigKind::BPTasks, TMetaKind::BPTasks, "BPTasks", "Согласовать", nullptr, "ЗадачиБП.Согласовать"},
        KindCase{ConfigKind::BPProcesses, TMetaKind::BPProcesses, "BPProcesses", "Согласование", nullptr,
                 "БизнесПроцессы.Согласование"},
        // A web service's file keeps its synonym where the reader looks.
        KindCase{ConfigKind::WebServices, TMetaKind::WebServices, "WebServices", "getDocument", "Get document",
                 "Web-сервисы.Get document"},
        KindCase{ConfigKind::ScheduledJobs, TMetaKind::ScheduledJobs, "ScheduledJobs", "Обмен", nullptr,
                 "РегламентныеЗадания.Обмен"}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.key); });

TEST(Kinds, CountsUseTheReportKeysInTheCatalogueOrder) {
    // Two objects of one kind and one of another, so that a count above 1 is covered and zeros
    // stand between the filled kinds.
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Documents, {"А"})
                                  .Add(ConfigKind::Documents, {"Б"})
                                  .Add(ConfigKind::WebServices, {"В"})
                                  .Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    // The comparison covers keys, counts and order at once. Kinds without objects must appear with
    // 0 rather than be left out, so a consumer finds the same 21 entries for any configuration.
    std::vector<std::pair<std::string_view, std::size_t>> expected = {
        {"Documents", 2},     {"Catalogs", 0},   {"Sequences", 0},     {"InfoRegs", 0},    {"AccumRegs", 0},
        {"CalcRegs", 0},      {"AccntRegs", 0},  {"Journals", 0},      {"ChPlans", 0},     {"SelCriteria", 0},
        {"AccountPlans", 0},  {"Enums", 0},      {"ExchangePlans", 0}, {"Constants", 0},   {"CalcPlans", 0},
        {"SessionParams", 0}, {"Numerators", 0}, {"BPTasks", 0},       {"BPProcesses", 0}, {"WebServices", 1},
        {"ScheduledJobs", 0}};
    EXPECT_EQ(m->KindCounts(), expected);
    // The three objects and the configuration itself.
    EXPECT_EQ(m->RegisteredCount(), 4u);
}

TEST(Kinds, ObjectsKeepTheOrderOfTheirSection) {
    // The object added first has both the higher GUID and the name that sorts later. A catalogue
    // ordered by GUID, by file name or by object name would therefore put Первое first and fail,
    // and only the order of the section passes.
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Enums, {"Третье", "0cccccc0-0000-4000-8000-000000000003"})
                                  .Add(ConfigKind::Enums, {"Первое", "0aaaaaa0-0000-4000-8000-000000000001"})
                                  .Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    const TMetaObjectList& enums = m->List(TMetaKind::Enums);
    // Fatal on failure, because both items are read by index below.
    ASSERT_EQ(enums.Count(), 2u);
    EXPECT_EQ(enums.Items(0).Name, "Третье");
    EXPECT_EQ(enums.Items(1).Name, "Первое");
}

} // namespace
} // namespace morvane
