#!/usr/bin/env bash
# The data validator of the real binary, run without any display: the generated pack
# is playable with no problem reported, and a copy with damaged files names exactly the
# files damaged here.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
PACK="$(dirname "$GAME")/Data"
e2e_setup

# Runs --check-data without a display; sets STATUS.
check_data() {
  (cd "$E2E_DIR/work" && exec env -u DISPLAY "$GAME" --check-data "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr")
  STATUS=$?
  # A window or a message box would have failed loudly without a display.
  [ ! -s "$E2E_DIR/stderr" ] || fail "the check wrote to stderr"
}
# The files named in the report, sorted.
reported_files() {
  sed -n '2,$p' "$E2E_DIR/stdout" | grep -v -e ' files: the folder is not playable\.$' -e ': the folder is playable\.$' \
    | cut -d: -f1 | sort -u
}

log "the generated pack: no problem, exit status 0"
cp -r "$PACK" "$E2E_DIR/work/Data"
check_data
head -n 1 "$E2E_DIR/stdout" | grep -qx "Checking the data folder $E2E_DIR/work/Data" \
  || fail "without a folder the check does not take ./Data: $(head -n 1 "$E2E_DIR/stdout")"
[ -z "$(reported_files)" ] || fail "the generated pack has problems: $(sed -n '2,$p' "$E2E_DIR/stdout")"
[ "$STATUS" -eq 0 ] || fail "no problem reported, but exit status $STATUS"
tail -n 1 "$E2E_DIR/stdout" | grep -q "the folder is playable" || fail "no playable verdict"

log "a damaged copy: every damaged file is named, and nothing else is"
damaged="$E2E_DIR/damaged"
cp -r "$PACK" "$damaged"
head -c 1000 "$PACK/Models/MenuInterface.3dmf" >"$damaged/Models/MenuInterface.3dmf"
rm "$damaged/Audio/SoundBank/Jump.aiff"
head -c 3000 "$PACK/Skeletons/Rex.skeleton.rsrc" >"$damaged/Skeletons/Rex.skeleton.rsrc"
convert "$PACK/Images/Boot2.tga" -resize 50% "$damaged/Images/Boot2.tga"
cp "$PACK/Audio/SoundBank/Select.aiff" "$damaged/Audio/SoundBank/Steam.aiff"
printf 'not a 3DMF file' >"$damaged/Skeletons/Diloph.3dmf"
head -c 5000 "$PACK/Terrain/level1.ter" >"$damaged/Terrain/level1.ter"
check_data "$damaged"
[ "$STATUS" -eq 1 ] || fail "exit status $STATUS for a damaged folder"
expected=$( (printf '%s\n' Models/MenuInterface.3dmf Audio/SoundBank/Jump.aiff \
  Skeletons/Rex.skeleton.rsrc Images/Boot2.tga Audio/SoundBank/Steam.aiff Skeletons/Diloph.3dmf \
  Terrain/level1.ter) | sed '/^$/d' | sort -u)
[ "$(reported_files)" = "$expected" ] || fail "reported files differ: $(diff <(echo "$expected") <(reported_files))"
grep -qx "Audio/SoundBank/Jump.aiff: missing" "$E2E_DIR/stdout" || fail "the missing sound is not reported as missing"
grep -qx "Images/Boot2.tga: is 320 x 240, the game needs 640 x 480" "$E2E_DIR/stdout" || fail "picture size"
grep -qx "Audio/SoundBank/Steam.aiff: has no sustain loop, but the game plays it as a loop" "$E2E_DIR/stdout" \
  || fail "loop"
grep -q "^Models/MenuInterface.3dmf: damaged: " "$E2E_DIR/stdout" || fail "truncated model"
grep -q "^Terrain/level1.ter: damaged: The terrain file" "$E2E_DIR/stdout" || fail "corrupt terrain file"
tail -n 1 "$E2E_DIR/stdout" | grep -q "problems in [0-9]* files: the folder is not playable\.$" || fail "no summary"

log "a folder that is not there: everything is missing, still no window"
check_data "$E2E_DIR/nowhere"
[ "$STATUS" -eq 1 ] || fail "exit status $STATUS for a missing folder"
grep -qx "Models/Title.3dmf: missing" "$E2E_DIR/stdout" || fail "missing folder not reported"

log "passed"
