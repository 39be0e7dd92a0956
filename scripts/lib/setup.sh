# Shared set-up for the scripts: make sure the Debian packages are there, then configure and
# build: the test configuration in build/, the release (what scripts/play runs and scripts/package
# ships) in build-release/. Sourced, not run.
set -euo pipefail

RPS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
RPS_BUILD=${RPS_BUILD:-$RPS_ROOT/build}
RPS_RELEASE_BUILD=$RPS_ROOT/build-release

RPS_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
    libfontconfig-dev zlib1g-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    xvfb xauth clang libclang-rt-14-dev librsvg2-bin dpkg-dev file desktop-file-utils appstream
    lintian man-db libsodium-dev libminiupnpc-dev libnatpmp-dev miniupnpd-nftables nftables
    debhelper reuse diffoscope-minimal x11-utils xfonts-base xdotool imagemagick ${RPS_EXTRA_PACKAGES:-})

rps_missing_packages() {
    local pkg
    for pkg in "${RPS_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
    done
}

rps_install_packages() {
    local missing
    missing=$(rps_missing_packages | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing >/dev/null
    else
        echo "Missing packages. Run this once, then try again:" >&2
        echo "  sudo apt-get install $missing" >&2
        exit 1
    fi
}

# Builds in $RPS_BUILD as ${RPS_BUILD_TYPE:-RelWithDebInfo} with any extra cmake arguments. The
# folder is configured again whenever those differ from the ones it was last configured with
# (kept in its configure-arguments file), so that a new -D option is never dropped silently on
# an existing folder; a -D option given last time and not now goes back to its default.
rps_build() {
    local jobs stamp wanted given name
    local -a arguments unset=()
    jobs=$(nproc 2>/dev/null || echo 2)
    stamp=$RPS_BUILD/configure-arguments
    arguments=(-DCMAKE_BUILD_TYPE="${RPS_BUILD_TYPE:-RelWithDebInfo}" "$@")
    wanted=$(printf '%s\n' "${arguments[@]}")
    if [ ! -f "$RPS_BUILD/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
        if [ -f "$stamp" ]; then
            while IFS= read -r given; do
                [[ $given == -D* ]] || continue
                name=${given#-D}
                name=${name%%[:=]*}
                grep -q -e "^-D$name[:=]" <<<"$wanted" || unset+=(-U "$name")
            done <"$stamp"
        fi
        rm -f "$stamp"
        cmake -S "$RPS_ROOT" -B "$RPS_BUILD" "${unset[@]}" "${arguments[@]}" >/dev/null
        printf '%s\n' "$wanted" >"$stamp"
    fi
    cmake --build "$RPS_BUILD" --parallel "$jobs" -- --no-print-directory >/dev/null \
        || cmake --build "$RPS_BUILD" --parallel 1
}

# The program as players get it, without tests or benchmarks, in build-release/.
rps_build_release() {
    RPS_BUILD=$RPS_RELEASE_BUILD RPS_BUILD_TYPE=Release rps_build -DRPS_BUILD_TESTS=OFF \
        -DRPS_BUILD_BENCHMARKS=OFF
}
