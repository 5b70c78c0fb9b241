#include "compare/Diff.h"

#include <algorithm>
#include <unordered_map>

#include "lowlevel/AsciiCase.h"

namespace morvane::diff {

std::string_view StatusKey(TStatus s) {
    switch (s) {
    case TStatus::Same: return "same";
    case TStatus::Changed: return "changed";
    case TStatus::New: return "new";
    case TStatus::Gone: return "gone";
    case TStatus::OwnerChanged: return "owner-changed";
    }
    return "same";
}

std::string_view StatusTitle(TStatus s) {
    switch (s) {
    case TStatus::Same: return "без изменений";
    case TStatus::Changed: return "изменилась";
    case TStatus::New: return "новая";
    case TStatus::Gone: return "удалена";
    case TStatus::OwnerChanged: return "другой объект";
    }
    return "";
}

std::optional<TSortKey> ParseSortKey(std::string_view text) {
    if (text == "name" || text == "table") return TSortKey{TSortKey::TBy::Name, figTotal};
    if (text == "object") return TSortKey{TSortKey::TBy::Object, figTotal};
    for (int f = 0; f < FigureCount; ++f)
        if (FigureInfo(f).Key == text) return TSortKey{TSortKey::TBy::Figure, f};
    return std::nullopt;
}

namespace {

TStatus StatusOf(const TDiffEntry& e, bool hasOld, bool hasNew, TFigureMask figures) {
    if (!hasOld) return TStatus::New;
    if (!hasNew) return TStatus::Gone;
    if (e.Object != e.OldObject) return TStatus::OwnerChanged;
    for (int f = 0; f < FigureCount; ++f)
        if ((figures & Bit(f)) && e.OldValues[f] != e.NewValues[f]) return TStatus::Changed;
    return TStatus::Same;
}

// What an entry sorts by, side by side in one small record, so that the
// sort reads a contiguous list instead of the entries themselves.
struct TKeyed {
    int64_t Delta = 0;
    uint64_t Size = 0;
    std::string_view Text;
    uint32_t Index = 0;
};

TKeyed KeyOf(const TDiffEntry& e, const TSortKey& key, uint32_t index) {
    TKeyed k;
    k.Index = index;
    switch (key.By) {
    case TSortKey::TBy::Name: k.Text = e.Name; break;
    case TSortKey::TBy::Object: k.Text = e.Object; break;
    case TSortKey::TBy::Figure: {
        const auto f = static_cast<std::size_t>(key.Figure);
        k.Delta = static_cast<int64_t>(e.NewValues[f] - e.OldValues[f]);
        k.Size = e.HasNew ? e.NewValues[f] : e.OldValues[f];
        k.Text = e.Name;
        break;
    }
    }
    return k;
}

// Growth of the figure first, then the bigger table (its figure now, or
// what a table that is gone had), then the name;
// for the name and object keys the text alone.
bool KeyLess(const TKeyed& a, const TKeyed& b) {
    if (a.Delta != b.Delta) return a.Delta > b.Delta;
    if (a.Size != b.Size) return a.Size > b.Size;
    return a.Text < b.Text;
}

// The stable order of n entries: indices in their sorted order.
template <class EntryAt>
std::vector<uint32_t> SortedOrder(std::size_t n, const TSortKey& key, EntryAt entryAt) {
    std::vector<TKeyed> keys;
    keys.reserve(n);
    for (uint32_t i = 0; i < n; ++i) keys.push_back(KeyOf(entryAt(i), key, i));
    std::stable_sort(keys.begin(), keys.end(), KeyLess);
    std::vector<uint32_t> order;
    order.reserve(n);
    for (const TKeyed& k : keys) order.push_back(k.Index);
    return order;
}

void SortRows(const TDiff& d, std::vector<TDiffRow>& rows, const TSortKey& key) {
    const auto order = SortedOrder(rows.size(), key, [&](uint32_t i) -> const TDiffEntry& { return d.Entry(rows[i]); });
    std::vector<TDiffRow> sorted;
    sorted.reserve(rows.size());
    for (uint32_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
    for (TDiffRow& r : rows) SortRows(d, r.Children, key);
}

void Renumber(std::vector<TDiffRow>& rows, const std::vector<int>& to) {
    for (TDiffRow& r : rows) {
        if (r.Table >= 0) r.Table = to[static_cast<std::size_t>(r.Table)];
        Renumber(r.Children, to);
    }
}

// The figures of one table added to its group's.
void AddTo(TDiffEntry& sum, int f, const TDiffEntry& c) {
    sum.OldValues[f] += c.OldValues[f];
    sum.NewValues[f] += c.NewValues[f];
}

// The group row over its tables: sums on each side (none when no table of
// the group is on that side), and a status from its tables'.
TDiffEntry GroupEntry(const TDiff& d, const TSnapshotGroup& g, const std::vector<TDiffRow>& children) {
    TDiffEntry e;
    e.Name = g.Name;
    e.Object = g.Object;
    e.OldObject = g.Object;
    e.IsGroup = true;
    bool allNew = true, allGone = true, allSame = true;
    for (const TDiffRow& row : children) {
        const TDiffEntry& c = d.Entry(row);
        e.HasOld = e.HasOld || c.HasOld;
        e.HasNew = e.HasNew || c.HasNew;
        for (int f = 0; f < FigureCount; ++f) {
            AddTo(e, f, c);
        }
        allNew = allNew && c.Status == TStatus::New;
        allGone = allGone && c.Status == TStatus::Gone;
        allSame = allSame && c.Status == TStatus::Same;
    }
    e.Status = allSame ? TStatus::Same : allNew ? TStatus::New : allGone ? TStatus::Gone : TStatus::Changed;
    return e;
}

} // namespace

void SortDiff(TDiff& d, const TSortKey& key) {
    // The tables in order; the rows that point at them follow their new places.
    const auto order = SortedOrder(d.Tables.size(), key, [&](uint32_t i) -> const TDiffEntry& { return d.Tables[i]; });
    std::vector<int> to(d.Tables.size());
    for (std::size_t k = 0; k < order.size(); ++k) to[order[k]] = static_cast<int>(k);
    // The permutation applied in place, one cycle at a time: each entry is
    // swapped into its place once, without a second list of entries.
    std::vector<int> place = to;
    for (std::size_t i = 0; i < place.size(); ++i)
        while (place[i] != static_cast<int>(i)) {
            const std::size_t j = static_cast<std::size_t>(place[i]);
            std::swap(d.Tables[i], d.Tables[j]);
            std::swap(place[i], place[j]);
        }
    Renumber(d.Rows, to);
    SortRows(d, d.Rows, key);
    d.ByName.clear();
    d.ByName.reserve(d.Tables.size());
    for (std::size_t i = 0; i < d.Tables.size(); ++i) d.ByName.emplace(d.Tables[i].Name, i);
}

const TDiffEntry* FindTable(const TDiff& d, std::string_view name) {
    auto it = d.ByName.find(name);
    return it == d.ByName.end() ? nullptr : &d.Tables[it->second];
}

TDiff Compare(TSnapshot older, TSnapshot newer, const TSortKey& sort) {
    TDiff d;
    d.Figures = older.Figures & newer.Figures;

    // Tables of the older side by name; a name that occurs more than once
    // (a damaged file) is matched in order of occurrence.
    // First table of each name, and the next one of the same name.
    constexpr std::size_t kNone = ~std::size_t(0);
    std::unordered_map<std::string_view, std::size_t, TAsciiFoldHash, TAsciiFoldEqual> oldByName;
    oldByName.reserve(older.Tables.size());
    std::vector<std::size_t> nextSame(older.Tables.size(), kNone);
    for (std::size_t i = older.Tables.size(); i-- > 0;) {
        auto [it, added] = oldByName.try_emplace(older.Tables[i].Name, i);
        if (!added) {
            nextSame[i] = it->second;
            it->second = i;
        }
    }
    std::vector<bool> matched(older.Tables.size(), false);

    // Group of each entry: the newer side's group, else the older side's,
    // merged by group name.
    std::vector<TSnapshotGroup> groups;
    std::unordered_map<std::string_view, int, TAsciiFoldHash, TAsciiFoldEqual> groupByName;
    auto groupIndex = [&](const TSnapshot& side, int g) -> int {
        if (g < 0) return -1;
        const TSnapshotGroup& sg = side.Groups[static_cast<std::size_t>(g)];
        auto [it, added] = groupByName.emplace(sg.Name, static_cast<int>(groups.size()));
        if (added) groups.push_back(sg);
        return it->second;
    };
    std::vector<int> entryGroup;

    auto fill = [&](TDiffEntry& e, const TSnapshotTable* o, const TSnapshotTable* n) {
        e.HasOld = o != nullptr;
        e.HasNew = n != nullptr;
        for (int f = 0; f < FigureCount; ++f) {
            if (!(d.Figures & Bit(f))) continue;
            if (o) e.OldValues[f] = o->Values[f];
            if (n) e.NewValues[f] = n->Values[f];
        }
        e.Status = StatusOf(e, o != nullptr, n != nullptr, d.Figures);
    };

    d.Tables.reserve(newer.Tables.size() + older.Tables.size() / 8);
    // The snapshots are this function's own: their names are moved, not
    // copied (except the older names, which the look-up's keys view).
    for (TSnapshotTable& n : newer.Tables) {
        TDiffEntry e;
        TSnapshotTable* o = nullptr;
        if (auto it = oldByName.find(n.Name); it != oldByName.end() && it->second != kNone) {
            const std::size_t i = it->second;
            it->second = nextSame[i];
            matched[i] = true;
            o = &older.Tables[i];
            e.OldObject = std::move(o->Object);
        } else {
            e.OldObject = n.Object;
        }
        e.Name = std::move(n.Name);
        e.Object = std::move(n.Object);
        fill(e, o, &n);
        d.Tables.push_back(std::move(e));
        entryGroup.push_back(groupIndex(newer, n.Group));
    }
    for (std::size_t i = 0; i < older.Tables.size(); ++i) {
        if (matched[i]) continue;
        TSnapshotTable& o = older.Tables[i];
        TDiffEntry e;
        e.Name = o.Name;
        e.OldObject = o.Object;
        e.Object = std::move(o.Object);
        fill(e, &o, nullptr);
        d.Tables.push_back(std::move(e));
        entryGroup.push_back(groupIndex(older, o.Group));
    }

    // The grouped rows: a group row per group, its tables below it.
    std::vector<std::vector<TDiffRow>> members(groups.size());
    d.Rows.reserve(d.Tables.size());
    for (std::size_t i = 0; i < d.Tables.size(); ++i) {
        TDiffRow row;
        row.Table = static_cast<int>(i);
        if (entryGroup[i] < 0)
            d.Rows.push_back(std::move(row));
        else
            members[static_cast<std::size_t>(entryGroup[i])].push_back(std::move(row));
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (members[g].empty()) continue;
        TDiffRow row;
        row.Group = std::make_shared<TDiffEntry>(GroupEntry(d, groups[g], members[g]));
        row.Children = std::move(members[g]);
        d.Rows.push_back(std::move(row));
    }

    // File-level figures: the union of both sides' keys, newer order first.
    auto find = [](const TSnapshot& s, const std::string& key) -> std::optional<uint64_t> {
        for (const auto& [k, v] : s.FileFigures)
            if (k == key) return v;
        return std::nullopt;
    };
    for (const auto& [k, v] : newer.FileFigures) d.FileLines.push_back({k, {find(older, k), v}});
    for (const auto& [k, v] : older.FileFigures)
        if (!find(newer, k)) d.FileLines.push_back({k, {v, std::nullopt}});

    older.Tables.clear();
    older.Groups.clear();
    newer.Tables.clear();
    newer.Groups.clear();
    d.Old = std::move(older);
    d.New = std::move(newer);
    SortDiff(d, sort);
    return d;
}

} // namespace morvane::diff
