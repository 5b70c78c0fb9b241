// What each table is: a table of names and the owner, role and purpose the
// rules give them, and the texts the result tree shows for them.
#include <gtest/gtest.h>

#include <map>

#include "analysis/Rows.h"
#include "analysis/naming/TableNaming.h"

using namespace morvane;

namespace {

// DBNames keys of the configuration these cases name against.
const std::map<std::string, std::string> kNames = {
    {"_CKinds12", "ПланыРасчетов.Начисления"},
    {"_Document47", "Документы.ЗаказКлиента"},
};

// Stands in for the configuration's mapping when NameTable asks for a key. The map compares
// std::string keys exactly, so the view is copied first and letter case counts; an unknown key
// gives an empty string, which the rules take as "no name".
std::string Lookup(std::string_view key) {
    auto it = kNames.find(std::string(key));
    return it == kNames.end() ? std::string() : it->second;
}

} // namespace

// Each case goes through NameTable, then its result through PurposeText, and last through the
// cells of a row filled with the same values, so a failure shows whether the rule, the text or the
// cell went wrong.
TEST(TableNaming, RulesGiveOwnerRolePurpose) {
    struct Case {
        const char* table;
        const char* object; // what the DBNames mapping gives
        const char* owner;
        const char* role;
        const char* purpose;
        bool platform;
        const char* shown; // "Назначение"
    };
    // With an object given, Owner stays empty and the shown text is at most the role. Without one,
    // the owner is looked up: "_CKinds12_BaseCK" is cut to "_CKinds12", Lookup answers
    // "ПланыРасчетов.Начисления", the collection word becomes "ПланыВидовРасчета", and the role
    // follows in brackets. When the lookup finds nothing either, as for "_Document90_VT3", the
    // role is still set but only the purpose is shown.
    const Case cases[] = {
        // Platform tables, in any case of letters, and families by prefix.
        {"CONFIG", "", "", "", "конфигурация базы данных (действующая)", true,
         "конфигурация базы данных (действующая)"},
        {"IBVersion", "", "", "", "версия формата информационной базы и требуемая версия платформы", true,
         "версия формата информационной базы и требуемая версия платформы"},
        {"V8USERS", "", "", "", "пользователи информационной базы", true, "пользователи информационной базы"},
        {"_DATAHISTORYQUEUE0", "", "", "", "история данных: настройки, метаданные, версии, очереди", true,
         "история данных: настройки, метаданные, версии, очереди"},
        {"_DBCOPIESTRLOGS", "", "", "", "копии базы данных и отслеживание их изменений", true,
         "копии базы данных и отслеживание их изменений"},
        {"_EXTENSIONSINFONGS", "", "", "", "расширения конфигурации: копия для реструктуризации", true,
         "расширения конфигурации: копия для реструктуризации"},
        // Shared tables of a kind.
        {"_RefOpt", "", "Справочники (общая таблица: предопределённые данные)", "",
         "режим обновления предопределённых данных", false, "Справочники (общая таблица: предопределённые данные)"},
        {"_CKINDSOPT", "", "ПланыВидовРасчета (общая таблица: предопределённые данные)", "",
         "режим обновления предопределённых данных", false,
         "ПланыВидовРасчета (общая таблица: предопределённые данные)"},
        {"_AccumRgAggDims", "", "РегистрыНакопления (общая таблица: измерения агрегатов)", "",
         "измерения агрегатов регистров", false, "РегистрыНакопления (общая таблица: измерения агрегатов)"},
        {"_Consts", "", "Константы (общая таблица)", "", "значения констант, по колонке на константу", false,
         "Константы (общая таблица)"},
        // Roles of sub-tables whose object is named.
        {"_AccumRg76", "РегистрыНакопления.Взаиморасчеты", "", "", "", false, ""},
        {"_AccumRgT79", "РегистрыНакопления.Взаиморасчеты", "", "итоги", "", false, "итоги"},
        {"_ACCUMRGTN81", "РегистрыНакопления.Взаиморасчеты", "", "обороты", "", false, "обороты"},
        {"_InfoRgSL20", "РегистрыСведений.Цены", "", "срез последних", "", false, "срез последних"},
        {"_ReferenceChngR44", "Справочники.Склады", "", "регистрация изменений", "", false, "регистрация изменений"},
        {"_Document47_VT50", "Документы.ЗаказКлиента.ТабличныеЧасти.Товары", "", "табличная часть", "", false, ""},
        // A sub-table whose own key has no line: the owner from the text
        // before the second underscore, in the platform's collection word.
        {"_CKinds12_BaseCK", "", "ПланыВидовРасчета.Начисления", "базовые виды расчёта", "", false,
         "ПланыВидовРасчета.Начисления (базовые виды расчёта)"},
        {"_CKinds12_DisplacingCK", "", "ПланыВидовРасчета.Начисления", "вытесняющие виды расчёта", "", false,
         "ПланыВидовРасчета.Начисления (вытесняющие виды расчёта)"},
        {"_Document47_VT99", "", "Документы.ЗаказКлиента", "табличная часть", "", false,
         "Документы.ЗаказКлиента (табличная часть)"},
        // Leftovers of a restructuring that nothing names.
        {"_Document90", "", "", "", "Документы (нет в схеме данных)", false, "Документы (нет в схеме данных)"},
        {"_Reference31NG", "", "", "", "Справочники (нет в схеме данных)", false, "Справочники (нет в схеме данных)"},
        {"_Document90_VT3", "", "", "табличная часть", "Документы (нет в схеме данных)", false,
         "Документы (нет в схеме данных)"},
        {"_Xyz5", "", "", "", "", false, "(нет в схеме данных)"},
        {"STRANGE", "", "", "", "", false, "(нет в схеме данных)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const TTableNaming n = NameTable(c.table, c.object, Lookup);
        EXPECT_EQ(n.Owner, c.owner);
        EXPECT_EQ(n.Role, c.role);
        EXPECT_EQ(n.Purpose, c.purpose);
        EXPECT_EQ(n.Platform, c.platform);
        // PurposeText needs the object besides the naming, because the same role shows
        // differently: "табличная часть" gives an empty text for "_Document47_VT50", whose object
        // is known, but stands behind the owner for "_Document47_VT99".
        EXPECT_EQ(PurposeText(c.object, n), c.shown);
        // The object cell can be compared with c.object as it stands only because no case uses a
        // collection word that is replaced for display; an object under "ПланыРасчетов" would come
        // out reworded here.
        TRowRecord row;
        row.TableName = c.table;
        row.ObjectName = c.object;
        row.Naming = n;
        // "Объект 1С" keeps the mapping's own name.
        EXPECT_EQ(CellText(row, colObject, true), c.object);
        EXPECT_EQ(CellText(row, colPurpose, true), c.shown);
    }
}

TEST(TableNaming, PlatformCollectionWords) {
    EXPECT_EQ(PlatformCollectionWords("ПланыРасчетов.Начисления"), "ПланыВидовРасчета.Начисления");
    EXPECT_EQ(PlatformCollectionWords("ЗадачиБП.Задача1"), "Задачи.Задача1");
    EXPECT_EQ(PlatformCollectionWords("Справочники.Склады"), "Справочники.Склады");
    // The collection word has to match whole, up to the dot; a longer word that merely begins with
    // it is left alone.
    EXPECT_EQ(PlatformCollectionWords("ПланыРасчетовX.Y"), "ПланыРасчетовX.Y");
    EXPECT_EQ(PlatformCollectionWords(""), "");
}

TEST(TableNaming, ObjectCellShowsThePlatformsCollectionWord) {
    TRowRecord row;
    row.ObjectName = "ПланыРасчетов.Начисления";
    EXPECT_EQ(CellText(row, colObject, true), "ПланыВидовРасчета.Начисления");
    // The rewording happens in the cell text only; the row goes on holding the mapping's own name.
    EXPECT_EQ(row.ObjectName, "ПланыРасчетов.Начисления");
}

// Every sub-table form of the registers has a role, written in either case of
// letters, those with a "K" before the number too.
TEST(TableNaming, EveryRegisterSubTableFormHasARole) {
    struct Case {
        const char* table;
        const char* role;
    };
    // Many forms begin with another one: "Agg" with "AggOpt" and "AggGrid", "T" with "Tn". A rule
    // that stopped at the shorter form would call "_AccumRgAggOptK88" "агрегаты" instead of
    // "настройки агрегатов", so keep both the short and the long ones here.
    const Case cases[] = {
        {"_AccumRgT79", "итоги"},
        {"_AccumRgTn81", "обороты"},
        {"_AccumRgOpt80", "настройки итогов"},
        {"_AccumRgAgg82", "агрегаты"},
        {"_AccumRgAggOpt83", "настройки агрегатов"},
        {"_AccumRgAggGrid84", "сетка агрегатов"},
        {"_AccumRgAggDict85", "словарь агрегатов"},
        {"_AccumRgBf86", "служебная таблица итогов"},
        {"_AccumRgDl87", "служебная таблица итогов"},
        {"_AccumRgSt88", "служебная таблица итогов"},
        {"_AccumRgDlK91", "служебная таблица итогов"},
        {"_AccumRgBfK92", "служебная таблица итогов"},
        {"_AccumRgAggOptK88", "настройки агрегатов"},
        {"_AccumRgAggGridK87", "сетка агрегатов"},
        {"_AccRgAT21", "итоги по счетам"},
        {"_AccRgCT22", "итоги по счетам с субконто"},
        {"_AccRgED23", "значения субконто"},
        {"_AccRgOpt34", "настройки итогов"},
        {"_InfoRgSF5", "срез первых"},
        {"_InfoRgSL6", "срез последних"},
        {"_InfoRgOpt7", "настройки итогов"},
    };
    for (const Case& c : cases) {
        std::string upper = c.table;
        // Only ASCII letters are raised, without regard to the locale; "_AccumRgTn81" becomes
        // "_ACCUMRGTN81", and digits and underscores stay.
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        for (const std::string& table : {std::string(c.table), upper}) {
            SCOPED_TRACE(table);
            // The object is the same for every form, also for the "_AccRg" and "_InfoRg" ones, so
            // the expected role can come from the table name alone.
            EXPECT_EQ(NameTable(table, "РегистрыНакопления.Продажи", Lookup).Role, c.role);
        }
    }
    // The main tables have none: they label their groups.
    for (const char* table : {"_AccumRg80", "_ACCUMRG80", "_AccRg19", "_InfoRg4", "_Document12"})
        EXPECT_EQ(NameTable(table, "Регистр", Lookup).Role, "") << table;
}

TEST(TableNaming, ShareAndDiskCells) {
    TRowRecord row;
    row.DiskSize = 8192;
    // The file is three times the table: 8192 / 24576 is 33.33...%, which both the cell and
    // ColumnNumber give rounded to one decimal.
    row.FileBytes = 3 * 8192;
    EXPECT_EQ(CellText(row, colDisk, true), "8 192");
    EXPECT_EQ(CellText(row, colShare, true), "33,3");
    EXPECT_DOUBLE_EQ(ColumnNumber(row, colShare), 33.3);
    // The share column's value is the bytes on disk and not the percentage, so sorting by it loses
    // nothing to rounding.
    EXPECT_EQ(ColumnValue(row, colShare), 8192u);
    // A file size of zero must give a share of zero instead of a division by it.
    row.FileBytes = 0;
    EXPECT_EQ(CellText(row, colShare, true), "0,0");
    EXPECT_STREQ(ColumnInfo(colDisk).Title, "На диске");
    EXPECT_STREQ(ColumnInfo(colShare).Title, "% файла");
    EXPECT_STREQ(ColumnInfo(colPurpose).Title, "Назначение");
    const auto& order = InitialColumnOrder();
    // Position of a column in the initial order; a column that is absent gives the size of the
    // list, one past the last position.
    auto at = [&](int c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    EXPECT_EQ(at(colDisk), at(colTotal) + 1);
    EXPECT_EQ(at(colShare), at(colDisk) + 1);
    // Together with the positions above, this notices a column that was added to the count but not
    // to the initial order.
    EXPECT_EQ(order.size(), std::size_t(ColumnCount));

    // Sorting by the share sorts by the bytes on disk, like any number column.
    TRowTree tree;
    // Added in neither rising nor falling order, so the sort has to move rows. Against the 65536
    // bytes of the file the shares are 12.5, 62.5 and 25 percent.
    for (uint64_t disk : {8192u, 40960u, 16384u}) {
        TRowRecord r;
        r.TableName = "T" + std::to_string(disk);
        r.DiskSize = disk;
        r.FileBytes = 65536;
        tree.AddTableRow(r, "");
    }
    for (int column : {colDisk, colShare}) {
        // The flag true puts the largest first: 40960, 16384, 8192.
        tree.Sort(column, true);
        EXPECT_EQ(tree.Top[0]->Row.TableName, "T40960");
        EXPECT_EQ(tree.Top[2]->Row.TableName, "T8192");
    }
    // Relies on the loop above having left T40960 on top. The rows do not differ in object or
    // naming, so their purposes compare equal and the sort must not reorder them.
    tree.Sort(colPurpose, false); // all empty: the order stays
    EXPECT_EQ(tree.Top[0]->Row.TableName, "T40960");
}
