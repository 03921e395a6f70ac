#include "conversion/ConvertedSize.h"

#include "System.h"
#include "audio/AudioCheck.h"
#include "audio/FileBytes.h"
#include "conversion/SpaceForecast.h"
#include "kinds/SourceKinds.h"
#include "tags/CarriedTags.h"

unsigned long long ConvertedSizeAtMost(const std::string &sourcePath,
                                       const Conversion &conversion) {
  Opened original = OpenForReading(sourcePath, Sharing::Any);
  if (!original.result.ok)
    return 0;
  ByteSource bytes = BytesOf(*original.file);
  // A read that fails here only makes the forecast smaller: the conversion
  // reads the original again and keeps it where a read fails, and a copy
  // that meets a full disk is undone and says so.
  const SpaceForecast forecast(conversion.sourceKind, conversion.quality);
  return forecast.FromLength(ReadOriginalLength(conversion.sourceKind, bytes), bytes.size()) +
         TagsToCarry(conversion.sourceKind, bytes).bytes();
}

unsigned long long DecodedSizeAtMost(const std::string &sourcePath, const Conversion &conversion) {
  if (!conversion.decodedFirst)
    return 0;
  Opened original = OpenForReading(sourcePath, Sharing::Any);
  if (!original.result.ok)
    return 0; // its conversion says why
  ByteSource bytes = BytesOf(*original.file);
  return SpaceForecast(conversion.sourceKind, conversion.quality)
      .DecodedWavBytes(ReadOriginalLength(conversion.sourceKind, bytes), bytes.size());
}
