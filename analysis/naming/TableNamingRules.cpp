/*
 * Holds the naming rules as constant arrays and hands each out as a read-only span; cutting up and
 * matching a table name is left to the code that walks the rows. The arrays answer separate
 * questions: whether a name is the platform's own table, whether a whole kind shares it, what a
 * type word says of a main table or sub-table, and how users see a collection spelled. The arrays
 * are private to this unit, so the functions at its end are the only way in.
 */
#include "analysis/naming/TableNamingRules.h"

namespace morvane {

namespace {

// The platform's tables found in real file databases, with what each holds.
constexpr TPlatformRule kPlatform[] = {
    {"CONFIG", false, "конфигурация базы данных (действующая)"},
    {"CONFIGSAVE", false, "основная конфигурация, изменённая в конфигураторе и ещё не применённая к базе"},
    {"CONFIGCAS", false, "действующая конфигурация в хранилище по содержимому"},
    {"CONFIGCASSAVE", false, "основная конфигурация в хранилище по содержимому"},
    {"PARAMS", false, "параметры информационной базы: список DBNames, настройки, служебные файлы"},
    {"FILES", false, "служебные файлы: индекс полнотекстового поиска, профили, мобильные версии"},
    {"DBSCHEMA", false, "схема базы данных"},
    {"SCHEMASTORAGE", false, "текущая схема и схема, строящаяся при реструктуризации"},
    {"DEPOTFILES", false, "данные подключения к хранилищу конфигурации"},
    {"IBVERSION", false, "версия формата информационной базы и требуемая версия платформы"},
    {"V8USERS", false, "пользователи информационной базы"},
    {"V8USERSMATKEYS", false, "ключи пользователей"},
    {"V8USERPWDPLCS", false, "политики паролей пользователей"},
    {"V8CMSDPWDS", false, "история паролей пользователей"},
    {"_USERSWORKHISTORY", false, "история работы пользователей"},
    {"_SYSTEMSETTINGS", false, "хранилище системных настроек"},
    {"_COMMONSETTINGS", false, "хранилище общих настроек"},
    {"_REPSETTINGS", false, "хранилище настроек отчётов"},
    {"_REPVARSETTINGS", false, "хранилище вариантов отчётов"},
    {"_FRMDTSETTINGS", false, "хранилище настроек данных форм"},
    {"_DYNLISTSETTINGS", false, "хранилище настроек динамических списков"},
    {"_INTERNALSETTINGS", false, "внутренние настройки платформы"},
    {"_DEFAULTSYSTEMSETTINGS", false, "системные настройки по умолчанию"},
    {"_DEFAULTINTERNALSETTINGS", false, "внутренние настройки по умолчанию"},
    {"_ERRORPROCESSINGSETTINGS", false, "настройки обработки ошибок"},
    {"_URLEXTERNALDATA", false, "данные внешних ссылок"},
    {"_ODATASETTINGS", false, "состав интерфейса OData"},
    {"_EXTENSIONSINFONGS", false, "расширения конфигурации: копия для реструктуризации"},
    {"_EXTENSIONSINFO", false, "расширения конфигурации: список и содержимое"},
    {"_EXTENSIONSRESTRUCTNGS", false, "данные реструктуризации расширений: копия"},
    {"_EXTENSIONSRESTRUCT", false, "данные реструктуризации расширений"},
    {"_DATAHISTORY", true, "история данных: настройки, метаданные, версии, очереди"},
    {"_DBCOPIES", true, "копии базы данных и отслеживание их изменений"},
    {"_DBSEGMENTS", true, "сегменты базы данных"},
    {"_STT", true, "распознавание речи: модели, грамматики, настройки"},
    {"_MOBILECLIENTDATAEXCHANGE", false, "обмен данными с мобильным клиентом"},
    {"_BOTS", false, "боты системы взаимодействия"},
    {"_ECS", false, "регистрация в системе взаимодействия"},
    {"_WEBSOCKETCLIENTS", false, "клиенты WebSocket"},
    {"BINARYDATASTORAGEVERSION", false, "версия хранилища двоичных данных"},
    {"BINARYDATA", false, "хранилище двоичных данных"},
    {"EXTERNALBINDATASTRGSLIST", false, "список внешних хранилищ двоичных данных"},
    {"EXTERNALBINDATASTRGSBLIST", false, "список внешних хранилищ двоичных данных"},
};

// Names here keep the leading underscore, unlike the type words in kRoles, so _AccumRgOpt here and
// AccumRgOpt there are separate rules: the first is a table shared by the registers, the second a
// sub-table of one object. Collection already has the spelling shown to users, ПланыВидовРасчета
// and not ПланыРасчетов. Holds may be empty, as for _Consts, so code that joins it to the
// collection must allow for that.
constexpr TSharedRule kShared[] = {
    {"_RefOpt", "Справочники", "предопределённые данные", "режим обновления предопределённых данных"},
    {"_ChrcOpt", "ПланыВидовХарактеристик", "предопределённые данные", "режим обновления предопределённых данных"},
    {"_AccOpt", "ПланыСчетов", "предопределённые данные", "режим обновления предопределённых данных"},
    {"_CKindsOpt", "ПланыВидовРасчета", "предопределённые данные", "режим обновления предопределённых данных"},
    {"_AccumRgOpt", "РегистрыНакопления", "настройки итогов", "настройки итогов регистров"},
    {"_AccumRgAggDims", "РегистрыНакопления", "измерения агрегатов", "измерения агрегатов регистров"},
    {"_Consts", "Константы", "", "значения констант, по колонке на константу"},
};

// Type words of DBNames: the main tables of each kind, then the sub-tables.
constexpr TRoleRule kRoles[] = {
    {"Reference", "Справочники", ""},
    {"Document", "Документы", ""},
    {"DocumentJournal", "ЖурналыДокументов", ""},
    {"Enum", "Перечисления", ""},
    {"Const", "Константы", ""},
    {"Chrc", "ПланыВидовХарактеристик", ""},
    {"Acc", "ПланыСчетов", ""},
    {"CKinds", "ПланыВидовРасчета", ""},
    {"InfoRg", "РегистрыСведений", ""},
    {"AccumRg", "РегистрыНакопления", ""},
    {"AccRg", "РегистрыБухгалтерии", ""},
    {"CRg", "РегистрыРасчета", ""},
    {"BPr", "БизнесПроцессы", ""},
    {"Task", "Задачи", ""},
    {"Node", "ПланыОбмена", ""},
    {"Seq", "Последовательности", ""},
    {"VT", "", "табличная часть"},
    {"ChngR", "", "регистрация изменений"},
    {"ConstChngR", "", "регистрация изменений"},
    {"ReferenceChngR", "", "регистрация изменений"},
    {"DocumentChngR", "", "регистрация изменений"},
    {"SeqB", "", "границы последовательности"},
    {"InfoRgSF", "", "срез первых"},
    {"InfoRgSL", "", "срез последних"},
    {"InfoRgOpt", "", "настройки итогов"},
    {"AccumRgT", "", "итоги"},
    {"AccumRgTn", "", "обороты"},
    {"AccumRgOpt", "", "настройки итогов"},
    {"AccumRgAgg", "", "агрегаты"},
    {"AccumRgAggOpt", "", "настройки агрегатов"},
    {"AccumRgAggGrid", "", "сетка агрегатов"},
    {"AccumRgAggDict", "", "словарь агрегатов"},
    {"AccumRgBf", "", "служебная таблица итогов"},
    {"AccumRgDl", "", "служебная таблица итогов"},
    {"AccumRgSt", "", "служебная таблица итогов"},
    // The same sub-tables as newer platform versions also name them, with a
    // "K" before the number (_AccumRgDlK91, _ACCUMRGAGGGRIDK87).
    {"AccumRgDlK", "", "служебная таблица итогов"},
    {"AccumRgBfK", "", "служебная таблица итогов"},
    {"AccumRgAggOptK", "", "настройки агрегатов"},
    {"AccumRgAggGridK", "", "сетка агрегатов"},
    {"AccRgAT", "", "итоги по счетам"},
    {"AccRgCT", "", "итоги по счетам с субконто"},
    {"AccRgED", "", "значения субконто"},
    {"AccRgOpt", "", "настройки итогов"},
    {"ExtDim", "", "виды субконто"},
    {"AccSInf", "", "служебные сведения"},
    {"ChrcSInf", "", "служебные сведения"},
    {"RefSInf", "", "служебные сведения"},
    {"CRgRecalc", "", "перерасчёт"},
    {"CRgActP", "", "период действия"},
    {"BaseCK", "", "базовые виды расчёта"},
    {"LeadingCK", "", "ведущие виды расчёта"},
    {"DisplacingCK", "", "вытесняющие виды расчёта"},
    {"BPrPoints", "", "точки маршрута"},
};

// Where the catalogue's collection word differs from the one the platform
// shows its users.
constexpr TCollectionWord kWords[] = {
    {"ПланыРасчетов", "ПланыВидовРасчета"},
    {"ЗадачиБП", "Задачи"},
    {"Параметры_сеанса", "ПараметрыСеанса"},
    {"Web-сервисы", "WebСервисы"},
};

} // namespace

// A row with Prefix false stands for one whole name, which matters because some names begin
// others: CONFIG begins CONFIGSAVE and CONFIGCASSAVE, and BINARYDATA begins
// BINARYDATASTORAGEVERSION. Marked as a prefix, CONFIG would cover its longer neighbours too, and
// a search that stops at the first row would describe them all as the active configuration.
std::span<const TPlatformRule> PlatformRules() { return kPlatform; }
// The span views a constexpr array of literals, so it stays valid for the whole run and may be
// kept. None of these names begins another, so row order does not affect a match by prefix.
std::span<const TSharedRule> SharedRules() { return kShared; }
// Each row fills exactly one of Collection and Role, which tells a main table from a sub-table.
// Many type words begin others and the shorter one often comes first, so a search must compare the
// whole word or keep the longest match: for _AccumRgTn91 the rows Acc, AccumRg and AccumRgT all
// fit as prefixes before AccumRgTn gives "обороты". The K rows are needed because the text before
// the number in _AccumRgDlK91 is AccumRgDlK.
std::span<const TRoleRule> RoleRules() { return kRoles; }
// Only words that differ have a row, so a word not found here needs no change. No word in the
// Platform column also appears in the Program column, so translating a name twice gives the same
// result as once: ЗадачиБП becomes Задачи and stays so.
std::span<const TCollectionWord> CollectionWords() { return kWords; }

} // namespace morvane
