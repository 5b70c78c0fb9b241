#pragma once
// One table's fields and largest records in the JSON reports: the keys
// "fields" (an array) and "top_records", written into the object being built,
// plus "live_records", "hidden_bytes", "damaged_refs" and "capped_refs".
#include "analysis/fields/FieldReport.h"

namespace morvane {

class TJsonWriter;

void WriteFieldKeys(TJsonWriter& w, const TFieldReport& report);

} // namespace morvane
