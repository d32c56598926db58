#!/usr/bin/env bash
# Long fuzzing runs, outside CI. Builds the fuzz preset, makes seeds from the
# whole corpus and runs every fuzzer (or the ones named) in the background,
# one core each, until it has made RUNS executions or SECONDS have passed.
#
# Usage: scripts/fuzz.sh [-j CORES] [-t SECONDS] [-n RUNS] [FUZZER...]
#   defaults: 6 cores, 1800 seconds, 10000000 runs, every fuzzer
# Output, in build/fuzz/fuzz-long/: logs/NAME.log, run/NAME (the grown
# corpus, kept between runs), seeds/NAME, artifacts/ (crashing inputs), and a summary
# of executions per fuzzer at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=6 seconds=1800 runs=10000000
while getopts "j:t:n:" opt; do
  case $opt in
    j) cores=$OPTARG ;;
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) echo "usage: $0 [-j CORES] [-t SECONDS] [-n RUNS] [FUZZER...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

cmake --preset fuzz >/dev/null
if (($#)); then
  cmake --build --preset fuzz --target "${@/#/fuzz_}"
else
  cmake --build --preset fuzz
fi
build=build/fuzz
long=$build/fuzz-long
corpus=$(sed -n 's/^TPFASM_CORPUS_DIR:PATH=//p' $build/CMakeCache.txt)

if (($#)); then fuzzers=("$@"); else
  mapfile -t fuzzers < <(find $build/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable -printf '%f\n' |
                         sed 's/^fuzz_//' | sort)
fi

# Seeds from the whole corpus, made once; the run corpus grown by earlier
# long runs is kept beside them (remove build/fuzz/fuzz-long to start anew).
missing=0
for f in "${fuzzers[@]}"; do [[ -d $long/seeds/$f ]] || missing=1; done
if ((missing)); then
  rm -rf "$long/seeds"
  bash fuzz/make_seeds.sh "$long.new" "$corpus" 0
  mkdir -p $long
  mv "$long.new/seeds" "$long/seeds"
  mkdir -p "$long/Corvane_disassembly_debug.txt" "$long/artifacts"
  rm -rf "$long.new"
fi
mkdir -p $long/logs
for f in "${fuzzers[@]}"; do mkdir -p $long/run/$f; done

run_one() {
  local f=$1
  cd "$long"
  ../fuzz/fuzz_$f -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix=artifacts/$f- run/$f seeds/$f >logs/$f.log 2>&1
  echo "$f: exit $?"
}
export -f run_one
export long runs seconds
printf '%s\n' "${fuzzers[@]}" | xargs -P "$cores" -I{} bash -c 'run_one {}' || true

echo "executions per fuzzer:"
for f in "${fuzzers[@]}"; do
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' $long/logs/$f.log | tail -1)
  t=$(grep -c -E '^==[0-9]+==ERROR|^SUMMARY|fuzz property violated|deadly signal' $long/logs/$f.log || true)
  printf '  %-24s %12s executions, %s finding lines\n' "$f" "${n:-?}" "$t"
done
ls $long/artifacts 2>/dev/null | sed 's/^/  artifact: /' || true
