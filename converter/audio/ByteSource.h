#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file's bytes, read at any offset through a window of its own, so that a
// walk over thousands of small headers costs only a few reads of the file.
class ByteSource {
public:
  // Reads up to `count` bytes at `offset` into `out` and sets `got`; fewer
  // only at the end of the file. False, with the reason in `failure`, when the
  // read itself failed.
  using ReadAt = std::function<bool(std::uint64_t offset, char *out, std::size_t count,
                                    std::size_t &got, std::string &failure)>;

  ByteSource(std::uint64_t size, ReadAt read);
  // The bytes of a file held in memory.
  static ByteSource OfText(const std::string &bytes);

  std::uint64_t size() const { return size_; }

  // Copies the `count` bytes at `offset` into `out`. False when they are not
  // all in the file, or when reading them failed (then `failure()` says why).
  bool Get(std::uint64_t offset, std::size_t count, unsigned char *out);
  // The same into `out`, made that long; for a part whose size was checked
  // against the file's first.
  bool GetString(std::uint64_t offset, std::size_t count, std::string &out);

  // Why a read failed; empty when none has.
  const std::string &failure() const { return failure_; }

private:
  std::uint64_t size_;
  ReadAt read_;
  std::uint64_t windowStart_ = 0;
  std::vector<unsigned char> window_;
  std::string failure_;
};
