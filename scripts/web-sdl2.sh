#!/usr/bin/env bash
# Builds SDL2 for Emscripten from Debian's own source package and caches it.
# Emscripten's SDL2 "port" downloads from the internet; Debian's source builds offline
# once fetched. Prints the install prefix (holding lib/cmake/SDL2) on its last line.
# Usage: scripts/web-sdl2.sh [CACHE_DIR]
set -euo pipefail

cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/gorvalix-web}
prefix=$cache/sdl2
if [ -f "$prefix/lib/libSDL2.a" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/sdl2

# A private apt state with a deb-src entry for the machine's own archive and suite,
# so the system's apt configuration stays untouched.
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
sources=/etc/apt/sources.list.d/debian.sources
uri="" suite=""
if [ -f "$sources" ]; then
  uri=$(awk '/^URIs:/ {print $2; exit}' "$sources")
  suite=$(awk '/^Suites:/ {print $2; exit}' "$sources")
fi
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  read -r uri suite < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
fi
if [ -z "$uri" ] || [ -z "$suite" ]; then
  echo "web-sdl2.sh: no Debian archive found in apt's sources" >&2
  exit 1
fi
echo "deb-src $uri $suite main" > "$apt_dir/sources/src.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources/src.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
          -o "APT::Sandbox::User=root")
src=$cache/src
if ! ls "$src"/libsdl2_*.dsc >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update -qq
  mkdir -p "$src"
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq libsdl2)
fi
dsc=$(ls "$src"/libsdl2_*.dsc | head -n1)
tree=$src/tree
if [ ! -f "$tree/include/SDL.h" ]; then
  rm -rf "$tree"
  dpkg-source --no-check -x "$dsc" "$tree" >/dev/null
fi

# Compiled file by file with SDL's own Emscripten configuration (SDL_config_emscripten.h,
# no threads): its CMake configure runs each of its many checks through an Emscripten
# link under node, which took over an hour on a busy machine.
export NODE_PATH=/usr/share/nodejs
sources=(
  SDL.c SDL_assert.c SDL_dataqueue.c SDL_error.c SDL_guid.c SDL_hints.c SDL_list.c SDL_log.c SDL_utils.c
  atomic/SDL_atomic.c atomic/SDL_spinlock.c
  audio/SDL_audio.c audio/SDL_audiocvt.c audio/SDL_audiodev.c audio/SDL_audiotypecvt.c audio/SDL_mixer.c
  audio/SDL_wave.c audio/emscripten/SDL_emscriptenaudio.c audio/disk/SDL_diskaudio.c
  audio/dummy/SDL_dummyaudio.c
  cpuinfo/SDL_cpuinfo.c dynapi/SDL_dynapi.c
  events/SDL_clipboardevents.c events/SDL_displayevents.c events/SDL_dropevents.c events/SDL_events.c
  events/SDL_gesture.c events/SDL_keyboard.c events/SDL_keysym_to_scancode.c events/SDL_mouse.c
  events/SDL_quit.c events/SDL_scancode_tables.c events/SDL_touch.c events/SDL_windowevents.c
  file/SDL_rwops.c filesystem/emscripten/SDL_sysfilesystem.c
  haptic/SDL_haptic.c haptic/dummy/SDL_syshaptic.c
  joystick/SDL_gamecontroller.c joystick/SDL_joystick.c joystick/controller_type.c
  joystick/emscripten/SDL_sysjoystick.c
  loadso/dlopen/SDL_sysloadso.c locale/SDL_locale.c locale/emscripten/SDL_syslocale.c
  misc/SDL_url.c misc/emscripten/SDL_sysurl.c main/dummy/SDL_dummy_main.c
  power/SDL_power.c power/emscripten/SDL_syspower.c
  render/SDL_d3dmath.c render/SDL_render.c render/SDL_yuv_sw.c render/opengles2/SDL_render_gles2.c
  render/opengles2/SDL_shaders_gles2.c render/software/SDL_blendfillrect.c render/software/SDL_blendline.c
  render/software/SDL_blendpoint.c render/software/SDL_drawline.c render/software/SDL_drawpoint.c
  render/software/SDL_render_sw.c render/software/SDL_rotate.c render/software/SDL_triangle.c
  sensor/SDL_sensor.c sensor/dummy/SDL_dummysensor.c
  stdlib/SDL_crc16.c stdlib/SDL_crc32.c stdlib/SDL_getenv.c stdlib/SDL_iconv.c stdlib/SDL_malloc.c
  stdlib/SDL_qsort.c stdlib/SDL_stdlib.c stdlib/SDL_string.c stdlib/SDL_strtokr.c
  thread/SDL_thread.c thread/generic/SDL_syscond.c thread/generic/SDL_sysmutex.c
  thread/generic/SDL_syssem.c thread/generic/SDL_systhread.c thread/generic/SDL_systls.c
  timer/SDL_timer.c timer/unix/SDL_systimer.c
  video/SDL_RLEaccel.c video/SDL_blit.c video/SDL_blit_0.c video/SDL_blit_1.c video/SDL_blit_A.c
  video/SDL_blit_N.c video/SDL_blit_auto.c video/SDL_blit_copy.c video/SDL_blit_slow.c video/SDL_bmp.c
  video/SDL_clipboard.c video/SDL_egl.c video/SDL_fillrect.c video/SDL_pixels.c video/SDL_rect.c
  video/SDL_shape.c video/SDL_stretch.c video/SDL_surface.c video/SDL_video.c video/SDL_yuv.c
  video/emscripten/SDL_emscriptenevents.c video/emscripten/SDL_emscriptenframebuffer.c
  video/emscripten/SDL_emscriptenmouse.c video/emscripten/SDL_emscriptenopengles.c
  video/emscripten/SDL_emscriptenvideo.c video/dummy/SDL_nullevents.c video/dummy/SDL_nullframebuffer.c
  video/dummy/SDL_nullvideo.c video/yuv2rgb/yuv_rgb.c
)
# The headers first, with their dates kept, so that the game can compile meanwhile.
objects=$cache/sdl2-objects
mkdir -p "$objects" "$prefix/include/SDL2" "$prefix/lib"
cp -p "$tree"/include/*.h "$prefix/include/SDL2/"
for s in "${sources[@]}"; do
  o=$objects/$(echo "$s" | tr / _).o
  if [ -f "$tree/src/$s" ] && [ ! -f "$o" ]; then printf '%s\n' "$s"; fi
done | nice -n 5 xargs -P"$(nproc)" -I{} sh -c \
  'o=$3/$(echo "$2" | tr / _).o; emcc -c -O2 -w -I"$1/include" "$1/src/$2" -o "$o.part" && mv "$o.part" "$o"' \
  _ "$tree" {} "$objects"
emar rcs "$prefix/lib/libSDL2.a.part" "$objects"/*.o
mv "$prefix/lib/libSDL2.a.part" "$prefix/lib/libSDL2.a"
rm -rf "$objects" "$tree"
echo "$prefix"
