/*
 * Fetches an object's file as a parsed tree and offers the steps readers use to walk it: down by
 * child position, across by GUID, and out through file lists. Failures are thrown rather than
 * returned, except that FindChildByGuid gives null when nothing matches, so its result has to be
 * tested before use.
 */
#include "MetaFile.h"

#include <charconv>

#include "AsciiCase.h"
#include "ConfigFileSource.h"
#include "ConfigText.h"
#include "MetaError.h"
#include "ParsedConfigFile.h"

namespace morvane {

std::unique_ptr<TMetaStringTree> ReadObjectFile(IConfigFileSource& source, std::string_view fileName,
                                                std::optional<TAttributePairs>* gathered) {
    std::unique_ptr<TMetaStringTree> tree;
    TParsedConfigFile parsed;
    // A false answer means the source hands over no parsed copy, and the bytes are read and parsed
    // here on the calling thread.
    if (source.TakeParsed(fileName, parsed)) {
        if (parsed.Missing) throw EMetaError("Нет файла объекта конфигурации [" + std::string(fileName) + "]");
        tree = std::move(parsed.Tree);
        if (gathered && parsed.Attributes) *gathered = std::move(parsed.Attributes);
    } else {
        const std::optional<std::vector<std::uint8_t>> bytes = source.ReadFile(fileName);
        if (!bytes) throw EMetaError("Нет файла объекта конфигурации [" + std::string(fileName) + "]");
        tree = std::make_unique<TMetaStringTree>();
        tree->Parse(ConfigTextFromUtf8(*bytes));
    }
    // Checked for both branches, so a returned tree has a root.
    if (!tree->Root()) throw EMetaError("Пустой файл объекта конфигурации [" + std::string(fileName) + "]");
    return tree;
}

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
    // Depth 0 gives the root itself.
    for (std::size_t i = 0; i < path.Depth; ++i) node = &node->Child(path.Steps[i]);
    return *node;
}

const TTextTreeNode* FindChildByGuid(const TTextTreeNode& parent, std::string_view guid) {
    for (const auto& child : parent.Children)
        if (BeginsWithGuid(child->Text, guid)) return child;
    return nullptr;
}

std::string GuidFromFileName(std::string_view fileName) { return AsciiUpper(fileName); }

std::size_t ParseCount(std::string_view text, std::string_view what) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes a minus sign, hence the test for below zero; "12x" stops short of the end
    // and 2147483648 does not fit, so both are refused.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0)
        throw EMetaError("Неверное количество (" + std::string(what) + "): [" + std::string(text) + "]");
    return static_cast<std::size_t>(value);
}

std::vector<std::string> ListedFiles(const TTextTreeNode& node) {
    std::vector<std::string> fields = SplitValueList(node.Text);
    if (fields.size() < 2) throw EInvalidOperation("Wrong index");
    const std::size_t n = ParseCount(fields[1], "файлы списка " + fields[0]);
    // The size test above keeps this subtraction from wrapping. For {GUID,2,a,b,c} there are 5
    // fields, so 3 names against a count of 2: a and b are returned and c is ignored.
    if (fields.size() - 2 < n)
        throw EMetaError("Список [" + fields[0] + "] называет " + std::to_string(fields.size() - 2) + " файлов из " +
                         std::to_string(n));
    return std::vector<std::string>(std::make_move_iterator(fields.begin() + 2),
                                    std::make_move_iterator(fields.begin() + 2 + static_cast<std::ptrdiff_t>(n)));
}

} // namespace morvane
