#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora in tests/fuzz/corpus/TARGET/: the unit
# tests' fixtures, and small files that real tools make (sox, ffmpeg with
# LAME's library, flac and metaflac, mutagen), each cut to a few frames.
# Run by hand; the files are committed. What libFuzzer finds beyond them goes
# to build/fuzz/corpus/, not here.
source "$(dirname "$0")/../../scripts/setup.sh"
dc_apt_install sox ffmpeg flac python3-mutagen
cd "$(dirname "$0")"
corpus=$PWD/corpus
fixtures=$PWD/../fixtures
rm -rf "$corpus"
mkdir -p "$corpus"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

seed() { mkdir -p "$corpus/$1" && cp "$2" "$corpus/$1/${3:-$(basename "$2")}"; }
tone() { sox -q -n -r "$1" -c "$2" -b "$3" "$4" synth "$5" sine 440; }
ff() { ffmpeg -v error -y "$@"; }

# ---- WAV and AIFF headers, from sox and ffmpeg.
for f in "$fixtures"/*.wav; do seed wav_header "$f"; done
tone 8000 1 8 u8.wav 0.01
tone 44100 2 24 s24.wav 0.002
tone 48000 6 16 six.wav 0.001             # WAVE_FORMAT_EXTENSIBLE
sox -q -n -r 8000 -c 1 -e floating-point -b 32 float.wav synth 0.005 sine 440
sox -q -n -r 8000 -c 1 -e u-law ulaw.wav synth 0.01 sine 440
# Forms the encoder does not read: 64-bit floats plain and extensible, A-law, IMA ADPCM.
sox -q -n -r 8000 -c 1 -e floating-point -b 64 float64.wav synth 0.002 sine 440
ff -f lavfi -i sine=d=0.002:r=8000 -c:a pcm_f64le float64-extensible.wav
sox -q -n -r 8000 -c 1 -e a-law alaw.wav synth 0.01 sine 440
sox -q -n -r 8000 -c 1 -e ima-adpcm ima-adpcm.wav synth 0.01 sine 440
sox -q -n -r 8000 -c 1 -b 16 -t wav - synth 0.01 sine 440 >piped.wav # sizes never written
ff -f lavfi -i sine=d=0.005:r=8000 -metadata title='Info title' -metadata artist='Info artist' \
  -metadata genre='(17) Rock' -metadata date=2020-01-02 info.wav
ff -f lavfi -i sine=d=0.005:r=8000 -write_bext 1 -metadata description='A field recording' \
  -metadata origination_date=2019-12-31 bext.wav
for f in u8 s24 six float ulaw float64 float64-extensible alaw ima-adpcm piped info bext; do
  seed wav_header "$f.wav"
done
for f in "$fixtures"/*.aif?; do seed aiff_header "$f"; done
tone 8000 1 8 u8.aiff 0.01
tone 44100 2 24 s24.aiff 0.002
for f in u8 s24; do seed aiff_header "$f.aiff"; done

# ---- MP3 headers: LAME's library through ffmpeg, at the rates of each MPEG
# version, constant and variable; ffmpeg's own Layer II.
for f in "$fixtures"/*.mp3; do seed mp3_header "$f"; done
ff -f lavfi -i sine=d=0.1:r=44100 -c:a libmp3lame -b:a 128k cbr44.mp3
ff -f lavfi -i sine=d=0.1:r=22050 -ac 1 -c:a libmp3lame -b:a 32k mpeg2.mp3
ff -f lavfi -i sine=d=0.2:r=8000 -ac 1 -c:a libmp3lame -b:a 8k mpeg25.mp3
ff -f lavfi -i sine=d=0.1:r=48000 -c:a libmp3lame -q:a 2 vbr.mp3
ff -f lavfi -i sine=d=0.1:r=32000 -c:a mp2 -b:a 64k -f mp2 layer2.mp3
ff -f lavfi -i sine=d=0.1:r=44100 -c:a libmp3lame -write_xing 0 -id3v2_version 0 bare.mp3
for f in cbr44 mpeg2 mpeg25 vbr layer2 bare; do seed mp3_header "$f.mp3"; done

# ---- FLAC headers, from flac.
for f in "$fixtures"/*.flac; do seed flac_header "$f"; done
tone 48000 6 24 six24.wav 0.001
flac -s -f --no-padding -o u8.flac u8.wav
flac -s -f --padding=16 -o six24.flac six24.wav
flac -s -f --no-padding --no-seektable -o noseek.flac u8.wav
for f in u8 six24 noseek; do seed flac_header "$f.flac"; done

# ---- MP4 boxes: ffmpeg's AAC and ALAC in .m4a, QuickTime's .mov (its
# sample entry of version 1, with a "wave" box around the esds), a
# fragmented MP4 (its samples in moof boxes, none in moov's tables), and a
# gapless note from mutagen.
for f in "$fixtures"/*.m4a "$fixtures"/*.mp4; do seed mp4_header "$f"; done
ff -f lavfi -i sine=d=0.03:r=8000 -c:a aac -b:a 16k aac8k.m4a
ff -f lavfi -i sine=d=0.02:r=8000 -c:a alac alac8k.m4a
ff -f lavfi -i sine=d=0.03:r=8000 -c:a aac -b:a 16k mov.mov
ff -f lavfi -i sine=d=0.03:r=8000 -c:a aac -b:a 16k -movflags frag_keyframe+empty_moov frag.mp4
cp aac8k.m4a noted.m4a
/usr/bin/python3 -c "
from mutagen.mp4 import MP4, MP4FreeForm
m = MP4('noted.m4a')
m['----:com.apple.iTunes:iTunSMPB'] = [MP4FreeForm(b' 00000000 00000400 00000100 00000000000000F0')]
m['\xa9nam'] = ['Title']
m.save(padding=lambda info: 0)"
for f in aac8k.m4a alac8k.m4a mov.mov frag.mp4 noted.m4a; do seed mp4_header "$f"; done

# ---- Tags: mutagen's ID3v2.3 and 2.4 tags and APEv2 tags, ffmpeg's INFO,
# bext and AIFF text chunks, metaflac's comments and pictures; and the forms
# no tool here writes (ID3v2.2, unsynchronisation, an extended header, an
# appended ID3v2.4 tag with its footer), made byte by byte.
ff -f lavfi -i color=c=red:s=2x2 -frames:v 1 cover.png
/usr/bin/python3 - "$corpus" "$fixtures" <<'EOF'
import os, shutil, struct, subprocess, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TDRC, TCON, COMM, APIC, TCOM, TXXX
from mutagen.apev2 import APEv2
from mutagen.wave import WAVE
from mutagen.aiff import AIFF

corpus, fixtures = sys.argv[1], sys.argv[2]
png = open('cover.png', 'rb').read()

def put(target, name, data):
    os.makedirs(os.path.join(corpus, target), exist_ok=True)
    open(os.path.join(corpus, target, name), 'wb').write(data)

def read(path):
    return open(path, 'rb').read()

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def id3v2(version, frames, flags=0, footer=False):
    body = b''.join(frames)
    header = b'ID3' + bytes([version, 0, flags]) + syncsafe(len(body))
    return header + body + ((b'3DI' + header[3:]) if footer else b'')

def frame22(id, data):
    return id + struct.pack('>I', len(data))[1:] + data

def frame23(id, data, flags=0):
    return id + struct.pack('>I', len(data)) + bytes([0, flags]) + data

def frame24(id, data, flags=0):
    return id + syncsafe(len(data)) + bytes([0, flags]) + data

def mutagen_tag(version, genre='(17) Rock'):
    tag = ID3()
    tag.add(TIT2(encoding=1, text='Title ' + '曲'))
    tag.add(TPE1(encoding=3, text='Artist'))
    tag.add(TALB(encoding=0, text='Album'))
    tag.add(TRCK(encoding=0, text='3/12'))
    tag.add(TCON(encoding=0, text=genre))
    tag.add(TCOM(encoding=1, text='Composer'))
    tag.add((TYER if version == 3 else TDRC)(encoding=0, text='2021'))
    tag.add(COMM(encoding=1, lang='eng', desc='', text='A comment'))
    tag.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 0000'))
    tag.add(TXXX(encoding=3, desc='note', text='more'))
    tag.add(APIC(encoding=1, mime='image/png', type=3, desc='Front', data=png))
    open('tag.id3', 'wb').close()
    tag.save('tag.id3', v2_version=version, padding=lambda info: 16)
    return read('tag.id3')

# The forms made by hand.
v22 = id3v2(2, [frame22(b'TT2', b'\x00A 2.2 title'), frame22(b'TCO', b'\x00(17)'),
                frame22(b'COM', b'\x00eng\x00A 2.2 comment'),
                frame22(b'PIC', b'\x00PNG\x03\x00' + png)])
unsynced = id3v2(3, [frame23(b'TIT2', b'\x00\xff\x00\xe0 unsynchronised')], flags=0x80)
extended = id3v2(3, [struct.pack('>I', 6) + b'\x00\x00\x00\x00\x00\x00',
                     frame23(b'TIT2', b'\x00Extended')], flags=0x40)
grouped = id3v2(3, [frame23(b'TIT2', b'\x07\x00Grouped', flags=0x20),
                    frame23(b'TPE1', b'\x00\x00\x00\x05xxxxx', flags=0x80)])
v24 = id3v2(4, [frame24(b'TIT2', b'\x03A 2.4 title'), frame24(b'TDRC', b'\x032020-05-06'),
                frame24(b'TPE1', b'\x00\x00\x00\x05\x03Artist', flags=0x01)])
v24footer = id3v2(4, [frame24(b'TIT2', b'\x03Appended')], flags=0x10, footer=True)
v23 = mutagen_tag(3)
v24m = mutagen_tag(4, genre='(12)(17)')
for name, tag in [('v22.id3', v22), ('unsynced.id3', unsynced), ('extended.id3', extended),
                  ('grouped.id3', grouped), ('v24.id3', v24), ('v24-footer.id3', v24footer),
                  ('mutagen-v23.id3', v23), ('mutagen-v24.id3', v24m)]:
    put('id3v2_tag', name, tag)

# MP3 files with tags at either end.
mp3 = read('bare.mp3')
def id3v1(title, genre=17, track=5):
    return (b'TAG' + title.ljust(30, b'\x00') + b'Artist'.ljust(30, b' ') + b'Album'.ljust(30) +
            b'1999' + b'v1 comment'.ljust(28, b'\x00') + bytes([0, track, genre]))
def ape(items):
    body = b''.join(struct.pack('<II', len(v), 0) + k + b'\x00' + v for k, v in items)
    footer = b'APETAGEX' + struct.pack('<IIII', 2000, len(body) + 32, len(items), 0x80000000)
    header = b'APETAGEX' + struct.pack('<IIII', 2000, len(body) + 32, len(items), 0xA0000000)
    return header + body + footer + b'\x00' * 8
apev2 = ape([(b'Title', b'An APE title'), (b'Artist', 'Ärtist'.encode()), (b'Cover Art (Front)', png)])
shutil.copy('bare.mp3', 'mutagen.mp3')
tag = ID3(); tag.add(TIT2(encoding=3, text='Both ends')); tag.save('mutagen.mp3', v1=2, v2_version=3)
apefile = 'ape.mp3'
shutil.copy('bare.mp3', apefile)
a = APEv2(); a['Title'] = 'Mutagen APE'; a['Album'] = 'Album'; a.save(apefile)
mp3s = {
    'v22.mp3': v22 + mp3, 'v23.mp3': v23 + mp3, 'v24.mp3': v24m + mp3,
    'two-tags.mp3': v24 + v22 + mp3, 'appended.mp3': mp3 + v24footer,
    'id3v1.mp3': mp3 + id3v1(b'A v1 title'), 'ape-v1.mp3': mp3 + apev2 + id3v1(b'', 255, 0),
    'all.mp3': unsynced + mp3 + v24footer + apev2 + id3v1(b'v1'),
    'mutagen-both-ends.mp3': read('mutagen.mp3'), 'mutagen-ape.mp3': read(apefile),
    'empty-tags.mp3': id3v2(3, []) * 8 + mp3,
}
for name, data in mp3s.items():
    put('mp3_tags', name, data)
for name in ['v22.mp3', 'two-tags.mp3', 'appended.mp3', 'empty-tags.mp3', 'all.mp3']:
    put('mp3_header', name, mp3s[name])

# WAV files with INFO, bext and id3 chunks.
def chunk(id, body):
    return id + struct.pack('<I', len(body)) + body + (b'\x00' if len(body) % 2 else b'')
def info(items):
    return chunk(b'LIST', b'INFO' + b''.join(chunk(k, v + b'\x00') for k, v in items))
def wav_with(chunks, base='u8.wav'):
    w = read(base) + chunks
    return w[:4] + struct.pack('<I', len(w) - 8) + w[8:]
bext = b'A description'.ljust(256, b'\x00') + b'Originator'.ljust(32, b'\x00') + b'\x00' * 32 + \
    b'2019-12-31' + b'12:00:00' + b'\x00' * 280
wavs = {
    'info.wav': wav_with(info([(b'INAM', b'Info title'), (b'IART', 'Ärtist'.encode()),
                                (b'IGNR', b'(17) Rock'), (b'ICRD', b'2020-01-02'),
                                (b'IENG', b'Engineer'), (b'ICMT', b'Latin-1 \xe9')])),
    'bext.wav': wav_with(chunk(b'bext', bext)),
    'id3-chunk.wav': wav_with(chunk(b'id3 ', v23)),
    'id3-chunk-v22-footer-bit.wav': wav_with(chunk(b'ID3 ', v22[:5] + b'\x10' + v22[6:])),
    'everything.wav': wav_with(info([(b'INAM', b'T')]) + chunk(b'bext', bext) + chunk(b'id3 ', v24)),
}
shutil.copy('u8.wav', 'mutagen.wav')
w = WAVE('mutagen.wav'); w.add_tags(); w.tags.add(TIT2(encoding=3, text='Mutagen WAV')); w.save()
wavs['mutagen.wav'] = read('mutagen.wav')
for name in ['info.wav', 'bext.wav']:
    wavs['ffmpeg-' + name] = read(name)
for name, data in wavs.items():
    put('riff_tags', name, data)

# AIFF files with ID3 and text chunks.
def achunk(id, body):
    return id + struct.pack('>I', len(body)) + body + (b'\x00' if len(body) % 2 else b'')
def aiff_with(chunks):
    a = read('u8.aiff') + chunks
    return a[:4] + struct.pack('>I', len(a) - 8) + a[8:]
aiffs = {
    'text.aiff': aiff_with(achunk(b'NAME', b'Aiff name ') + achunk(b'AUTH', b'Author') +
                           achunk(b'(c) ', b'2020') + achunk(b'ANNO', b'A note')),
    'id3-v24.aiff': aiff_with(achunk(b'ID3 ', v24m) + achunk(b'NAME', b'Other name')),
    'id3-v23-alone.aiff': aiff_with(achunk(b'ID3 ', v23)),
}
shutil.copy('u8.aiff', 'mutagen.aiff')
m = AIFF('mutagen.aiff'); m.add_tags(); m.tags.add(TIT2(encoding=3, text='Mutagen AIFF'))
m.tags.add(APIC(encoding=3, mime='image/png', type=3, desc='Cover', data=png)); m.save(v2_version=3)
aiffs['mutagen.aiff'] = read('mutagen.aiff')
for f in os.listdir(fixtures):
    if f.endswith('.aiff') or f.endswith('.aifc'):
        aiffs[f] = read(os.path.join(fixtures, f))
for name, data in aiffs.items():
    put('aiff_tags', name, data)

# FLAC files with comments and pictures, and their blocks' bodies alone.
shutil.copy('u8.flac', 'tagged.flac')
subprocess.run(['metaflac', '--set-tag=TITLE=Flac title', '--set-tag=ARTIST=Band',
                '--set-tag=TRACKNUMBER=2', '--set-tag=TOTALTRACKS=9', '--set-tag=GENRE= Jazz ',
                '--set-tag=DATE=2021-05-01', '--set-tag=DESCRIPTION=take two',
                '--import-picture-from=3|image/png|Front|2x2x24|cover.png', 'tagged.flac'],
               check=True)
flacs = {'metaflac.flac': read('tagged.flac'), 'id3-in-front.flac': v23 + read('tagged.flac')}
for f in os.listdir(fixtures):
    if f.endswith('.flac'):
        flacs[f] = read(os.path.join(fixtures, f))
def comments(vendor, items):
    return (struct.pack('<I', len(vendor)) + vendor + struct.pack('<I', len(items)) +
            b''.join(struct.pack('<I', len(i)) + i for i in items))
def picture(type, mime, desc, data):
    return (struct.pack('>I', type) + struct.pack('>I', len(mime)) + mime +
            struct.pack('>I', len(desc)) + desc + struct.pack('>IIII', 2, 2, 24, 0) +
            struct.pack('>I', len(data)) + data)
flacs['comments.block'] = comments(b'reference libFLAC 1.4.2',
                                   [b'TITLE=Title', b'tracknumber=1', b'TRACKTOTAL=2', b'x'])
flacs['picture.block'] = picture(3, b'image/png', 'Bild'.encode(), png)
for name, data in flacs.items():
    put('flac_tags', name, data)

# The tags carried: a kind's byte (mp3, wav, flac, aiff) and the original.
kinds = {b'\x00': mp3s, b'\x01': wavs, b'\x02': flacs, b'\x03': aiffs}
for kind, files in kinds.items():
    for i, (name, data) in enumerate(sorted(files.items())):
        if not name.endswith('.block'):
            put('carried_tags', name, bytes([kind[0] + 4 * (i % 4)]) + data)
EOF

# ---- M4A tags: the fixtures, ffmpeg's items of an ALAC, mutagen's of an
# AAC (freeform items in UTF-16 and of no text, integers of no field), one
# cut within its cover, and an ilst's items alone (which the target also
# reads as one in moov/udta/meta).
for f in "$fixtures"/*.m4a; do seed mp4_tags "$f"; done
ff -f lavfi -i sine=d=0.05 -c:a alac -metadata title='Ff alac' -metadata track=1 \
  -metadata date=2020-01-02 ffmpeg-alac.m4a
ff -f lavfi -i sine=d=0.05 -c:a aac -fflags +bitexact mutagen.m4a
/usr/bin/python3 - "$corpus" cover.png <<'EOF'
import os, struct, sys
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm, AtomDataType
corpus, png = sys.argv[1], open(sys.argv[2], 'rb').read()
m = MP4('mutagen.m4a')
m['\xa9nam'] = ['One', 'Two']
m['trkn'] = [(1, 0)]
m['tmpo'] = [90]
m['rtng'] = [1]
m['soar'] = 'Artist, The'
m['covr'] = [MP4Cover(png, imageformat=MP4Cover.FORMAT_PNG)]
m['----:com.apple.iTunes:NOTE'] = [MP4FreeForm('Ünï'.encode('utf-16-be'), AtomDataType.UTF16)]
m['----:com.apple.iTunes:Encoding Params'] = [MP4FreeForm(b'vers\x00\x00\x00\x01',
                                                          AtomDataType.IMPLICIT)]
m['----:com.apple.iTunes:iTunSMPB'] = [b' 00000000 00000840 00000000 0000000000000400']
m.save(padding=lambda info: 0)
data = open('mutagen.m4a', 'rb').read()
os.makedirs(os.path.join(corpus, 'mp4_tags'), exist_ok=True)
def put(name, data):
    open(os.path.join(corpus, 'mp4_tags', name), 'wb').write(data)
put('mutagen.m4a', data)
put('cut-in-cover.m4a', data[:data.index(b'\x89PNG') + 20])
ilst = data.index(b'ilst') - 4
put('items.ilst', data[ilst + 8:ilst + struct.unpack('>I', data[ilst:ilst + 4])[0]])
EOF
seed mp4_tags ffmpeg-alac.m4a

# ---- Originals and results, as the check takes them: a kind's byte (mp3,
# wav, flac, aiff), the original's size in two bytes, the original, the result.
ff -f lavfi -i sine=d=0.05:r=44100 -ac 2 orig.wav
ff -i orig.wav -c:a libmp3lame -b:a 96k orig.mp3
ff -i orig.mp3 decoded.wav
flac -s -f --no-padding -o orig.flac orig.wav
flac -s -f -d -o flac-decoded.wav orig.flac
sox -q orig.wav orig.aiff
pair() {
  local kind=$1 original=$2 result=$3 name=$4
  /usr/bin/python3 -c "
import struct, sys
o, r = open('$original', 'rb').read(), open('$result', 'rb').read()
open('$corpus/audio_check/$name', 'wb').write(bytes([$kind]) + struct.pack('<H', len(o)) + o + r)"
}
mkdir -p "$corpus/audio_check"
pair 0 orig.mp3 decoded.wav mp3-to-wav
pair 1 orig.wav orig.mp3 wav-to-mp3
pair 2 orig.flac orig.mp3 flac-to-mp3
pair 2 orig.flac flac-decoded.wav flac-decoded
pair 3 orig.aiff orig.mp3 aiff-to-mp3
pair 1 "$fixtures/pcm-44k-stereo.wav" "$fixtures/cut-frame.mp3" wav-to-cut-mp3
pair 0 "$fixtures/cbr-info.mp3" "$fixtures/lying.wav" mp3-to-lying-wav
pair 2 "$fixtures/unknown-length.flac" "$fixtures/cbr-info.mp3" unknown-length-flac
pair 3 "$fixtures/ulaw.aifc" "$fixtures/vbr-xing.mp3" ulaw-aifc

# ---- Whole runs: a kind's byte (and 4 for /mp3:V2), the original and what
# the encoder writes, each after its size in two bytes, and what the FLAC
# decoder writes.
run() {
  local kind=$1 original=$2 output=$3 decoded=$4 name=$5
  /usr/bin/python3 -c "
import struct
o, e = open('$original', 'rb').read(), open('$output', 'rb').read()
d = open('$decoded', 'rb').read() if '$decoded' else b''
open('$corpus/whole_run/$name', 'wb').write(bytes([$kind]) + struct.pack('<H', len(o)) + o +
                                            struct.pack('<H', len(e)) + e + d)"
}
mkdir -p "$corpus/whole_run"
run 0 orig.mp3 decoded.wav "" mp3-to-wav
run 1 orig.wav orig.mp3 "" wav-to-mp3
run 5 orig.wav orig.mp3 "" wav-to-mp3-v2
run 2 orig.flac orig.mp3 flac-decoded.wav flac-to-mp3
run 3 orig.aiff orig.mp3 "" aiff-to-mp3
run 1 "$fixtures/pcm-44k-stereo.wav" "$fixtures/cut-frame.mp3" "" wav-to-cut-mp3

# ---- The messages between starts, runs' records, command lines, options and
# what the encoder and the decoder say.
/usr/bin/python3 - "$corpus" <<'EOF'
import os, sys
corpus = sys.argv[1]
def put(target, name, data):
    os.makedirs(os.path.join(corpus, target), exist_ok=True)
    open(os.path.join(corpus, target, name), 'wb').write(data)
def fields(*texts):
    return b''.join(str(len(t.encode())).encode() + b':' + t.encode() for t in texts)

put('messages', 'plan', fields('DropConvert drop 4', '96', '1', 'C:\\Music', '2', '3',
                               'C:\\Music\\a b.wav', '1048576', '1', '0',
                               'C:\\Music\\曲.mp3', '3000', '1', '0',
                               'C:\\notes.txt', '12', '0', '1', 'convert this kind of file',
                               'C:\\notes.txt', 'Only .mp3 and .wav files are converted.',
                               'It was left as it was.'))
put('messages', 'plan-v2', fields('DropConvert drop 4', 'V2', '0', '0', '1', 'C:\\x.wav', '0',
                                  '0', '0'))
put('messages', 'done', fields('done', '7', '1'))
put('messages', 'declined', fields('declined'))
put('messages', 'not-taken', b'')

put('run_record', 'made-and-gone', b'made 63-1 C:\\a.wav\nmade 63-2 C:\\b.mp3\ngone C:\\b.mp3\n')
put('run_record', 'copying', b'made 63-2 C:\\b.mp3\ncopying 63-2 C:\\Music\\b.mp3\n'
    b'made 63-5 C:\\DropConvert-63-5.wav\n')
put('run_record', 'escaped', b'made 63-4 C:\\Music\\c%25.mp3%0A\r\ncopied C:\\Music\\b.mp3\n')
put('run_record', 'name', b'run-1000-4d.txt')

def command_line(text):
    return text.encode('utf-16-le')
put('arguments', 'explorer', command_line('"C:\\Program Files\\DropConvert\\DropConvert.exe" '
                                          '"C:\\Music\\a b.wav" C:\\Music\\c.mp3'))
put('arguments', 'options', command_line('DropConvert.exe /mp3:V2 C:\\曲.wav'))
put('arguments', 'quotes', command_line('x.exe "a\\"b" c\\\\"d e" f\\\\\\\\ "" \t g'))
put('arguments', 'lone-surrogate', command_line('x.exe a') + b'\x00\xd8' + command_line(' b'))

put('drop_options', 'quality', b'/mp3:V2\x00C:\\a.wav\x00C:\\b.wav')
put('drop_options', 'twice', b'/mp3:320\x00/MP3:96\x00C:\\a.wav')
put('drop_options', 'unknown', b'/bitrate\x00C:\\a.wav')
put('drop_options', 'file-first', b'C:\\a.wav\x00/mp3:V2')

def words(code, text):
    return bytes([code & 0xFF, code >> 8 & 0xFF]) + text.encode()
put('encoder_words', 'channels', words(255, 'Unsupported number of channels: 6\r\n'
                                       "Can't init infile 'Z:\\tmp\\six.wav'\r\n"))
put('encoder_words', 'chatter', words(1, 'LAME 3.100 32bits (http://lame.sf.net)\nResampling:'
                                      '  input 44.1 kHz  output 32 kHz\nEncoding C:\\a.wav to '
                                      'C:\\a.mp3\nError writing mp3 output \n'))
put('encoder_words', 'long', words(1, 'Could not find "C:\\' + 'a' * 290 + '.wav" as asked\n'))
EOF
# ---- Monkey's Audio and WavPack: Debian's wavpack's fixtures, and headers
# of both of APE's forms made here (Debian has no APE encoder, and the APE
# files of mutagen's and taglib's sources are not committed: scripts/fuzz
# users may add them to build/fuzz/corpus/ape_header). Their end tags, and
# an MP3's.
for f in "$fixtures"/wv-*.wv; do seed wavpack_header "$f"; done
for f in "$fixtures"/wv-tagged.wv "$corpus"/mp3_tags/mutagen-ape.mp3 "$corpus"/mp3_tags/ape-v1.mp3; do
  seed end_tags "$f"
done
/usr/bin/python3 - "$corpus" <<'EOF'
import os, struct, sys
corpus = sys.argv[1]
def put(target, name, data):
    os.makedirs(os.path.join(corpus, target), exist_ok=True)
    open(os.path.join(corpus, target, name), 'wb').write(data)
def new(version=3990, frames=3, bits=16, channels=2, tail=b''):
    first = 52 + 24 + frames * 4 + 44
    d = b'MAC ' + struct.pack('<HHIIIIIII', version, 0, 52, 24, frames * 4, 44, frames * 13, 0, 0)
    d += bytes(16) + struct.pack('<HHIIIHHI', 2000, 0, 73728, 15040, frames, bits, channels, 44100)
    d += b''.join(struct.pack('<I', first + 13 * i) for i in range(frames))
    return d + b'W' * 44 + b'A' * 13 * frames + tail
def old(version=3960, flags=0x10, frames=2):
    d = b'MAC ' + struct.pack('<HHHHIIIII', version, 2000, flags, 2, 44100, 44, 0, frames, 100)
    d += struct.pack('<I', frames) + b'W' * 44
    first = len(d) + frames * 4
    return d + b''.join(struct.pack('<I', first + 9 * i) for i in range(frames)) + b'A' * 9 * frames
def ape_tag(items):
    body = b''.join(struct.pack('<II', len(v), 0) + k + b'\0' + v for k, v in items)
    return body + b'APETAGEX' + struct.pack('<IIII', 2000, len(body) + 32, len(items), 0) + bytes(8)
put('ape_header', 'new-3990', new())
put('ape_header', 'new-24-mono', new(bits=24, channels=1))
put('ape_header', 'old-3960', old())
put('ape_header', 'old-3800-peak', old(3800, 0x10 | 0x4 | 0x8))
put('ape_header', 'behind-id3v2', b'ID3\x03\x00\x00\x00\x00\x00\x00' + new())
put('ape_header', 'tagged', new(tail=ape_tag([(b'Title', b'A')]) + b'TAG' + bytes(125)))
put('end_tags', 'ape-tagged', new(tail=ape_tag([(b'Title', b'A'), (b'Artist', b'B\0C')]) +
                                   b'TAG' + b'T' * 30 + bytes(95)))
EOF

# flac's own words about a file it cannot decode.
head -c -200 orig.flac >cut.flac
flac -d -f -o out.wav cut.flac 2>flac-cut.txt || true
printf 'junk' >junk.flac
flac -d -f -o out.wav junk.flac 2>flac-junk.txt || true
for f in flac-cut flac-junk; do
  { printf '\001\000'; cat "$f.txt"; } >"$corpus/encoder_words/$f"
done
# ---- ADTS AAC: the fixtures, and ffmpeg's frames at 8 kHz mono and 96 kHz
# stereo, and behind a tag of mutagen's with a cover, an ID3v1 tag after.
for f in "$fixtures"/*.aac; do seed adts_header "$f"; done
ff -f lavfi -i sine=d=0.03:r=8000 -c:a aac -b:a 16k -f adts aac8k.aac
ff -f lavfi -i sine=d=0.01:r=96000 -ac 2 -c:a aac -b:a 64k -f adts aac96k.aac
cp aac8k.aac tagged.aac
/usr/bin/python3 -c "
from mutagen.id3 import ID3, TIT2, APIC
t = ID3()
t.add(TIT2(encoding=3, text='Title'))
t.add(APIC(encoding=0, mime='image/png', type=3, desc='', data=open('cover.png', 'rb').read()))
t.save('tagged.aac', v2_version=4, v1=2, padding=lambda info: 0)"
for f in aac8k.aac aac96k.aac tagged.aac; do seed adts_header "$f"; done

# ---- Ogg pages and tags: the fixtures, and short streams of oggenc,
# opusenc, flac --ogg and ffmpeg (Vorbis, Opus, FLAC, Theora beside Opus),
# a chained one, a cut one, and mutagen's comments over several pages with
# both kinds of picture.
dc_apt_install vorbis-tools opus-tools
for f in "$fixtures"/*.ogg "$fixtures"/*.oga "$fixtures"/*.opus; do
  seed ogg_header "$f"
  seed ogg_tags "$f"
done
tone 8000 1 16 ogg8k.wav 0.02
oggenc -Q -q 0 --serial 11 -o vorbis8k.ogg ogg8k.wav
opusenc --quiet --serial 12 --bitrate 6 ogg8k.wav opus8k.opus
flac -s --ogg --serial-number=13 -f -o flac8k.oga ogg8k.wav
ff -i ogg8k.wav -c:a libopus -b:a 6k ffopus.ogg
cat opus8k.opus vorbis8k.ogg >chained8k.ogg
head -c -50 vorbis8k.ogg >cut8k.ogg
for f in vorbis8k.ogg opus8k.opus flac8k.oga ffopus.ogg chained8k.ogg cut8k.ogg; do
  seed ogg_header "$f"
done
cp vorbis8k.ogg tagged8k.ogg
cp opus8k.opus tagged8k.opus
/usr/bin/python3 - cover.png <<'EOF'
import base64, sys
from mutagen.flac import Picture
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis
png = open(sys.argv[1], 'rb').read()
picture = Picture()
picture.data, picture.mime, picture.type, picture.desc = png, 'image/png', 3, 'Front'
v = OggVorbis('tagged8k.ogg')
v['TITLE'] = ['One', 'Two']
v['TRACKNUMBER'], v['TRACKTOTAL'] = '1', '9'
v['NOTES'] = 'n' * 5000
v['METADATA_BLOCK_PICTURE'] = base64.b64encode(picture.write()).decode()
v.save()
o = OggOpus('tagged8k.opus')
o['ARTIST'] = 'Ünï'
o['COVERART'] = base64.b64encode(png).decode()
o.save()
EOF
for f in tagged8k.ogg tagged8k.opus flac8k.oga; do seed ogg_tags "$f"; done
# ---- WMA: the fixtures, ffmpeg's WMA v1 and v2 at 8 kHz (a frame of 512
# samples), mutagen's tags of one with a picture; for the tags, the bodies
# of its Extended Content Description and its Metadata Library alone, which
# the target also reads as objects of a header.
for f in "$fixtures"/*.wma; do seed asf_header "$f"; seed asf_tags "$f"; done
ff -f lavfi -i sine=d=0.03:r=8000 -c:a wmav1 -b:a 24k wmav1-8k.wma
ff -f lavfi -i sine=d=0.03:r=8000 -c:a wmav2 -b:a 24k wmav2-8k.wma
for f in wmav1-8k.wma wmav2-8k.wma; do seed asf_header "$f"; done
cp wmav2-8k.wma mutagen.wma
/usr/bin/python3 - "$corpus" cover.png <<'EOF'
import os, struct, sys, uuid
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute, ASFUnicodeAttribute
corpus, png = sys.argv[1], open(sys.argv[2], 'rb').read()
m = ASF('mutagen.wma')
m['Title'] = 'One'
m['WM/AlbumTitle'] = 'Ünï'
m['WM/TrackNumber'] = [ASFDWordAttribute(2)]
m['WM/Mood'] = [ASFUnicodeAttribute('Calm', language=1)]
m['WM/Picture'] = [ASFByteArrayAttribute(struct.pack('<bI', 3, len(png)) +
    'image/png\0'.encode('utf-16-le') + '\0'.encode('utf-16-le') + png)]
m.save()
data = open('mutagen.wma', 'rb').read()
def put(name, data):
    open(os.path.join(corpus, 'asf_tags', name), 'wb').write(data)
def body(guid):
    at = data.index(uuid.UUID(guid).bytes_le)
    return data[at + 24:at + struct.unpack_from('<Q', data, at + 16)[0]]
put('mutagen.wma', data)
put('descriptors.ecd', body('d2d0a440-e307-11d2-97f0-00a0c95ea850'))
put('library.mlib', body('44231c94-9498-49d1-a141-1d134e457054'))
EOF
seed asf_header mutagen.wma

du -sh "$corpus"
