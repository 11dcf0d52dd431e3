#!/bin/sh
# Runs the real program on every before/after example of the user manual and
# writes what it did between the manual's markers
#   <!-- begin example NAME --> ... <!-- end example NAME -->
#
#   docs/make_examples.sh QUILLSED [manual.html]          rewrite the manual
#   docs/make_examples.sh --check QUILLSED [manual.html]  fail (and show the
#                                  difference) when the manual is out of date
#
# Every example is one line below: name, options as typed in a shell, and the
# input file (printf text, or @file from examples/). Tabs show as ⇥, spaces at
# the end of a line as ␣, Ctrl-Z as ^Z; bytes above 127 are decoded with the
# charsets given (default UTF-8).
set -eu

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--check] QUILLSED [manual.html]" >&2
  exit 2
fi
docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
manual=${2:-$docs/manual.html}
[ -x "$bin" ] || { echo "$0: no program at $bin" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/frag"
export LC_ALL=C QUILLSED_UI=console
unset DISPLAY WAYLAND_DISPLAY

# Prints one text file as numbered lines of HTML.
render() {  # file charset
  if [ ! -s "$1" ]; then
    echo '<pre class="text empty">(empty file)</pre>'
    return
  fi
  if [ "$2" = UTF-8 ]; then cat "$1"; else iconv -f "$2" -t UTF-8 "$1"; fi |
    awk '
      BEGIN { printf "<pre class=\"text\">" }
      {
        sub(/\r$/, "")
        n = length($0)
        while (n > 0 && substr($0, n, 1) == " ") n--
        body = substr($0, 1, n); trail = length($0) - n
        gsub(/&/, "\\&amp;", body); gsub(/</, "\\&lt;", body); gsub(/>/, "\\&gt;", body)
        gsub(/\t/, "<span class=\"tab\">⇥</span>", body)
        gsub(/\r/, "<span class=\"ctl\">^M</span>", body)
        gsub(/\032/, "<span class=\"ctl\">^Z</span>", body)
        s = ""
        for (i = 0; i < trail; i++) s = s "␣"
        if (s != "") body = body "<span class=\"sp\">" s "</span>"
        printf "<span class=\"l\">%s</span>\n", body
      }
      END { print "</pre>" }'
}

# Runs one example and writes its HTML fragment.
example() {  # name "options" input [in-charset [out-charset [in-name out-name]]]
  name=$1 opts=$2 input=$3
  incs=${4:-UTF-8} outcs=${5:-${4:-UTF-8}}
  inname=${6:-in.txt} outname=${7:-out.txt}
  dir=$work/run-$name
  mkdir "$dir"
  case $input in
    @*) cp "$root/examples/${input#@}" "$dir/$inname" ;;
    *) printf "$input" >"$dir/$inname" ;;
  esac
  cp "$dir/$inname" "$dir/.before"
  eval "set -- $opts"
  status=0
  (cd "$dir" && "$bin" "$inname" "$outname" "$@" >.stdout 2>.stderr) || status=$?
  cmp -s "$dir/$inname" "$dir/.before" || { echo "$0: $name changed its input" >&2; exit 1; }
  second=$(echo "$outname" | sed 's/\.\([^.]*\)$/2.\1/')
  {
    case $outname in
      *.html) echo '<div class="example wide">' ;;
      *) echo '<div class="example">' ;;
    esac
    echo "<p class=\"command\"><code>quillsed $inname $outname $opts</code></p>"
    echo '<div class="files">'
    for f in "$inname" "$outname" "$second"; do
      [ -e "$dir/$f" ] || continue
      cs=$outcs
      [ "$f" = "$inname" ] && cs=$incs
      echo "<div class=\"file\"><p class=\"name\">$f</p>"
      render "$dir/$f" "$cs"
      echo '</div>'
    done
    echo '</div>'
    case $outname in
      *.html)
        echo '<div class="preview">'
        sed -n '/^<table>/,/^<\/table>/p' "$dir/$outname" | tr -d '\r'
        echo '</div>' ;;
    esac
    for stream in stdout stderr; do
      [ -s "$dir/.$stream" ] || continue
      printf '<pre class="%s">' "$stream"
      sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' "$dir/.$stream"
      echo '</pre>'
    done
    echo "<p class=\"status\">exit status $status</p>"
    echo '</div>'
  } >"$work/frag/$name.html"
}

# Removing lines
example double    '/D'          'apple\napple\nbanana\napple\napple\n'
example double-ign '/DI'        'one two\none  two  \none two\t3\none two \t3\nOne two\n'
example empty     '/E'          'first\n\n\nsecond\n\n'
example blank     '/RS'         'first\n   \n\t \t\n\n x\n'
example word      '/RW:CAT'     'CAT\nBOBCAT\nCATS\nTHE CAT.\nCAT9\ncat\n'
example start     "'/RT:#'"     '# settings\nname=demo\n#port=80\n # indented\nsize=10\n'
example short     '/RL2'        'a\tone letter\nab\ttwo letters\nabc\tthree letters\n\tno first field\nxy\n'
example divide    '/DF:=='      'Report\nsales went up\n== Appendix\ntable 1\n\ntable 2\n'
# Line edits
example add       "'/A:;'"      'alpha\n\nbeta\n'
example remove    "'/R:;'"      'alpha;\nbeta;;\ngamma\n;\n'
example numbers   '/N'          '1.2   Scope\n1:3  Terms\n10 Index\n0 zero\n2.1\tTabbed\n'
example letter    '/L'          'A\t12 34 apples\nB\t5   6\nc\t1 2\nD 1 2\n'
example insert    '/I'          '  12text\n12 34 text\n  text\ntext\n'
example firstspace '/RF'        'Ada Lovelace\t1815\nAlan Turing\t1912\nPlato\t-427\n'
example firstspace2 '/RF2'      'Lovelace\tAda King\t1815\nTuring\tAlan\t1912\n'
# Field edits
example quotes    '/RA'         '"text 1"\t"text 2"\ttext3\n"abc"\nx"abc"\n"a" \tb\n""\n'
example partial   "\"/RP:'See: '\"" 'apple\tSee: fruit\nSee: See: pear\tx\nnote\tnot See: this\n'
example trim      '/RC'         'ab  \tcd\na \tb \tc  \n   \nx\t   \ty\n'
# Conversions
example dos       '/CA'         @dos-menu.txt CP437 WINDOWS-1252 dos-menu.txt menu-win.txt
example equals    '/CE'         'APPLE=a round fruit\na=b=c\nno equals sign\n'
example lastitem  '/CI'         'apple\tred fruit\n\tcrisp\n\tsweet\npear\tgreen\n'
example term      '/CT'         'definition\tTERM\nfruit\tAPPLE\na large city\tNEW YORK\nDEF\tTERM\n'
example code      '/CC44:59'    'name,price\napple,0.40\n'
example table     '/T'          'Red\tGreen\tBlue\tName\n0\t0\t128\tNavy\n255\t191\t0\tAmber\n' UTF-8 UTF-8 colours.txt colours.html
# Runs and scripts
example endmsg    '/E /S'       'one\n\ntwo\n'
example unknown   '/X /E'       'one\n\ntwo\n'
example wordlist  "/D /E /RS /RC '/A:;'" @wordlist.txt UTF-8 UTF-8 wordlist.txt clean.txt
example glossary  '/CE /CI /CT' @glossary.txt UTF-8 UTF-8 glossary.txt glossary.tsv
example export    '/RA /RC'     @export.txt UTF-8 UTF-8 export.txt clean.txt

# The unknown-switch example prints the whole help text; keep its last lines.
awk '/^<pre class="stderr">/ { err = 1 }
     err && /^   [\/-]/ { if (!cut) print "   …"; cut = 1; next }
     { print }' "$work/frag/unknown.html" >"$work/unknown" && mv "$work/unknown" "$work/frag/unknown.html"

awk -v frag="$work/frag" '
  /<!-- begin example [a-z0-9-]+ -->/ {
    print
    name = $0; sub(/.*<!-- begin example /, "", name); sub(/ -->.*/, "", name)
    file = frag "/" name ".html"
    if ((getline line < file) <= 0) { print "no example " name > "/dev/stderr"; bad = 1 }
    else { print line; while ((getline line < file) > 0) print line }
    close(file); used[name] = 1; skip = 1; next
  }
  /<!-- end example [a-z0-9-]+ -->/ { skip = 0 }
  !skip { print }
  END { if (bad) exit 1 }' "$manual" >"$work/manual.html"

missing=0
for f in "$work"/frag/*.html; do
  name=$(basename "$f" .html)
  grep -q "<!-- begin example $name -->" "$manual" || { echo "$0: the manual does not show example $name" >&2; missing=1; }
done
[ $missing = 0 ] || exit 1

if [ $check = 1 ]; then
  if ! cmp -s "$manual" "$work/manual.html"; then
    echo "$0: $manual no longer shows what the program does; run $0 to update it:" >&2
    diff -u "$manual" "$work/manual.html" >&2 || true
    exit 1
  fi
  echo "manual examples up to date"
elif ! cmp -s "$manual" "$work/manual.html"; then
  cp "$work/manual.html" "$manual"
  echo "updated $manual"
fi
