#include "render/fields/FieldJson.h"

#include "analysis/fields/FieldTypes.h"
#include "render/Json.h"

namespace morvane {

void WriteFieldKeys(TJsonWriter& w, const TFieldReport& r) {
    w.Key("live_records").Number(r.LiveRecords);
    w.Key("hidden_bytes").Number(r.HiddenBytes);
    w.Key("damaged_refs").Number(r.DamagedRefs());
    w.Key("capped_refs").Number(r.CappedRefs());
    w.Key("fields").BeginArray();
    for (const TFieldRow& f : r.Fields) {
        if (f.Hidden) continue; // hidden_bytes above
        w.BeginObject();
        w.Key("name").String(f.Name);
        w.Key("attribute").String(f.Attribute);
        w.Key("type").String(f.Type);
        w.Key("type_name").String(FieldTypeName(f.Type, f.Length, f.Precision, f.Name));
        w.Key("length").Number(static_cast<uint64_t>(std::max(f.Length, 0)));
        w.Key("precision").Number(static_cast<uint64_t>(std::max(f.Precision, 0)));
        w.Key("nullable").Bool(f.Nullable);
        w.Key("size_in_record").Number(f.SizeInRecord);
        w.Key("record_bytes").Number(f.RecordBytes);
        w.Key("blob").Bool(f.IsBlob);
        w.Key("blobs").Number(f.Blob.Blobs);
        w.Key("blob_bytes").Number(f.Blob.Bytes);
        w.Key("blob_disk_bytes").Number(f.Blob.DiskBytes);
        w.Key("null_blobs").Number(f.Blob.Nulls);
        w.Key("damaged_refs").Number(f.Blob.Damaged);
        w.Key("capped_refs").Number(f.Blob.Capped);
        w.Key("share").Decimal(f.Share / 100.0, 6);
        w.EndObject();
    }
    w.EndArray();
    w.Key("top_records").BeginArray();
    for (const TTopRecord& t : r.Top) {
        w.BeginObject();
        w.Key("slot").Number(t.Slot);
        w.Key("blob_bytes").Number(t.BlobBytes);
        w.Key("presentation").String(t.Presentation);
        w.EndObject();
    }
    w.EndArray();
}

} // namespace morvane
