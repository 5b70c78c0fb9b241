// Appended to a copy of an exported page by browser-check.sh: drives the
// page as a person would (fold, sort, filter) once it is loaded, and leaves
// what it saw as JSON in <body data-e2e="...">, which --dump-dom shows.
window.addEventListener('load', function () {
  'use strict';
  var out = {errors: []};
  try {
    var table = document.querySelector('table.default:not(.summary)');
    var bodies = function () { return Array.prototype.slice.call(table.tBodies); };
    var shown = function (row) { return getComputedStyle(row).display !== 'none'; };
    var groups = bodies().filter(function (b) { return b.rows.length > 1; });
    out.groups = groups.length;
    out.foldedAtStart = groups.filter(function (b) { return !shown(b.rows[1]); }).length;
    out.buttons = table.querySelectorAll('button.fold').length;
    if (groups.length) {
      groups[0].querySelector('button.fold').click();
      out.unfoldedShowsChildren = Array.prototype.slice.call(groups[0].rows, 1).every(shown);
      groups[0].querySelector('button.fold').click();
      out.foldedAgainHidesThem = !Array.prototype.slice.call(groups[0].rows, 1).some(shown);
    }
    var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
    var cellsOf = function (row) {
      return Array.prototype.filter.call(row.cells, function (c) { return !c.classList.contains('i'); });
    };
    var value = function (row, i) {
      var v = parseFloat(cellsOf(row)[i].textContent.replace(/[\s\u00a0]/g, '').replace(',', '.'));
      return isNaN(v) ? -Infinity : v;
    };
    var firstFigure = heads.findIndex(function (h) { return h.classList.contains('r'); });
    heads[firstFigure].click();
    var tops = bodies().map(function (b) { return value(b.rows[0], firstFigure); });
    out.sortedDescending = tops.every(function (v, k) { return k === 0 || tops[k - 1] >= v; });
    heads[firstFigure].click();
    tops = bodies().map(function (b) { return value(b.rows[0], firstFigure); });
    out.sortedAscending = tops.every(function (v, k) { return k === 0 || tops[k - 1] <= v; });
    heads[0].click();
    var names = bodies().map(function (b) { return cellsOf(b.rows[0])[0].textContent; });
    out.sortedByName = names.every(function (v, k) { return k === 0 || names[k - 1].localeCompare(v, 'ru') <= 0; });
    // The filter: the name of a table below a group (or the last table).
    var target = groups.length ? groups[0].rows[1] : bodies()[bodies().length - 1].rows[0];
    var word = cellsOf(target)[0].textContent.trim();
    var filter = document.querySelector('div.controls input');
    filter.value = word;
    filter.dispatchEvent(new Event('input'));
    var visible = Array.prototype.filter.call(table.querySelectorAll('tbody tr'), shown);
    out.filterWord = word;
    out.filterShows = visible.length;
    out.filterKeepsTarget = shown(target);
    out.filterShowsOnlyMatches = visible.every(function (r) {
      return r.textContent.toLowerCase().indexOf(word.toLowerCase()) >= 0 || r.parentNode.contains(target);
    });
    filter.value = '';
    filter.dispatchEvent(new Event('input'));
    out.clearedShowsAllBodies = bodies().every(function (b) { return shown(b.rows[0]); });
  } catch (e) {
    out.errors.push(String(e));
  }
  document.body.setAttribute('data-e2e', JSON.stringify(out));
});
