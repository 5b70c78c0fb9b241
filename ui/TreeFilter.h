#pragma once
// The find bar over the result tree (Ctrl+F): the rows whose "Таблица",
// "Объект 1С" or "Назначение" contain the text, without regard to case
// (Cyrillic too), stay shown with the group rows above them; the others are
// hidden. The bar counts the matching tables and sums their "Всего"; Esc in
// the field (or in the tree) clears it and the tree comes back as it was,
// groups opened and closed as before.
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <unordered_set>

class QLabel;
class QLineEdit;
class QTreeView;

namespace morvane {

class TRowModel;
struct TRowNode;
struct TRowRecord;

// Whether a row's names hold needle (case-insensitive); an empty needle
// matches every row.
bool RowMatchesFilter(const TRowRecord& row, const QString& needle);

class TTreeFilter final : public QWidget {
    Q_OBJECT
public:
    TTreeFilter(QTreeView& tree, TRowModel& model, QWidget* parent = nullptr);

    QLineEdit* Field() const { return field_; }
    QLabel* Found() const { return found_; }
    QString Text() const;
    // Puts the cursor in the field, its text selected (Ctrl+F).
    void Focus();
    void Clear();
    // Hides and shows the rows again for the model's current rows (after a
    // new run; sorting keeps the hidden rows on its own).
    void Apply();
    // Tables that match, when a filter is set; none without one.
    bool Active() const { return !needle_.isEmpty(); }
    bool Matches(const TRowNode* node) const;

signals:
    // The matching rows changed (or the filter went): views that dim the
    // others draw again.
    void FilterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetNeedle(const QString& text);

    QTreeView& tree_;
    TRowModel& model_;
    QLineEdit* field_;
    QLabel* found_;
    QString needle_;
    std::unordered_set<const TRowNode*> matched_; // rows shown, groups included
    QSet<const TRowNode*> expandedBefore_;        // the groups open before filtering
    bool saved_ = false;
};

} // namespace morvane
