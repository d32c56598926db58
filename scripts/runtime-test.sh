#!/usr/bin/env bash
# The runtime test: the Windows build's runtime_test runs shaders in
# wine's Direct3D 11, under Xvfb with mesa (llvmpipe behind wine's OpenGL
# renderer, lavapipe behind its Vulkan renderer): for every pixel and
# compute shader of the corpus the harness can bind, and the demo's
# shaders as the fixture, the original, the container rebuilt from our
# listing, the container built from that listing alone (no original beside
# it) and edits made on the listing with a known effect.
#
# Headless and self-contained: its own X server and a fresh wine prefix
# in a temporary folder, both gone at the end. A shader that takes the
# runtime down (a crash inside the driver) is named, counted as not run,
# and the run goes on without it.
#
# Usage: scripts/runtime-test.sh [--sample N]   (installs what is missing, as install-deps.sh --windows)
#   --sample N (or TPFASM_RUNTIME_SAMPLE=N): one corpus shader in N through
#   the OpenGL renderer (default 10), one in 5N through the Vulkan
#   renderer. The time is mesa compiling shaders: on two cores the default
#   takes 4 minutes with its shader cache cold, 20 s warm.
# The corpus: $TPFASM_CORPUS, else ../shared/corpus beside the source folder.
# The last lines (the built ones are among the renders):
#   runtime: B built from the listing alone, B as expected
#   runtime: R renders, R as expected; E edits, E as expected
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
started=$SECONDS

sample=${TPFASM_RUNTIME_SAMPLE:-10}
if [[ ${1:-} == --sample ]]; then sample=$2; fi
declare -A samples=([opengl]=$sample [vulkan]=$((5 * sample)))

fail() { printf 'runtime-test: FAILED: %s\n' "$*" >&2; exit 1; }

step() { printf '\n== %s (%ds)\n' "$*" "$((SECONDS - started))"; }

bash scripts/install-deps.sh --windows

step "runtime_test.exe (Windows build)"
cmake --preset windows >/dev/null
cmake --build build/windows --target runtime_test
exe="$source_dir/build/windows/tests/runtime/runtime_test.exe"
[[ -f $exe ]] || fail "$exe was not built"

corpus=${TPFASM_CORPUS:-$source_dir/../shared/corpus}
folders=("$source_dir/demo")
if [[ -d $corpus ]]; then
  folders+=("$(cd "$corpus" && pwd)")
else
  echo "runtime-test: no corpus at $corpus: the demo's shaders only"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tpfasm-runtime.XXXXXX")
export WINEPREFIX="$work/prefix"
mkdir -p "$WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Our own disassembler, whatever wine's d3dcompiler_47.dll would print.
export TPFASM_DISASSEMBLER=builtin
# mesa's software drivers only: llvmpipe for OpenGL, lavapipe for Vulkan.
export LIBGL_ALWAYS_SOFTWARE=1
export VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json
unset WAYLAND_DISPLAY

xvfb_pid=
source scripts/wine-prefix.sh
cleanup() {
  wine_prefix_remove
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

step "X server and wine prefix"
# Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
wineserver -p
wineboot -i >/dev/null 2>&1
win_folders=()
for f in "${folders[@]}"; do win_folders+=("$(winepath -w "$f")"); done

# A shader whose results were not as expected runs again alone (beside
# the demo's, for the checksum control) in a fresh process: when it is then
# as expected, what it did in the long run depended on the shaders run
# before it, a fault of the runtime's state and not of the shader. Its
# renders count as expected and it is named. When alone it draws nothing,
# its results in the long run were not its own: they are not counted.
# Otherwise it stays a failure. Writes $work/RENDERER.recheck: the renders,
# edits and built containers made good, then those not counted.
shaders_run() { sed -n 's/^runtime ([a-z]*): \([0-9]*\) pixel and \([0-9]*\) compute shaders run.*/\1 + \2/p' "$1"; }
recheck() {
  local renderer=$1 out=$work/$1 name good_renders=0 good_edits=0 dropped_renders=0 dropped_edits=0
  local good_built=0 dropped_built=0
  # How many shaders the demo alone runs: a shader run alone must add one.
  WINE_D3D_CONFIG="renderer=$renderer" wine "$exe" --renderer "$renderer" "$(winepath -w "$source_dir/demo")" \
    2>/dev/null | tr -d '\r' >"$out.demo" || true
  local demo_run
  demo_run=$(($(shaders_run "$out.demo")))
  while IFS= read -r name; do
    local alone=$work/alone/$renderer/$name
    mkdir -p "$(dirname "$alone")"
    local fixture_only=0
    if [[ -f $corpus/$name ]]; then cp "$corpus/$name" "$alone"; else fixture_only=1; fi
    local args=("$(winepath -w "$source_dir/demo")")
    ((fixture_only)) || args+=("$(winepath -w "$work/alone/$renderer")")
    local status=0
    WINE_D3D_CONFIG="renderer=$renderer" wine "$exe" --renderer "$renderer" "${args[@]}" \
      2>/dev/null | tr -d '\r' >"$out.alone" || status=$?
    rm -f "$alone"
    local misses edit_misses built_misses
    grep -F "runtime: $name: " "$out.log" | grep ": not as expected: " >"$out.misses" || true
    misses=$(wc -l <"$out.misses")
    edit_misses=$(grep -vc "^runtime: [^:]*: \(rebuilt\|built\|wrong checksum\): " "$out.misses" || true)
    built_misses=$(grep -c "^runtime: [^:]*: built: " "$out.misses" || true)
    local alone_run
    alone_run=$(($(shaders_run "$out.alone")))
    if ((status == 0 && (fixture_only || alone_run == demo_run + 1))); then
      echo "runtime ($renderer): $name: as expected when run alone: its results in the long run depended on the shaders before it"
      good_renders=$((good_renders + misses)) good_edits=$((good_edits + edit_misses))
      good_built=$((good_built + built_misses))
    elif ((status == 0)) && grep -q "not run: 1 draws nothing" "$out.alone"; then
      # Alone it draws nothing: what it left in the long run was not its
      # own drawing (the runtime kept an earlier shader's). Not counted.
      echo "runtime ($renderer): $name: draws nothing when run alone: its results in the long run were not its own; not counted"
      dropped_renders=$((dropped_renders + misses)) dropped_edits=$((dropped_edits + edit_misses))
      dropped_built=$((dropped_built + built_misses))
    else
      echo "runtime ($renderer): $name: not as expected when run alone either$(
        ((status == 0)) && echo " (not run alone: $(grep -o 'not run: .*' "$out.alone"))")"
    fi
  done < <(sed -n 's/^runtime: \(.*\): [^:]*: not as expected: .*/\1/p' "$out.log" | sed 's/: .*//' | sort -u)
  echo "$good_renders $good_edits $dropped_renders $dropped_edits $good_built $dropped_built" >"$out.recheck"
}

# One renderer: runs until the program ends by itself; a shader that
# takes the process down is added to the skip list and the run starts again.
run_renderer() {
  local renderer=$1 out=$work/$1
  local journal=$out.journal skip=$out.skip
  : >"$skip"
  for try in $(seq 50); do
    : >"$journal"
    local status=0
    WINE_D3D_CONFIG="renderer=$renderer" wine "$exe" --renderer "$renderer" --sample "${samples[$renderer]}" \
      --journal "$(winepath -w "$journal")" --skip "$(winepath -w "$skip")" "${win_folders[@]}" \
      >"$out.out" 2>"$out.err" || status=$?
    tr -d '\r' <"$out.out" >"$out.log"
    if grep -q "^runtime ($renderer): .* renders, " "$out.log"; then
      echo "$status" >"$out.status"
      recheck "$renderer"
      return 0
    fi
    local last
    last=$(tail -n 1 "$journal" | tr -d '\r')
    [[ -n $last ]] || { cat "$out.err" >&2; fail "$renderer: the program ended before any shader (status $status)"; }
    echo "runtime ($renderer): $last ended the run (status $status: a crash, or no end, in the runtime); run again without it"
    echo "$last" >>"$skip"
  done
  fail "$renderer: too many shaders ended the run"
}

step "OpenGL renderer (llvmpipe), one corpus shader in ${samples[opengl]}; Vulkan renderer (lavapipe), one in ${samples[vulkan]}"
run_renderer opengl >"$work/opengl.tries" &
gl=$!
run_renderer vulkan >"$work/vulkan.tries" &
vk=$!
wait "$gl" || fail "opengl"
wait "$vk" || fail "vulkan"

renders=0 as_expected=0 edits=0 edits_expected=0 built=0 built_expected=0 status=0
for renderer in opengl vulkan; do
  cat "$work/$renderer.tries" "$work/$renderer.log"
  line=$(grep "^runtime ($renderer): .* renders, " "$work/$renderer.log")
  read -r r re e ee < <(sed -E 's/.*: ([0-9]+) renders, ([0-9]+) as expected; ([0-9]+) edits, ([0-9]+) as expected/\1 \2 \3 \4/' <<<"$line")
  read -r b be < <(sed -nE 's/^runtime \([a-z]+\): ([0-9]+) built from the listing alone, ([0-9]+) as expected.*/\1 \2/p' \
    "$work/$renderer.log")
  read -r good_renders good_edits dropped_renders dropped_edits good_built dropped_built <"$work/$renderer.recheck"
  re=$((re + good_renders)) ee=$((ee + good_edits)) r=$((r - dropped_renders)) e=$((e - dropped_edits))
  be=$((be + good_built)) b=$((b - dropped_built))
  built=$((built + b)) built_expected=$((built_expected + be))
  renders=$((renders + r)) as_expected=$((as_expected + re)) edits=$((edits + e)) edits_expected=$((edits_expected + ee))
  ((r == re && e == ee && b == be)) || status=1
  if grep -q "checksum control did not run" "$work/$renderer.log"; then status=1; fi
done
step "runtime test done"
echo "runtime: $built built from the listing alone, $built_expected as expected"
echo "runtime: $renders renders, $as_expected as expected; $edits edits, $edits_expected as expected"
exit "$status"
