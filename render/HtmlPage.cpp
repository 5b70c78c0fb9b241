/*
 * Supplies the style sheet and the script that the HTML page embeds in its head, both as constant
 * text. They work on the table through class names: the renderer marks group rows g, level-1 rows
 * c, deeper rows d, indentation cells i and right-aligned cells r, and names the tree column in
 * data-tree. The script adds folded to a tbody and x to a row, and the style sheet does the actual
 * hiding. Renaming a class therefore means changing the renderer, the style and the script
 * together. Since only the script adds folded, a browser that runs no scripts shows every row.
 */
#include "render/HtmlPage.h"

namespace morvane {

// Raw text keeps the backslash in \25B2 for the CSS parser, and the renderer splits the text at
// line feeds to write its own line ends. The print block must stay last: its rule for folded rows
// has the same selector as the screen rule, so it wins only by coming later, and folded rows
// return on paper. Inside it, table.summary must follow table.default, because summary tables
// carry both classes and would otherwise stretch to full width. The selector with " w" needs the
// space before the width class, as in "l w0", and releases the pixel widths for printing.
std::string_view HtmlPageStyle() {
    return R"css(
    body{margin: 12px;}
    h1.default{font-size: 14pt; font-weight: bold; margin: 0 0 4px 0;}
    h2.default{font-size: 11pt; font-weight: bold; margin: 16px 0 4px 0;}
    p.meta{margin: 0 0 2px 0; color: #404040;}
    table.default{border-collapse: collapse; border: 1px solid #A0A0A0; background: #FFFFFF;}
    th{background: #F0F0F0; border: 1px solid #A0A0A0; vertical-align: bottom;}
    td{vertical-align: top;}
    .normalborder{border-right: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0;}
    .l{text-align: left;} .r{text-align: right;} td.r{white-space: nowrap;} .c{text-align: center;}
    tr.g td{font-weight: bold;}
    tbody.folded tr.c, tbody.folded tr.d{display: none;}
    tr.x{display: none;}
    th.sortable{cursor: pointer;}
    th[aria-sort="ascending"]::after{content: " \25B2";}
    th[aria-sort="descending"]::after{content: " \25BC";}
    button.fold{font: inherit; width: 1.6em; padding: 0; margin-right: 4px;}
    div.controls{margin: 8px 0;}
    div.controls input{width: 24em;}
    div > svg{max-width: 100%; height: auto;}
    table.summary{margin-top: 4px;}
    table.summary th{background: none; border: none; text-align: left; font-weight: normal;}
    table.summary tr.total th, table.summary tr.total td{font-weight: bold; border-top: 1px solid #000000;}
    @page{size: A4 landscape; margin: 10mm;}
    @media print{
      body{margin: 0;}
      div.controls, button.fold{display: none;}
      table.default, table.default tr, table.default th, table.default td{font-size: 6.5pt;}
      table.default{width: 100%;}
      table.summary{width: auto;}
      th[class*=" w"]{width: auto;}
      thead{display: table-header-group;}
      td.n{overflow-wrap: anywhere;}
      tr{break-inside: avoid;}
      tbody.folded tr.c, tbody.folded tr.d{display: table-row;}
      div > svg{display: block; width: auto; max-width: 100%; max-height: 95mm; break-inside: avoid;}
    }
)css";
}

// Waits for DOMContentLoaded because the script stands in the head, before the table exists.
// dataCells drops indentation cells, so a column index means the same at any level. A filter match
// on the group row shows all its rows; otherwise each row must contain every word itself. Sorting
// moves rows with appendChild, never copies them: the group row stays first and deeper rows travel
// with their level-1 row. For figures, "1 234,5" becomes 1234.5 and a cell without a number
// becomes -Infinity, last in descending order. The first click on a figure column sorts
// descending, the second ascending.
std::string_view HtmlPageScript() {
    return R"js(
document.addEventListener('DOMContentLoaded', function () {
  'use strict';
  // The rows' table: the summaries' tables have a class of their own.
  var table = document.querySelector('table.default:not(.summary)');
  if (!table || !table.tHead) return;
  var bodies = Array.prototype.slice.call(table.tBodies);
  var tree = Number(table.tHead.getAttribute('data-tree')) || 0;
  function dataCells(row) {
    return Array.prototype.filter.call(row.cells, function (c) { return !c.classList.contains('i'); });
  }
  function setFolded(body, folded) {
    body.classList.toggle('folded', folded);
    var button = body.querySelector('button.fold');
    if (button) {
      button.textContent = folded ? '+' : '\u2212';
      button.setAttribute('aria-expanded', folded ? 'false' : 'true');
    }
  }
  bodies.forEach(function (body) {
    if (body.rows.length < 2) return;
    var cell = dataCells(body.rows[0])[tree];
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'fold';
    button.title = 'Свернуть или развернуть группу';
    button.addEventListener('click', function () { setFolded(body, !body.classList.contains('folded')); });
    cell.insertBefore(button, cell.firstChild);
    setFolded(body, true);
  });

  var bar = document.createElement('div');
  bar.className = 'controls';
  var filter = document.createElement('input');
  filter.type = 'search';
  filter.placeholder = 'Фильтр: часть имени таблицы или объекта';
  filter.setAttribute('aria-label', 'Фильтр');
  bar.appendChild(filter);
  [['Развернуть все', false], ['Свернуть все', true]].forEach(function (b) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = b[0];
    button.addEventListener('click', function () { bodies.forEach(function (x) { setFolded(x, b[1]); }); });
    bar.appendChild(document.createTextNode(' '));
    bar.appendChild(button);
  });
  table.parentNode.insertBefore(bar, table);

  function rowText(row) {
    return dataCells(row).filter(function (c) { return !c.classList.contains('r'); })
      .map(function (c) { return c.textContent; }).join(' ').toLowerCase();
  }
  filter.addEventListener('input', function () {
    var words = filter.value.toLowerCase().split(/\s+/).filter(Boolean);
    function matches(row) {
      var text = rowText(row);
      return words.every(function (w) { return text.indexOf(w) >= 0; });
    }
    bodies.forEach(function (body) {
      var rows = Array.prototype.slice.call(body.rows);
      var head = words.length === 0 || matches(rows[0]);
      var any = head;
      rows.slice(1).forEach(function (row) {
        var show = head || matches(row);
        row.classList.toggle('x', !show);
        any = any || show;
      });
      rows[0].classList.toggle('x', !any);
      if (words.length > 0 && rows.length > 1) setFolded(body, !rows.slice(1).some(function (r) {
        return !r.classList.contains('x');
      }));
    });
  });

  function key(row, column, numeric) {
    var cell = dataCells(row)[column];
    var text = cell ? cell.textContent : '';
    if (!numeric) return text;
    var v = parseFloat(text.replace(/[\s\u00a0]/g, '').replace(',', '.'));
    return isNaN(v) ? -Infinity : v;
  }
  var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
  heads.forEach(function (th, column) {
    th.classList.add('sortable');
    th.title = 'Сортировать';
    th.addEventListener('click', function () {
      // Figures first largest, names first in alphabetical order; a
      // second click turns the order round.
      var numeric = th.classList.contains('r');
      var current = th.getAttribute('aria-sort');
      var descending = current ? current === 'ascending' : numeric;
      heads.forEach(function (h) { h.removeAttribute('aria-sort'); });
      th.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
      function order(a, b) {
        var x = key(a, column, numeric), y = key(b, column, numeric);
        var c = numeric ? (x < y ? -1 : x > y ? 1 : 0) : String(x).localeCompare(String(y), 'ru');
        return descending ? -c : c;
      }
      bodies.sort(function (a, b) { return order(a.rows[0], b.rows[0]); });
      bodies.forEach(function (body) {
        // The rows below the group row in blocks: a level-1 row with the
        // deeper rows after it.
        var blocks = [];
        Array.prototype.slice.call(body.rows, 1).forEach(function (row) {
          if (row.classList.contains('c') || blocks.length === 0) blocks.push([row]);
          else blocks[blocks.length - 1].push(row);
        });
        blocks.sort(function (a, b) { return order(a[0], b[0]); });
        blocks.forEach(function (block) { block.forEach(function (row) { body.appendChild(row); }); });
        table.appendChild(body);
      });
    });
  });
});
)js";
}

} // namespace morvane
