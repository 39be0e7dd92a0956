# Shared set-up for scripts/play and scripts/test: make sure the Debian packages are there,
# then configure and build in build/. Sourced, not run.
set -euo pipefail

RPS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
RPS_BUILD=${RPS_BUILD:-$RPS_ROOT/build}

RPS_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
    libfontconfig-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    xvfb xauth clang libclang-rt-14-dev libenet-dev libsodium-dev ${RPS_EXTRA_PACKAGES:-})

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

rps_build() {
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    if [ ! -f "$RPS_BUILD/CMakeCache.txt" ]; then
        cmake -S "$RPS_ROOT" -B "$RPS_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    fi
    cmake --build "$RPS_BUILD" --parallel "$jobs" -- --no-print-directory >/dev/null \
        || cmake --build "$RPS_BUILD" --parallel 1
}
