#pragma once
// A configuration object as the catalogue knows it: GUID and name, from which
// with its kind's collection word it composes the name shown beside a table
// ("Справочники.Склады"). Objects are snapshots: built once, then only read.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "meta/MetaKinds.h"

namespace morvane {

class THashedStringList;
class TTextTreeNode;

class TMetaObject {
public:
    TMetaObject() = default;
    TMetaObject(std::string guid, std::string name) : Guid(std::move(guid)), Name(std::move(name)) {}
    virtual ~TMetaObject() = default;
    TMetaObject(const TMetaObject&) = delete;
    TMetaObject& operator=(const TMetaObject&) = delete;

    // Collection word, ".", name.
    virtual std::string GetFullName() const;
    virtual std::string_view GetCollectionName() const = 0;
    // Names: Guid=Name; Owners: Guid=collection word. Kinds with sub-objects
    // add a line pair for each of them.
    virtual void RegisterNames(THashedStringList& names, THashedStringList& owners) const;

    std::string Guid; // upper case, no braces
    std::string Name; // as written, quotes removed
};

// Owning list of objects in the order their section names them.
class TMetaObjectList {
public:
    virtual ~TMetaObjectList() = default;
    std::size_t Count() const { return items_.size(); }
    TMetaObject& Items(std::size_t i) const { return *items_.at(i); }
    void Reserve(std::size_t n) { items_.reserve(n); }
    void Add(std::unique_ptr<TMetaObject> object) { items_.push_back(std::move(object)); }

private:
    std::vector<std::unique_ptr<TMetaObject>> items_;
};

// A list whose objects are all T (the kind table pairs each list with the
// factory that fills it).
template <class T>
class TMetaList : public TMetaObjectList {
public:
    T& Items(std::size_t i) const { return static_cast<T&>(TMetaObjectList::Items(i)); }
};

// An object of one of the twenty-one kinds; its collection word comes from
// the kind table. Kinds without behaviour of their own are exactly this.
class TMetaKindObject : public TMetaObject {
public:
    // Guid := file name in upper case; Name := field 2 of the kind's name node.
    TMetaKindObject(const TMetaKindInfo& kind, std::string_view fileName, const TConfigFile& file);
    std::string_view GetCollectionName() const override { return kind_->CollectionName; }
    const TMetaKindInfo& Kind() const { return *kind_; }

protected:
    TMetaKindObject(const TMetaKindInfo& kind, std::string guid, std::string name)
        : TMetaObject(std::move(guid), std::move(name)), kind_(&kind) {}

private:
    const TMetaKindInfo* kind_;
};

using TMetaSequence = TMetaKindObject;
using TMetaInfoRegistry = TMetaKindObject;
using TMetaAccumRegistry = TMetaKindObject;
using TMetaAccntRegistry = TMetaKindObject;
using TMetaJournal = TMetaKindObject;
using TMetaSelCriterion = TMetaKindObject;
using TMetaAccountPlan = TMetaKindObject;
using TMetaEnum = TMetaKindObject;
using TMetaDataExchange = TMetaKindObject;
using TMetaCalcPlan = TMetaKindObject;
using TMetaInstParam = TMetaKindObject;
using TMetaNumerator = TMetaKindObject;
using TMetaBPTask = TMetaKindObject;
using TMetaBPProcess = TMetaKindObject;
using TMetaWebService = TMetaKindObject;
using TMetaScheduledJob = TMetaKindObject;

} // namespace morvane
