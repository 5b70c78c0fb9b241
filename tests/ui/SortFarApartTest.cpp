// The window's models sort sizes 2 GiB and more apart, and equal ones, by
// their whole 64-bit values: the result tree, the fields and largest records
// of a table, and a comparison's values and changes. A comparison by a
// difference cut to 32 bits would see 2^31 as negative and 2^32 as nothing.
#include <QtTest>
#include <memory>

#include "ui/DiffModel.h"
#include "render/fields/FieldColumns.h"
#include "ui/fields/FieldsModel.h"
#include "ui/RowModel.h"
#include "analysis/Rows.h"
#include "tests/support/FarApartSizes.h"
#include "tests/ui/UiFixtures.h"

using namespace morvane;
using namespace morvane::uitest;

namespace {

using test::kFarApart;
using test::kFarApartBase;

// The texts of column 0 of the top-level rows.
QString TopNames(const QAbstractItemModel& m, int column = 0) {
    QStringList names;
    // rowCount() without a parent counts the top level only, so child rows never enter the joined
    // string. The order of the names is the whole result each test compares.
    for (int r = 0; r < m.rowCount(); ++r) names << m.index(r, column).data().toString();
    return names.join(QLatin1Char(' '));
}

// One side of a comparison, with a table for each kFarApart entry. With large set, the tables
// carry their own far-apart values; otherwise they all hold kFarApartBase, so any difference
// between the changes comes from the large side alone.
diff::TSnapshot Side(bool large) {
    diff::TSnapshot s;
    s.Format = 1;
    s.Figures = diff::kRequiredFigures;
    for (const auto& [name, v] : kFarApart) {
        diff::TSnapshotTable t;
        t.Name = name;
        // Every figure gets the same value, so the order expected does not depend on which
        // figure's column is sorted.
        for (int f = 0; f < diff::FigureCount; ++f) t.Values[f] = large ? v : kFarApartBase;
        s.Tables.push_back(t);
    }
    return s;
}

} // namespace

class SortFarApartTest : public QObject {
    Q_OBJECT
private slots:
    // One value fills all the sorted columns of a row, so a single pair of expected strings serves
    // each column. A failed QCOMPARE leaves the slot, and the columns after it go unchecked.
    void resultTree() {
        TRowTree tree;
        for (const auto& [name, v] : kFarApart) tree.AddTableRow(Row(name, "", v, 0, v, 0, v, v, v), {});
        TRowModel model(ColumnCount);
        model.SetTree(&tree);
        for (const int column : {int(colTotal), int(colData), int(colBlob), int(colDeletedCount), int(colDeletedSize),
                                 int(colRecordLength)}) {
            model.SortBy(column, false);
            QCOMPARE(TopNames(model), QStringLiteral("a b c d e"));
            model.SortBy(column, true);
            // Not the plain reverse, which would be "e d c b a": a and b tie, and tied rows keep a
            // before b in both directions.
            QCOMPARE(TopNames(model), QStringLiteral("e d c a b"));
        }
    }

    void fieldsAndLargestRecords() {
        TFieldReport report;
        uint64_t slot = 0;
        for (const auto& [name, v] : kFarApart) {
            TFieldRow f;
            f.Name = name;
            f.Type = "I";
            f.IsBlob = true;
            f.RecordBytes = v;
            f.Blob.Blobs = v;
            f.Blob.Bytes = v;
            f.Blob.DiskBytes = v;
            report.Fields.push_back(f);
            // The pre-increment numbers the records from 1. The name goes in as the presentation,
            // which is the column read back below.
            report.Top.push_back({++slot, v, name});
        }
        TFieldsModel fields(TFieldsModel::TKind::Fields);
        fields.SetReport(&report);
        for (const int column : {int(fcRecordBytes), int(fcBlobs), int(fcBlobBytes), int(fcBlobDisk)}) {
            fields.sort(column, Qt::AscendingOrder);
            QCOMPARE(TopNames(fields, fcName), QStringLiteral("a b c d e"));
            fields.sort(column, Qt::DescendingOrder);
            QCOMPARE(TopNames(fields, fcName), QStringLiteral("e d c a b"));
        }
        // The same report feeds both models; this one lists report.Top, where the blob size is the
        // only far-apart value.
        TFieldsModel top(TFieldsModel::TKind::Top);
        top.SetReport(&report);
        top.sort(tcBlobBytes, Qt::AscendingOrder);
        QCOMPARE(TopNames(top, tcPresentation), QStringLiteral("a b c d e"));
        top.sort(tcBlobBytes, Qt::DescendingOrder);
        QCOMPARE(TopNames(top, tcPresentation), QStringLiteral("e d c a b"));
    }

    void comparisonValuesAndChanges() {
        // Growth from the same small size: the change is as far apart as the
        // values now.
        TDiffModel model;
        model.SetDiff(std::make_shared<diff::TDiff>(diff::Compare(Side(false), Side(true))));
        // Name belongs to no figure, hence the -1. The column found here is used again after the
        // second SetDiff.
        const int name = model.ColumnOf(TDiffModel::TKind::Name, -1);
        for (const TDiffModel::TKind kind : {TDiffModel::TKind::Value, TDiffModel::TKind::Delta}) {
            const int column = model.ColumnOf(kind, diff::figTotal);
            // Ends the test before a missing column, given as a negative number, reaches sort().
            QVERIFY(column >= 0);
            model.sort(column, Qt::AscendingOrder);
            QCOMPARE(TopNames(model, name), QStringLiteral("a b c d e"));
            model.sort(column, Qt::DescendingOrder);
            QCOMPARE(TopNames(model, name), QStringLiteral("e d c a b"));
        }
        // Shrinkage: the changes are negative, far apart.
        model.SetDiff(std::make_shared<diff::TDiff>(diff::Compare(Side(true), Side(false))));
        const int delta = model.ColumnOf(TDiffModel::TKind::Delta, diff::figTotal);
        model.sort(delta, Qt::AscendingOrder);
        // The largest table now has the most negative change, so ascending begins with e. For
        // example, falling from base + 2^32 to base gives -2^32, which sorts before -2^31. The
        // tied a and b still stand in that order, at the end here and at the front when
        // descending.
        QCOMPARE(TopNames(model, name), QStringLiteral("e d c a b"));
        model.sort(delta, Qt::DescendingOrder);
        QCOMPARE(TopNames(model, name), QStringLiteral("a b c d e"));
    }
};

QTEST_MAIN(SortFarApartTest)
#include "SortFarApartTest.moc"
