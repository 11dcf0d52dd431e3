// The console's copy in runs with the AVX2 step. Built with -mavx2 and run
// only where the processor has it, so this file defines nothing that another
// file also defines (an inline function emitted here could be the copy the
// linker keeps for everyone).
#include "platform/text_file.h"

namespace quill {

#ifdef QUILL_AVX2_BYTES
size_t TextReader::CopyLinesAvx2(TextWriter& out, size_t cap,
                                 const volatile std::sig_atomic_t& wake, const char** last,
                                 size_t* lastLength) {
  return style_ == LineEnd::kUnix
             ? CopyLinesIn<true, Avx2Bytes64>(out, cap, wake, last, lastLength)
             : CopyLinesIn<false, Avx2Bytes64>(out, cap, wake, last, lastLength);
}
#endif

}  // namespace quill
