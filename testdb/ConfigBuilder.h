#pragma once
// Writer of configuration files for tests: from a declarative configuration
// it produces what a database keeps in its CONFIG rows (the file "root", the
// main file and one file per object, uncompressed) and the text of its
// DBNames row, shaped like the files the platform writes.
//
// Main file (UTF-8, byte-order mark, CR LF):
//   {2,{<main file GUID>},<group count>,
//    {<group GUID>,{...section list...}},...,{{0,"",""}}}
// with the groups
//   9cd510cd-... configuration description: G/0 = {1,{49,{0,{1,{0,0,<config GUID>},"<name>",...}}},23,<sections>}
//   9fcd25a0-... main objects:               G/0/0 = {1,{{0,0,..},..},15,<sections>}
//   e3687481-..., 9de14907-..., 51f2d5d8-..., e68182ea-...: G/0 = {1,{..},n,<sections>}
// and a section {<section GUID>,<n>,<file 1>,...,<file n>} for every kind
// (GUIDs in lower case, as the platform writes them).
//
// Object file: {1,{<head>,...,{0,{1,{0,0,<GUID>},"<name>",{1,"ru","<synonym>"},"",0,0}},...},<k>,<children>}
// so the name is field 2 of R/0/0/0/0; per kind:
//   constants                  one level deeper: R/0/0/0/0 is {2,{...name node...},{"Pattern",..}}
//   exchange plans, numerators, tasks, business processes, scheduled jobs
//                              {1,{<head>,{1,{0,0,<GUID>},"<name>",...},...}}: R/0/0/0
//   web services               {1,{3,"<namespace>",{1,{0,0,<GUID>},"<name>",{1,"ru","<synonym>"},...},...}}:
//                              the synonym, field 2 of R/0/0/0/1, is what a reader shows
//   documents, catalogs        a child {<tabular GUID>,n,{section},...} of R/0 whose section T/k
//                              has its name at T/k/0/0/0/0 and its GUID at T/k/0/0/0/0/0
//   charts of characteristic types
//                              children {eb2b78a8-...,n,<form files>} and {3daea016-...,n,<template files>};
//                              form and template files have the name at R/0/0/0
//
// DBNames (UTF-8, byte-order mark, CR LF):
//   {<largest number>,
//   {<line count>,
//   {<GUID>,"<type word>",<number>},
//   ...
//   {<GUID>,"<type word>",<number>}
//   }
//   }
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/ConfigFileSource.h"

namespace morvane::fixtures {

// The twenty-one kinds a configuration reader names, in the reader's order.
enum class ConfigKind {
    Documents,
    Catalogs,
    Sequences,
    InfoRegs,
    AccumRegs,
    CalcRegs,
    AccntRegs,
    Journals,
    ChPlans,
    SelCriteria,
    AccountPlans,
    Enums,
    ExchangePlans,
    Constants,
    CalcPlans,
    SessionParams,
    Numerators,
    BPTasks,
    BPProcesses,
    WebServices,
    ScheduledJobs,
};
inline constexpr int kConfigKindCount = 21;

// A tabular section, form or template.
struct ConfigPart {
    ConfigPart(std::string name_ = {}, std::string guid_ = {}) : name(std::move(name_)), guid(std::move(guid_)) {}
    std::string name;
    std::string guid; // empty: one is made up
};

struct ConfigObject {
    ConfigObject(std::string name_ = {}, std::string guid_ = {}, std::string synonym_ = {})
        : name(std::move(name_)), guid(std::move(guid_)), synonym(std::move(synonym_)) {}
    std::string name;
    std::string guid;                        // also the name of the object's file; empty: one is made up
    std::string synonym;                     // empty: the name
    std::vector<ConfigPart> tabularSections; // documents and catalogs
    std::vector<ConfigPart> forms;           // charts of characteristic types
    std::vector<ConfigPart> templates;       // charts of characteristic types
    // Constants: false writes the name at R/0/0/0/0 like the other kinds.
    bool deepConstantName = true;
};

struct DBNamesLine {
    std::string guid;
    std::string type;
    std::string number;
};

struct ConfigFiles {
    std::string mainFileName;
    std::string configGuid;
    // "root", the main file, every object file, form and template file.
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<DBNamesLine> dbNamesLines;
    std::string dbNames;
    // Table key (such as "_Reference12") -> GUID, for every generated DBNames
    // line a reader keeps (not the "Fld" and "LineNo" lines).
    std::map<std::string, std::string> tableKeys;
    // Every object, tabular section, form and template: GUID as written -> name.
    std::map<std::string, std::string> guids;

    std::string Text(const std::string& fileName) const; // the file's bytes as text
    std::string MainText() const { return Text(mainFileName); }
    // The numbered table key of the object guid of this type ("Reference",
    // "Document"...), such as "_Reference12"; "?" when there is none.
    std::string KeyOf(const std::string& guid, const std::string& type) const;
};

class ConfigBuilder {
public:
    ConfigBuilder();

    ConfigBuilder& ConfigGuid(std::string guid);
    ConfigBuilder& ConfigName(std::string name);
    ConfigBuilder& MainFileGuid(std::string guid);
    // The object's GUID, when empty, is made up and can be read back from the
    // returned files (guids, or ObjectGuid after Build).
    ConfigBuilder& Add(ConfigKind kind, ConfigObject object);
    // Extra DBNames line, written after the generated ones.
    ConfigBuilder& AddDBNamesLine(DBNamesLine line);
    // Number of the first generated DBNames line (default 1).
    ConfigBuilder& FirstTableNumber(int number);

    ConfigFiles Build() const;

    // The GUID the object at position index of a kind has (made up or given).
    const std::string& ObjectGuid(ConfigKind kind, std::size_t index) const;

private:
    std::string NextGuid();
    std::string configGuid_, configName_, mainFileGuid_;
    std::vector<std::vector<ConfigObject>> objects_; // by kind
    std::vector<DBNamesLine> extraLines_;
    int firstNumber_ = 1;
    std::uint32_t guidSeed_ = 1;
};

// A GUID in lower case made from a number (same number, same GUID).
std::string MakeGuid(std::uint32_t seed);

// A DBNames text in the platform's shape from its entry lines.
std::string DBNamesText(const std::vector<DBNamesLine>& lines);

// Bytes of a text, and UTF-8 with a byte-order mark in front.
std::vector<std::uint8_t> TextBytes(std::string_view text);
std::vector<std::uint8_t> WithBom(std::string_view text);

// Files held in memory, by exact name; counts how often each was asked for.
// Safe to read from several threads.
class MapFileSource : public morvane::IConfigFileSource {
public:
    MapFileSource() = default;
    explicit MapFileSource(std::map<std::string, std::vector<std::uint8_t>> files) : files_(std::move(files)) {}
    std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view name) override;

    std::map<std::string, std::vector<std::uint8_t>>& Files() { return files_; }
    int Reads(const std::string& name) const;
    const std::map<std::string, int>& AllReads() const { return reads_; }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::map<std::string, int> reads_;
    std::mutex mutex_; // the catalogue reads from several threads
};

} // namespace morvane::fixtures
