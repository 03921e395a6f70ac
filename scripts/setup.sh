# Shared set-up for the project's commands: sourced, not run.
# Every step checks first and does nothing when its work is already done, so
# a fresh Debian machine and a prepared one both end up in the same state.
# Everything lives under the checkout's build/ or our own cache folder.

set -euo pipefail

DC_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
DC_BUILD="$DC_ROOT/build"
DC_CACHE="${DROPCONVERT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dropconvert}"
DC_EXE="$DC_BUILD/windows/DropConvert.exe"
DC_HELPERS_DRIVE="$DC_BUILD/windows/tools/windows/drive.exe"
DC_NATIVE="$DC_BUILD/native"
DC_WATCH="$DC_BUILD/linux/watch-program"
DC_XDND_DROP="$DC_BUILD/linux/xdnd-drop"
DC_NAMES="$DC_BUILD/linux/names"
export WINEPREFIX="$DC_BUILD/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Wine names Linux files in the locale's character set: without UTF-8 a
# file name outside ASCII cannot be reached at all.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then export LC_ALL=C.UTF-8; fi

dc_log() { printf '[setup] %s\n' "$*" >&2; }

dc_apt_install() {
  # Installs the named Debian packages that are not installed yet.
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  dc_log "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

dc_need_native_tools() {
  dc_apt_install cmake make g++ libgtest-dev libgmock-dev
}

dc_need_cross_tools() {
  # python3 draws the icon and the installer's picture (resources/make_icon.py).
  dc_apt_install cmake make g++-mingw-w64-i686 binutils-mingw-w64-i686 icoutils file python3
}

dc_need_wine_tools() {
  # wine32, for the 32-bit programs, comes from the i386 architecture.
  dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; apt-get update -qq; }
  # evilwm and xprop: the window manager of our own headless display;
  # xfonts-base: the font `fixed` that it is told to use.
  dc_apt_install wine wine32 wine64 xvfb evilwm xfonts-base x11-utils sox mpg123
}

dc_build_names() {
  # The helper that makes Linux names Windows cannot use usable for a drop.
  local sources=("$DC_ROOT/tools/linux/names-main.cpp" "$DC_ROOT/tools/linux/Names.cpp"
                 "$DC_ROOT/tools/linux/Names.h")
  local source stale=
  [ -x "$DC_NAMES" ] || stale=1
  for source in "${sources[@]}"; do [ "$source" -nt "$DC_NAMES" ] && stale=1; done
  [ -z "$stale" ] && return 0
  dc_apt_install g++
  mkdir -p "$(dirname "$DC_NAMES")"
  g++ -std=c++17 -O2 -Wall -Wextra -o "$DC_NAMES" "${sources[@]:0:2}"
}

dc_need_test_tools() {
  # The end-to-end tests run scripts/convert on a real terminal, start the
  # launcher as a desktop would, and drag files onto the program's window.
  dc_apt_install tmux libglib2.0-bin
  # Tag readers and writers this project did not write: the converted
  # files' tags are read back with them, and the tagged originals made
  # (flac and metaflac make and tag the FLAC ones; eyeD3 writes ID3v1 tags).
  dc_apt_install ffmpeg python3-mutagen flac eyed3
  # oggenc and opusenc make the Ogg Vorbis and Opus originals.
  dc_apt_install vorbis-tools opus-tools
  # Debian's WavPack makes the WavPack originals; Debian has no Monkey's
  # Audio encoder, so its originals come from mutagen's and taglib's sources.
  dc_apt_install wavpack
  dc_need_source_samples
  # Readers of what the installer and the zip make: shortcuts, and zips.
  dc_apt_install liblnk-utils unzip
  dc_need_launcher_tools
  local source="$DC_ROOT/tools/linux/xdnd-drop.c"
  if [ ! -x "$DC_XDND_DROP" ] || [ "$source" -nt "$DC_XDND_DROP" ]; then
    dc_apt_install gcc libc6-dev libx11-dev
    mkdir -p "$(dirname "$DC_XDND_DROP")"
    cc -O2 -Wall -Wextra -o "$DC_XDND_DROP" "$source" -lX11
  fi
}

dc_need_launcher_tools() {
  # The launcher's icon is drawn from the program's own; its entry is checked.
  dc_apt_install icoutils desktop-file-utils python3
}

dc_build_windows() {
  # The product and the small Windows helpers that drive it.
  dc_need_cross_tools
  cmake -S "$DC_ROOT" -B "$DC_BUILD/windows" \
    -DCMAKE_TOOLCHAIN_FILE="$DC_ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$DC_BUILD/windows" -j"$(nproc)" >/dev/null
}

dc_build_watcher() {
  # The small Linux helper that runs drive.exe and sees how the program ended.
  local source="$DC_ROOT/tools/linux/watch-program.c"
  [ -x "$DC_WATCH" ] && [ "$DC_WATCH" -nt "$source" ] && return 0
  dc_apt_install gcc libc6-dev
  mkdir -p "$(dirname "$DC_WATCH")"
  cc -O2 -Wall -Wextra -o "$DC_WATCH" "$source"
}

dc_build_native() {
  dc_need_native_tools
  cmake -S "$DC_ROOT" -B "$DC_NATIVE" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$DC_NATIVE" -j"$(nproc)" >/dev/null
}

dc_need_fuzz_tools() {
  # clang with libFuzzer and the sanitizers' runtimes, 64- and 32-bit, and
  # what -m32 builds need: the 32-bit C++ library and C headers.
  dc_apt_install clang libclang-rt-14-dev lib32stdc++-12-dev libc6-dev-i386
}

# AddressSanitizer and UBSan, for every sanitized build: any report of either
# ends the program with a failure (UBSan alone would go on).
DC_SANITIZERS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
DC_NATIVE_ASAN="$DC_BUILD/native-asan"
DC_REPLAY_X86="$DC_BUILD/native-asan-x86"

dc_build_sanitized() {
  # A clang build in $1 with the sanitizers, and the flags after it added to
  # theirs; the other arguments go to CMake. DC_BUILD_JOBS compile at once
  # (every processor when unset).
  local dir=$1 flags=$2
  shift 2
  dc_need_fuzz_tools
  cmake -S "$DC_ROOT" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$DC_SANITIZERS $flags" "$@" >/dev/null
  cmake --build "$dir" -j"${DC_BUILD_JOBS:-$(nproc)}" >/dev/null
}

dc_build_native_asan() {
  # The unit tests once more, and the replays of the fuzz targets' inputs
  # (ctest -L unit runs both), under AddressSanitizer and UBSan.
  dc_need_native_tools
  dc_build_sanitized "$DC_NATIVE_ASAN" "" -DCMAKE_BUILD_TYPE=Debug
}

dc_build_replay_x86() {
  # The replays alone, 32-bit as the program is (no GoogleTest here for -m32).
  dc_build_sanitized "$DC_REPLAY_X86" "-m32" -DCMAKE_BUILD_TYPE=Debug -DDROPCONVERT_FUZZ_ONLY=ON
}

DC_LAME_DIR="$DC_CACHE/lame-i686"
DC_LAME_EXE="$DC_LAME_DIR/lame.exe"
# What goes with the binary wherever it is given out (LGPL): LAME's licence,
# and the source it was built from, Debian's patches applied.
DC_LAME_COPYING="$DC_LAME_DIR/COPYING"
DC_LAME_SOURCE_NAME="lame-source.tar.gz"
DC_LAME_SOURCE="$DC_LAME_DIR/$DC_LAME_SOURCE_NAME"

dc_enable_deb_src() {
  # `apt-get source` needs deb-src entries; ours mirror the machine's own deb
  # entries so that no other archive is named here.
  local list=/etc/apt/sources.list.d/dropconvert-src.sources
  [ -f "$list" ] && return 0
  local from=/etc/apt/sources.list.d/debian.sources
  [ -f "$from" ] || { echo "no $from to take deb-src entries from" >&2; return 1; }
  dc_log "adding deb-src entries ($list)"
  sed -n 's/^Types: deb$/Types: deb-src/; /^#/d; p' "$from" >"$list"
  apt-get update -qq
}

dc_cross_build_debian_source() {
  # PACKAGE BUILD_FUNCTION: Debian's source package PACKAGE, its patches
  # applied, unpacked as src/ into a new work folder under our cache, which
  # DC_SOURCE_WORK names, with PACKAGE-source.tar.gz of that tree beside it;
  # BUILD_FUNCTION runs in the tree. On a failure the work folder goes and
  # the log's end is shown.
  local package=$1 build=$2 work
  dc_need_cross_tools
  dc_apt_install dpkg-dev
  dc_enable_deb_src
  mkdir -p "$DC_CACHE"
  work=$(mktemp -d "$DC_CACHE/$package-build.XXXXXX")
  dc_log "building $package in $work"
  if ! (
    cd "$work"
    # apt checks the downloaded files against the archive's signed index.
    { apt-get source -qq --download-only "$package" && dpkg-source -x "$package"_*.dsc src &&
      version=$(sed -n 's/^Version: //p' "$package"_*.dsc) &&
      # Without its epoch ("7:" of FFmpeg's): no Windows name holds a colon.
      version=${version#*:} &&
      tar -czf "$package-source.tar.gz" --transform "s,^src,$package-$version," \
        --owner=0 --group=0 src &&
      cd src && "$build"; } >"$work/build.log" 2>&1
  ); then
    tail -30 "$work/build.log" >&2
    rm -rf "$work"
    return 1
  fi
  DC_SOURCE_WORK=$work
}

# Audio files that other programs wrote and no encoder on Debian writes, for
# the end-to-end tests: the test data of Debian's mutagen and taglib source
# packages, taken once into our cache as LAME's source is (apt checks them
# against the archive's signed index), never committed. Every Monkey's Audio
# file of both, named after its package, in DC_APE_SAMPLES; in
# DC_WMA_SAMPLES, mutagen's silence-2.wma (WMA Pro), its silence-3.wma and
# taglib's lossless.wma (WMA Lossless), and its issue_29.wma (a WMA v2 cut
# short).
DC_APE_SAMPLES="$DC_CACHE/ape-samples"
DC_WMA_SAMPLES="$DC_CACHE/wma-samples"
DC_WMA_SAMPLES_TAKEN=(mutagen/silence-2.wma mutagen/silence-3.wma taglib/lossless.wma
  mutagen/issue_29.wma)
dc_need_source_samples() {
  local taken absent='' work package file
  for taken in "${DC_WMA_SAMPLES_TAKEN[@]}"; do
    [ -f "$DC_WMA_SAMPLES/$(basename "$taken")" ] || absent=1
  done
  [ -f "$DC_APE_SAMPLES/taglib-mac-399.ape" ] && [ -f "$DC_APE_SAMPLES/mutagen-mac-396.ape" ] ||
    absent=1
  [ -z "$absent" ] && return 0
  dc_apt_install dpkg-dev
  dc_enable_deb_src
  mkdir -p "$DC_CACHE"
  work=$(mktemp -d "$DC_CACHE/source-samples.XXXXXX")
  dc_log "taking WMA and Monkey's Audio files from mutagen's and taglib's sources"
  for package in mutagen taglib; do
    if ! (cd "$work" && apt-get source -qq --download-only "$package" >/dev/null 2>&1 &&
      mkdir "$package" && tar -xf "$package"_*.orig.tar.* -C "$package" --strip-components=1 \
        --wildcards '*/tests/data/*.ape' '*/tests/data/*.wma'); then
      rm -rf "$work"
      echo "could not take the test data of Debian's $package source" >&2
      return 1
    fi
  done
  rm -rf "$DC_APE_SAMPLES" "$DC_WMA_SAMPLES"
  mkdir -p "$DC_APE_SAMPLES" "$DC_WMA_SAMPLES"
  for package in mutagen taglib; do
    for file in "$work/$package"/tests/data/*.ape; do
      cp "$file" "$DC_APE_SAMPLES/$package-$(basename "$file")"
    done
  done
  for taken in "${DC_WMA_SAMPLES_TAKEN[@]}"; do
    if ! cp "$work/${taken%%/*}/tests/data/$(basename "$taken")" "$DC_WMA_SAMPLES/"; then
      rm -rf "$work" "$DC_WMA_SAMPLES"
      echo "Debian's ${taken%%/*} source holds no $(basename "$taken") in its test data" >&2
      return 1
    fi
  done
  rm -rf "$work"
}

dc_make_lame() {
  ./configure --host=i686-w64-mingw32 --disable-shared --enable-static &&
    make -j"$(nproc)"
}

dc_need_lame() {
  # LAME from Debian's source package, cross-built once into our cache, with
  # its licence and its source beside it.
  [ -x "$DC_LAME_EXE" ] && [ -f "$DC_LAME_COPYING" ] && [ -f "$DC_LAME_SOURCE" ] && return 0
  dc_cross_build_debian_source lame dc_make_lame
  local work=$DC_SOURCE_WORK
  mkdir -p "$DC_LAME_DIR"
  cp "$work/src/COPYING" "$DC_LAME_COPYING"
  cp "$work/lame-source.tar.gz" "$DC_LAME_SOURCE"
  cp "$work/src/frontend/lame.exe" "$DC_LAME_EXE.tmp"
  mv "$DC_LAME_EXE.tmp" "$DC_LAME_EXE"
  rm -rf "$work"
}

DC_FLAC_DIR="$DC_CACHE/flac-i686"
DC_FLAC_EXE="$DC_FLAC_DIR/flac.exe"
# The flac program is under the GPL and libFLAC, built into it, under
# Xiph's BSD-like licence: both texts and the source go with the binary.
DC_FLAC_COPYING_GPL="$DC_FLAC_DIR/COPYING.GPL"
DC_FLAC_COPYING_XIPH="$DC_FLAC_DIR/COPYING.Xiph"
DC_FLAC_SOURCE_NAME="flac-source.tar.gz"
DC_FLAC_SOURCE="$DC_FLAC_DIR/$DC_FLAC_SOURCE_NAME"

dc_make_flac() {
  # The flac program alone: no Ogg (an Ogg FLAC is not taken), no C++
  # library, documentation or examples. Its own CMake build, since
  # Debian's patches touch Makefile.am files that autotools would remake.
  cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE="$DC_ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DWITH_OGG=OFF -DBUILD_CXXLIBS=OFF \
    -DBUILD_DOCS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DINSTALL_MANPAGES=OFF \
    -DWITH_STACK_PROTECTOR=OFF -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc" &&
    cmake --build build-i686 -j"$(nproc)" --target flacapp
}

dc_need_flac() {
  # FLAC's decoder from Debian's source package, cross-built once into our
  # cache, with its licences and its source beside it.
  [ -x "$DC_FLAC_EXE" ] && [ -f "$DC_FLAC_COPYING_GPL" ] && [ -f "$DC_FLAC_COPYING_XIPH" ] &&
    [ -f "$DC_FLAC_SOURCE" ] && return 0
  dc_cross_build_debian_source flac dc_make_flac
  local work=$DC_SOURCE_WORK
  mkdir -p "$DC_FLAC_DIR"
  cp "$work/src/COPYING.GPL" "$DC_FLAC_COPYING_GPL"
  cp "$work/src/COPYING.Xiph" "$DC_FLAC_COPYING_XIPH"
  cp "$work/flac-source.tar.gz" "$DC_FLAC_SOURCE"
  i686-w64-mingw32-strip -o "$DC_FLAC_EXE.tmp" "$work/src/build-i686/objs/flac.exe"
  mv "$DC_FLAC_EXE.tmp" "$DC_FLAC_EXE"
  rm -rf "$work"
}

DC_FFMPEG_DIR="$DC_CACHE/ffmpeg-i686"
DC_FFMPEG_EXE="$DC_FFMPEG_DIR/ffmpeg.exe"
# FFmpeg's libraries are under the GNU LGPL 2.1 or later as configured here
# (no GPL or non-free part): its licence, how it was configured, and the
# source go with the binary.
DC_FFMPEG_COPYING="$DC_FFMPEG_DIR/COPYING.LGPLv2.1"
DC_FFMPEG_CONFIGURED="$DC_FFMPEG_DIR/CONFIGURED.txt"
DC_FFMPEG_SOURCE_NAME="ffmpeg-source.tar.gz"
DC_FFMPEG_SOURCE="$DC_FFMPEG_DIR/$DC_FFMPEG_SOURCE_NAME"
# Only what the program asks of it: the decoders, demuxers and parsers of
# the kinds it hands over (AAC and ALAC in MP4; Vorbis, Opus and FLAC in Ogg;
# WMA in ASF; Monkey's Audio; WavPack; ADTS AAC; the WAVs that LAME cannot
# read), the WAV muxer and the PCM encoders of the work WAV, and the file
# protocol. Nothing found on the build machine is taken in.
DC_FFMPEG_CONFIGURATION="--target-os=mingw32 --arch=x86 --cross-prefix=i686-w64-mingw32- \
--enable-cross-compile --disable-everything --disable-autodetect --disable-network \
--disable-doc --disable-debug --disable-ffplay --disable-ffprobe --disable-shared --enable-static \
--enable-decoder=aac,aac_latm,alac,pcm_s16le,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le,pcm_alaw,pcm_mulaw,adpcm_ima_wav,adpcm_ms,gsm_ms,\
vorbis,opus,flac,wmav1,wmav2,wmapro,wmalossless,ape,wavpack \
--enable-demuxer=mov,wav,ogg,asf,ape,wv,aac --enable-parser=aac,vorbis,opus,flac --enable-muxer=wav \
--enable-encoder=pcm_s16le,pcm_s24le,pcm_s32le,pcm_f32le --enable-protocol=file \
--enable-swresample --enable-filter=aresample,aformat,anull \
--extra-ldflags=-static"

dc_make_ffmpeg() {
  # shellcheck disable=SC2086 # the configuration is words
  ./configure $DC_FFMPEG_CONFIGURATION && make -j"$(nproc)" ffmpeg.exe
}

dc_ffmpeg_configured_text() {
  echo "ffmpeg.exe was built from Debian's ffmpeg source package (its source is"
  echo "$DC_FFMPEG_SOURCE_NAME, Debian's patches applied) with the MinGW-w64 cross"
  echo "compiler for 32-bit Windows, configured so:"
  echo
  echo "./configure $DC_FFMPEG_CONFIGURATION" | sed 's/ --/ \\\n  --/g'
  echo
  echo "Its licence, as ffmpeg.exe -L says, is the GNU LGPL version 2.1 or later"
  echo "(FFMPEG-COPYING-LGPLv2.1.txt)."
}

dc_need_ffmpeg() {
  # FFmpeg's ffmpeg.exe from Debian's source package, cross-built once into
  # our cache, with its licence, its configuration and its source beside it.
  # One built with another configuration is built again.
  [ -x "$DC_FFMPEG_EXE" ] && [ -f "$DC_FFMPEG_COPYING" ] && [ -f "$DC_FFMPEG_SOURCE" ] &&
    dc_ffmpeg_configured_text | cmp -s - "$DC_FFMPEG_CONFIGURED" && return 0
  # Its assembly is assembled with nasm.
  dc_apt_install nasm
  dc_cross_build_debian_source ffmpeg dc_make_ffmpeg
  local work=$DC_SOURCE_WORK
  mkdir -p "$DC_FFMPEG_DIR"
  cp "$work/src/COPYING.LGPLv2.1" "$DC_FFMPEG_COPYING"
  dc_ffmpeg_configured_text >"$DC_FFMPEG_CONFIGURED"
  cp "$work/ffmpeg-source.tar.gz" "$DC_FFMPEG_SOURCE"
  i686-w64-mingw32-strip -o "$DC_FFMPEG_EXE.tmp" "$work/src/ffmpeg.exe"
  mv "$DC_FFMPEG_EXE.tmp" "$DC_FFMPEG_EXE"
  rm -rf "$work"
}

DC_DIST="$DC_BUILD/dist"
dc_build_dist() {
  # The installer and the portable zip, both of the same files, named by
  # the version CMake gave the program.
  dc_need_lame
  dc_need_flac
  dc_need_ffmpeg
  dc_apt_install nsis zip
  # The version and the licence's holders, as the program's version record has them.
  local made="$DC_BUILD/windows/generated" version copyright
  version=$(sed -n 's/^#define DROPCONVERT_VERSION_TEXT "\(.*\)"$/\1/p' "$made/Version.h")
  copyright=$(sed -n 's/^#define DROPCONVERT_COPYRIGHT "\(.*\)"$/\1/p' "$made/Version.h")
  [ -n "$version" ] && [ -n "$copyright" ] ||
    { echo "no version or copyright in $made/Version.h" >&2; return 1; }
  local name="DropConvert-$version" stage="$DC_DIST/stage"
  rm -rf "$stage" "$DC_DIST/$name" && mkdir -p "$stage"
  # Without the debug sections that the MinGW runtime brings: a third the size.
  i686-w64-mingw32-strip -o "$stage/DropConvert.exe" "$DC_EXE"
  cp "$DC_LAME_EXE" "$DC_LAME_SOURCE" "$DC_FLAC_EXE" "$DC_FLAC_SOURCE" "$DC_FFMPEG_EXE" \
    "$DC_FFMPEG_SOURCE" "$stage/"
  # Text files as Notepad shows them, with CR LF line ends.
  # The users' README, in UTF-8 with a byte-order mark, so that Notepad does
  # not take it for the ANSI code page.
  { printf '\xef\xbb\xbf'; sed 's/$/\r/' "$DC_ROOT/installer/README-Windows.txt"; } >"$stage/README.txt"
  sed 's/$/\r/' "$DC_LAME_COPYING" >"$stage/LAME-COPYING.txt"
  sed 's/$/\r/' "$DC_FLAC_COPYING_GPL" >"$stage/FLAC-COPYING-GPL.txt"
  sed 's/$/\r/' "$DC_FLAC_COPYING_XIPH" >"$stage/FLAC-COPYING-Xiph.txt"
  sed 's/$/\r/' "$DC_FFMPEG_COPYING" >"$stage/FFMPEG-COPYING-LGPLv2.1.txt"
  sed 's/$/\r/' "$DC_FFMPEG_CONFIGURED" >"$stage/FFMPEG-CONFIGURED.txt"
  sed 's/$/\r/' "$DC_ROOT/LICENSE" >"$stage/LICENSE.txt"
  # The icon and the pages' picture are the build's, drawn by make_icon.py.
  makensis -V2 -DVERSION="$version" -DCOPYRIGHT="$copyright" -DSTAGE="$stage" \
    -DICON="$made/DropConvert.ico" -DWELCOME="$made/Welcome.bmp" \
    -DLAME_SOURCE="$DC_LAME_SOURCE_NAME" -DFLAC_SOURCE="$DC_FLAC_SOURCE_NAME" \
    -DFFMPEG_SOURCE="$DC_FFMPEG_SOURCE_NAME" -DOUTFILE="$DC_DIST/$name-setup.exe.tmp" \
    "$DC_ROOT/installer/DropConvert.nsi" >/dev/null
  mv "$DC_DIST/$name-setup.exe.tmp" "$DC_DIST/$name-setup.exe"
  # The zip unpacks to a folder of its own name.
  mv "$stage" "$DC_DIST/$name"
  rm -f "$DC_DIST/$name-portable.zip"
  (cd "$DC_DIST" && zip -qrX "$name-portable.zip" "$name")
  rm -rf "$DC_DIST/$name"
  DC_SETUP_EXE="$DC_DIST/$name-setup.exe"
  DC_PORTABLE_ZIP="$DC_DIST/$name-portable.zip"
}

dc_put_into_prefix() {
  # FILE DEST: FILE at DEST in the Wine prefix, copied only when it differs.
  local file=$1 dest="$WINEPREFIX/$2"
  cmp -s "$file" "$dest" && return 0
  mkdir -p "$(dirname "$dest")"
  cp "$file" "$dest"
}

dc_need_prefix() {
  # A private Wine prefix holding the encoder, FLAC's decoder and FFmpeg's
  # where the program expects them.
  dc_need_wine_tools
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    dc_log "making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  dc_need_lame
  dc_need_flac
  dc_need_ffmpeg
  dc_put_into_prefix "$DC_LAME_EXE" drive_c/lame-3.93/lame.exe
  dc_put_into_prefix "$DC_FLAC_EXE" drive_c/lame-3.93/flac.exe
  dc_put_into_prefix "$DC_FFMPEG_EXE" drive_c/lame-3.93/ffmpeg.exe
}

DC_XVFB_PID=
dc_need_display() {
  # The user's own display when there is one, else an Xvfb of our own on a
  # free display number, stopped by dc_cleanup.
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # In a session of its own: a Ctrl-C on the terminal must not end the
    # display under the program (setsid runs it in place, so $! is Xvfb's).
    setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    DC_XVFB_PID=$!
    local i
    for i in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$DC_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      dc_start_window_manager || return 1
      return 0
    fi
    kill "$DC_XVFB_PID" 2>/dev/null || true
    DC_XVFB_PID=
  done
  echo "no free display number for Xvfb" >&2
  return 1
}

DC_WM_PID=
dc_start_window_manager() {
  # Without a window manager, Wine waits about 2 s each time a shown window
  # is hidden or destroyed (a message box too) for a confirmation that never
  # comes; a small one on our own display answers as a desktop does. It
  # draws no border, so that every window's pixels are where Wine puts them
  # (the tests read the boxes' icons off the screen). It runs in the
  # display's session, and it is up once it has marked the screen. Its own
  # default font, `variable`, comes only with xfonts-75dpi; without a font it
  # does not start at all.
  local log="$DC_BUILD/evilwm.log"
  mkdir -p "$DC_BUILD"
  setsid evilwm --bw 0 --fn fixed >"$log" 2>&1 &
  DC_WM_PID=$!
  local i
  for i in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$DC_WM_PID" 2>/dev/null || break
    sleep 0.05
  done
  # Without it every window closes two seconds late, and the tests that
  # read the screen read it wrong: better to stop here and say why.
  echo "the window manager evilwm did not start on $DISPLAY (every window would close 2 s late):" >&2
  cat "$log" >&2
  return 1
}

DC_WINESERVER_STARTED=
DC_WINESERVER_LOCK=
# How long the wineserver this project starts stays after its last program.
DC_WINESERVER_LINGER=30
dc_start_wineserver() {
  # One wineserver for a whole run, so that each program starts fast; it runs
  # in a session of its own, out of the terminal's reach. Every command of
  # ours that uses it holds a shared lock meanwhile: commands run side by
  # side (two drops that join one run) share one server, and only the last
  # one done ends it. One already running for this prefix is used, and left.
  mkdir -p "$DC_BUILD"
  exec {DC_WINESERVER_LOCK}>"$DC_BUILD/wineserver.lock"
  flock -s "$DC_WINESERVER_LOCK"
  if wineserver -p"$DC_WINESERVER_LINGER" 2>/dev/null; then DC_WINESERVER_STARTED=1; fi
}

# Whether the display this script started has gone (it cannot have, if the
# display is the user's own).
dc_display_gone() {
  [ -n "$DC_XVFB_PID" ] && ! kill -0 "$DC_XVFB_PID" 2>/dev/null
}

dc_cleanup() {
  # The server ends now when no other command of ours uses it; else it ends
  # by itself once its last program has been gone for a while.
  if [ -n "$DC_WINESERVER_STARTED" ] && flock -x -n "$DC_WINESERVER_LOCK"; then
    wineserver -k 2>/dev/null || true
  fi
  if [ -n "$DC_WM_PID" ]; then kill "$DC_WM_PID" 2>/dev/null || true; wait "$DC_WM_PID" 2>/dev/null || true; fi
  if [ -n "$DC_XVFB_PID" ]; then kill "$DC_XVFB_PID" 2>/dev/null || true; wait "$DC_XVFB_PID" 2>/dev/null || true; fi
}

