/*
 * Reads the objects of an ASF file's header into one AsfFacts, and judges from them whether the
 * file is whole and how long its audio is. Control takes one path through Reader: the Header
 * Object, its children (with those of its extension, one level down), the Data Object behind it,
 * then the length. The order matters, as the later steps use the rate, sizes and durations that
 * the children gave. Problems do not stop the reading as a rule: the first one noted is kept, and
 * a run that notes none counts as complete.
 */
#include "audio/AsfHeader.h"

#include "audio/AsfObjects.h"
#include "audio/ByteOrder.h"

#include <algorithm>
#include <limits>

namespace {

// Stands for a count that does not fit in 64 bits, so it can't serve as a real count of samples.
const std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
const std::uint64_t kFilePropertiesBytes = 80;   // of its body
const std::uint64_t kStreamPropertiesBytes = 54; // of its body, before its type's data
const std::uint64_t kDataObjectBytes = 26;       // of its body, before its packets
const std::uint64_t kWaveFormatBytes = 16;       // WAVEFORMATEX's fields before cbSize
const std::uint64_t kTicksASecond = 10000000;    // the play duration's 100 ns units
const std::uint64_t kTicksAMillisecond = 10000;

std::uint64_t Le64(const unsigned char *p) {
  return static_cast<std::uint64_t>(Le32(p + 4)) << 32 | Le32(p);
}

// `ticks` of 100 ns as samples at `rate`, to the nearest; kNone when they
// would not fit.
std::uint64_t SamplesOf(std::uint64_t ticks, std::uint64_t rate) {
  // Whole seconds and the rest are scaled apart, as ticks times rate could overflow. At 44,100 Hz,
  // 10,090,000 ticks are 1 second and 90,000 ticks: 44,100 + 397 (396.9 rounded) = 44,497 samples.
  const std::uint64_t whole = ticks / kTicksASecond, part = ticks % kTicksASecond;
  if (whole != 0 && whole > (kNone - kTicksASecond) / rate)
    return kNone;
  return whole * rate + (part * rate + kTicksASecond / 2) / kTicksASecond; // rate < 2^32
}

// What FFmpeg's WMA decoders take a frame to be, as the rate sets it, and
// for Pro as its decode flags make it longer or shorter.
std::uint32_t FrameLength(WmaCodec codec, long rate, unsigned proFlags) {
  int bits;
  // The codec matters at two steps: at 32,000 Hz v1 gets 10 bits (1,024 samples) where v2 and Pro
  // get 11, and above 48,000 Hz v1 and v2 stay at 11 while Pro goes on to 12 or 13.
  if (rate <= 16000)
    bits = 9;
  else if (rate <= 22050 || (rate <= 32000 && codec == WmaCodec::V1))
    bits = 10;
  else if (rate <= 48000 || codec != WmaCodec::Pro)
    bits = 11;
  else if (rate <= 96000)
    bits = 12;
  else
    bits = 13;
  // Pro at 44,100 Hz starts from 2,048 samples: flags 0x2 make that 4,096, 0x4 make it 1,024, and
  // 0x6 make it 512.
  if (codec == WmaCodec::Pro) {
    const unsigned flags = proFlags & 0x6;
    bits += flags == 0x2 ? 1 : flags == 0x4 ? -1 : flags == 0x6 ? -2 : 0;
  }
  return std::uint32_t{1} << bits;
}

// Good for one Read: the facts and the count of objects walked are not reset between calls.
class Reader {
public:
  explicit Reader(ByteSource &file) : file_(file) {}

  AsfFacts Read() {
    bool tooSmall = false;
    const std::optional<AsfObject> header = ReadAsfObject(file_, 0, file_.size(), tooSmall);
    if (!header || !header->Is(kAsfHeaderObject) || header->bodySize() < 6) {
      facts_.problem = Failed("It is not a WMA file.");
      return facts_;
    }
    facts_.found = true;
    // A header that runs past the file is still walked, as its `end` is then the file's: its codec
    // and any encryption are found all the same.
    if (header->runsPast)
      Cut("Its header claims " + std::to_string(header->claimed) + " bytes, and the file holds " +
          std::to_string(file_.size()) + ".");
    // The body's first 6 bytes are the header's fields; its children begin after them.
    Children(header->bodyAt + 6, header->end);
    if (!haveProperties_ && facts_.problem.empty())
      facts_.problem = Failed("Its header has no File Properties object.");
    // A header that runs past takes up the rest of the file, so there is no place after it to look
    // for the audio data.
    if (!header->runsPast)
      DataObject(header->end);
    Length();
    if (facts_.problem.empty())
      facts_.complete = true;
    return facts_;
  }

private:
  std::string Failed(const std::string &problem) {
    // A failed read looks like a missing or partial object, so the source's own failure, if it has
    // one, is told in place of what was concluded from it.
    return file_.failure().empty() ? problem : file_.failure();
  }
  void Cut(const std::string &problem) {
    if (facts_.problem.empty())
      facts_.problem = problem;
  }

  // The objects between `at` and `end`, the header's or its extension's.
  void Children(std::uint64_t at, std::uint64_t end) {
    bool tooSmall = false;
    while (std::optional<AsfObject> object = ReadAsfObject(file_, at, end, tooSmall)) {
      // The count is shared with the extension's walk and with WholeAfter, so nesting does not
      // raise the limit.
      if (++walked_ > kMostAsfObjects) {
        Cut("Its header holds more than " + std::to_string(kMostAsfObjects) + " objects.");
        return;
      }
      // It is still read for what it holds, but the walk ends after it: its `end` is its parent's,
      // so no sibling can follow.
      if (object->runsPast)
        Cut("An object in its header claims more bytes than the header holds.");
      if (object->Is(kAsfFileProperties))
        FileProperties(*object);
      else if (object->Is(kAsfStreamProperties))
        StreamProperties(*object);
      else if (object->Is(kAsfContentEncryption) || object->Is(kAsfExtendedContentEncryption) ||
               object->Is(kAsfAdvancedContentEncryption))
        facts_.encrypted = true;
      else if (object->Is(kAsfHeaderExtension) && !inExtension_)
        Extension(*object);
      if (object->runsPast)
        return;
      at = object->end;
    }
    // The walk ends well where `at` has reached `end`. Otherwise the last object's size was too
    // small, or fewer than 24 bytes were left, or a read failed.
    if (tooSmall)
      Cut("An object in its header is smaller than its own header.");
    else if (at < end && facts_.problem.empty())
      Cut(Failed("Its header ends in part of an object."));
  }

  void Extension(const AsfObject &object) {
    std::uint64_t begin = 0, end = 0;
    if (!AsfExtensionChildren(file_, object, begin, end))
      return;
    // While this is set, Children passes over a further extension object, which keeps the
    // recursion to one level.
    inExtension_ = true;
    Children(begin, end);
    inExtension_ = false;
  }

  void FileProperties(const AsfObject &object) {
    unsigned char body[kFilePropertiesBytes];
    // The first object that can be read whole counts. One that is too short or fails to read
    // leaves `haveProperties_` false, so a later one may still serve.
    if (haveProperties_ || object.bodySize() < sizeof body ||
        !file_.Get(object.bodyAt, sizeof body, body))
      return;
    haveProperties_ = true;
    facts_.fileSize = Le64(body + 16);
    facts_.packets = Le64(body + 32);
    facts_.playDuration = Le64(body + 40);
    facts_.preroll = Le64(body + 56);
    const std::uint32_t flags = Le32(body + 64);
    facts_.broadcast = (flags & 1) != 0;
    const std::uint32_t least = Le32(body + 68), most = Le32(body + 72);
    // Zero where the packets differ in size; DataObject then leaves out its check of their count.
    facts_.packetSize = least == most ? least : 0;
  }

  void StreamProperties(const AsfObject &object) {
    unsigned char body[kStreamPropertiesBytes];
    // A codec other than None means that an audio stream was already taken. A stream turned down
    // below leaves it at None, and the next one is tried.
    if (facts_.codec != WmaCodec::None || object.bodySize() < sizeof body ||
        !file_.Get(object.bodyAt, sizeof body, body))
      return;
    AsfGuid type;
    for (int i = 0; i < 16; ++i)
      type.bytes[i] = body[i];
    const std::uint64_t typeBytes = Le32(body + 40);
    // The subtraction can't wrap, as the body was found above to hold at least these 54 bytes.
    if (!(type == kAsfAudioMedia) || typeBytes < kWaveFormatBytes ||
        typeBytes > object.bodySize() - sizeof body)
      return;
    // Room for WAVEFORMATEX's 16 bytes, cbSize and Pro's 18 bytes. Shorter type data fills just a
    // part of it, and longer data is read no further.
    unsigned char format[kWaveFormatBytes + 2 + 18] = {};
    const std::size_t formatBytes =
        static_cast<std::size_t>(typeBytes < sizeof format ? typeBytes : sizeof format);
    if (!file_.Get(object.bodyAt + sizeof body, formatBytes, format))
      return;
    if ((Le16(body + 48) & 0x8000) != 0) // its Encrypted Content flag
      facts_.encrypted = true;
    facts_.formatTag = Le16(format);
    facts_.channels = Le16(format + 2);
    // The top bit is dropped so that the rate does not turn negative where a long has 32 bits.
    facts_.sampleRate = static_cast<long>(Le32(format + 4) & 0x7FFFFFFF);
    facts_.bitsPerSample = Le16(format + 14);
    switch (facts_.formatTag) {
    case 0x160:
      facts_.codec = WmaCodec::V1;
      break;
    case 0x161:
      facts_.codec = WmaCodec::V2;
      break;
    case 0x162:
      facts_.codec = WmaCodec::Pro;
      break;
    case 0x163:
      facts_.codec = WmaCodec::Lossless;
      break;
    default:
      // Another tag ends the search for a stream too, since the codec is no longer None.
      facts_.codec = WmaCodec::Other;
    }
    // Pro's decode flags, in its 18 bytes of codec data after cbSize.
    const unsigned proFlags = formatBytes >= kWaveFormatBytes + 2 + 16 && Le16(format + 16) >= 16
                                  ? Le16(format + kWaveFormatBytes + 2 + 14)
                                  : 0;
    if (facts_.codec != WmaCodec::Other && facts_.codec != WmaCodec::Lossless &&
        facts_.sampleRate > 0)
      facts_.frameLength = FrameLength(facts_.codec, facts_.sampleRate, proFlags);
  }

  // The Data Object after the header, its packets within it.
  void DataObject(std::uint64_t at) {
    bool tooSmall = false;
    const std::optional<AsfObject> data = ReadAsfObject(file_, at, file_.size(), tooSmall);
    if (!data || !data->Is(kAsfDataObject)) {
      Cut(Failed(at >= file_.size() ? "Its audio data is missing: the file ends after its header."
                                    : "Its header is not followed by its audio data."));
      return;
    }
    if (data->runsPast)
      Cut("Its audio data claims " + std::to_string(data->claimed) + " bytes, and the file holds " +
          std::to_string(file_.size() - at) + " after its header.");
    if (haveProperties_ && !facts_.broadcast) {
      // Shorter than its header says: cut, unless a tagger made the header
      // smaller since (mutagen leaves the size as it was) and the objects
      // after the audio data, its indexes, are all there.
      if (facts_.fileSize > file_.size() && !data->runsPast && !WholeAfter(data->end))
        Cut("Its header says the file is " + std::to_string(facts_.fileSize) +
            " bytes long, and it is " + std::to_string(file_.size()) + ".");
      // The 50 bytes before the packets are taken off, or all of a smaller claim, so it can't wrap
      // below zero. A claim of 3,250 leaves 3,200: two packets of 1,600 fit and three do not.
      // Dividing avoids a product of the header's numbers that could overflow.
      const std::uint64_t packetBytes =
          data->claimed - std::min(data->claimed, kAsfObjectHeaderBytes + kDataObjectBytes);
      if (facts_.packetSize > 0 && facts_.packets > packetBytes / facts_.packetSize)
        Cut("Its header counts " + std::to_string(facts_.packets) + " packets of " +
            std::to_string(facts_.packetSize) + " bytes, more than its audio data holds.");
    }
  }

  // Whether the objects from `at` on end with the file, each whole.
  bool WholeAfter(std::uint64_t at) {
    bool tooSmall = false;
    // An `at` already at the file's end gives true at once. If the shared limit runs out first,
    // the rest is not known to be whole and the answer is false.
    while (at < file_.size() && walked_ < kMostAsfObjects) {
      const std::optional<AsfObject> object = ReadAsfObject(file_, at, file_.size(), tooSmall);
      if (!object || object->runsPast)
        return false;
      ++walked_;
      at = object->end;
    }
    return at == file_.size();
  }

  void Length() {
    // Returning without samples is no problem in itself here; ReadAsfFacts puts it into words once
    // Read is done.
    if (!haveProperties_ || facts_.broadcast || facts_.sampleRate <= 0)
      return;
    // A preroll too large to count in ticks is held at the maximum, which gives a length of 0
    // below instead of wrapping. A play duration of 130,000,000 with a preroll of 3,000 ms leaves
    // 100,000,000 ticks: 10 seconds, or 441,000 samples at 44,100 Hz.
    const std::uint64_t preroll =
        facts_.preroll > kNone / kTicksAMillisecond ? kNone : facts_.preroll * kTicksAMillisecond;
    const std::uint64_t ticks = facts_.playDuration > preroll ? facts_.playDuration - preroll : 0;
    const std::uint64_t samples = SamplesOf(ticks, static_cast<std::uint64_t>(facts_.sampleRate));
    if (samples == kNone)
      return;
    facts_.samples = samples;
    facts_.seconds = static_cast<double>(samples) / facts_.sampleRate;
  }

  ByteSource &file_;
  AsfFacts facts_;
  bool haveProperties_ = false, inExtension_ = false;
  int walked_ = 0;
};

} // namespace

AsfFacts ReadAsfFacts(ByteSource &file) {
  AsfFacts facts = Reader(file).Read();
  // `complete` was settled before this, so a file can be complete and still have a problem: that
  // its length is not known.
  if (facts.found && !facts.samples && facts.problem.empty())
    facts.problem = facts.broadcast ? "Its header gives no length: it was written as a broadcast."
                                    : "Its header gives no length of its audio.";
  return facts;
}
