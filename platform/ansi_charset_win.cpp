/*
 * Maps the system's ANSI code page number to a charset name through one switch, asking Windows
 * afresh on each call and returning string literals that the caller need not free.
 */
#include <windows.h>

#include "platform/ansi_charset.h"

namespace quill {

// The names browsers know the ANSI code pages by (WHATWG Encoding).
const char* AnsiCharsetName() {
  switch (GetACP()) {
    case 874:
      return "windows-874";
    case 932:
      return "Shift_JIS";
    case 936:
      return "GBK";
    case 949:
      return "EUC-KR";
    case 950:
      return "Big5";
    case 1250:
      return "windows-1250";
    case 1251:
      return "windows-1251";
    case 1253:
      return "windows-1253";
    case 1254:
      return "windows-1254";
    case 1255:
      return "windows-1255";
    case 1256:
      return "windows-1256";
    case 1257:
      return "windows-1257";
    case 1258:
      return "windows-1258";
    case CP_UTF8:
      return "UTF-8";
    // Covers 1252 itself and any code page not listed, so the result is never null.
    default:
      return "windows-1252";
  }
}

}  // namespace quill
