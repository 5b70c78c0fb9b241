// Short sizes, shares, captions and fitted labels of the treemap.
#include <gtest/gtest.h>

#include "render/treemap/TreemapText.h"

using namespace morvane;

// Each unit is 1024 of the one before. Values below 10 keep one decimal, larger ones none: 10189
// bytes are 9,95 КБ, which would round to 10,0 and is shown as 10.
TEST(TreemapText, ShortSizes) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 Б"},       {999, "999 Б"},      {1023, "1023 Б"},    {1024, "1,0 КБ"},       {1536, "1,5 КБ"},
        {10189, "10 КБ"}, {1048576, "1,0 МБ"}, {14963427, "14 МБ"}, {5ull << 30, "5,0 ГБ"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ShortSize(bytes), text) << bytes;
    // The largest 64-bit value is just under 2^64, and 2^64 / 2^50 is 16384: the number grows past
    // 1024 because no unit above ПБ is used.
    EXPECT_EQ(ShortSize(~0ull), "16384 ПБ");
}

TEST(TreemapText, Shares) {
    EXPECT_EQ(SharePercent(1, 8), "12,5 %");
    // A whole of zero gives a plain zero instead of a division.
    EXPECT_EQ(SharePercent(5, 0), "0 %");
    EXPECT_EQ(SharePercent(3, 3), "100,0 %");
}

TEST(TreemapText, CaptionCountsWhatIsLeftOut) {
    TTreemap map;
    map.Root.Size = 2048;
    // 21 takes the singular form in Russian and 3 another one, so the word follows the number.
    // Parts with a zero count are left out.
    map.Tables = 21;
    EXPECT_EQ(TreemapCaption(map), "Всего: 2,0 КБ, 21 таблица");
    map.Tables = 3;
    map.FailedTables = 2;
    map.EmptyTables = 5;
    EXPECT_EQ(TreemapCaption(map), "Всего: 2,0 КБ, 3 таблицы, без 2 таблиц с ошибками, 5 пустых не показаны");
    map.FailedTables = 1;
    map.EmptyTables = 1;
    map.Measure = TTreemapMeasure::Disk;
    EXPECT_EQ(TreemapCaption(map), "На диске: 2,0 КБ, 3 таблицы, без 1 таблицы с ошибками, 1 пустая не показана");
    map.Tables = 0;
    EXPECT_EQ(TreemapEmptyText(map), "Нечего показать: «На диске» у всех таблиц равно нулю");
    // No tables at all reads differently from tables that are all zero.
    EXPECT_EQ(TreemapEmptyText(TTreemap{}), "Нет таблиц");
}

TEST(TreemapText, FittedLabels) {
    EXPECT_EQ(FitText("Товары", 200, 11), "Товары");
    const std::string cut = FitText("РеализацияТоваровУслуг", 60, 11);
    ASSERT_FALSE(cut.empty());
    EXPECT_TRUE(cut.ends_with("…"));
    // The ellipsis counts towards the width.
    EXPECT_LE(EstimateTextWidth(cut, 11), 60 + 1e-9);
    // When the space is too narrow, the label is dropped altogether.
    EXPECT_EQ(FitText("Товары", 8, 11), "");
}
