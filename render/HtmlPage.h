#pragma once
// The style sheet and the script of the HTML pages (the report and the
// comparison): inline, so a page is one file that works offline.
//
// The table the script drives is the page's first of class "default" but
// not "summary"; its <thead> names the
// tree column's index (data-tree), and each top-level row opens a
// <tbody> of its own holding the rows below it, so sorting moves a group
// as one piece. Rows below a group row have class "c" (level 1) or "d"
// (deeper); indentation cells have class "i" and carry no figure. Figure
// cells have class "r" and are never broken across lines. The script adds a
// filter box, buttons that fold and unfold the groups, and sorting on a
// click of a column title; without scripts every row is shown.
#include <string_view>

namespace morvane {

// Rules for screen and print (landscape, the table to the page width, the
// header repeated, the picture scaled to the page), without <style>.
std::string_view HtmlPageStyle();

// The script, without <script>.
std::string_view HtmlPageScript();

} // namespace morvane
