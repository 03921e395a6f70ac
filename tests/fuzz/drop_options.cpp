// The options a drop begins with, of any items (the input split at each NUL):
// the files are the items after the options, the first of them no option; an
// option it does not take stops the drop with a box that names it; with
// /to:?, the folder picked is the last item.
#include "FuzzChecks.h"
#include "run/DropOptions.h"
#include "tags/TagText.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string input = fuzz::Bytes(data, size);
  std::vector<std::string> items;
  bool allText = true;
  for (std::size_t at = 0; at <= input.size();) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    items.push_back(input.substr(at, end - at));
    allText = allText && IsValidUtf8(items.back());
    at = end + 1;
  }

  const DropOptions options = ReadDropOptions(items);
  if (options.wrong) {
    FUZZ_CHECK(options.files.empty(), std::to_string(options.files.size()) + " files");
    if (allText)
      fuzz::CheckText(*options.wrong, "the box's text");
    bool named = false;
    for (const std::string &item : items)
      named = named ||
              (!item.empty() && item[0] == '/' && options.wrong->find(item) != std::string::npos);
    FUZZ_CHECK(named, "the box does not name the option: " + fuzz::Shown(*options.wrong));
    return 0;
  }
  FUZZ_CHECK(options.files.size() <= items.size(), std::to_string(options.files.size()));
  const std::size_t first = items.size() - options.files.size();
  FUZZ_CHECK(std::equal(options.files.begin(), options.files.end(), items.begin() + first),
             "the files are not the last items");
  for (std::size_t i = 0; i < first; ++i)
    FUZZ_CHECK(!items[i].empty() && items[i][0] == '/',
               "a file taken for an option: " + fuzz::Shown(items[i]));
  if (!options.files.empty())
    FUZZ_CHECK(options.files[0].empty() || options.files[0][0] != '/',
               "an option taken for a file: " + fuzz::Shown(options.files[0]));
  FUZZ_CHECK(Mp3QualityNamed(options.quality.name), options.quality.name);
  // /to:? keeps the originals, and the folder picked (here the last item)
  // is looked at as /to:FOLDER's: taken whole, or refused with a box.
  if (options.askForFolder) {
    FUZZ_CHECK(options.keep && options.resultsFolder.empty(), options.resultsFolder);
    const DropOptions picked = WithFolderPicked(options, items.back());
    FUZZ_CHECK(!picked.askForFolder && picked.keep, "the picked folder's options");
    FUZZ_CHECK(picked.wrong || !picked.resultsFolder.empty(), "no folder taken");
    if (picked.wrong && allText)
      fuzz::CheckText(*picked.wrong, "the picked folder's box");
  }
  return 0;
}
