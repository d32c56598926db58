#!/usr/bin/env bash
# Makes the fuzzers' seed folders from the corpus of real shaders.
# Usage: make_seeds.sh WORK_DIR CORPUS_DIR [LIMIT]
#   WORK_DIR/seeds/NAME   seeds of fuzzer NAME (remade on every call)
#   WORK_DIR/run/NAME     the run corpus libFuzzer adds to (emptied)
#   WORK_DIR/artifacts    crash, leak and timeout inputs
# LIMIT caps the seed files per fuzzer (0: no cap). Without the corpus a
# handful of built-in seeds is written, so the fuzzers still start.
set -euo pipefail

work=$1
corpus=$2
limit=${3:-0}

rm -rf "$work/seeds" "$work/run"
mkdir -p "$work/artifacts"
names=(encode_line check_line immediate_roundtrip split_lines rebuild disassemble_and_check
       disassemble_shader disassembly_walk level9_program
       program_roundtrip assemble_checked)
for n in "${names[@]}"; do mkdir -p "$work/seeds/$n" "$work/run/$n"; done
# The float debug file cannot be created where a folder has its name, so
# the formatter's misfit records are dropped (the fuzzers meet millions).
mkdir -p "$work/Corvane_disassembly_debug.txt"

word() {  # a 32-bit little-endian word as raw bytes
  printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"
  printf "\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"
}

# Float words worth starting from: the four special texts, zeros, the
# smallest and largest values, and a few ordinary ones.
i=0
for w in 0x7F800000 0xFF800000 0xFFC00000 0xFFC10000 0x7FC00000 0x00000000 0x80000000 \
         0x00000001 0x007FFFFF 0x00800000 0x7F7FFFFF 0x3F800000 0x3DCCCCCD 0x358637BD \
         0x3C23D70A 0x42F6E979; do
  word "$w" > "$work/seeds/immediate_roundtrip/w$i"; i=$((i + 1))
done

builtin_lines=("ps_5_0" "ret" "dcl_temps 4" "mov r0.xyzw, l(1.000000, 0.500000, 0, 0)"
  "add r0.xyzw, -|cb0[r1.x + 2].yzwx|, v1.xyzw"
  "sample_indexable(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0"
  "dcl_immediateConstantBuffer { { 1.000000, 0, 0, 0},
                              { 0, 1.000000, 0, 0} }")
i=0
for l in "${builtin_lines[@]}"; do
  printf '%s' "$l" > "$work/seeds/encode_line/b$i"
  { printf '\0\0\0\0\0\0'; printf '%s' "$l"; } > "$work/seeds/check_line/b$i"
  printf '%s\n' "$l" > "$work/seeds/split_lines/b$i"
  i=$((i + 1))
done

# The program generator takes any bytes as its choices: a few reproducible
# spreads of them to start from.
for i in 0 1 2 3 4 5 6 7; do
  LC_ALL=C awk -v s="$i" -v n=$((64 + 512 * i)) \
    'BEGIN { srand(s); for (k = 0; k < n; k++) printf "%c", 1 + int(rand() * 255) }' \
    > "$work/seeds/program_roundtrip/s$i"
done

if [[ ! -f "$corpus/MANIFEST.tsv" ]]; then
  echo "make_seeds: corpus not found at $corpus; built-in seeds only"
  exit 0
fi

# Every k-th entry of a sorted list, so that a cap still spreads over all
# sources.
spread() {
  local cap=$1
  if [[ $cap -eq 0 ]]; then cat; return; fi
  awk -v cap="$cap" '{ a[NR] = $0 } END { k = NR / cap; if (k < 1) k = 1;
                      for (x = 1; x <= NR && n < cap; x += k) { print a[int(x)]; n++ } }'
}

# Containers up to 16 KiB: most of the corpus, and fast to run.
mapfile -t bins < <(find "$corpus" -name '*.bin' -size -16k | sort | spread "$limit")
i=0
for b in "${bins[@]}"; do
  cp "$b" "$work/seeds/disassemble_and_check/c$i"
  cp "$b" "$work/seeds/disassemble_shader/c$i"
  i=$((i + 1))
done

# Containers with a level-9 part, whose Aon9 chunk the level-9 fuzzer reads.
mapfile -t level9 < <(awk -F'\t' '$6 ~ /level9/ { print $1 }' "$corpus/MANIFEST.tsv" | sort | spread "$limit")
i=0
for n in "${level9[@]}"; do
  [[ -f "$corpus/$n.bin" ]] || continue
  cp "$corpus/$n.bin" "$work/seeds/level9_program/c$i"
  i=$((i + 1))
done

# Text and container pairs: a 4-byte text length, the text, the container.
mapfile -t asms < <(find "$corpus/pairs" -name '*.asm' -size -12k | sort | spread "$limit")
i=0
for a in "${asms[@]}"; do
  b=${a%.asm}.bin
  [[ -f "$b" ]] || continue
  { word "$(stat -c %s "$a")"; cat "$a" "$b"; } > "$work/seeds/rebuild/p$i"
  cp "$work/seeds/rebuild/p$i" "$work/seeds/disassembly_walk/p$i"
  cp "$work/seeds/rebuild/p$i" "$work/seeds/assemble_checked/p$i"
  if [[ $i -lt 40 ]]; then cp "$a" "$work/seeds/split_lines/t$i"; fi
  i=$((i + 1))
done

# Program lines: a few of every instruction and declaration name, and the
# constant-buffer blocks joined by line feeds as the assembler gets them.
per_name=3
[[ $limit -eq 0 ]] && per_name=12
find "$corpus/pairs" -name '*.asm' -print0 | sort -z | xargs -0 cat |
  awk -v dir="$work/seeds" -v per="$per_name" '
    function emit(text) {
      f = dir "/encode_line/l" n; printf "%s", text > f; close(f)
      f = dir "/check_line/l" n; printf "%c%c%c%c%c%c%s", 0, 0, 0, 0, 0, 0, text > f; close(f)
      n++
    }
    /^\/\// || /^$/ || /#line/ { next }
    index($0, "{ {") { block = $0; inblock = 1; if (index($0, "} }") == 0) next }
    inblock { if (block != $0) block = block "\n" $0
              if (index($0, "} }")) { inblock = 0; if (blocks++ < 20) emit(block) }
              next }
    { sub(/^ +/, ""); name = $1
      if (seen[$0]++ || count[name]++ >= per) next
      emit($0) }'

for n in "${names[@]}"; do
  echo "make_seeds: $n $(find "$work/seeds/$n" -type f | wc -l) seeds"
done
