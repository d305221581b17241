#!/bin/sh
# Launcher scripts written by the programs' own writer (ft_write_launcher),
# run by /bin/sh, start the real programs offscreen: the opener opens and
# quits, the remover removes and closes; a failure (also of xdg-open) keeps
# the window up. Command lines no launcher holds (other orders, look-alike
# switches, Qt's options) start the programs directly. Everything happens in
# a folder made here.
set -u
tervano=$1
quistel=$2
writer=$3
tmp=$(mktemp -d) || exit 1
# Each script runs in a process group of its own; whatever is still up at the
# end (also after a failure or a kill by ctest) is ended with its group.
groups=
cleanup() {
    for g in $groups; do kill -KILL -- "-$g" 2>/dev/null; done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
export QT_QPA_PLATFORM=offscreen FT_OPEN_LOG="$tmp/opened.log"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$tmp/bin"
chmod 700 "$XDG_RUNTIME_DIR"
# FT_OPEN_MODE: fail as xdg-open does without a handler, or keep running as
# one whose file manager stays in its foreground.
cat >"$tmp/bin/xdg-open" <<'SH'
#!/bin/sh
printf '%s\n' "$1" >>"$FT_OPEN_LOG"
case ${FT_OPEN_MODE:-} in
fail) exit 4 ;;
foreground) exec sleep 5 ;;
esac
SH
chmod +x "$tmp/bin/xdg-open"
export PATH="$tmp/bin:/usr/bin:/bin"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Writes the launcher script for a program and folder (and method), as the
# program's save action does.
launcher() {
    "$writer" "$@" || { fail "no launcher script written: $*"; return 1; }
}

# Runs a command; "exits" when the program must end by itself within 10 s,
# "stays" when it must still be up after 2 s (then it is stopped).
run() {
    expect=$1; shift
    # The shell does not always exec the program, so stopping the shell alone
    # would leave the program running: stop the whole group instead.
    setsid "$@" >"$tmp/out" 2>&1 &
    pid=$!
    groups="$groups $pid"
    if [ "$expect" = exits ]; then
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
        if kill -0 "$pid" 2>/dev/null; then
            kill -- "-$pid"; wait "$pid" 2>/dev/null; return 1
        fi
        wait "$pid"; rc=$?
        [ $rc -eq 0 ] || { echo "exit code $rc"; cat "$tmp/out"; return 1; }
    else
        sleep 2
        kill -0 "$pid" 2>/dev/null || { cat "$tmp/out"; return 1; }
        kill -- "-$pid"; wait "$pid" 2>/dev/null
    fi
    return 0
}

victim() {
    rm -rf "$tmp/tree"
    mkdir -p "$tmp/tree/it's old/inner"
    echo "data" >"$tmp/tree/it's old/inner/file"
    printf '%s' "$tmp/tree/it's old"
}

# Opener: an existing folder opens and the program ends.
dir=$(victim)
launcher "$tmp/open.sh" "$tervano" "$dir"
run exits /bin/sh "$tmp/open.sh" || fail "opener did not end after opening"
grep -q "/tree/it's%20old/\$" "$FT_OPEN_LOG" 2>/dev/null || grep -q "/tree/it%27s%20old/\$" "$FT_OPEN_LOG" 2>/dev/null \
    || fail "the file manager was not asked for the folder: $(cat "$FT_OPEN_LOG" 2>/dev/null)"

# Qt's own options are folders like any other text: "-platform xcb" would end
# a run without a display, and the last of them is the folder that opens.
dir=$(victim)
: >"$FT_OPEN_LOG"
mkdir -p "$tmp/cwd/-reverse"
(cd "$tmp/cwd" && unset DISPLAY WAYLAND_DISPLAY && run exits "$tervano" -platform xcb -style windows -a "$dir" -reverse) || fail "Qt took options of the opener's command line"
grep -q -- "-reverse/\$" "$FT_OPEN_LOG" 2>/dev/null || fail "-reverse was not the folder: $(cat "$FT_OPEN_LOG" 2>/dev/null)"

# Opener: a missing folder keeps the warning on screen.
launcher "$tmp/open-missing.sh" "$tervano" "$tmp/tree/gone"
run stays /bin/sh "$tmp/open-missing.sh" || fail "opener ended although the folder is missing"

# Opener: xdg-open that fails keeps the warning on screen; one that keeps
# running has done its work and the opener ends.
dir=$(victim)
launcher "$tmp/open-unreached.sh" "$tervano" "$dir"
(export FT_OPEN_MODE=fail && run stays /bin/sh "$tmp/open-unreached.sh") || fail "opener ended although xdg-open failed"
(export FT_OPEN_MODE=foreground && run exits /bin/sh "$tmp/open-unreached.sh") \
    || fail "opener did not end while xdg-open kept running"

# Remover, permanently.
dir=$(victim)
launcher "$tmp/remove1.sh" "$quistel" "$dir" 1
run exits /bin/sh "$tmp/remove1.sh" || fail "remover -t=1 did not end by itself"
[ ! -e "$dir" ] || fail "remover -t=1 left the folder"
[ -z "$(ls -A "$XDG_DATA_HOME/Trash/files" 2>/dev/null)" ] || fail "remover -t=1 used the trash"

# Remover into the trash.
dir=$(victim)
launcher "$tmp/remove0.sh" "$quistel" "$dir" 0
run exits /bin/sh "$tmp/remove0.sh" || fail "remover -t=0 did not end by itself"
[ ! -e "$dir" ] || fail "remover -t=0 left the folder"
[ -f "$XDG_DATA_HOME/Trash/files/it's old/inner/file" ] || fail "remover -t=0 did not trash the folder"

# The switches in another order work alike.
dir=$(victim)
run exits "$quistel" "-t=1" "$dir" -a || fail "remover -t=1 first did not end by itself"
[ ! -e "$dir" ] || fail "remover -t=1 first left the folder"

# Look-alikes of the switches are folders: nothing runs, nothing is removed.
for fake in -A -T=1 /a; do
    dir=$(victim)
    run stays "$quistel" "$dir" "$fake" || fail "remover took $fake for a switch"
    [ -e "$dir/inner/file" ] || fail "remover removed the folder with $fake"
done

if [ $failures -ne 0 ]; then
    echo "$failures failed"; exit 1
fi
echo "PASS: unattended runs of both programs"
