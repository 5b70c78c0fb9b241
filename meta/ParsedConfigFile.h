#pragma once
// A configuration file handed over already read (IConfigFileSource::TakeParsed).
#include <memory>
#include <optional>

#include "meta/AttributeNames.h"
#include "meta/MetaFile.h"
#include "meta/MetaObject.h"

namespace morvane {

struct TParsedConfigFile {
    bool Missing = false; // the source has no such file
    // The file read in place; none when whoever read it also built the
    // object from it (Object) and let the file go.
    std::unique_ptr<TConfigFile> File;
    std::unique_ptr<TMetaObject> Object;
    // Set when whoever read the file also gathered the names of the wanted
    // parts (AttributePairs).
    std::optional<TAttributePairs> Attributes;
};

} // namespace morvane
