// The rule table: each rule picks its tables by a measured condition and
// says in a few Russian sentences what it measured, what that means and what
// the platform offers (the menu paths and methods of the platform's designer
// and client application).
#include <algorithm>
#include <span>

#include "advice/Advice.h"
#include "advice/AdviceWords.h"
#include "lowlevel/AsciiCase.h"

namespace morvane {

namespace {

using TTables = std::vector<const TAdviceTable*>;

// An unknown count reads as 0, so a rule that asks for live records would quietly find nothing;
// such rules set NeedsScan and are listed as unchecked instead.
uint64_t Live(const TAdviceTable& t) { return t.LiveRecords.value_or(0); }

bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix) {
    // The length test comes first because a text shorter than the suffix would make the start
    // position wrap around and substr throw.
    return text.size() >= suffix.size() && EqualsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// The roles of totals tables (TableNamingRules.cpp): what a register keeps
// beside its movements.
bool IsTotals(const TAdviceTable& t) {
    // The roles are compared as whole strings, so a role renamed where the naming is built must be
    // changed here too, or the totals rule stops seeing those tables.
    const std::string& r = t.Naming.Role;
    return r == "итоги" || r == "обороты" || r == "итоги по счетам" || r == "итоги по счетам с субконто";
}
bool IsRegister(std::string_view object) {
    return object.starts_with("РегистрыНакопления.") || object.starts_with("РегистрыБухгалтерии.");
}

// The movements table of the register a totals table belongs to: the main
// table (no role) of the same object.
const TAdviceTable* MovementsOf(const TAdviceInput& in, const TAdviceTable& totals) {
    // Takes the first match in table order. An empty Role keeps totals tables out and an empty
    // Owner keeps out tables that belong to another one. The search walks the whole list for each
    // call, which is why SelectsTotals tries the cheaper role and object tests first.
    for (const auto& t : in.Tables)
        if (&t != &totals && t.Object == totals.Object && t.Naming.Role.empty() && t.Naming.Owner.empty()) return &t;
    return nullptr;
}

// What a rule found: its tables and its text.
struct TFound {
    // Pointers into the input's Tables, valid only while that input lives and its vector is not
    // resized.
    TTables Tables;
    std::string Text;
};

// One row of the rule table. Selects and Says are plain function pointers, so a rule keeps no
// state and works only from the input it is given. A null Selects marks a rule about the file as a
// whole, which EvaluateAdvice handles in a branch of its own.
struct TRule {
    std::string_view Id;
    std::string_view Title;
    std::string_view Condition;
    std::string_view Figure;
    std::string_view Remedy;
    bool NeedsScan;
    // Whether a table belongs to the entry.
    bool (*Selects)(const TAdviceInput&, const TAdviceTable&);
    // The text of an entry with these tables (at least one).
    std::string (*Says)(const TAdviceInput&, const TTables&);
};

// Either limit is enough, and an unknown sum never fires. Multiplying both sides keeps the
// comparison in whole numbers: for a file of 1000 MB the share limit is 50 MB. From 2000 MB
// upwards 5 % is no longer the smaller limit, so the fixed 100 MB decides.
bool CompactionFires(const TAdviceInput& in) {
    const auto bytes = in.Reclaimable.Bytes();
    return bytes && (*bytes * 100 >= in.FileBytes * kCompactionPercent || *bytes >= kCompactionBytes);
}

// Reads the sum without testing it, which holds because CompactionFires has already required it.
// The table list is ignored, as the text speaks of the file's totals.
std::string CompactionText(const TAdviceInput& in, const TTables&) {
    const TReclaimable& r = in.Reclaimable;
    return "Свободные страницы: " + SizeOf(r.FreePagesBytes) +
           ", свободно внутри таблиц: " + SizeOf(r.FreeInsideTablesBytes.value_or(0)) + " — всего " +
           SizeAndShare(*r.Bytes(), in.FileBytes) +
           ". Это место удалённых записей и освобождённых блоков: платформа займёт его снова, но файл "
           "от этого не уменьшится. Конфигуратор: «Администрирование → Тестирование и исправление…», флажок "
           "«Сжатие таблиц информационной базы» (нужен монопольный доступ: в базе никто не работает). Или "
           "«Администрирование → Выгрузить информационную базу…» в файл .dt и «Загрузить информационную "
           "базу…» в новую файловую базу: в новом файле свободного места нет. Данные не теряются, файл "
           "становится меньше.";
}

bool SelectsConfigSave(const TAdviceInput&, const TAdviceTable& t) {
    // The name is matched whole, without regard to ASCII case. Live records are required because
    // the table may exist with nothing in it, and then there is no pending configuration to
    // report.
    return EqualsIgnoreAsciiCase(t.Name, "CONFIGSAVE") && Live(t) > 0;
}
std::string ConfigSaveText(const TAdviceInput&, const TTables& ts) {
    // Reading ts[0] relies on EvaluateAdvice, which drops an entry with no tables before it asks
    // for the text.
    return ts[0]->Name + ": записей " + Count(Live(*ts[0])) + ", на диске " + SizeOf(ts[0]->DiskBytes) +
           ". Это вторая полная копия файлов конфигурации: конфигурация изменена в конфигураторе и не "
           "применена к базе данных. Конфигуратор: «Конфигурация → Обновить конфигурацию базы данных» (F7) "
           "применяет изменения; «Конфигурация → Конфигурация базы данных → Вернуть конфигурацию БД» отменяет "
           "их — неприменённые изменения при этом теряются.";
}

// A change-registration table: its DBNames word ends in "ChngR", so its name
// is "_ReferenceChngR500" (the word, then the number); the form
// "_Reference12ChngR" is taken too.
bool IsChangeRegistration(std::string_view name) {
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.remove_suffix(1);
    // Digits are stripped only from the end: "_ReferenceChngR500" becomes "_ReferenceChngR" and
    // matches, while "_Reference12ChngR" has none there and matches as it is. A name of digits
    // alone ends up empty and fails the suffix test.
    return EndsWithIgnoreAsciiCase(name, "ChngR");
}
bool SelectsChangeRegistration(const TAdviceInput&, const TAdviceTable& t) {
    return IsChangeRegistration(t.Name) && Live(t) > 0;
}
std::string ChangeRegistrationText(const TAdviceInput& in, const TTables& ts) {
    uint64_t records = 0;
    for (const TAdviceTable* t : ts) records += Live(*t);
    // The exchange plans of the base: their main tables are named
    // "ПланыОбмена.<name>"; the records of a registration table name a node
    // of one of them.
    std::vector<std::string> plans;
    // An object is added once even if several tables carry its name, so the size of the list tells
    // whether one plan can be named outright below. The names keep the order of the tables.
    for (const auto& t : in.Tables)
        if (t.Object.starts_with("ПланыОбмена.") && t.Naming.Role.empty() && t.Naming.Owner.empty() &&
            std::find(plans.begin(), plans.end(), t.Object) == plans.end())
            plans.push_back(t.Object);
    std::string text = "Таблиц регистрации изменений с записями: " + Count(ts.size()) + ", записей " + Count(records) +
                       ", на диске " + SizeOf(SumDisk(ts)) + " (" +
                       TableList(ts, [](const TAdviceTable& t) { return "записей " + Count(Live(t)); }) + "). ";
    // Only a single plan can be named as the one being waited for. With several, the text lists
    // them and leaves open which one a record belongs to; with none found, it speaks of exchange
    // plans in general.
    if (plans.size() == 1)
        text += "Записи ждут подтверждения узлами плана обмена " + plans[0] + ". ";
    else if (!plans.empty())
        text += "Планы обмена базы: " + JoinNames(plans) + "; каждая запись ждёт подтверждения узлом одного из них. ";
    else
        text += "Каждая запись — изменение, которое узел плана обмена ещё не подтвердил. ";
    return text + "Растут они у узлов, которые давно не обмениваются. Обмен сам подтверждает и очищает "
                  "регистрацию; для узла, который больше не обменивается, — удалить узел или очистить его "
                  "регистрацию методом ПланыОбмена.УдалитьРегистрациюИзменений(Узел) (во многих типовых "
                  "конфигурациях для этого есть обработка). Теряются неотправленные изменения узла: ему "
                  "понадобится полный повторный обмен.";
}

bool SelectsDataHistory(const TAdviceInput&, const TAdviceTable& t) {
    // A prefix test, so every table whose name begins this way joins the same entry, provided it
    // has live records.
    return StartsWithIgnoreAsciiCase(t.Name, "_DataHistory") && Live(t) > 0;
}
// Records and disk bytes are summed over all the selected tables, although TableList names only
// the largest few; the totals in the text can therefore exceed what its list adds up to.
std::string DataHistoryText(const TAdviceInput&, const TTables& ts) {
    uint64_t records = 0;
    for (const TAdviceTable* t : ts) records += Live(*t);
    return "Таблицы истории данных: записей " + Count(records) + ", на диске " + SizeOf(SumDisk(ts)) + " (" +
           TableList(ts, [](const TAdviceTable& t) { return "записей " + Count(Live(t)); }) +
           "). Это хранимые версии объектов с включённой историей данных (платформа 8.3.11 и новее). Что "
           "хранится, задают настройки «История данных» объектов конфигурации; старые версии удаляет метод "
           "ИсторияДанных.УдалитьВерсии(...). Удалённые версии теряются.";
}

bool SelectsTotals(const TAdviceInput& in, const TAdviceTable& t) {
    if (!IsTotals(t) || !IsRegister(t.Object)) return false;
    const TAdviceTable* movements = MovementsOf(in, t);
    // A register without a movements table gives nothing to compare with and is not picked. The
    // comparison is strict: totals of 12 MB against movements of 10 MB are picked, 10 against 10
    // are not.
    return movements && t.DiskBytes > movements->DiskBytes;
}
std::string TotalsText(const TAdviceInput& in, const TTables& ts) {
    return "Таблицы итогов больше таблиц движений своих регистров: " +
           TableList(ts,
                     [&](const TAdviceTable& t) {
                         // The pointer is used untested because SelectsTotals accepted the table
                         // only after the same search in the same input succeeded. A change to one
                         // of the two conditions has to keep that true.
                         return "итоги " + SizeOf(t.DiskBytes) + ", движения " + SizeOf(MovementsOf(in, t)->DiskBytes);
                     }) +
           ". Итоги хранятся по периодам и со временем разрастаются. В клиенте: «Все функции → Стандартные → "
           "Управление итогами»: «Пересчитать итоги» и период, по который рассчитаны итоги. Ничего не "
           "теряется: итоги пересчитываются.";
}

bool SelectsBlobHeavy(const TAdviceInput& in, const TAdviceTable& t) {
    // The configuration's own tables: the platform's (CONFIG and its kin)
    // hold the configuration itself.
    return !t.Naming.Platform && t.BlobBytes > 0 && t.BlobBytes * kBlobFileDivisor > in.FileBytes;
}
// Each table gets its own sentence, and the closing advice is chosen once for the entry. The field
// is named only if the scan supplied it: this rule is judged without the scan too, and then the
// sentence ends after the blob size.
std::string BlobHeavyText(const TAdviceInput& in, const TTables& ts) {
    std::string text;
    bool versions = false;
    for (const TAdviceTable* t : ts) {
        text += NameOf(*t) + ": блобы " + SizeAndShare(t->BlobBytes, in.FileBytes);
        if (!t->BlobField.empty())
            text += ", больше всего в реквизите «" + t->BlobField + "» (" + SizeOf(t->BlobFieldBytes) + ")";
        text += ". ";
        // Looks for the word anywhere in the object's name; one such table is enough to choose the
        // closing sentence about versions.
        versions = versions || t->Object.find("ВерсииОбъектов") != std::string::npos;
    }
    if (versions)
        return text + "Это версии объектов, которые хранит сама конфигурация (регистр сведений): их хранение "
                      "и очистку задают настройки и процедуры этой конфигурации.";
    return text + "Обычно это файлы, картинки или другие двоичные данные, хранимые в базе. Как с ними быть, "
                  "решает конфигурация: во многих типовых конфигурациях присоединённые файлы можно хранить в "
                  "томах на диске.";
}

// When the schema was not read the rule simply finds nothing. It does not appear among the
// unchecked rules either, as that list depends on NeedsScan alone.
bool SelectsUnnamed(const TAdviceInput& in, const TAdviceTable& t) { return in.SchemaRead && t.Naming.Unknown; }
std::string UnnamedText(const TAdviceInput&, const TTables& ts) {
    return "Таблиц, которые не называет ни одна строка DBNames («(нет в схеме данных)»): " + Count(ts.size()) +
           ", на диске " + SizeOf(SumDisk(ts)) + " (" +
           TableList(ts, [](const TAdviceTable& t) { return SizeOf(t.DiskBytes); }) +
           "). Обычно это остатки реструктуризации. Безопасного способа убрать их снаружи нет: сделайте "
           "резервную копию и проверьте базу в конфигураторе: «Администрирование → Тестирование и "
           "исправление…» (проверка логической целостности).";
}

// The rows are filled by position, so their values must follow the field order of TRule. Their
// order is visible outside: it sets the order of unchecked ids, of AdviceRules and of entries with
// equal bytes. Condition is prose for readers and is not evaluated, so a changed threshold or
// Selects function needs its sentence changed as well.
constexpr TRule kRules[] = {
    {"compaction", "Сжатие таблиц",
     "свободные страницы и свободное место внутри таблиц вместе ≥ 5 % файла или ≥ 100 МБ",
     "свободные страницы + свободно внутри таблиц; таблицы — те, где «Свободно» > 0",
     "Конфигуратор: «Администрирование → Тестирование и исправление…», «Сжатие таблиц информационной базы»; "
     "выгрузка в .dt и загрузка в новую базу",
     true, nullptr, CompactionText},
    {"uncommitted-configuration", "Изменённая конфигурация не применена", "в CONFIGSAVE есть живые записи",
     "«На диске» CONFIGSAVE",
     "Конфигуратор: «Конфигурация → Обновить конфигурацию базы данных» (F7); «Конфигурация → Конфигурация базы "
     "данных → Вернуть конфигурацию БД»",
     true, SelectsConfigSave, ConfigSaveText},
    {"change-registration", "Регистрация изменений для обмена",
     "таблицы, чьё слово DBNames кончается на ChngR (_ReferenceChngR500, …), с живыми записями",
     "«На диске» этих таблиц",
     "метод ПланыОбмена.УдалитьРегистрациюИзменений(Узел); удаление узла; обработки типовых конфигураций", true,
     SelectsChangeRegistration, ChangeRegistrationText},
    {"data-history", "История данных", "таблицы _DataHistory… с живыми записями", "«На диске» этих таблиц",
     "настройки «История данных» объектов; метод ИсторияДанных.УдалитьВерсии(...)", true, SelectsDataHistory,
     DataHistoryText},
    {"totals", "Итоги регистров больше движений",
     "таблица итогов или оборотов регистра накопления или бухгалтерии больше (по «На диске») таблицы движений "
     "своего регистра",
     "«На диске» этих таблиц итогов",
     "клиент: «Все функции → Стандартные → Управление итогами», «Пересчитать итоги», период итогов", false,
     SelectsTotals, TotalsText},
    {"blob-heavy", "Крупные двоичные данные", "«Размер блобов» таблицы конфигурации (не платформы) больше трети файла",
     "«На диске» этих таблиц; в тексте — реквизит с самыми большими блобами",
     "настройки конфигурации (хранение файлов в томах на диске)", false, SelectsBlobHeavy, BlobHeavyText},
    {"unnamed-leftovers", "Таблицы вне схемы данных",
     "список DBNames прочитан, а таблицу не называет ни одна его строка («(нет в схеме данных)»)",
     "«На диске» этих таблиц", "Конфигуратор: «Администрирование → Тестирование и исправление…» после резервной копии",
     false, SelectsUnnamed, UnnamedText},
};

} // namespace

uint64_t LiveRecordsOf(uint64_t slots, uint64_t deleted) {
    // The deleted count is capped at slots - 1 to keep the unsigned subtraction from wrapping.
    // With 10 slots and 3 deleted the result is 6; with 10 slots and 12 deleted the cap is 9 and
    // the result 0.
    return slots == 0 ? 0 : slots - 1 - std::min(deleted, slots - 1);
}

TAdviceResult EvaluateAdvice(const TAdviceInput& in) {
    TAdviceResult result;
    // The free space inside tables stands for the whole scan here: if it is missing, every rule
    // marked NeedsScan is passed over, whatever the tables' own figures say.
    const bool scanned = in.Reclaimable.FreeInsideTablesBytes.has_value();
    for (const TRule& rule : kRules) {
        if (rule.NeedsScan && !scanned) {
            result.Unchecked.emplace_back(rule.Id);
            continue;
        }
        TAdvice a{std::string(rule.Id), 0, {}, std::string(rule.Title), {}};
        TTables tables;
        // The rules are judged independently, so one table may appear in several entries and the
        // entries' bytes cannot be added up. A data history table with very large blobs, for
        // example, can be counted under both rules.
        if (rule.Selects) {
            for (const auto& t : in.Tables)
                if (rule.Selects(in, t)) tables.push_back(&t);
            // Leaving here also upholds what the Says functions rely on, that they get at least
            // one table. The compaction branch gives no such promise.
            if (tables.empty()) continue;
            a.Bytes = SumDisk(tables);
        } else {
            // The file-level rule: compaction.
            if (!CompactionFires(in)) continue;
            for (const auto& t : in.Tables)
                if (t.FreeBytes > 0) tables.push_back(&t);
            // The bytes to be won back, not the disk size of the listed tables, which would count
            // their live data too.
            a.Bytes = *in.Reclaimable.Bytes();
        }
        // Every selected table is recorded, in input order, while the text lists only the largest
        // few.
        for (const TAdviceTable* t : tables) a.Tables.push_back(t->Name);
        a.Text = rule.Says(in, tables);
        result.Entries.push_back(std::move(a));
    }
    // Stability keeps equal entries in the order of kRules, so the same figures give the same
    // report.
    std::stable_sort(result.Entries.begin(), result.Entries.end(),
                     [](const TAdvice& x, const TAdvice& y) { return x.Bytes > y.Bytes; });
    return result;
}

std::vector<TAdviceRuleInfo> AdviceRules() {
    std::vector<TAdviceRuleInfo> out;
    // The views point at string literals in kRules, so callers may keep them for as long as the
    // program runs.
    for (const TRule& r : kRules) out.push_back({r.Id, r.Condition, r.Figure, r.Remedy});
    return out;
}

} // namespace morvane
