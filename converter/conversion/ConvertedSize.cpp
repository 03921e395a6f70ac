#include "conversion/ConvertedSize.h"

#include "System.h"
#include "audio/AudioCheck.h"
#include "audio/FileBytes.h"
#include "audio/SpaceForecast.h"
#include "tags/CarriedTags.h"

unsigned long long ConvertedSizeAtMost(const std::string &sourcePath,
                                       const Conversion &conversion) {
  Opened original = OpenForReading(sourcePath, Sharing::Any);
  if (!original.result.ok)
    return 0;
  ByteSource bytes = BytesOf(*original.file);
  const SpaceForecast forecast(conversion.sourceKind, conversion.quality);
  return forecast.FromLength(ReadOriginalLength(conversion.sourceKind, bytes), bytes.size()) +
         TagsToCarry(conversion.sourceKind, bytes).bytes();
}
