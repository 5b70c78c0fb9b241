/*
 * Builds a catalogue over in-memory configuration files, from a ready main text or from the
 * builder's result, and offers small helpers to compose an object's display name and to alter a
 * text before it is read.
 */
#pragma once
// Shared helpers: a catalogue built from ConfigBuilder files.
#include <memory>
#include <string>

#include "testdb/ConfigBuilder.h"
#include "meta/ConfigText.h"
#include "meta/MetaInfoMngr.h"

namespace morvane::testing {

using fixtures::ConfigBuilder;
using fixtures::ConfigFiles;
using fixtures::ConfigKind;
using fixtures::ConfigObject;
using fixtures::MapFileSource;

inline std::unique_ptr<TMetaInfoMngr> MakeManager(const std::string& mainText, MapFileSource& source,
                                                  unsigned threads = 1) {
    return std::make_unique<TMetaInfoMngr>(ConfigTextFromUtf8(mainText), source, nullptr, threads);
}

inline std::unique_ptr<TMetaInfoMngr> MakeManager(const ConfigFiles& files, MapFileSource& source,
                                                  unsigned threads = 1) {
    return MakeManager(files.MainText(), source, threads);
}

// A tabular section shows the join: owner path Справочники.Объект297.ТабличныеЧасти and local name
// Строки297 give the full dotted name.
inline std::string DisplayName(const TMetaInfoMngr& m, const std::string& guid) {
    return m.GetOwnerPath(guid) + "." + m.GetLocalName(guid);
}

// Replaces the first occurrence of what in text; fails the test when absent.
inline std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    // An absent text marks the test as failed but does not stop it, and the caller gets its text
    // back unchanged.
    const std::size_t at = text.find(what);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no [" << what << "] in the text";
        return text;
    }
    return text.replace(at, what.size(), with);
}

} // namespace morvane::testing
