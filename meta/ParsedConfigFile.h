#pragma once
// A configuration file handed over already parsed (IConfigFileSource::TakeParsed).
#include <memory>
#include <optional>

#include "AttributeNames.h"
#include "MetaParser.h"

namespace morvane {

struct TParsedConfigFile {
    bool Missing = false; // the source has no such file
    std::unique_ptr<TMetaStringTree> Tree;
    // Set when whoever parsed the file also gathered the names of the wanted
    // parts (AttributePairs).
    std::optional<TAttributePairs> Attributes;
};

} // namespace morvane
