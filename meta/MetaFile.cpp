/*
 * Loads configuration object files and offers the steps for walking them: by child position, by
 * leading GUID, by field and by listed file names. ReadObjectFile prefers a file the source has
 * parsed ahead; otherwise it reads the bytes and has ObjectFileFromBytes parse them and refuse a
 * text without a root. The walking helpers come in pairs, one for TMetaStringTree and its text
 * nodes, one for TConfigFile and its brace nodes. Bad files and counts raise EMetaError, a missing
 * field EInvalidOperation.
 */
#include "meta/MetaFile.h"

#include <charconv>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/ThreadScratch.h"
#include "storage/ConfigFileSource.h"
#include "meta/ConfigText.h"
#include "meta/MetaError.h"
#include "meta/ParsedConfigFile.h"

namespace morvane {

namespace {
// The context is the file's hookContext_, so the cast holds only while that member is a pair of
// exactly these two pointers.
void HookAttributes(void* context, std::string_view text, std::size_t at) {
    auto* file = static_cast<std::pair<const TGuidSet*, TAttributePairs*>*>(context);
    AttributePairAt(text, at, *file->first, *file->second);
}
} // namespace

// The view is built over bytes_ and is given the address of hookContext_, which in turn points at
// Attributes, so all three must be declared before view_. Because of these inner pointers the
// object should stay where it was made, as it does behind a unique_ptr. An empty wanted set yields
// empty Attributes and no hook; a null one leaves Attributes absent.
TConfigFile::TConfigFile(std::vector<uint8_t> bytes, const TGuidSet* wanted)
    : Attributes(wanted ? std::optional<TAttributePairs>(std::in_place) : std::nullopt),
      bytes_(std::move(bytes)), hookContext_{wanted, Attributes ? &*Attributes : nullptr},
      view_(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()),
            wanted && !wanted->Empty() ? TBraceView::TBraceHook{&HookAttributes, &hookContext_}
                                       : TBraceView::TBraceHook{}) {}

std::unique_ptr<TConfigFile> ObjectFileFromBytes(std::vector<uint8_t> bytes, std::string_view fileName,
                                                 const TGuidSet* wanted) {
    auto file = std::make_unique<TConfigFile>(std::move(bytes), wanted);
    if (!file->View().HasRoot()) throw EMetaError("Пустой файл объекта конфигурации [" + std::string(fileName) + "]");
    return file;
}

std::unique_ptr<TConfigFile> ReadObjectFile(IConfigFileSource& source, std::string_view fileName,
                                            std::optional<TAttributePairs>* gathered) {
    TParsedConfigFile parsed;
    if (source.TakeParsed(fileName, parsed)) {
        if (parsed.Missing) throw EMetaError("Нет файла объекта конфигурации [" + std::string(fileName) + "]");
        // A file whose object was built ahead is read again (a file named twice).
        if (parsed.File) {
            // gathered is written on this path alone. A file read below is parsed without a wanted
            // set, and the caller's value stays as it was.
            if (gathered && parsed.Attributes) *gathered = std::move(parsed.Attributes);
            return std::move(parsed.File);
        }
    }
    std::optional<std::vector<std::uint8_t>> bytes = source.ReadFile(fileName);
    if (!bytes) throw EMetaError("Нет файла объекта конфигурации [" + std::string(fileName) + "]");
    return ObjectFileFromBytes(std::move(*bytes), fileName);
}

// Each step is a child index of the node reached before, so {0, 0, 0} goes three levels down and
// an empty list gives the start node. The reference points into the tree and must not outlive it.
const TTextTreeNode& NodeAt(const TTextTreeNode& from, std::initializer_list<std::size_t> steps) {
    const TTextTreeNode* node = &from;
    for (std::size_t k : steps) node = &node->Child(k);
    return *node;
}

const TTextTreeNode& TreeRoot(const TMetaStringTree& tree) {
    if (!tree.Root()) throw EMetaError("Пустой текст конфигурации");
    return *tree.Root();
}

const TTextTreeNode& FileNode(const TMetaStringTree& tree, const TNodePath& path) {
    const TTextTreeNode* node = &TreeRoot(tree);
    // Depth, not the size of Steps, ends the path; a depth of 0 gives the root.
    for (std::size_t i = 0; i < path.Depth; ++i) node = &node->Child(path.Steps[i]);
    return *node;
}

TBraceNode NodeAt(const TBraceNode& from, std::initializer_list<std::size_t> steps) {
    TBraceNode node = from;
    for (std::size_t k : steps) node = node.Child(k);
    return node;
}

TBraceNode TreeRoot(const TConfigFile& file) {
    if (!file.View().HasRoot()) throw EMetaError("Пустой текст конфигурации");
    return file.View().Root();
}

TBraceNode FileNode(const TConfigFile& file, const TNodePath& path) {
    TBraceNode node = TreeRoot(file);
    for (std::size_t i = 0; i < path.Depth; ++i) node = node.Child(path.Steps[i]);
    return node;
}

// The first matching child wins. Only 36 characters of each are asked for, the length of a written
// GUID, so a large child need not be turned into text whole, and one string serves as room for
// them all.
std::optional<TBraceNode> FindChildByGuid(const TBraceNode& parent, std::string_view guid) {
    std::string prefix;
    for (const TBraceNode& child : parent.Children())
        if (BeginsWithGuid(child.TextPrefixIn(36, prefix), guid)) return child;
    return std::nullopt;
}

std::string NodeField(const TBraceNode& node, std::size_t i) {
    // The text and its items in the thread's own room: the catalogue's
    // workers take a field of hundreds of thousands of nodes, each of which
    // would otherwise cost a text and a string per item.
    MORVANE_THREAD_ROOM std::string text;
    MORVANE_THREAD_ROOM TValueItems items;
    items.Split(node.TextIn(text));
    if (i >= items.Count()) throw EInvalidOperation("Wrong index");
    // Copied out before the room may be given up below, since the items were split from that text.
    std::string field(items[i]);
    if (text.capacity() > (std::size_t{1} << 20)) std::string().swap(text); // a rare large node keeps no room
    return field;
}

const TTextTreeNode* FindChildByGuid(const TTextTreeNode& parent, std::string_view guid) {
    for (const auto& child : parent.Children)
        if (BeginsWithGuid(child->Text, guid)) return child;
    return nullptr;
}

// The whole file name serves as the GUID; upper case gives it the same spelling as the GUIDs taken
// from DBNames.
std::string GuidFromFileName(std::string_view fileName) { return AsciiUpper(fileName); }

std::size_t ParseCount(std::string_view text, std::string_view what) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end check refuses trailing characters such as "12 ", the sign check "-1", and from_chars
    // itself anything above 2147483647.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0)
        throw EMetaError("Неверное количество (" + std::string(what) + "): [" + std::string(text) + "]");
    return static_cast<std::size_t>(value);
}

namespace {
std::vector<std::string> ListedFilesOf(std::string_view text) {
    std::vector<std::string> fields = SplitValueList(text);
    if (fields.size() < 2) throw EInvalidOperation("Wrong index");
    const std::size_t n = ParseCount(fields[1], "файлы списка " + fields[0]);
    // Two fields are certain by now, so the unsigned subtraction cannot wrap. A node {GUID,2,a,b}
    // has 4 fields and passes with 2 files; {GUID,3,a,b} fails.
    if (fields.size() - 2 < n)
        throw EMetaError("Список [" + fields[0] + "] называет " + std::to_string(fields.size() - 2) + " файлов из " +
                         std::to_string(n));
    // Takes just the n names after the count; further fields are ignored, so {GUID,1,a,b} gives a
    // alone.
    return std::vector<std::string>(std::make_move_iterator(fields.begin() + 2),
                                    std::make_move_iterator(fields.begin() + 2 + static_cast<std::ptrdiff_t>(n)));
}

} // namespace

std::vector<std::string> ListedFiles(const TTextTreeNode& node) { return ListedFilesOf(node.Text); }

std::vector<std::string> ListedFiles(const TBraceNode& node) { return ListedFilesOf(node.Text()); }

} // namespace morvane
