#include "VersionRecord.h"

#include "WineRun.h"
#include "text/Unicode.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// Each node of the record: its length, its value's length, its type, its
// key in UTF-16 up to a 0, then on a 4-byte boundary its value, then on
// the next its children, up to its length.
struct Node {
  std::size_t start = 0, end = 0, value = 0, valueLength = 0, children = 0;
  bool text = false;
  std::string key;
};

class RecordReader {
public:
  explicit RecordReader(const std::string &bytes) : bytes_(bytes) {}

  std::optional<Node> NodeAt(std::size_t at, std::size_t limit) const {
    if (at + 6 > limit)
      return std::nullopt;
    Node node;
    node.start = at;
    node.end = at + Word(at);
    if (Word(at) < 6 || node.end > limit)
      return std::nullopt;
    node.text = Word(at + 4) == 1;
    std::size_t key = at + 6;
    const std::optional<std::size_t> keyEnd = TextEnd(key, node.end);
    if (!keyEnd)
      return std::nullopt;
    node.key = Utf8(key, *keyEnd);
    node.value = Aligned(*keyEnd + 2);
    // A text's length counts UTF-16 units; any other value's, bytes.
    node.valueLength = Word(at + 2) * (node.text ? 2 : 1);
    if (node.value + node.valueLength > node.end)
      node.valueLength = node.end > node.value ? node.end - node.value : 0;
    node.children = Aligned(node.value + node.valueLength);
    return node;
  }

  // The text of a string's value, up to its 0.
  std::string Text(const Node &node) const {
    const std::size_t end = std::min(node.value + node.valueLength, node.end);
    const std::optional<std::size_t> zero = TextEnd(node.value, end);
    return Utf8(node.value, zero ? *zero : end);
  }

  // Calls `each` for every child node of `parent`; false when one is cut.
  template <typename Each> bool Children(const Node &parent, Each each) const {
    for (std::size_t at = parent.children; at < parent.end;) {
      const std::optional<Node> child = NodeAt(at, parent.end);
      if (!child)
        return false;
      each(*child);
      at = Aligned(child->end);
    }
    return true;
  }

private:
  std::size_t Word(std::size_t at) const {
    return static_cast<unsigned char>(bytes_[at]) | static_cast<unsigned char>(bytes_[at + 1]) << 8;
  }
  static std::size_t Aligned(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

  std::optional<std::size_t> TextEnd(std::size_t at, std::size_t limit) const {
    for (; at + 2 <= limit; at += 2)
      if (Word(at) == 0)
        return at;
    return std::nullopt;
  }

  std::string Utf8(std::size_t from, std::size_t to) const {
    std::u16string text;
    for (std::size_t at = from; at + 2 <= to; at += 2)
      text += static_cast<char16_t>(Word(at));
    return Utf8FromUtf16(text).value_or("(not valid UTF-16)");
  }

  const std::string &bytes_;
};

} // namespace

VersionRecord ReadVersionRecord(const std::string &program) {
  VersionRecord record;
  record.bytes = ShellOutput("wrestool -x --raw -t 16 " + ShellQuoted(program) + " 2>/dev/null");
  const RecordReader reader(record.bytes);
  const std::optional<Node> root = reader.NodeAt(0, record.bytes.size());
  if (!root || root->key != "VS_VERSION_INFO")
    return record;
  // Every node read whole, to the last string.
  bool whole = true;
  const auto strings = [&](const Node &table) {
    record.table = table.key;
    whole &= reader.Children(
        table, [&](const Node &string) { record.strings[string.key] = reader.Text(string); });
  };
  whole &= reader.Children(*root, [&](const Node &info) {
    if (info.key == "StringFileInfo")
      whole &= reader.Children(info, strings);
  });
  record.read = whole && !record.table.empty();
  return record;
}
