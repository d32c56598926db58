# Sourced by the scripts that run the Windows build under wine: the end
# of a throw-away prefix in $WINEPREFIX, its server stopped and the
# server's socket folder (named after the prefix's device and inode; it
# outlives the server) removed with it.
wine_prefix_remove() {
  wineserver -k >/dev/null 2>&1 || true
  [[ -d $WINEPREFIX ]] || return 0
  local server dir
  server=$(printf 'server-%x-%x' "$((16#$(stat -c %D "$WINEPREFIX")))" "$(stat -c %i "$WINEPREFIX")")
  for dir in /tmp/wine-*/"$server" /tmp/.wine-"$(id -u)"/"$server"; do
    if [[ -d $dir ]]; then
      rm -rf "$dir"
      rmdir "$(dirname "$dir")" 2>/dev/null || true
    fi
  done
  rm -rf "$WINEPREFIX"
}
