#pragma once
// The one reader behind every kind's list: finds the kind's section in the
// configuration's main file and builds one object per file it names.
#include <memory>

#include "meta/MetaKinds.h"
#include "meta/MetaObject.h"

namespace morvane {

struct TAttributeCollector;

// One object of the kind from its file in the configuration: Guid is the file
// name in upper case; the file is read once, in place. An object the source
// built ahead (TakeParsed) is taken as it is.
// With attributes, the names of the wanted parts the file defines are collected.
std::unique_ptr<TMetaObject> CreateFromFile(const TMetaKindInfo& kind, std::string_view fileName,
                                            IConfigFileSource& source, const TAttributeCollector* attributes = nullptr);

// A missing group, an empty section list or a missing section give an empty
// list. Only the first group with the kind's GUID is looked at. Anything else
// that is wrong throws, and the objects built so far are released.
std::unique_ptr<TMetaObjectList> CreateFromRoot(const TMetaKindInfo& kind, const TMetaStringTree& root,
                                                IConfigFileSource& source,
                                                const TAttributeCollector* attributes = nullptr);

// Every kind's object files in the order the kinds read them; stops at the
// first kind whose section cannot be read (its list will fail the same way).
// With kinds, the kind of each file is appended there.
std::vector<std::string> ObjectFilesInOrder(const TMetaStringTree& root,
                                            std::vector<const TMetaKindInfo*>* kinds = nullptr);

} // namespace morvane
