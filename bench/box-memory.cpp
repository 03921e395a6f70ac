// Reads the MP4 boxes of each file named, as the program reads them before
// anything runs, and prints the most heap the reading held at once against
// the sample size table's own bytes (four for each sample): what reading a
// file's boxes costs beyond its tables.
#include "audio/ByteSource.h"
#include "audio/Mp4Header.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Each block's size is kept before it, so that a free knows what it gives back.
std::size_t held = 0, most = 0;
} // namespace

void *operator new(std::size_t size) {
  auto *block = static_cast<std::size_t *>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr)
    throw std::bad_alloc();
  *block = size;
  held += size;
  if (held > most)
    most = held;
  return reinterpret_cast<char *>(block) + sizeof(std::max_align_t);
}
void operator delete(void *p) noexcept {
  if (p == nullptr)
    return;
  auto *block = reinterpret_cast<std::size_t *>(static_cast<char *>(p) - sizeof(std::max_align_t));
  held -= *block;
  std::free(block);
}
void operator delete(void *p, std::size_t) noexcept {
  operator delete(p);
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    std::FILE *file = std::fopen(argv[i], "rb");
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    const long size = std::ftell(file);
    ByteSource source(static_cast<std::uint64_t>(size),
                      [file](std::uint64_t offset, char *out, std::size_t count, std::size_t &got,
                             std::string &) {
                        std::fseek(file, static_cast<long>(offset), SEEK_SET);
                        got = std::fread(out, 1, count, file);
                        return true;
                      });
    held = most = 0;
    const Mp4Facts mp4 = ReadMp4Facts(source);
    std::printf("%s %lu %llu %zu %llu %d\n", argv[i], size,
                static_cast<unsigned long long>(mp4.sampleCount), most,
                static_cast<unsigned long long>(mp4.sampleCount * 4), mp4.complete ? 1 : 0);
    std::fclose(file);
  }
  return 0;
}
