#!/usr/bin/python3
"""Tags written and read with mutagen, a tag library this project did not write.

  tags.py tag-mp3 FILE PICTURE     an ID3v2.3 tag with text frames and PICTURE
  tags.py tag-wav FILE PICTURE     the same in a WAV's id3 chunk
  tags.py tag-wav-24 FILE PICTURE  a WAV's id3 chunk of ID3v2.4: two artists,
                                   two genres and PICTURE
  tags.py title-chunk FILE TITLE   a WAV's id3 chunk of ID3v2.3 with the title
                                   alone, beside the WAV's other chunks
  tags.py title-and-ape FILE       an MP3's ID3v2.3 tag with the title alone, and
                                   an APEv2 tag after its audio with the artist
  tags.py read FILE                prints KEY=VALUE lines: each frame's text (its
                                   values between "/"; a TXXX frame's as
                                   TXXX:DESCRIPTION), the date, the picture's
                                   length and SHA-256, and the tag's version
  tags.py id3-in-front FILE        puts an ID3v2.3 tag with a title in front of
                                   FILE, whatever it holds, as some taggers do
  tags.py pictures FILE            prints a PICTURE= line of each picture of a
                                   FLAC or of an MP3's ID3v2 tag: its type, MIME
                                   type, description, length and SHA-256
"""
import hashlib
import sys

from mutagen.apev2 import APEv2
from mutagen.flac import FLAC
from mutagen.id3 import APIC, COMM, ID3, TALB, TCON, TIT2, TPE1, TRCK
from mutagen.wave import WAVE

TITLE = "Dawn \u591c\u660e\u3051"  # in any script
ARTISTS = ["Artist One", "\u0391\u03c1\u03c4\u03af\u03c3\u03c4\u03b1\u03c2 \u0394\u03cd\u03bf"]


def fill(tags, picture):
    with open(picture, "rb") as f:
        data = f.read()
    tags.add(TIT2(encoding=1, text=TITLE))
    tags.add(TPE1(encoding=1, text="The Band"))
    tags.add(TALB(encoding=1, text="The Album"))
    tags.add(TRCK(encoding=1, text="3/12"))
    tags.add(COMM(encoding=1, lang="eng", desc="", text="a comment"))
    tags.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=data))


def picture(path):
    with open(path, "rb") as f:
        return APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=f.read())


def read(path):
    tags = WAVE(path).tags if path.lower().endswith(".wav") else ID3(path)
    if tags is None:
        return
    # mutagen reads ID3v2.3's TYER, TDAT and TIME as one TDRC.
    for key in ("TIT2", "TPE1", "TALB", "TRCK", "TCON", "TDRC", "TENC", "TSRC"):
        if key in tags:
            print(f"{key}=" + "/".join(str(text) for text in tags[key].text))
    for frame in tags.getall("COMM"):
        print(f"COMM={frame.text[0]}")
    for frame in tags.getall("TXXX"):
        print(f"TXXX:{frame.desc}=" + "/".join(str(text) for text in frame.text))
    for frame in tags.getall("APIC"):
        print(f"APIC={len(frame.data)}:{hashlib.sha256(frame.data).hexdigest()}")
    print(f"version={tags.version[0]}.{tags.version[1]}")


def pictures(path):
    if path.lower().endswith(".flac"):
        found = [(p.type, p.mime, p.desc, p.data) for p in FLAC(path).pictures]
    else:
        found = [(int(f.type), f.mime, f.desc, f.data) for f in ID3(path).getall("APIC")]
    for kind, mime, desc, data in found:
        digest = hashlib.sha256(data).hexdigest()
        print(f"PICTURE={kind}|{mime}|{desc}|{len(data)}|{digest}")


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "tag-mp3":
        tags = ID3()
        fill(tags, sys.argv[3])
        tags.save(path, v2_version=3)
    elif command == "tag-wav":
        wav = WAVE(path)
        wav.add_tags()
        fill(wav.tags, sys.argv[3])
        wav.save(v2_version=3)
    elif command == "tag-wav-24":
        wav = WAVE(path)
        wav.add_tags()
        wav.tags.add(TIT2(encoding=3, text=TITLE))
        wav.tags.add(TPE1(encoding=3, text=ARTISTS))
        wav.tags.add(TCON(encoding=3, text=["Rock", "Jazz"]))
        wav.tags.add(picture(sys.argv[3]))
        wav.save(v2_version=4)
    elif command == "title-chunk":
        wav = WAVE(path)
        wav.add_tags()
        wav.tags.add(TIT2(encoding=3, text=sys.argv[3]))
        wav.save(v2_version=3)
    elif command == "title-and-ape":
        tags = ID3()
        tags.add(TIT2(encoding=3, text=TITLE))
        tags.save(path, v2_version=3)
        ape = APEv2()
        ape["Artist"] = "Ape Artist"
        ape.save(path)
    elif command == "read":
        read(path)
    elif command == "id3-in-front":
        tags = ID3()
        tags.add(TIT2(encoding=1, text="Title in front"))
        tags.save(path, v2_version=3)
    elif command == "pictures":
        pictures(path)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
