# Building the Debian package and trying it on this machine. Sourced after setup.sh.

RPS_APP_ID=io.github.rpsduel.RpsDuel

RPS_DEB_BUILD=${RPS_DEB_BUILD:-$RPS_ROOT/build-deb}

# The files of the tree as it stands (committed or not, never what git ignores), one a line.
rps_source_files() {
    if git -C "$RPS_ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$RPS_ROOT" && git ls-files --cached --others --exclude-standard |
            while IFS= read -r path; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done)
    else
        (cd "$RPS_ROOT" && find . \( -path './build*' -prune \) -o \( -type f -o -type l \) -print |
            sed 's|^\./||')
    fi
}

# Makes the upstream tarball of the tree without debian/, the same bytes wherever and whenever it
# is made (names sorted, owners and times fixed to the changelog's), and builds the source and
# binary packages from it in a fresh folder DIR with dpkg-buildpackage; lintian then checks both,
# pedantic, and fails on any error or warning. Prints the .deb's path.
rps_package_in() {
    local dir=$1 version upstream epoch tree log
    version=$(dpkg-parsechangelog -l "$RPS_ROOT/debian/changelog" -SVersion)
    upstream=${version%-*}
    epoch=$(dpkg-parsechangelog -l "$RPS_ROOT/debian/changelog" -STimestamp)
    tree=$dir/rps-duel-$upstream
    log=$dir/build.log
    rm -rf "$dir"
    mkdir -p "$tree"
    rps_source_files | grep -v '^debian/' | LC_ALL=C sort |
        (cd "$RPS_ROOT" && tar --create --no-recursion --verbatim-files-from --files-from=- \
            --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
            --mode='u+rw,go=rX' --format=gnu --transform="s|^|rps-duel-$upstream/|S") |
        gzip -9n >"$dir/rps-duel_$upstream.orig.tar.gz"
    tar -xzf "$dir/rps-duel_$upstream.orig.tar.gz" -C "$dir"
    rps_source_files | grep '^debian/' |
        (cd "$RPS_ROOT" && tar --create --no-recursion --verbatim-files-from --files-from=-) |
        tar --extract --directory="$tree"
    if ! (cd "$tree" && DEB_BUILD_OPTIONS="parallel=${RPS_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
        dpkg-buildpackage -us -uc >"$log" 2>&1); then
        tail -40 "$log" >&2
        echo "package: dpkg-buildpackage failed (all of it in $log)" >&2
        return 1
    fi
    if ! lintian --pedantic -I -E --fail-on error,warning "$dir"/rps-duel_"${version}"_*.changes \
        >"$dir/lintian.log" 2>&1; then
        cat "$dir/lintian.log" >&2
        echo "package: lintian reports errors or warnings" >&2
        return 1
    fi
    ls "$dir"/rps-duel_"${version}"_*.deb
}

# Builds the source and binary packages in build-deb/; prints the binary package's path.
rps_package() {
    rps_package_in "$RPS_DEB_BUILD"
}

# Builds the packages a second time in another folder, with another path length, and compares
# every .deb byte for byte with the first build's.
rps_package_reproducible() {
    local again=${RPS_ROOT}/build-deb-second-place deb other
    rps_package_in "$again" >/dev/null
    for deb in "$RPS_DEB_BUILD"/*.deb; do
        other=$again/$(basename "$deb")
        if ! cmp "$deb" "$other"; then
            command -v diffoscope >/dev/null && diffoscope "$deb" "$other" | head -60 >&2
            echo "package: $(basename "$deb") differs between two builds" >&2
            return 1
        fi
        echo "package: $(basename "$deb") is the same in two builds ($(sha256sum <"$deb" | cut -c1-16))"
    done
}

# Says what is wrong and takes the package off the machine again, if it got on.
rps_package_fail() {
    echo "package: $*" >&2
    dpkg --purge rps-duel >/dev/null 2>&1 || true
    exit 1
}

# Every file the package holds, as dpkg-deb lists them (without the leading "./").
rps_package_expected_files() {
    local size
    echo usr/games/rps-duel
    (cd "$RPS_ROOT/assets" && find . -type f | sed 's|^\./|usr/share/games/rps-duel/|')
    echo "usr/share/applications/$RPS_APP_ID.desktop"
    echo "usr/share/metainfo/$RPS_APP_ID.metainfo.xml"
    for size in 48 64 128 256 512; do
        echo "usr/share/icons/hicolor/${size}x$size/apps/$RPS_APP_ID.png"
    done
    echo "usr/share/icons/hicolor/scalable/apps/$RPS_APP_ID.svg"
    echo usr/share/man/man6/rps-duel.6.gz
    echo usr/share/doc/rps-duel/copyright
    echo usr/share/doc/rps-duel/changelog.Debian.gz
    echo usr/share/lintian/overrides/rps-duel
}

# Builds the package, checks it, installs it with apt-get, plays the installed game, removes
# and purges it, and checks that nothing of it is left and that the player's data is untouched.
rps_package_test() {
    local deb work version arch field data before after path metainfo player exec first
    export DEBIAN_FRONTEND=noninteractive
    deb=$(rps_package) || exit 1
    work=$(mktemp -d)
    version=$(dpkg-parsechangelog -l "$RPS_ROOT/debian/changelog" -SVersion)
    arch=$(dpkg --print-architecture)
    [ "$(basename "$deb")" = "rps-duel_${version}_$arch.deb" ] || rps_package_fail "named $deb"
    [ -f "$(dirname "$deb")/rps-duel-dbgsym_${version}_$arch.deb" ] || rps_package_fail "no -dbgsym package"
    [ -f "$(dirname "$deb")/rps-duel_$version.dsc" ] || rps_package_fail "no source package"

    # The control fields.
    for field in "Package: rps-duel" "Version: $version" "Architecture: $arch" "Section: games"; do
        dpkg-deb -f "$deb" | grep -qx "$field" || rps_package_fail "no '$field' in its control file"
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0 (>=' ||
        rps_package_fail "its dependencies were not found from the program: $(dpkg-deb -f "$deb" Depends)"
    dpkg-deb -f "$deb" Depends | grep -q 'fonts-dejavu-core' || rps_package_fail "does not depend on its font"

    # Exactly its own files, the program stripped, the metadata of this release and valid, and
    # saying that there is no advertising.
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/files"
    rps_package_expected_files | sort >"$work/expected"
    diff -u "$work/expected" "$work/files" >&2 || rps_package_fail "holds other files than its own"
    dpkg-deb -x "$deb" "$work/root"
    file "$work/root/usr/games/rps-duel" | grep -q ', stripped' || rps_package_fail "program not stripped"
    metainfo=$work/root/usr/share/metainfo/$RPS_APP_ID.metainfo.xml
    grep -q "<release version=\"${version%-*}\"" "$metainfo" ||
        rps_package_fail "metainfo names another release than ${version%-*}"
    grep -q '<content_attribute id="money-advertising">none<' "$metainfo" ||
        rps_package_fail "metainfo does not say that there is no advertising"
    appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 ||
        { cat "$work/appstream" >&2; rps_package_fail "metainfo does not validate"; }

    # A player's data folder, made by a game played before the package came.
    data=$work/home/.local/share/rps-duel
    mkdir -p "$data"
    HOME=$work/home "$work/root/usr/games/rps-duel" --headless --autoplay --seed 5 --frames 4000 >/dev/null
    before=$(cd "$data" && find . -type f -exec sha256sum {} + | sort)
    [ -n "$before" ] || rps_package_fail "the game played before installing saved nothing"

    dpkg --purge rps-duel >/dev/null 2>&1 || true
    apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; rps_package_fail "apt-get install failed"; }
    [ "$(/usr/games/rps-duel --version)" = "rps-duel ${version%-*}" ] ||
        rps_package_fail "installed --version says '$(/usr/games/rps-duel --version)'"
    # The installed game keeps its own play apart, so the player's folder shows what dpkg did.
    /usr/games/rps-duel --headless --autoplay --seed 9 --frames 1800 --data-dir "$work/played" \
        >"$work/play" ||
        rps_package_fail "installed headless autoplay failed"
    grep -q '^round 1:' "$work/play" || rps_package_fail "installed autoplay played no round"
    # Drawn from the installed pictures: the program was built elsewhere, and names any it misses.
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy /usr/games/rps-duel --autoplay --seed 9 \
        --frames 300 --data-dir "$work/played" --screenshot "$work/shot.png" \
        >/dev/null 2>"$work/shot.err" ||
        { cat "$work/shot.err" >&2; rps_package_fail "installed screenshot failed"; }
    if grep -q 'missing picture' "$work/shot.err"; then
        cat "$work/shot.err" >&2
        rps_package_fail "the installed game misses pictures"
    fi
    # No advertisement, whatever the command line says: the provider is not there at all.
    printf 'frames 300\ndump\n' | /usr/games/rps-duel --headless --ad-game-id 1234567 --script - \
        --data-dir "$work/played" >"$work/dump" 2>"$work/dump.err" ||
        rps_package_fail "installed headless script failed"
    grep -q '"ads":{"requests":0,"shown":0}' "$work/dump" ||
        rps_package_fail "the installed game has advertisements: $(grep -o '"ads":{[^}]*}' "$work/dump")"
    grep -q 'no advertisements' "$work/dump.err" || rps_package_fail "--ad-game-id not said to be ignored"
    # Nothing of the folder it was built in, nor of this tree, is in the program.
    for path in "$(dirname "$deb")" "$RPS_ROOT"; do
        ! grep -qF "$path" "$work/root/usr/games/rps-duel" || rps_package_fail "the program names $path"
    done

    # A player as players are: not root, with the desktop entry's command found on the PATH of a
    # login, the cache left by an older version in the home.
    player=$work/player
    mkdir -p "$player/.cache/rps-duel/art"
    head -c 100000 /dev/zero >"$player/.cache/rps-duel/art/0123456789abcdef-64x64-0badf00d"
    chown -R nobody:nogroup "$player"
    chmod 755 "$work"
    exec=$(sed -n 's/^Exec=//p' "$work/root/usr/share/applications/$RPS_APP_ID.desktop")
    as_player() {
        runuser -u nobody -- env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
            SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"
    }
    as_player HOME="$player" $exec --autoplay --seed 9 --frames 2400 --screenshot "$player/shot.png" \
        >"$work/player.out" 2>"$work/player.err" ||
        { cat "$work/player.err" >&2; rps_package_fail "the desktop entry's command failed for a player"; }
    [ -s "$player/.local/share/rps-duel/SinglePlayerStats.dat" ] ||
        [ -s "$player/.local/share/rps-duel/MultiplayerStats.dat" ] ||
        rps_package_fail "the player's matches were not saved"
    [ ! -e "$player/.cache/rps-duel/art/0123456789abcdef-64x64-0badf00d" ] ||
        rps_package_fail "the older version's cache entry is still there"
    # Two copies on one data folder: the second refuses, and the first's match is kept.
    printf 'until Menu\npress OnePlayer\npress Rock\nuntil ResultScene\nrealtime 240\n' \
        >"$player/first.rps"
    as_player HOME="$player" /usr/games/rps-duel --headless --script "$player/first.rps" \
        --data-dir "$player/shared" >/dev/null 2>"$work/first.err" &
    first=$!
    sleep 1.5
    as_player HOME="$player" /usr/games/rps-duel --headless --autoplay --frames 600 \
        --data-dir "$player/shared" >/dev/null 2>"$work/second.err" &&
        rps_package_fail "a second copy on one data folder played"
    grep -q 'already running with the data folder' "$work/second.err" ||
        { cat "$work/second.err" >&2; rps_package_fail "the second copy did not say why it refused"; }
    wait "$first" || { cat "$work/first.err" >&2; rps_package_fail "the first copy failed"; }
    [ -s "$player/shared/SinglePlayerStats.dat" ] || rps_package_fail "the first copy's match is lost"
    # A home that cannot be written: the window plays on and says why; headless refuses.
    as_player HOME=/nonexistent $exec --autoplay --seed 9 --frames 600 --screenshot /dev/null \
        >/dev/null 2>"$work/readonly.err" || true
    grep -q 'nothing can be saved' "$work/readonly.err" ||
        { cat "$work/readonly.err" >&2; rps_package_fail "a read-only home is not told"; }
    as_player HOME=/nonexistent /usr/games/rps-duel --headless --autoplay --frames 60 \
        >/dev/null 2>&1 && rps_package_fail "headless with a read-only home did not refuse"
    [ $? -eq 2 ] || rps_package_fail "headless with a read-only home: exit status not 2"

    [ "$(man -w rps-duel)" = /usr/share/man/man6/rps-duel.6.gz ] || rps_package_fail "man -w: $(man -w rps-duel)"
    # (That the page lists every option of --help is a test of the suite.)
    MANWIDTH=100 man rps-duel 2>/dev/null | grep -q 'rps-duel - best-of-three' ||
        rps_package_fail "man rps-duel shows no page"

    apt-get remove -y -qq rps-duel >/dev/null 2>&1 || rps_package_fail "apt-get remove failed"
    # A package with no configuration files is forgotten on removal already; apt-get purge would
    # then look for it in the archives and fail, so dpkg purges whatever is left.
    dpkg --purge rps-duel >/dev/null 2>&1 || rps_package_fail "dpkg --purge failed"
    dpkg-query -W -f='${Status}' rps-duel 2>/dev/null | grep -q 'installed' &&
        rps_package_fail "still known to dpkg after purge"
    while read -r path; do
        [ ! -e "/$path" ] || rps_package_fail "/$path left after purge"
    done <"$work/files"
    for path in /usr/share/games/rps-duel /usr/share/doc/rps-duel; do
        [ ! -e "$path" ] || rps_package_fail "$path left after purge"
    done
    after=$(cd "$data" && find . -type f -exec sha256sum {} + | sort)
    [ "$before" = "$after" ] || rps_package_fail "the player's data folder changed"
    echo "package: $(basename "$deb") ($(($(stat -c %s "$deb") / 1024)) KiB, $(wc -l <"$work/files") files): installed, played, removed and purged; lintian --pedantic: no error or warning"
    rm -rf "$work"
}
