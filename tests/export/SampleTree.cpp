/*
 * Builds the small table trees that the renderer tests share. Record fills one row, the builders
 * add rows under parent names and then sort by total. The shared trees are constants built on
 * first use, so views may point into them until the program ends.
 */
#include "tests/export/SampleTree.h"

namespace morvane::test {

TRowRecord Record(const std::string& table, const std::string& object, uint64_t data, uint64_t index, uint64_t blob) {
    TRowRecord r;
    r.TableName = table;
    r.ObjectName = object;
    r.DataSize = data;
    r.IndexSize = index;
    r.BlobSize = blob;
    // Two deleted records of 331 bytes give the 662 below; keep the three in step.
    r.RecordCount = 12;
    r.RecordLength = 331;
    r.DeletedCount = 2;
    r.DeletedSize = 662;
    return r;
}

TRowTree MakeSampleTree() {
    TRowTree tree;
    tree.AddTableRow(Record("_Reference10", "Справочник.Товары", 1234567, 8192), "");
    // The parent matches the object name above, which yields a group totalling 1242759 + 6144 =
    // 1248903.
    tree.AddTableRow(Record("_Reference10_VT11", "Справочник.Товары.Состав", 4096, 2048), "Справочник.Товары");
    tree.AddTableRow(Record("_Document20", "Документ.Заказ", 1000, 0, 512), "");
    tree.Sort(colTotal, true);
    return tree;
}

const TRowTree& SampleTree() {
    static const TRowTree tree = MakeSampleTree();
    return tree;
}

const TRowTree& FlatTree() {
    static const TRowTree tree = [] {
        TRowTree t;
        t.AddTableRow(Record("_Reference10", "Справочник.Товары", 1234567, 8192), "");
        t.AddTableRow(Record("_Document20", "Документ.Заказ", 1000, 0, 512), "");
        t.Sort(colTotal, true);
        return t;
    }();
    return tree;
}

const TRowTree& EmptyTree() {
    static const TRowTree tree;
    return tree;
}

} // namespace morvane::test
