#!/usr/bin/env bash
# The checks of the Debian packages, one step per CTest test (tests/CMakeLists.txt):
#   build BUILD_DIR OUT            the packages, with the build's CPack configuration, in OUT/debs
#   lint OUT                       lintian finds no error in them
#   validate OUT                   the desktop entry, the AppStream metainfo and the systemd unit
#                                  they ship pass their validators; every icon size is there
#   install OUT VERSION PATHS...   dpkg would install them here; installed into the scratch root
#                                  OUT/root, both programs answer --version, and neither holds
#                                  any of PATHS (the source and build trees)
#
# Nothing is installed into the system itself: the scratch root takes the packages through dpkg
# as a system would (its own dpkg database, conffiles, file lists), and the system's own
# database is asked only what it would do (--dry-run, apt's --simulate).
set -euo pipefail

step="$1"
shift

debs() { # out
  local found=("$1"/debs/okey_*.deb "$1"/debs/okey-server_*.deb)
  for deb in "${found[@]}"; do
    [[ -f "$deb" ]] || { echo "no package $deb: the package_build test makes them" >&2; exit 1; }
  done
  printf '%s\n' "${found[@]}"
}

# Both packages' files, unpacked into OUT/files.
unpacked() { # out
  local out="$1" deb
  rm -rf "$out/files"
  mkdir -p "$out/files"
  while read -r deb; do dpkg-deb -x "$deb" "$out/files"; done < <(debs "$out")
  echo "$out/files"
}

case "$step" in
  build)
    build_dir="$1" out="$2"
    rm -rf "$out"
    mkdir -p "$out"
    if ! (cd "$build_dir" && cpack -G DEB -B "$out/debs" >"$out/cpack.log" 2>&1); then
      cat "$out/cpack.log"
      exit 1
    fi
    rm -rf "$out/debs/_CPack_Packages"
    ls -l "$out"/debs/*.deb
    ;;

  lint)
    out="$1"
    mapfile -t packages < <(debs "$out")
    lintian --fail-on error --display-info "${packages[@]}"
    ;;

  validate)
    out="$1"
    files="$(unpacked "$out")"
    desktop-file-validate "$files"/usr/share/applications/*.desktop
    appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
    for size in 16 24 32 48 64 128 256 512; do
      icon=("$files/usr/share/icons/hicolor/${size}x${size}/apps/"*.png)
      [[ -f "${icon[0]}" ]] || { echo "no ${size}x${size} icon" >&2; exit 1; }
    done
    # The unit is verified inside the unpacked tree, so its ExecStart and its manual page are
    # those of the package; the system targets it names come from this machine's systemd, as
    # they would on a machine that installs it.
    unit="$(find "$files" -path '*/systemd/system/okey-server.service' | head -n 1)"
    [[ -n "$unit" ]] || { echo "no okey-server.service in the package" >&2; exit 1; }
    system_units=/lib/systemd/system
    [[ -f "$system_units/sysinit.target" ]] || system_units=/usr/lib/systemd/system
    for target in sysinit basic shutdown network multi-user sockets timers paths slices; do
      cp "$system_units/$target.target" "$(dirname "$unit")/"
    done
    # verify passes a setting it cannot parse with a note that it ignores it: any note fails.
    said="$(MANPATH="$files/usr/share/man" SYSTEMD_LOG_LEVEL=notice \
      systemd-analyze verify --root="$files" "$unit" 2>&1)" || { echo "$said" >&2; exit 1; }
    [[ -z "$said" ]] || { echo "systemd-analyze verify: $said" >&2; exit 1; }
    # Hardened stays hardened: an exposure of 2.0 at most (its threshold counts in tenths).
    systemd-analyze security --offline=true --threshold=20 --no-pager "$unit" | tail -n 1
    ;;

  install)
    out="$1" version="$2"
    shift 2
    mapfile -t packages < <(debs "$out")
    # This system's dpkg accepts them, and apt finds every dependency.
    dpkg --dry-run -i "${packages[@]}"
    apt-get install --simulate --no-install-recommends "${packages[@]}" >"$out/apt.log" 2>&1 || {
      cat "$out/apt.log"
      exit 1
    }
    # The scratch root's database knows only these two packages: their dependencies are the
    # system's, checked just above.
    root="$out/root"
    rm -rf "$root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
    dpkg --root="$root" --log=/dev/null --force-depends --force-not-root -i "${packages[@]}" \
      >"$out/dpkg.log" 2>&1 || {
      cat "$out/dpkg.log"
      exit 1
    }
    for package in okey okey-server; do
      status="$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package")"
      [[ "$status" == "install ok installed" ]] || { echo "$package: $status" >&2; exit 1; }
    done
    [[ -f "$root/etc/okey-server/settings.json" ]]
    grep -qx /etc/okey-server/settings.json "$root/var/lib/dpkg/info/okey-server.conffiles"
    for program in okey okey-server; do
      said="$("$root/usr/bin/$program" --version)"
      [[ "$said" == "$program $version" ]] || { echo "$program --version: $said" >&2; exit 1; }
      for path in "$@"; do
        if grep -qF "$path" "$root/usr/bin/$program"; then
          echo "$program holds the path $path" >&2
          exit 1
        fi
      done
    done
    echo "installed into $root: okey and okey-server $version"
    ;;

  *)
    echo "usage: check_packages.sh build|lint|validate|install ..." >&2
    exit 2
    ;;
esac
