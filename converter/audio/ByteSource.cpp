#include "audio/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
const std::size_t kWindowBytes = 1 << 16;
}

ByteSource::ByteSource(std::uint64_t size, ReadAt read) : size_(size), read_(std::move(read)) {}

ByteSource ByteSource::OfText(const std::string &bytes) {
  auto held = std::make_shared<std::string>(bytes);
  return ByteSource(held->size(), [held](std::uint64_t offset, char *out, std::size_t count,
                                         std::size_t &got, std::string &) {
    got = offset >= held->size() ? 0 : std::min<std::size_t>(count, held->size() - offset);
    if (got > 0)
      std::memcpy(out, held->data() + offset, got);
    return true;
  });
}

bool ByteSource::Get(std::uint64_t offset, std::size_t count, unsigned char *out) {
  if (!failure_.empty() || offset > size_ || count > size_ - offset)
    return false;
  while (count > 0) {
    const bool inWindow = offset >= windowStart_ &&
                          offset < windowStart_ + static_cast<std::uint64_t>(window_.size());
    if (!inWindow) {
      window_.resize(kWindowBytes);
      std::size_t got = 0;
      if (!read_(offset, reinterpret_cast<char *>(window_.data()), kWindowBytes, got, failure_)) {
        if (failure_.empty())
          failure_ = "The file could not be read.";
        window_.clear();
        return false;
      }
      window_.resize(got);
      windowStart_ = offset;
      if (got == 0)
        return false; // the file is shorter than it was said to be
    }
    const std::size_t at = static_cast<std::size_t>(offset - windowStart_);
    const std::size_t take = std::min(count, window_.size() - at);
    std::memcpy(out, window_.data() + at, take);
    out += take;
    offset += take;
    count -= take;
  }
  return true;
}

bool ByteSource::GetString(std::uint64_t offset, std::size_t count, std::string &out) {
  if (offset > size_ || count > size_ - offset)
    return false;
  out.assign(count, '\0');
  return count == 0 || Get(offset, count, reinterpret_cast<unsigned char *>(&out[0]));
}
