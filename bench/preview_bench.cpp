// The preview's cost: bringing it up to date for a full sample with every
// option ticked (the bar is 20 ms of CPU for 1,000 lines), the engine's share
// of that, and opening the sample of a small and of a 2 GB input, which must
// cost the same because only the sample is read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/option_table.h"
#include "ui/preview.h"

namespace quill {
namespace {

// Lines of the kinds bench/make_input.sh writes, in CR LF.
std::string TypicalLines(int count) {
  const char* words[] = {"alpha", "beta",  "gamma", "delta", "epsilon", "zeta",
                         "eta",   "theta", "iota",  "kappa", "lambda"};
  std::string text;
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < count; ++i) {
    const std::string a = words[next(11)], b = words[next(11)];
    std::string line;
    switch (next(12)) {
      case 0:
        break;
      case 1:
        line = "   \t  ";
        break;
      case 2:
        line = std::to_string(next(256)) + "\t" + std::to_string(next(256)) + "\t" +
               std::to_string(next(256)) + "\t" + a;
        break;
      case 3:
        line = a + "=" + b + " definition of " + b;
        break;
      case 4:
        line = "\"" + a + " " + b + "\"\t\"" + b + "\"\t" + a + "  ";
        break;
      case 5:
        line = "1." + std::to_string(next(9)) + "   " + a + " " + b;
        break;
      case 6:
        line = "\t" + b + " continued definition";
        break;
      case 7:
        line = a + "\t" + b;
        break;
      case 8:
        line = "\xDA\xC4\xBF box " + a;
        break;
      default:
        line = a + " " + b + " some ordinary words for a line;";
        break;
    }
    text += line + "\r\n";
  }
  return text;
}

// Every option with an operation, with parameters that find work.
OptionSet EveryOption() {
  OptionSet o;
  for (const OptionRow& row : kOptionRows)
    if (row.apply != nullptr) o.*row.flag = true;
  o.IgnoreSpaces = true;
  o.SetParameterValue(Param::kAddText, std::string_view(";"));
  o.SetParameterValue(Param::kRemoveText, std::string_view(" "));
  o.SetParameterValue(Param::kSeparatorText, std::string_view("zeta"));
  o.SetParameterValue(Param::kRemoveWords, std::string_view("kappa"));
  o.SetParameterValue(Param::kStartText, std::string_view("#"));
  o.SetParameterValue(Param::kPartialText, std::string_view("1."));
  o.SetParameterValue(Param::kCode1, int32_t{9});
  o.SetParameterValue(Param::kCode2, int32_t{32});
  return o;
}

void BM_PreviewUpdateEveryOption(benchmark::State& state) {
  Preview preview;
  preview.SetSample(TypicalLines(kSampleLines), true);
  const OptionSet options = EveryOption();
  for (auto _ : state) {
    preview.Update(options, "OUT.TXT");
    benchmark::DoNotOptimize(preview.rows().data());
  }
  state.counters["lines"] = static_cast<double>(preview.rows().size());
  state.counters["output_lines"] = static_cast<double>(preview.counters().OutputLineCount);
}
BENCHMARK(BM_PreviewUpdateEveryOption)->Unit(benchmark::kMillisecond);

// The same with "/T" off: the page is most of the output.
void BM_PreviewUpdateEveryOptionButTable(benchmark::State& state) {
  Preview preview;
  preview.SetSample(TypicalLines(kSampleLines), true);
  OptionSet options = EveryOption();
  options.TableToHtml = false;
  for (auto _ : state) {
    preview.Update(options, "OUT.TXT");
    benchmark::DoNotOptimize(preview.rows().data());
  }
}
BENCHMARK(BM_PreviewUpdateEveryOptionButTable)->Unit(benchmark::kMillisecond);

// The engine's share: RunSample alone over the same sample.
void BM_RunSampleEveryOption(benchmark::State& state) {
  const std::string sample = TypicalLines(kSampleLines);
  auto s = std::make_unique<LineState>();
  s->options = EveryOption();
  SampleResult result;
  TextReader input;
  for (auto _ : state) {
    input.OpenMemory(sample);
    RunSample(*s, input, "", &result);
    benchmark::DoNotOptimize(result.output.data());
  }
}
BENCHMARK(BM_RunSampleEveryOption)->Unit(benchmark::kMillisecond);

// Opening the sample: a file of 20 lines, one of 40,000 lines (1.4 MB), and
// the same made 2 GB long by a sparse tail, which takes no disk.
void BM_PreviewLoad(benchmark::State& state) {
  char path[] = "/tmp/quill-preview-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("cannot create a scratch file");
    return;
  }
  const std::string text = TypicalLines(state.range(0) == 0 ? 20 : 40000);
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      (state.range(0) == 2 && ftruncate(fd, 2'000'000'000) != 0)) {
    state.SkipWithError("cannot write the scratch file");
  }
  close(fd);
  Preview preview;
  for (auto _ : state) {
    if (!preview.Load(path).ok()) state.SkipWithError("cannot read the scratch file");
    benchmark::DoNotOptimize(preview.sampleLines());
  }
  state.counters["lines"] = preview.sampleLines();
  std::remove(path);
}
// 0: 20 lines, 1: 40,000 lines, 2: the same in 2 GB.
BENCHMARK(BM_PreviewLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill

BENCHMARK_MAIN();
