#include "text/LargeDropQuestion.h"

#include "conversion/Conversions.h"

#include <algorithm>

std::string QuestionText(const DropPlan &plan, const std::string &spaceNeeded) {
  std::string text = "DropConvert found " + std::to_string(plan.foundInFolders) +
                     " .mp3 and .wav files in " +
                     (plan.folders.size() == 1 ? "the folder" : "the folders") + " dropped:";
  for (const std::string &folder : plan.folders)
    text += "\r\n" + folder;
  text += "\r\n\r\nEach is to be converted, and its original moved to the Recycle Bin.";
  if (std::any_of(plan.entries.begin(), plan.entries.end(), [](const PlannedEntry &entry) {
        return !entry.refusal && KindByLastThreeCharacters(entry.path) == "wav";
      }))
    text += " The WAV files become MP3 files at " + Mp3QualityText(plan.quality) + ".";
  if (!spaceNeeded.empty())
    text += " The converted files will take " + spaceNeeded + ".";
  return text + " Convert them?";
}
