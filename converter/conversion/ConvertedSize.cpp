#include "conversion/ConvertedSize.h"

#include "System.h"
#include "audio/AudioCheck.h"
#include "audio/FileBytes.h"
#include "conversion/SpaceForecast.h"
#include "kinds/SourceKinds.h"
#include "tags/CarriedTags.h"

SpaceAtMost SpaceAtMostFor(const std::string &sourcePath, const Conversion &conversion) {
  Opened original = OpenForReading(sourcePath, Sharing::Any);
  if (!original.result.ok)
    return {}; // its conversion says why
  ByteSource bytes = BytesOf(*original.file);
  // A read that fails here only makes the forecast smaller: the conversion
  // reads the original again and keeps it where a read fails, and a copy
  // that meets a full disk is undone and says so.
  const SpaceForecast forecast(conversion.sourceKind, conversion.quality);
  const OriginalLength length = ReadOriginalLength(conversion.sourceKind, bytes);
  return {forecast.FromLength(length, bytes.size()) +
              TagsToCarry(conversion.sourceKind, bytes).bytes(),
          forecast.DecodedWavBytes(length, bytes.size())};
}

unsigned long long ConvertedSizeAtMost(const std::string &sourcePath,
                                       const Conversion &conversion) {
  return SpaceAtMostFor(sourcePath, conversion).converted;
}
