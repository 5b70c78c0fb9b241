/*
 * Maps the platform's own field names to attribute names of the configuration language through a
 * fixed table searched from the top.
 */
#include "analysis/fields/StandardFields.h"

#include <utility>

namespace morvane {

namespace {
// Exact names, in capitals.
constexpr std::pair<std::string_view, std::string_view> kStandard[] = {
    {"_IDRREF", "Ссылка"},
    {"_VERSION", "ВерсияДанных"},
    {"_MARKED", "ПометкаУдаления"},
    {"_PREDEFINEDID", "Предопределенный"},
    {"_CODE", "Код"},
    {"_DESCRIPTION", "Наименование"},
    {"_PARENTIDRREF", "Родитель"},
    {"_OWNERIDRREF", "Владелец"},
    {"_FOLDER", "ЭтоГруппа"},
    {"_DATE_TIME", "Дата"},
    {"_NUMBER", "Номер"},
    {"_NUMBERPREFIX", "ПрефиксНомера"},
    {"_POSTED", "Проведен"},
    {"_PERIOD", "Период"},
    {"_RECORDER", "Регистратор"},
    {"_LINENO", "НомерСтроки"},
    {"_ACTIVE", "Активность"},
    {"_RECORDKIND", "ВидДвижения"},
    {"_KEYFIELD", "КлючСтроки"},
    {"_ENUMORDER", "Порядок"},
    {"_ACCOUNTDT", "СчетДт"},
    {"_ACCOUNTCT", "СчетКт"},
    {"_ACCOUNT", "Счет"},
    {"_KIND", "Вид"},
    {"_OFFBALANCE", "Забалансовый"},
    {"_TYPE", "ТипЗначения"},
    {"_DOCUMENT", "Ссылка"}, // a journal's document
    {"_DIMKIND", "ВидСубконто"},
    {"_TURNOVERONLY", "ТолькоОбороты"},
    {"_VALUE", "Субконто"},
    {"_STARTDATE", "ДатаНачала"},
    {"_ENDDATE", "ДатаОкончания"},
};
} // namespace

// The comparison is exact, so the name must arrive in capitals: "_CODE" gives "Код", "_Code" gives
// an empty view. Whole names are compared, so "_ACCOUNT" never matches "_ACCOUNTDT" and the order
// of the two rows does not matter. The view returned points at a string literal and stays valid
// while the program runs.
std::string_view StandardFieldName(std::string_view upper) {
    for (const auto& [field, name] : kStandard)
        if (field == upper) return name;
    return {};
}

} // namespace morvane
