// The least a program that looks at every line must do, as a yardstick for
// the CPU a run costs: one thread reads 1 MiB blocks, finds every line end
// with memchr, copies each line into a 1 MiB output block and writes the
// block when it is full. Lines end at LF (a CR LF file ends its lines there
// too). Usage: line_scanner IN OUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlock = 1 << 20;

bool WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: line_scanner IN OUT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) {
    std::perror("line_scanner");
    return 1;
  }
  std::vector<char> input(kBlock), output(kBlock);
  size_t have = 0;    // bytes in input, a partial line first
  size_t filled = 0;  // bytes in output
  auto put = [&](const char* line, size_t length) {
    if (filled + length > kBlock) {
      if (!WriteAll(out, output.data(), filled)) return false;
      filled = 0;
    }
    if (length > kBlock) return WriteAll(out, line, length);
    std::memcpy(output.data() + filled, line, length);
    filled += length;
    return true;
  };
  for (;;) {
    const ssize_t n = read(in, input.data() + have, kBlock - have);
    if (n < 0) {
      std::perror("line_scanner");
      return 1;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
    const char* p = input.data();
    const char* end = p + have;
    while (const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
      const char* next = static_cast<const char*>(lf) + 1;
      if (!put(p, static_cast<size_t>(next - p))) return 1;
      p = next;
    }
    have = static_cast<size_t>(end - p);
    if (have == kBlock) {  // a line longer than the block goes out as it is
      if (!put(p, have)) return 1;
      have = 0;
    } else {
      std::memmove(input.data(), p, have);
    }
  }
  if (!put(input.data(), have) || !WriteAll(out, output.data(), filled)) return 1;
  return close(out) == 0 ? 0 : 1;
}
