#!/usr/bin/env bash
# The packages CPack makes from a finished build: the .deb of build/default,
# or with --windows the .zip of build/windows (a second argument names
# another build folder). Each is listed and must hold
# the programs (and for the .deb the man pages, library, header, CMake
# package and pkg-config file).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { printf 'ci-package: FAILED: %s\n' "$*" >&2; exit 1; }
needs() {  # needs LISTING FILE...
  local listing=$1; shift
  for f in "$@"; do grep -qx -- "$f" <<<"$listing" || fail "the package lacks $f"; done
}

if [[ "${1:-}" == "--windows" ]]; then
  build=${2:-build/windows}
  (cd "$build" && rm -rf packages && cpack >/dev/null) || fail "cpack made no .zip"
  zip=$(ls "$build"/packages/*.zip)
  listing=$(cmake -E tar tf "$zip" | sed 's|^[^/]*/||')
  needs "$listing" tpfasm.exe tpfasm-tool.exe README.md LICENSE
else
  build=${1:-build/default}
  (cd "$build" && rm -rf packages && cpack >/dev/null) || fail "cpack made no .deb"
  deb=$(ls "$build"/packages/*.deb)
  # Depends comes from the shared libraries the programs load: none when
  # they are linked statically.
  depends=$(dpkg-deb -f "$deb" Depends)
  if ldd "$build/src/tool/tpfasm-tool" >/dev/null 2>&1; then
    grep -q libc6 <<<"$depends" || fail "the .deb has no dependencies from the library scan"
  else
    [[ -z $depends ]] || fail "static programs, yet the .deb depends on: $depends"
  fi
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||')
  needs "$listing" usr/bin/tpfasm usr/bin/tpfasm-tool usr/share/man/man1/tpfasm.1.gz \
    usr/share/man/man1/tpfasm-tool.1.gz usr/include/tpfasm/tpfasm.h usr/lib/libtpfasm.a \
    usr/lib/cmake/tpfasm/tpfasmConfig.cmake usr/lib/pkgconfig/tpfasm.pc usr/share/doc/tpfasm/copyright
  zip=$deb
fi
echo "ci-package: $zip holds what it must:"
sed 's/^/  /' <<<"$listing"
