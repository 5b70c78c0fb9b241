#pragma once
// The advice of one analysis run, and its renderings: the reclaimable line
// that heads every summary, the text section, the JSON keys and the section
// the exports end with.
#include <string>
#include <vector>

#include "advice/Advice.h"
#include "render/ExportView.h"
#include "render/Json.h"

namespace morvane {

class TAnalysis;
class TJsonWriter;

// Caption of the advice section in every rendering and in the window.
inline constexpr std::string_view kAdviceHeading = "Что можно вернуть";

TReclaimable ReclaimableOf(const TAnalysis& analysis);
// The rules' view of the run: every table with its figures; the per-field
// figures are looked at only for tables whose blobs could matter.
TAdviceInput MakeAdviceInput(const TAnalysis& analysis);

struct TRunAdvice {
    TReclaimable Reclaimable;
    TAdviceResult Result;
};
TRunAdvice AdviseOn(const TAnalysis& analysis);

// "Сжатие таблиц вернёт около 1,5 МБ (2,6 % файла)"; empty when the figure
// is unknown (no deleted-record scan).
std::string ReclaimLine(const TReclaimable& r);

// The section as report text: its heading, the reclaimable line (or why it
// is unknown), each entry as a title with its bytes and its text, the rules
// that could not be judged. Lines end with "\n".
std::string AdviceSectionText(const TRunAdvice& advice, bool separate = true);

// "Без просмотра удалённых записей не проверены: compaction, ..."; empty when
// every rule was judged.
std::string UncheckedText(const TAdviceResult& result);

// "space.reclaimable": {"bytes", "free_pages_bytes", "free_inside_tables_bytes",
// "share", "reason"}, nulls where unknown.
void WriteReclaimableJson(TJsonWriter& w, const TReclaimable& r);
// "advice": [{"id", "bytes", "tables", "title", "text"}] and
// "advice_unchecked": [ids].
void WriteAdviceJson(TJsonWriter& w, const TAdviceResult& result);
// The --json report with both.
std::string RenderJsonReportWithAdvice(const TAnalysis& analysis, bool withFields = false);
// The same handed to sink in pieces as it is written.
void WriteJsonReportWithAdvice(const TAnalysis& analysis, const TPutPiece& sink, bool withFields = false);

// The reclaimable line as the first line of an export's summary (nothing when
// unknown) and the entries as the export's closing section.
std::vector<TSummaryLine> WithReclaimLine(const TReclaimable& r, std::vector<TSummaryLine> summary);
std::vector<TExportNote> AdviceNotes(const TRunAdvice& advice, bool separate = true);

} // namespace morvane
