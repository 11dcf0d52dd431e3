#!/bin/bash
# What the Windows zip's files carry: each program's subsystem version (the
# oldest Windows it starts on), its manifest, icon and version block, the
# window program's logo, and text files with Windows line ends.
#   files_test.sh OBJDUMP ZIP_DIR
set -u
objdump=${1:?usage: files_test.sh OBJDUMP ZIP_DIR}
zip_dir=${2:?usage: files_test.sh OBJDUMP ZIP_DIR}
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# The resource types at the top of the .rsrc table, as objdump prints them.
resource_types() {
  "$objdump" -p "$1" | grep -E '^[0-9a-f]+   Entry: ID:' | awk '{ print $4 }'
}
# RT_BITMAP 2, RT_GROUP_ICON 0xE, RT_VERSION 0x10, RT_MANIFEST 0x18.
for program in quillsed.com quillsed.exe; do
  file=$zip_dir/$program
  [ -f "$file" ] || { fail "$program missing from $zip_dir"; continue; }
  headers=$("$objdump" -p "$file")
  for field in MajorSubsystemVersion MajorOSystemVersion; do
    grep -Eq "^$field[[:space:]]+10$" <<<"$headers" || fail "$program: $field is not 10"
  done
  types=$(resource_types "$file" | tr '\n' ' ')
  wanted="0x00000e 0x000010 0x000018"
  [ "$program" = quillsed.exe ] && wanted="0x000002 $wanted"
  for type in $wanted; do
    grep -q "$type" <<<"$types" || fail "$program: no resource of type $type (has: $types)"
  done
  grep -q "longPathAware" "$file" || fail "$program: its manifest is not longPathAware"
  # The version block's strings are UTF-16.
  for key in CompanyName LegalCopyright FileVersion; do
    LC_ALL=C grep -qaP "$(printf '%s' "$key" | sed 's/./&\\x00/g')" "$file" ||
      fail "$program: no $key in its version block"
  done
done
[ "$(resource_types "$zip_dir/quillsed.com" | grep -c 0x000002)" = 0 ] ||
  fail "quillsed.com carries the window's logo"

for text in "$zip_dir"/README.txt "$zip_dir"/examples/*.txt; do
  [ -f "$text" ] || { fail "no $text"; continue; }
  case $(head -c 2 "$text" | od -An -tx1 | tr -d ' ') in
  fffe | feff) continue ;;  # UTF-16: its line ends are two bytes each
  esac
  # Every line feed after a carriage return.
  [ "$(wc -l <"$text")" = "$(LC_ALL=C grep -c $'\r$' "$text")" ] ||
    fail "$(basename "$text") has Unix line ends"
done
exit $failed
