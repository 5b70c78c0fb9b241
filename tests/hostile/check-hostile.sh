#!/usr/bin/env bash
# usage: check-hostile.sh MORVANE-CLI [REALDB-DIR]
# The command line on hostile paths: no wait on what is not a regular file,
# never a write into the database, every write failure reported.
set -u
cli=$1
realdb=${2:-}
CHECK_TIMEOUT=20
. "$(dirname "$0")/../cli/contract.sh"

"$cli" make-demo "$tmp/base.1CD" >/dev/null || { echo "FAIL make-demo"; exit 1; }
sum=$(sha256sum <"$tmp/base.1CD")
unchanged() {
  if [ "$(sha256sum <"$tmp/base.1CD")" = "$sum" ]; then echo "ok $1: database unchanged"; else echo "FAIL $1: the database changed"; fail=1; fi
}

# What is not a regular file.
mkfifo "$tmp/fifo.1CD"
ln -s "$tmp/fifo.1CD" "$tmp/fifo-link.1CD"
mkdir "$tmp/folder.1CD"
for p in fifo.1CD fifo-link.1CD folder.1CD; do
  check "refuse-$p" 1 "$cli" report "$tmp/$p"
  contains "refuse-$p-message" "$tmp/err" "$tmp/$p"
  case $p in fifo*) contains "refuse-$p-kind" "$tmp/err" "именованный канал (FIFO)" ;; esac
done
contains folder-kind "$tmp/err" "это папка"
check refuse-device 1 "$cli" report /dev/zero
contains device-kind "$tmp/err" "символьное устройство"

# The database as the output, by its name, a symbolic link and a hard link.
ln -s "$tmp/base.1CD" "$tmp/symlink.1CD"
ln "$tmp/base.1CD" "$tmp/hardlink.1CD"
for out in base.1CD symlink.1CD hardlink.1CD; do
  for fmt in text json csv xlsx; do
    check "same-file-$out-$fmt" 1 "$cli" report "$tmp/base.1CD" --format "$fmt" -o "$tmp/$out"
    contains "same-file-$out-$fmt-message" "$tmp/err" "это файл базы данных"
  done
done
check same-file-via-link-input 1 "$cli" report "$tmp/symlink.1CD" -o "$tmp/base.1CD"
check same-file-appended-stdout 1 sh -c '"$0" report "$1" >>"$1"' "$cli" "$tmp/base.1CD"
contains same-file-appended-message "$tmp/err" "Стандартный вывод — это файл базы данных"
# The comparison reads two files: neither is ever its output.
cp "$tmp/base.1CD" "$tmp/other.1CD"
osum=$(sha256sum <"$tmp/other.1CD")
for fmt in text xlsx; do
  check "diff-same-file-old-$fmt" 1 "$cli" diff "$tmp/base.1CD" "$tmp/other.1CD" --format "$fmt" -o "$tmp/hardlink.1CD"
  contains "diff-same-file-old-$fmt-message" "$tmp/err" "$tmp/hardlink.1CD"
  check "diff-same-file-new-$fmt" 1 "$cli" diff "$tmp/base.1CD" "$tmp/other.1CD" --format "$fmt" -o "$tmp/other.1CD"
  contains "diff-same-file-new-$fmt-message" "$tmp/err" "$tmp/other.1CD"
done
[ "$(sha256sum <"$tmp/other.1CD")" = "$osum" ] && echo "ok diff: both sides unchanged" || { echo "FAIL diff: NEW changed"; fail=1; }
rm -f "$tmp/other.1CD"
unchanged same-file

# Write failures: standard output full or closed, a -o file on a full device
# or in a folder that does not exist.
check stdout-full 1 sh -c '"$0" report "$1" >/dev/full' "$cli" "$tmp/base.1CD"
contains stdout-full-message "$tmp/err" "Не удалось записать в стандартный вывод: на диске нет места (No space left on device)"
check stdout-closed 1 sh -c '"$0" report "$1" >&-' "$cli" "$tmp/base.1CD"
contains stdout-closed-message "$tmp/err" "Не удалось записать в стандартный вывод"
check json-stdout-full 1 sh -c '"$0" report "$1" --json >/dev/full' "$cli" "$tmp/base.1CD"
check output-full 1 "$cli" report "$tmp/base.1CD" --format csv -o /dev/full
contains output-full-message "$tmp/err" "\"/dev/full\": на диске нет места (No space left on device)"
check output-no-folder 1 "$cli" report "$tmp/base.1CD" --format xlsx -o "$tmp/none/x.xlsx"
contains output-no-folder-message "$tmp/err" "$tmp/none/x.xlsx"
unchanged write-failures

# A good -o replaces the previous file whole and leaves nothing beside it.
echo "previous" >"$tmp/out.txt"
check output-replaced 0 "$cli" report "$tmp/base.1CD" -o "$tmp/out.txt"
contains output-replaced-text "$tmp/out.txt" "Размер индексов"
leftovers=$(find "$tmp" -maxdepth 1 -name '.*' ! -name . | wc -l)
[ "$leftovers" = 0 ] && echo "ok no-temporary-files" || { echo "FAIL temporary files left: $leftovers"; fail=1; }

# Long paths: a database path past 255 characters in a workbook's
# properties, output names of 248 to 255 bytes (the longest a name may be).
long_dir="$tmp/$(printf 'd%.0s' $(seq 200))/$(printf 'e%.0s' $(seq 100))"
mkdir -p "$long_dir"
cp "$tmp/base.1CD" "$long_dir/base.1CD"
check long-database-path-xlsx 0 "$cli" report "$long_dir/base.1CD" --format xlsx -o "$tmp/long.xlsx"
[ -s "$tmp/long.xlsx" ] && echo "ok long-database-path-xlsx-written" || { echo "FAIL long-database-path-xlsx: nothing written"; fail=1; }
rm -rf "$tmp/$(printf 'd%.0s' $(seq 200))" "$tmp/long.xlsx"
for n in 248 255; do
  name=$(printf 'x%.0s' $(seq $((n - 5)))).xlsx
  for fmt in csv xlsx; do
    check "long-output-name-$n-$fmt" 0 "$cli" report "$tmp/base.1CD" --format "$fmt" -o "$tmp/$name"
    rm -f "$tmp/$name"
  done
done
check too-long-output-name 1 "$cli" report "$tmp/base.1CD" --format csv -o "$tmp/$(printf 'x%.0s' $(seq 256))"
contains too-long-output-name-message "$tmp/err" "слишком длинное имя файла"

# make-demo never replaces a database (by its name or a hard link), replaces
# another existing file only with --force, and never waits on a FIFO.
for target in base.1CD hardlink.1CD; do
  for force in "" --force; do
    check "demo-refuses-database-$target$force" 1 "$cli" make-demo "$tmp/$target" $force
    contains "demo-refuses-database-$target$force-message" "$tmp/err" "это база данных 1С"
  done
done
unchanged make-demo
echo "notes" >"$tmp/notes.txt"
check demo-refuses-existing 1 "$cli" make-demo "$tmp/notes.txt"
contains demo-refuses-existing-message "$tmp/err" "уже есть: чтобы заменить его демонстрационной базой, добавьте --force"
contains demo-refuses-existing-kept "$tmp/notes.txt" "notes"
check demo-force 0 "$cli" make-demo "$tmp/notes.txt" --force
contains demo-force-written "$tmp/notes.txt" "1CDBMSV8"
check demo-fifo 1 "$cli" make-demo "$tmp/fifo.1CD"
check demo-fifo-force 1 "$cli" make-demo "$tmp/fifo.1CD" --force
contains demo-fifo-force-message "$tmp/err" "его никто не читает"
check demo-no-folder 1 "$cli" make-demo "$tmp/none/demo.1CD"
contains demo-no-folder-message "$tmp/err" "Не удалось создать файл \"$tmp/none/demo.1CD\": файл или папка не найдены"
check demo-full 1 "$cli" make-demo /dev/full --force
contains demo-full-message "$tmp/err" "на диске нет места"
rm -f "$tmp/notes.txt"

# A real sample cut short: the header's page count against the pages there,
# figures for the tables in the part that is there, an error for the others.
if [ -f "$realdb/real-8214-a.1CD" ]; then
  cp "$realdb/real-8214-a.1CD" "$tmp/cut.1CD"
  chmod u+w "$tmp/cut.1CD"
  truncate -s $(( $(stat -c %s "$tmp/cut.1CD") * 8 / 10 )) "$tmp/cut.1CD"
  check truncated 0 "$cli" report "$tmp/cut.1CD" --json
  contains truncated-message "$tmp/err" "Файл \"$tmp/cut.1CD\" обрезан: заголовок обещает 972 страниц, в файле 777"
  python3 - "$tmp/out" <<'PY' || fail=1
import json, sys
tables = json.load(open(sys.argv[1], encoding="utf-8"))["tables"]
failed = [t for t in tables if t.get("error")]
whole = [t for t in tables if not t.get("error") and t.get("data_size", 0) > 0]
if len(tables) != 60 or not failed or len(whole) < 20:
    print(f"FAIL truncated-tables: {len(tables)} tables, {len(failed)} with errors, {len(whole)} with figures")
    sys.exit(1)
print(f"ok truncated-tables: {len(whole)} with figures, {len(failed)} with an error")
PY
  cp "$realdb/real-838-a.1CD" "$tmp/cut.1CD"
  chmod u+w "$tmp/cut.1CD"
  truncate -s $(( $(stat -c %s "$tmp/cut.1CD") * 3 / 10 )) "$tmp/cut.1CD"
  check truncated-root 1 "$cli" report "$tmp/cut.1CD"
  contains truncated-root-message "$tmp/err" "обрезан: заголовок обещает 466 страниц, в файле 139; список таблиц не читается"
else
  echo "skipped: no real sample databases at '$realdb'"
fi

exit $fail
