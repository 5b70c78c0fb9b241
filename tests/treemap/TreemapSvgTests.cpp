// The SVG picture read back with libxml2: well-formed, one <rect> per shown
// table, the rectangles tiling the map, names that stay text.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "render/HtmlExport.h"
#include "render/treemap/TreemapSvg.h"

using namespace morvane;

namespace {

// Frees the document with its whole tree, so the node pointers taken from it must not be used
// after the owner is gone.
struct TDocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocFree>;

// No recovery option is set, so text that is not well-formed gives a null document, and testing
// the pointer is the whole check. Network access is off, and the parser prints no messages of its
// own.
TDoc Parse(const std::string& svg) {
    return TDoc(xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "picture.svg", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// libxml2 returns an allocated copy that the caller must release with xmlFree. A missing attribute
// becomes an empty string, on which std::stod in the tests throws, so it cannot pass for a zero.
std::string Prop(xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// The content comes back with entities resolved and the text of nested elements joined:
// "&lt;b&gt;" in the file reads as "<b>" here, so the tests can compare with the raw names.
std::string Content(xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

// Walks the siblings in a loop and the children by recursion, which gives the elements in document
// order.
void Collect(xmlNode* n, std::string_view name, std::vector<xmlNode*>& out) {
    for (; n; n = n->next) {
        // The type must be checked as well as the name: libxml2 names its text nodes "text", so a
        // search for <text> elements would otherwise pick up every piece of character data.
        if (n->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(n->name)) out.push_back(n);
        Collect(n->children, name, out);
    }
}

std::vector<xmlNode*> Elements(const TDoc& doc, std::string_view name) {
    std::vector<xmlNode*> out;
    Collect(xmlDocGetRootElement(doc.get()), name, out);
    return out;
}

// The disk size is not set, which makes the disk measure zero for every row built here.
TRowRecord Row(const std::string& table, const std::string& object, uint64_t data, uint64_t blob = 0) {
    TRowRecord r;
    r.TableName = table;
    r.ObjectName = object;
    r.DataSize = data;
    r.BlobSize = blob;
    r.TotalSize = data + blob;
    return r;
}

// Names with markup in them, an empty table and a platform table.
TRowTree HostileRows() {
    TRowTree t;
    t.AddTableRow(Row("_Reference1", "Справочники.<b>Товары</b> & \"Услуги\"", 90000, 10000), "");
    t.AddTableRow(Row("_Reference1_VT2", "Справочники.<b>Товары</b> & \"Услуги\".ТабличныеЧасти.<i>'Цены'", 30000),
                  "Справочники.<b>Товары</b> & \"Услуги\"");
    // The sequence "]]>" may not stand unescaped in XML text, and it would also end a CDATA
    // section early.
    t.AddTableRow(Row("_Document3", "Документы.Заказ]]><script>alert(1)</script>", 50000), "");
    t.AddTableRow(Row("_Document4", "Документы.Пустой", 0), "");
    // XML 1.0 does not allow the character with code 1, not even as a numeric reference, so one
    // such name would make the whole picture unreadable. The empty object name makes this a
    // platform table.
    t.AddTableRow(Row("TAB\x01LE<&>", "", 5000, 5000), "");
    t.Sort(colTotal, true);
    return t;
}

// The map is 900 by 500 and lies below the header, so its vertical range starts at
// kSvgHeaderHeight. The file name holds markup too, since it is written into the picture like the
// table names.
TSvgOptions Options() {
    TSvgOptions o;
    o.Width = 900;
    o.MapHeight = 500;
    o.FileName = "C:\\Базы\\<demo> & \"copy\".1CD";
    o.Date = "21.12.2026 10:00";
    o.FileSize = 400000;
    return o;
}

} // namespace

TEST(TreemapSvg, OneRectPerTableTilingTheMap) {
    const TRowTree rows = HostileRows();
    TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total);
    const std::string svg = RenderTreemapSvg(map, Options());
    const TDoc doc = Parse(svg);
    ASSERT_TRUE(doc) << svg;
    EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(doc.get())->name), "svg");

    const auto rects = Elements(doc, "rect");
    // Four of the five rows have a size. The exact count also means that the header and the legend
    // must not draw with <rect>, or they would be taken for tables.
    ASSERT_EQ(rects.size(), 4u); // the empty document is left out
    double area = 0;
    for (xmlNode* r : rects) {
        const double x = std::stod(Prop(r, "x")), y = std::stod(Prop(r, "y"));
        const double w = std::stod(Prop(r, "width")), h = std::stod(Prop(r, "height"));
        EXPECT_GE(x, 0);
        EXPECT_GE(y, kSvgHeaderHeight - 1e-9);
        // The slack of 0.01 is for coordinates that were rounded when written as text.
        EXPECT_LE(x + w, 900 + 0.01);
        EXPECT_LE(y + h, kSvgHeaderHeight + 500 + 0.01);
        area += w * h;
    }
    // The allowance is 0.04 for four rectangles plus 1, out of 450000. This sum alone would not
    // notice a gap that an overlap makes up for.
    EXPECT_NEAR(area, 900.0 * 500, 0.01 * rects.size() + 1);
}

TEST(TreemapSvg, NamesStayText) {
    const TRowTree rows = HostileRows();
    TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total);
    const TDoc doc = Parse(RenderTreemapSvg(map, Options()));
    ASSERT_TRUE(doc);
    // No markup of the names became elements.
    for (const char* e : {"b", "i", "script"}) EXPECT_TRUE(Elements(doc, e).empty()) << e;

    std::string tips;
    // Titles hold the tooltips and also the heading of the whole picture, so both are searched in
    // one string.
    for (xmlNode* t : Elements(doc, "title")) tips += Content(t) + "\n";
    EXPECT_NE(tips.find("Справочники.<b>Товары</b> & \"Услуги\"\nТаблица: _Reference1\n"), std::string::npos) << tips;
    EXPECT_NE(tips.find("ТабличныеЧасти.<i>'Цены'"), std::string::npos);
    EXPECT_NE(tips.find("Документы.Заказ]]><script>alert(1)</script>"), std::string::npos);
    EXPECT_NE(tips.find("Таблица: TAB LE<&>"), std::string::npos); // the control character became a space
    EXPECT_NE(tips.find("Карта размеров: C:\\Базы\\<demo> & \"copy\".1CD"), std::string::npos);

    std::string texts;
    for (xmlNode* t : Elements(doc, "text")) texts += Content(t) + "\n";
    // The line break after the name was added by the loop above, so a match means that a <text>
    // element ends with the full name, not cut short.
    EXPECT_NE(texts.find("C:\\Базы\\<demo> & \"copy\".1CD\n"), std::string::npos) << texts;
    EXPECT_NE(texts.find("21.12.2026 10:00 · Всего: "), std::string::npos);
    EXPECT_NE(texts.find("1 пустая не показана"), std::string::npos);
    // The legend names every kind.
    for (const char* kind : {"Справочники ", "Документы ", "Платформа "})
        EXPECT_NE(texts.find(kind), std::string::npos);
}

TEST(TreemapSvg, AllZeroMeasureIsAnEmptyPictureThatSaysSo) {
    const TRowTree rows = HostileRows();
    TTreemap map = BuildTreemap(rows, TTreemapMeasure::Disk);
    const TDoc doc = Parse(RenderTreemapSvg(map, Options()));
    ASSERT_TRUE(doc);
    // The empty picture is still a well-formed document, but draws no rectangle at all, not even a
    // background.
    EXPECT_TRUE(Elements(doc, "rect").empty());
    std::string texts;
    for (xmlNode* t : Elements(doc, "text")) texts += Content(t) + "\n";
    EXPECT_NE(texts.find("Нечего показать: «На диске» у всех таблиц равно нулю"), std::string::npos) << texts;
}

TEST(TreemapSvg, InsideTheHtmlPageAboveTheTable) {
    const TRowTree rows = HostileRows();
    TTreemap map = BuildTreemap(rows, TTreemapMeasure::Total);
    TSvgOptions o = Options();
    // The fragment goes into the middle of a page, where an XML declaration is not allowed, as it
    // may stand only at the very start of a document.
    o.Standalone = false;
    TExportView view = MakeExportView(rows);
    view.Picture = RenderTreemapSvg(map, o);
    EXPECT_EQ(view.Picture.find("<?xml"), std::string::npos);
    const std::string page = RenderHtml(view);
    const auto svg = page.find("<svg");
    ASSERT_NE(svg, std::string::npos);
    EXPECT_LT(svg, page.find("<table"));
    EXPECT_LT(page.find("<body>"), svg);
    // The fragment alone is well-formed too; the clipboard's table has none of it.
    EXPECT_TRUE(Parse(view.Picture));
    // The same view, picture included, is given to both functions, so leaving the picture out is
    // up to RenderHtmlTable.
    EXPECT_EQ(RenderHtmlTable(view).find("<svg"), std::string::npos);
}
