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
#include <utility>
#include <vector>

#include "meta/AttributeNames.h"
#include "parser/BraceView.h"
#include "meta/MetaKinds.h"
#include "parser/MetaParser.h"

namespace morvane {

class IConfigFileSource;

// An object's file read in place: its unpacked bytes and the view of its
// groups. With a wanted set the names of those parts (AttributePairs) are
// gathered in the same pass over the bytes.
class TConfigFile {
public:
    explicit TConfigFile(std::vector<uint8_t> bytes, const TGuidSet* wanted = nullptr);
    TConfigFile(const TConfigFile&) = delete;
    TConfigFile& operator=(const TConfigFile&) = delete;

    const TBraceView& View() const { return view_; }
    // Set when a wanted set was given.
    std::optional<TAttributePairs> Attributes;

private:
    std::vector<uint8_t> bytes_;
    std::pair<const TGuidSet*, TAttributePairs*> hookContext_; // what the pass over the bytes gathers into
    TBraceView view_;
};

// The file, read in place. Throws EMetaError when the source has no such
// file or it is empty, EParserError when its braces do not parse.
// A file the source hands over already read (TakeParsed: the read-ahead)
// is taken as it is; when names of wanted parts were gathered with it,
// gathered (if given) receives them and is set; otherwise it is left alone.
std::unique_ptr<TConfigFile> ReadObjectFile(IConfigFileSource& source, std::string_view fileName,
                                            std::optional<TAttributePairs>* gathered = nullptr);
// The same from bytes already read: the empty-file check included.
std::unique_ptr<TConfigFile> ObjectFileFromBytes(std::vector<uint8_t> bytes, std::string_view fileName,
                                                 const TGuidSet* wanted = nullptr);

// The node at a path below a node or below the tree root. A missing child
// throws EInvalidOperation "Wrong index"; a tree without root, EMetaError.
const TTextTreeNode& NodeAt(const TTextTreeNode& from, std::initializer_list<std::size_t> steps);
const TTextTreeNode& TreeRoot(const TMetaStringTree& tree);
const TTextTreeNode& FileNode(const TMetaStringTree& tree, const TNodePath& path);
// The same in a file read in place.
TBraceNode NodeAt(const TBraceNode& from, std::initializer_list<std::size_t> steps);
TBraceNode TreeRoot(const TConfigFile& file);
TBraceNode FileNode(const TConfigFile& file, const TNodePath& path);

// First child whose text begins with the GUID (letter case ignored), or none.
const TTextTreeNode* FindChildByGuid(const TTextTreeNode& parent, std::string_view guid);
std::optional<TBraceNode> FindChildByGuid(const TBraceNode& parent, std::string_view guid);
// Field i of a node read in place, as NodeField gives it.
std::string NodeField(const TBraceNode& node, std::size_t i);

std::string GuidFromFileName(std::string_view fileName);

// A count field: decimal digits, 32-bit, not negative. Throws EMetaError
// naming what was being counted otherwise.
std::size_t ParseCount(std::string_view text, std::string_view what);

// Files named by a list node {GUID,n,file1,...,filen}: the first n after the
// count. Throws EMetaError when fewer than n follow.
std::vector<std::string> ListedFiles(const TTextTreeNode& node);
std::vector<std::string> ListedFiles(const TBraceNode& node);

} // namespace morvane
