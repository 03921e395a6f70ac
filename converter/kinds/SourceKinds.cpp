#include "kinds/SourceKinds.h"

#include "text/AsciiCase.h"

const std::vector<SourceKind> &SourceKinds() {
  static const std::vector<SourceKind> kinds = {
      {"mp3",
       {".mp3"},
       true,
       "MP3",
       ".wav",
       Decoding::ByTheEncoder,
       LengthOfMp3,
       TagsOfMp3,
       {"audio/mpeg"}},
      {"wav",
       {".wav"},
       true,
       "WAV",
       ".mp3",
       Decoding::ByTheEncoder,
       LengthOfWav,
       TagsOfWav,
       {"audio/x-wav", "audio/wav", "audio/vnd.wave"}},
      {"flac",
       {".flac"},
       false,
       "FLAC",
       ".mp3",
       Decoding::ByFlacsDecoder,
       LengthOfFlac,
       TagsOfFlac,
       {"audio/flac", "audio/x-flac"}},
      {"aiff",
       {".aif", ".aiff", ".aifc"},
       false,
       "AIFF",
       ".mp3",
       Decoding::ByTheEncoder,
       LengthOfAiff,
       TagsOfAiff,
       {"audio/aiff", "audio/x-aiff", "audio/x-aifc"}},
      // AAC and ALAC in MP4: iTunes' .m4a, audiobooks' .m4b, an .mp4's audio;
      // the old store's protected .m4p is taken, to be refused with its reason.
      {"m4a",
       {".m4a", ".m4b", ".mp4", ".m4p"},
       false,
       "M4A",
       ".mp3",
       Decoding::ByTheGeneralDecoder,
       LengthOfMp4,
       TagsOfMp4,
       {"audio/mp4", "audio/x-m4a", "audio/x-m4b", "video/mp4"}},
      // AAC as a stream of ADTS frames, as radio and podcasts carry it.
      {"aac",
       {".aac"},
       false,
       "AAC",
       ".mp3",
       Decoding::ByTheGeneralDecoder,
       LengthOfAdts,
       TagsOfAdts,
       {"audio/aac", "audio/x-aac", "audio/x-hx-aac-adts"}},
      // Vorbis, Opus or FLAC in Ogg: .ogg and .oga for all three, .opus for
      // Opus; the first audio stream of a file that holds several.
      {"ogg",
       {".ogg", ".oga", ".opus"},
       false,
       "Ogg",
       ".mp3",
       Decoding::ByTheGeneralDecoder,
       LengthOfOgg,
       TagsOfOgg,
       {"audio/ogg", "audio/opus", "audio/x-vorbis+ogg", "audio/x-opus+ogg", "audio/x-flac+ogg"}},
      // Windows Media Audio in ASF: WMA v1 and v2, Pro and Lossless.
      {"wma",
       {".wma"},
       false,
       "WMA",
       ".mp3",
       Decoding::ByTheGeneralDecoder,
       LengthOfAsf,
       TagsOfAsf,
       {"audio/x-ms-wma"}},
      {"ape",
       {".ape"},
       false,
       "Monkey's Audio",
       ".mp3",
       Decoding::ByTheGeneralDecoder,
       LengthOfApe,
       TagsOfApeOrWavPack,
       {"audio/x-ape"}},
      {"wv",
       {".wv"},
       false,
       "WavPack",
       ".mp3",
       Decoding::ByTheGeneralDecoder,
       LengthOfWavPack,
       TagsOfApeOrWavPack,
       {"audio/x-wavpack"}},
  };
  return kinds;
}

const SourceKind *SourceKindNamed(const std::string &name) {
  for (const SourceKind &kind : SourceKinds())
    if (name == kind.name)
      return &kind;
  return nullptr;
}

const SourceKind *SourceKindByExtension(const std::string &extension) {
  const std::string folded = AsciiLower(extension);
  for (const SourceKind &kind : SourceKinds())
    for (const std::string &its : kind.extensions)
      if (folded == its)
        return &kind;
  return nullptr;
}

std::string ExtensionsListed(const std::string &lastWord) {
  std::vector<std::string> all;
  for (const SourceKind &kind : SourceKinds())
    all.insert(all.end(), kind.extensions.begin(), kind.extensions.end());
  std::string text;
  for (std::size_t i = 0; i < all.size(); ++i)
    text += (i == 0 ? "" : i + 1 == all.size() ? " " + lastWord + " " : ", ") + all[i];
  return text;
}

OriginalLength ReadOriginalLength(const std::string &sourceKind, ByteSource &source) {
  const SourceKind *kind = SourceKindNamed(sourceKind);
  if (kind == nullptr) {
    OriginalLength none;
    none.problem = "It is of no kind that is converted.";
    return none;
  }
  return kind->readLength(source);
}

CarriedTags TagsToCarry(const std::string &sourceKind, ByteSource &original) {
  const SourceKind *kind = SourceKindNamed(sourceKind);
  return kind != nullptr ? kind->readTags(original) : CarriedTags{};
}
