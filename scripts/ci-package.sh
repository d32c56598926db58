#!/usr/bin/env bash
# The packages CPack makes from a finished build: the two .deb of
# build/default (tpfasm: the programs and their man pages; libtpfasm-dev:
# the library, header, CMake package and pkg-config file in the multiarch
# folder), checked with lintian where it is installed; or with --windows
# the .zip of build/windows (a second argument names another build folder).
# Each is listed and must hold what it is for.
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
  needs "$listing" tpfasm.exe tpfasm-tool.exe README.txt README.md LICENSE
else
  build=${1:-build/default}
  (cd "$build" && rm -rf packages && cpack >/dev/null) || fail "cpack made no .deb"
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  programs=$(ls "$build"/packages/tpfasm_*.deb) || fail "no tpfasm .deb"
  dev=$(ls "$build"/packages/libtpfasm-dev_*.deb) || fail "no libtpfasm-dev .deb"
  # The programs are linked statically: their package depends on nothing.
  depends=$(dpkg-deb -f "$programs" Depends)
  [[ -z $depends ]] || fail "static programs, yet the .deb depends on: $depends"
  listing=$(dpkg-deb -c "$programs" | awk '{print $6}' | sed 's|^\./||')
  needs "$listing" usr/bin/tpfasm usr/bin/tpfasm-tool usr/share/man/man1/tpfasm.1.gz \
    usr/share/man/man1/tpfasm-tool.1.gz usr/share/doc/tpfasm/copyright \
    usr/share/doc/tpfasm/changelog.Debian.gz usr/share/doc/tpfasm/README.Debian
  devlisting=$(dpkg-deb -c "$dev" | awk '{print $6}' | sed 's|^\./||')
  needs "$devlisting" usr/include/tpfasm/tpfasm.h "usr/lib/$multiarch/libtpfasm.a" \
    "usr/lib/$multiarch/cmake/tpfasm/tpfasmConfig.cmake" "usr/lib/$multiarch/pkgconfig/tpfasm.pc" \
    usr/share/doc/libtpfasm-dev/copyright usr/share/doc/libtpfasm-dev/changelog.Debian.gz
  # Stripped programs.
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  dpkg-deb -x "$programs" "$unpacked"
  for p in tpfasm tpfasm-tool; do
    ! readelf -S "$unpacked/usr/bin/$p" | grep -qE '\.symtab|\.debug_' || fail "usr/bin/$p is not stripped"
  done
  if command -v lintian >/dev/null; then
    report=$(lintian --tag-display-limit 0 "$programs" "$dev" 2>&1 | grep -v 'root privileges' || true)
    printf 'ci-package: lintian:\n%s\n' "${report:-  (nothing to report)}"
    ! grep -q '^E: ' <<<"$report" || fail "lintian reports errors"
  fi
  listing+=$'\n'$devlisting
  zip="$programs $dev"
fi
echo "ci-package: $zip holds what it must:"
sed 's/^/  /' <<<"$listing"
