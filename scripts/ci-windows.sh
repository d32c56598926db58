#!/usr/bin/env bash
# The Windows CI step: cross build with the `windows` workflow preset, the
# unit tests under wine, then the batch tool under wine on the demo folder
# and on game-list paths in Windows spellings.
#
# Headless and self-contained: a fresh wine prefix in a temporary folder
# (removed at the end), WINEDEBUG=-all, no display, no desktop process, no
# Mono or Gecko.
# Usage: scripts/ci-windows.sh (after the Linux tests; installs what is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
started=$SECONDS

bash scripts/install-deps.sh --windows

work=$(mktemp -d "${TMPDIR:-/tmp}/tpfasm-wine.XXXXXX")
export WINEPREFIX="$work/prefix"
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
# No Mono, no Gecko, and no desktop process: without a display, the desktop
# that wine starts for the first program loading d3dcompiler_47.dll (it
# brings in user32) waits 10 s for a service and then holds on to the
# program's output pipe for 10 s more. The tools are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml=;explorer.exe=d"
unset DISPLAY WAYLAND_DISPLAY
source scripts/wine-prefix.sh
cleanup() {
  wine_prefix_remove
  rm -rf "$work"
}
trap cleanup EXIT

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'ci-windows: FAILED: %s\n' "$*" >&2; exit 1; }

# One wine server for the whole step, so that every test program and tool
# run does not pay for starting one.
step "wine prefix $WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1

step "Windows build and unit tests under wine"
cmake --workflow --preset windows

bin="$source_dir/build/windows/src"
win_tpfasm="$bin/driver/tpfasm.exe"
win_tool="$bin/tool/tpfasm-tool.exe"
for exe in "$win_tpfasm" "$win_tool"; do
  [[ -f $exe ]] || fail "$exe was not built"
  # Statically linked: no mingw runtime DLL may be needed beside the .exe.
  if x86_64-w64-mingw32-objdump -p "$exe" | grep -qiE 'DLL Name: (libstdc|libgcc|libwinpthread)'; then
    fail "$exe needs a mingw runtime DLL"
  fi
done

[[ -d demo/DemoGame ]] || fail "the demo game folder is missing"

# The Linux batch tool, as the reference for our own disassembler's output.
step "Linux batch tool (reference)"
linux_tpfasm="$source_dir/build/default/src/driver/tpfasm"
cmake --preset default >/dev/null
cmake --build --preset default --target tpfasm

# Windows console output is in text mode (CR LF); the lines are compared.
run_windows() { (cd "$1" && wine "$win_tpfasm" | tr -d '\r'); }
run_linux() { (cd "$1" && "$linux_tpfasm"); }

step "demo: Windows build with our own disassembler against the Linux build"
cp -r demo "$work/linux"
run_linux "$work/linux" >"$work/linux.out"
# Ours forced; ours as the fallback when the library cannot be loaded
# (wine's own copy switched off); and ours in place of wine's own library,
# found as the README's wine command finds it (no setting).
cp -r demo "$work/forced"
TPFASM_DISASSEMBLER=builtin run_windows "$work/forced" >"$work/forced.out"
cp -r demo "$work/fallback"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;d3dcompiler_47=" run_windows "$work/fallback" >"$work/fallback.out"
cp -r demo "$work/usual"
run_windows "$work/usual" >"$work/usual.out" 2>"$work/usual.err"
for run in forced fallback usual; do
  diff -u "$work/linux.out" "$work/$run.out" || fail "$run: console lines differ from Linux"
  diff -r "$work/linux" "$work/$run" || fail "$run: files written differ from Linux"
done
note="tpfasm: d3dcompiler_47.dll is wine's own, which prints another dialect: the built-in disassembler is used (TPFASM_DISASSEMBLER=platform uses the library)"
[[ $(tr -d '\r' <"$work/usual.err") == "$note" ]] || fail "wine's library set aside is not said once: $(cat "$work/usual.err")"
cat "$work/forced.out"
echo "same console lines and same files ($(find "$work/forced" -name '*.cbo' | wc -l) .cbo), forced, as fallback and in place of wine's library (said once)"

# A game folder built from the demo's compiled shaders: two in ShaderCache
# (one progress dot per pass) and one in Mark.
demo_bins=()
while IFS= read -r f; do demo_bins+=("$f"); done < <(find demo -name '*.bin' | sort)
((${#demo_bins[@]} >= 1)) || fail "demo holds no compiled shader"
make_game() {
  mkdir -p "$1/ShaderCache" "$1/Mark"
  cp "${demo_bins[0]}" "$1/ShaderCache/0000000000000001-00.bin"
  cp "${demo_bins[-1]}" "$1/ShaderCache/0000000000000002-00.bin"
  cp "${demo_bins[0]}" "$1/Mark/check.bin"
}

step "game list: byte-order mark, drive letters, forward and back slashes, trailing backslash, empty line, a folder not there"
paths="$work/paths"
mkdir -p "$paths"
for g in g1 g2 g3 g4; do make_game "$paths/$g"; done
win_paths=$(winepath -w "$paths")    # Z:\...\paths
fwd_paths=${win_paths//\\//}          # Z:/.../paths
printf '\357\273\277%s\r\n%s\n%s\n\n%s  \n%s\r\n' \
  "$win_paths\\g1" "$fwd_paths/g2" "$win_paths\\g3\\" "g4" "$fwd_paths/gone" >"$paths/gamelist.txt"
status=0
TPFASM_DISASSEMBLER=builtin run_windows "$paths" >"$work/paths.out" 2>"$work/paths.err" || status=$?
[[ $status == 3 ]] || fail "a listed folder that is not there must end the run with status 3 (status $status)"
game_lines() {
  printf '%s:\nbin->asm: .\nasm->cbo: .\nbin->asm validate: \n' "$1"
}
{
  game_lines "$win_paths\\g1"     # the byte-order mark and the carriage return are gone
  game_lines "$fwd_paths/g2"
  game_lines "$win_paths\\g3\\"   # listed as g3\\ShaderCache\ by the platform
                                  # the empty line names no folder
  game_lines "g4"                 # trailing blanks gone, relative to the working folder
} >"$work/paths.expected"
diff -u "$work/paths.expected" "$work/paths.out" || fail "game-list paths"
# Named with the system's separators, whatever the list wrote.
grep -qF "tpfasm: $win_paths\\gone: skipped: the game folder on line 6 of gamelist.txt cannot be read: " "$work/paths.err" ||
  fail "the folder that is not there is not named: $(cat "$work/paths.err")"
for g in g1 g2 g3 g4; do
  for f in ShaderCache/0000000000000001-00.txt ShaderCache/0000000000000001-00.cbo \
           ShaderCache/0000000000000002-00.cbo Mark/check.txt; do
    [[ -f "$paths/$g/$f" ]] || fail "$g/$f was not written"
  done
done
echo "game-list paths: as expected"

step "library path: wine's d3dcompiler_47.dll, asked for"
# Wine's library prints its own text, not the platform's (so it is used
# only when asked for), and only the mechanics are checked: its text
# reaches the .txt file (the lines as the library returned them, line ends
# and trailing blanks cleaned), and a container it refuses gives an empty
# .txt file, whose rebuilt container would not read back: that .cbo is not
# written, it is named, status 3.
export TPFASM_DISASSEMBLER=platform
lib="$work/library"
mkdir -p "$lib/ShaderCache"
good="$lib/ShaderCache/0000000000000001-00.bin"
refused="$lib/ShaderCache/0000000000000002-00.bin"
cp "${demo_bins[0]}" "$good"
cp "${demo_bins[0]}" "$refused"
# An impossible program type in the shader chunk's version token: the
# library refuses the container, while its layout stays sound for pass 2.
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
chunks=$(u32 "$refused" 28)
for ((i = 0; i < chunks; i++)); do
  offset=$(u32 "$refused" $((32 + 4 * i)))
  tag=$(dd if="$refused" bs=1 skip="$offset" count=4 2>/dev/null)
  if [[ $tag == SHEX || $tag == SHDR ]]; then
    printf '\100\000\011\000' | dd of="$refused" bs=1 seek=$((offset + 8)) conv=notrunc 2>/dev/null
  fi
done
status=0
run_windows "$lib" >"$work/library.out" 2>"$work/library.err" || status=$?
[[ $status == 3 ]] || fail "a .cbo left unwritten must end the run with status 3 (status $status)"
grep -q "0000000000000002-00.cbo: not written" "$work/library.err" || fail "the unwritten .cbo is not named"
(cd "$lib" && wine "$win_tool" disassemble --raw "$good" -o "$work/library.raw")
[[ -s $work/library.raw ]] || fail "the library gave no text for $good"
sed -e $'s/\r$//' -e 's/ *$//' "$work/library.raw" >"$work/library.expected"
diff -u "$work/library.expected" "${good%bin}txt" || fail "the library's text did not reach the .txt file"
if grep -q $'\r' "${good%bin}txt"; then fail "${good%bin}txt holds carriage returns"; fi
[[ -f ${refused%bin}txt && ! -s ${refused%bin}txt ]] || fail "a refused container must give an empty .txt"
[[ ! -e ${refused%bin}cbo ]] || fail "a rebuilt container that would not read back must not be written"
echo "library text reached the .txt file ($(wc -l <"${good%bin}txt") lines); the refused container gave an empty .txt and no .cbo"
unset TPFASM_DISASSEMBLER

step "Windows package: the .zip"
bash scripts/ci-package.sh --windows

step "Windows CI step passed in $((SECONDS - started)) s"
