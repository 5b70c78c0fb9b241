/*
 * Turns an index into a repeatable Russian object name, a synonym or a single word. Names and
 * synonyms take their three words from the same split of the index, so they match for equal
 * indexes. The split scatters neighbouring indexes over the word lists by modular arithmetic
 * instead of random draws, which makes repeats predictable without a record of the names already
 * given.
 */
#include "bench/bigdb/Names.h"

#include <array>
#include <string_view>

namespace morvane::bench {

namespace {

// Three word lists of 48: index -> one word of each, through a bijection of
// 0..48^3-1 so that neighbouring indexes do not share their first word.
constexpr std::size_t kN = 48;
constexpr uint64_t kSpace = kN * kN * kN;
// 7919 mod 48 is 47, so each next index steps one word back in kFirst, and a first word returns
// after 48 indexes.
constexpr uint64_t kStride = 7919; // prime, so coprime to 48^3

// The order of the three lists decides which name an index gets. Each needs exactly kN entries:
// with fewer, the array would end in empty words.
const std::array<std::string_view, kN> kFirst = {
    "Заказ",          "Поступление",   "Реализация", "Возврат",      "Перемещение", "Списание",    "Оприходование",
    "Инвентаризация", "Отчет",         "Счет",       "Платеж",       "Выпуск",      "Сборка",      "Начисление",
    "Корректировка",  "Распределение", "Резерв",     "Закрытие",     "Установка",   "Регистрация", "Планирование",
    "Учет",           "Расчет",        "Оплата",     "Доверенность", "Акт",         "Приходный",   "Расходный",
    "Ввод",           "Передача",      "Отражение",  "Сверка",       "Партия",      "Смена",       "Операция",
    "Задание",        "Маршрут",       "Договор",    "Соглашение",   "Прайс",       "Сегмент",     "Вид",
    "Статья",         "Правило",       "Настройка",  "Состояние",    "История",     "Остаток"};
const std::array<std::string_view, kN> kSecond = {
    "Товаров",  "Клиента",      "Поставщику",   "Услуг",       "Материалов",     "Продукции",  "Денежных",
    "Средств",  "Номенклатуры", "Склада",       "Организации", "Партнера",       "Сотрудника", "Затрат",
    "Доходов",  "Расходов",     "Качества",     "Цен",         "Скидок",         "Заказов",    "Работ",
    "Основных", "Активов",      "Обязательств", "Налогов",     "Взаиморасчетов", "Кассы",      "Банка",
    "Серий",    "Упаковок",     "Маршрутов",    "Доставки",    "Производства",   "Ремонтов",   "Проектов",
    "Бюджетов", "Лимитов",      "Кредитов",     "Депозитов",   "Займов",         "Лизинга",    "Аренды",
    "Зарплаты", "Отпусков",     "Графиков",     "Этапов",      "Ресурсов",       "Документов"};
// The empty first entry yields names of two words; SynonymOf and Word both have to step around it.
const std::array<std::string_view, kN> kThird = {"",
                                                 "Оптовый",
                                                 "Розничный",
                                                 "Внутренний",
                                                 "Внешний",
                                                 "Плановый",
                                                 "Фактический",
                                                 "Сводный",
                                                 "Детальный",
                                                 "Общий",
                                                 "Регламентированный",
                                                 "Управленческий",
                                                 "Международный",
                                                 "Комиссионный",
                                                 "Давальческий",
                                                 "Агентский",
                                                 "Транзитный",
                                                 "Временный",
                                                 "Постоянный",
                                                 "Основной",
                                                 "Дополнительный",
                                                 "Архивный",
                                                 "Текущий",
                                                 "Будущий",
                                                 "Прошлый",
                                                 "Учетный",
                                                 "Оперативный",
                                                 "Срочный",
                                                 "Отложенный",
                                                 "Первичный",
                                                 "Вторичный",
                                                 "Итоговый",
                                                 "Промежуточный",
                                                 "Локальный",
                                                 "Региональный",
                                                 "Филиальный",
                                                 "Головной",
                                                 "Сезонный",
                                                 "Годовой",
                                                 "Месячный",
                                                 "Недельный",
                                                 "Суточный",
                                                 "Сменный",
                                                 "Ночной",
                                                 "Резервный",
                                                 "Аварийный",
                                                 "Пробный",
                                                 "Экспортный"};

// Views into the lists above, which live as long as the program, so nothing is owned here.
struct Parts {
    std::string_view a, b, c;
};

Parts Split(uint64_t index) {
    // Reducing the index first keeps the product far from overflow. Index 1 gives x = 7919: 7919 %
    // 48 = 47, 164 % 48 = 20 and 7919 / 2304 = 3, hence "Остаток", "Работ" and "Внутренний".
    const uint64_t x = (index % kSpace) * kStride % kSpace;
    return {kFirst[x % kN], kSecond[(x / kN) % kN], kThird[x / (kN * kN)]};
}

std::string Lower(std::string_view word) {
    // Cyrillic capitals А..Я are D0 90..D0 AF in UTF-8; lower case а..п is
    // D0 B0..D0 BF and р..я is D1 80..D1 8F. Ё (D0 81) becomes ё (D1 91).
    std::string s(word);
    // Only the first letter is examined, as the rest of each listed word is lower case already.
    // "Товаров" starts with D0 A2, which becomes D1 82. Both forms take two bytes, so the length
    // stays; empty or other text comes back unchanged.
    if (s.size() >= 2 && uint8_t(s[0]) == 0xD0) {
        const uint8_t c = uint8_t(s[1]);
        if (c >= 0x90 && c <= 0x9F)
            s[1] = char(c + 0x20);
        else if (c >= 0xA0 && c <= 0xAF) {
            s[0] = char(0xD1);
            s[1] = char(c - 0x20);
        } else if (c == 0x81) {
            s[0] = char(0xD1);
            s[1] = char(0x91);
        }
    }
    return s;
}

} // namespace

std::string ObjectName(uint64_t index) {
    const Parts p = Split(index);
    std::string s(p.a);
    s.append(p.b).append(p.c);
    // From kSpace on the words repeat and the number tells the names apart: index 0 is
    // "ЗаказТоваров", index 110,592 is "ЗаказТоваров1".
    if (index >= kSpace) s.append(std::to_string(index / kSpace));
    return s;
}

std::string SynonymOf(uint64_t index) {
    const Parts p = Split(index);
    std::string s(p.a);
    s.append(" ").append(Lower(p.b));
    // Without this test a name with an empty third word would end in a space.
    if (!p.c.empty()) s.append(" ").append(Lower(p.c));
    if (index >= kSpace) s.append(" ").append(std::to_string(index / kSpace));
    return s;
}

// Indexes wrap around the 143 words: 0 is "Заказ", 48 is "Товаров", 96 is "Оптовый" and 143 is
// "Заказ" again. The table is built once, on the first call, which the language makes safe between
// threads, so the returned reference stays valid afterwards.
const std::string& Word(uint64_t index) {
    static const auto words = [] {
        std::array<std::string, 3 * kN - 1> w;
        std::size_t k = 0;
        for (auto v : kFirst) w[k++] = std::string(v);
        for (auto v : kSecond) w[k++] = std::string(v);
        // Starts at 1 to leave out the empty entry, so Word does not return an empty string.
        for (std::size_t i = 1; i < kN; ++i) w[k++] = std::string(kThird[i]);
        return w;
    }();
    return words[index % words.size()];
}

// Must stay equal to the size of the array in Word.
std::size_t WordCount() { return 3 * kN - 1; }

} // namespace morvane::bench
