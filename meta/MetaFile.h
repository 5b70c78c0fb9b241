#pragma once
// Reading of one configuration file and the walks every reader makes in it.
// Path notation: R is the tree root (text "ROOT"), R/0/1 the second child of
// its first child; field i of a node is item i of SplitValueList(node text).
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AttributeNames.h"
#include "MetaKinds.h"
#include "MetaParser.h"

namespace morvane {

class IConfigFileSource;

// The file, decoded and parsed. Throws EMetaError when the source has no such
// file or its text yields no tree.
// A file the source hands over already parsed (TakeParsed: the read-ahead)
// is taken as it is; when names of wanted parts were gathered with it,
// gathered (if given) receives them and is set; otherwise it is left alone.
std::unique_ptr<TMetaStringTree> ReadObjectFile(IConfigFileSource& source, std::string_view fileName,
                                                std::optional<TAttributePairs>* gathered = nullptr);

// The node at a path below a node or below the tree root. A missing child
// throws EInvalidOperation "Wrong index"; a tree without root, EMetaError.
const TTextTreeNode& NodeAt(const TTextTreeNode& from, std::initializer_list<std::size_t> steps);
const TTextTreeNode& TreeRoot(const TMetaStringTree& tree);
const TTextTreeNode& FileNode(const TMetaStringTree& tree, const TNodePath& path);

// First child whose text begins with the GUID (letter case ignored), or none.
const TTextTreeNode* FindChildByGuid(const TTextTreeNode& parent, std::string_view guid);

std::string GuidFromFileName(std::string_view fileName);

// A count field: decimal digits, 32-bit, not negative. Throws EMetaError
// naming what was being counted otherwise.
std::size_t ParseCount(std::string_view text, std::string_view what);

// Files named by a list node {GUID,n,file1,...,filen}: the first n after the
// count. Throws EMetaError when fewer than n follow.
std::vector<std::string> ListedFiles(const TTextTreeNode& node);

} // namespace morvane
