# Sourced by the Wine scripts with the prefix folder as its argument: finds
# the loader (find-wine.sh) and exports a private prefix's environment with
# no debug noise and no offers to install Mono or Gecko. Gives
#   wine_prefix_ready  makes the prefix the first time
#   wine_stop          ends the prefix's server and all it started, and waits
source "$(dirname "${BASH_SOURCE[0]}")/find-wine.sh"

export WINEPREFIX=$1
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Lets Wine start further Windows programs (cmd, the help viewer, the tests).
export WINELOADER=${WINELOADER:-$wine}

wine_prefix_ready() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "== Wine prefix $WINEPREFIX"
        "$wine" wineboot --init >/dev/null 2>&1 || true
        "$wineserver" -w 2>/dev/null || true
    fi
}

wine_stop() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}
