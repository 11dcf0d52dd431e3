#!/usr/bin/env bash
# Each operation alone on the generated 200 MB CRLF file, next to the peer
# tools that do the same job, in one hyperfine run per operation; and every
# operation against `dd bs=1M` copying the same file.
# Usage: bench/ops_bench.sh [BINARY] [WORK_DIR] [SIZE_MB]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "${1:-$here/../build/quillsed}")
work=${2:-/tmp/quill-bench}
size=${3:-200}
runs=${RUNS:-3}
mkdir -p "$work"
cd "$work"
"$here/make_input.sh" in.txt "$size"
export QUILLSED_UI=console LC_ALL=C

cat > table.awk <<'AWK'
BEGIN { FS = "\t"; ORS = "\r\n"; w[4] = 200; w[8] = 400 }
{
  sub(/\r$/, "")
  if ($0 == "") { print ""; next }
  print "<tr>"
  if ($1 ~ /^[0-9]/) {
    r = $1 + 0; g = $2 + 0; b = $3 + 0
    col = sprintf("%02X%02X%02X", r, g, b)
    f1 = (r + g + b < 240) ? "<font color=\"#FFFFFF\">" : ""; f2 = f1 == "" ? "" : "</font>"
    print "<td width=\"20\" bgcolor=\"#" col "\">" f1 r f2 "</td>"
    print "<td width=\"20\" bgcolor=\"#" col "\">" f1 g f2 "</td>"
    print "<td width=\"20\" bgcolor=\"#" col "\">" f1 b f2 "</td>"
  } else {
    for (k = 1; k <= 3; k++) print "<td width=\"20\">" (k <= NF ? $k : "?") "</td>"
  }
  for (k = 4; k <= NF; k++) print "<td width=\"" (k in w ? w[k] : 20) "\">" $k "</td>"
  print "</tr>"
}
AWK

source "$here/ca_table.sh"

# name | our switches | peer commands (separated by ;;)
ops=(
  "/E|/E|grep -v \$'^\\r\$' in.txt > peer.txt"
  "/RS|/RS|grep -v -E \$'^[ \\t]*\\r\$' in.txt > peer.txt"
  "/RW:c|/RW:alpha|grep -v -w alpha in.txt > peer.txt"
  "/D|/D|uniq in.txt peer.txt"
  "/A:c|/A:;|sed 's/\\r\$/;\\r/' in.txt > peer.txt;;mawk '{ sub(/\\r\$/, \";\\r\") } 1' in.txt > peer.txt"
  "/R:c|/R:;|sed 's/;\\r\$/\\r/' in.txt > peer.txt;;mawk '{ sub(/;\\r\$/, \"\\r\") } 1' in.txt > peer.txt"
  "/CE|/CE|sed 's/=/\\t/' in.txt > peer.txt;;mawk '{ sub(/=/, \"\\t\") } 1' in.txt > peer.txt"
  "/RC|/RC|sed -E 's/ +(\\t|\\r\$)/\\1/g' in.txt > peer.txt;;mawk '{ gsub(/ +\\t/, \"\\t\"); sub(/ +\\r\$/, \"\\r\") } 1' in.txt > peer.txt"
  "/CA|/CA|tr '\\200-\\377' '$ca_table' < in.txt > peer.txt"
  "/T|/T|mawk -f table.awk in.txt > peer.txt"
)

report=ops-results.md
{
  echo "| operation | quillsed ms | fastest peer | peer ms | peer / quillsed | quillsed / dd |"
  echo "|---|---:|---|---:|---:|---:|"
} > "$report"
dd_ms=$(hyperfine -N -w 1 -r "$runs" --export-json dd.json "dd if=in.txt of=dd.txt bs=1M status=none" >/dev/null &&
  python3 -c 'import json; print(json.load(open("dd.json"))["results"][0]["mean"]*1000)')
for op in "${ops[@]}"; do
  IFS='|' read -r name switches peers <<<"$op"
  cmds=("$bin in.txt out.txt $switches")
  IFS=$'\n' read -r -d '' -a peerList < <(printf '%s' "${peers//;;/$'\n'}" && printf '\0') || true
  hyperfine -w 1 -r "$runs" --export-json op.json "${cmds[@]}" "${peerList[@]}" >/dev/null 2>&1
  python3 - "$name" "$dd_ms" >>"$report" <<'PY'
import json, sys
name, dd = sys.argv[1], float(sys.argv[2])
res = json.load(open("op.json"))["results"]
ours, peers = res[0]["mean"] * 1000, res[1:]
best = min(peers, key=lambda r: r["mean"])
tool = best["command"].split()[0]
print(f"| {name} | {ours:.0f} | {tool} | {best['mean']*1000:.0f} | {best['mean']*1000/ours:.1f} | {ours/dd:.1f} |")
PY
done
echo "dd bs=1M: ${dd_ms%.*} ms" >> "$report"
cat "$report"
