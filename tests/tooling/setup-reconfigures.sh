#!/bin/bash
# scripts/lib/setup.sh's rps_build configures a build folder again exactly when its arguments
# change: run against a stand-in cmake that records what it was asked to do.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/bash
if [ "$1" = -S ]; then
    echo "configure ${*:5}" >>"$RPS_FAKE_LOG"
    mkdir -p "$4" && touch "$4/CMakeCache.txt"
else
    echo build >>"$RPS_FAKE_LOG"
fi
FAKE
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" RPS_FAKE_LOG="$work/log" RPS_BUILD="$work/build"
# shellcheck source=../../scripts/lib/setup.sh
source "$root/scripts/lib/setup.sh"

step() {
    : >"$RPS_FAKE_LOG"
    rps_build "$@"
    cat "$RPS_FAKE_LOG"
}
expect() {
    if [ "$2" != "$3" ]; then
        printf '%s\n  expected: %s\n  got:      %s\n' "$1" "$3" "$2" >&2
        exit 1
    fi
}

expect "a new folder is configured" "$(step -DA=1)" \
    "$(printf 'configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DA=1\nbuild')"
expect "the same arguments only build" "$(step -DA=1)" build
expect "a new option configures again" "$(step -DA=1 -DB=ON)" \
    "$(printf 'configure -DCMAKE_BUILD_TYPE=RelWithDebInfo -DA=1 -DB=ON\nbuild')"
expect "a changed value configures again, a dropped option goes back to its default" \
    "$(step -DA=2)" "$(printf 'configure -U B -DCMAKE_BUILD_TYPE=RelWithDebInfo -DA=2\nbuild')"
expect "another build type configures again" "$(RPS_BUILD_TYPE=Release step -DA=2)" \
    "$(printf 'configure -DCMAKE_BUILD_TYPE=Release -DA=2\nbuild')"
rm "$RPS_BUILD/configure-arguments"
expect "a folder configured before the arguments were kept is configured once" \
    "$(RPS_BUILD_TYPE=Release step -DA=2)" \
    "$(printf 'configure -DCMAKE_BUILD_TYPE=Release -DA=2\nbuild')"
