// The file run's lines with stages, their line scan on the AVX2 step. Built
// with -mavx2 and run only where the processor has it, so this file defines
// nothing that another file also defines (an inline function emitted here
// could be the copy the linker keeps for everyone): what the loop calls is
// inlined, or is a stage or a slow path of the text file, out of line.
#include "engine/line_loop.h"

namespace quill {

#ifdef QUILL_AVX2_BYTES
bool StepQuietLinesAvx2(LineState& s, TextReader& input, TextWriter& output,
                        const TextWriter* second, const StagePlan& plan,
                        const volatile std::sig_atomic_t& wake) {
  return StepQuietLinesIn<Avx2Bytes64>(s, input, output, second, plan, wake);
}
#endif

}  // namespace quill
