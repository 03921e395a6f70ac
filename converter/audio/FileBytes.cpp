#include "audio/FileBytes.h"

#include <algorithm>
#include <vector>

ByteSource BytesOf(OpenFile &file) {
  return ByteSource(file.Size(), [&file](std::uint64_t offset, char *out, std::size_t count,
                                         std::size_t &got, std::string &failure) {
    return file.ReadAt(offset, out, count, got, failure);
  });
}

namespace {
// Compares `first` with the start of `second`; `whole` also asks that the
// two be as long as each other.
Comparison Compare(const std::string &first, const std::string &second, bool whole) {
  Comparison comparison;
  Opened a = OpenForReading(first, Sharing::Any);
  if (!a.result.ok) {
    comparison.result = a.result;
    return comparison;
  }
  Opened b = OpenForReading(second, Sharing::Any);
  if (!b.result.ok) {
    comparison.result = b.result;
    return comparison;
  }
  const unsigned long long size = a.file->Size();
  if (whole ? b.file->Size() != size : b.file->Size() < size)
    return comparison;
  const std::size_t chunk = 1 << 16;
  std::vector<char> bufferA(chunk), bufferB(chunk);
  for (unsigned long long at = 0; at < size;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<unsigned long long>(chunk, size - at));
    std::size_t gotA = 0, gotB = 0;
    std::string failure;
    if (!a.file->ReadAt(at, bufferA.data(), want, gotA, failure) ||
        !b.file->ReadAt(at, bufferB.data(), want, gotB, failure)) {
      comparison.result = SystemResult{false, failure};
      return comparison;
    }
    // A file that shrank since it was opened is not the same.
    if (gotA != want || gotB != want ||
        !std::equal(bufferA.begin(), bufferA.begin() + static_cast<std::ptrdiff_t>(want),
                    bufferB.begin()))
      return comparison;
    at += want;
  }
  comparison.same = true;
  return comparison;
}
} // namespace

Comparison CompareFileBytes(const std::string &first, const std::string &second) {
  return Compare(first, second, true);
}

Comparison StartsLike(const std::string &start, const std::string &whole) {
  return Compare(start, whole, false);
}
