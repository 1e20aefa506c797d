#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian 12 machine and fetches
# the sources of the libraries that Debian ships only for Linux (cJSON,
# libqrencode, minizip), so they can be cross-built for Windows.
#
# Safe to run again: packages already present are skipped, and the unpacked
# sources are cached in $PONDRA_DEPS (default: <repo>/.deps).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
deps=${PONDRA_DEPS:-$repo/.deps}

packages=(
  g++ cmake make googletest python3 dpkg-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 xvfb
  libz-mingw-w64-dev zlib1g-dev libminizip-dev libstb-dev fonts-wqy-microhei
  clang libclang-rt-14-dev openssl iproute2
  zbar-tools wixl librsvg2-bin xdotool x11-apps x11-utils openbox
  libpaho-mqtt-dev mosquitto
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

need_src=0
for pkg in cjson qrencode minizip; do
  [ -f "$deps/$pkg.ok" ] || need_src=1
done

# Source packages need deb-src entries. Debian 12 keeps its sources either
# in deb822 form (debian.sources, as container images do) or as one-line
# entries in sources.list (as the installer does); a machine with neither
# kind of deb-src gets a twin of its own Debian sources.
has_deb_src() {
  grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
add_deb_src() {
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | as_root tee /etc/apt/sources.list.d/pondra-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list \
      | as_root tee /etc/apt/sources.list.d/pondra-src.list >/dev/null
  fi
}

# Another package manager may hold apt's locks: unattended upgrades on a
# machine just booted, or a second checkout setting up at the same time.
# apt is then waited for, up to ten minutes, saying so, instead of failing
# at once. apt-get install waits by itself (DPkg::Lock::Timeout); apt-get
# update does not wait for the lock of the package lists, so a run that
# failed while a lock is held is tried again until the time is up.
apt_lock_seconds=600
apt_lock_deadline=
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
apt_lock_holder() { # prints "<pid> (<name>) holds <lock>" for the first lock held, else nothing
  local lock id pid
  for lock in "${apt_locks[@]}"; do
    # /proc/locks: "<n>: POSIX ADVISORY WRITE <pid> <maj>:<min>:<inode> <start> <end>",
    # the device's numbers in hexadecimal: the same inode on another device
    # is another file.
    id=$(stat -c '%Hd %Ld %i' "$lock" 2>/dev/null) || continue
    id=$(printf '%02x:%02x:%s' $id)
    pid=$(awk -v id="$id" '$6 == id { print $5; exit }' /proc/locks)
    [ -n "$pid" ] || continue
    echo "process $pid ($(cat /proc/"$pid"/comm 2>/dev/null || echo gone)) holds $lock"
    return 0
  done
}
apt_wait_for_locks() { # true once no lock is held; false when the time is up first
  local holder said=
  [ -n "$apt_lock_deadline" ] || apt_lock_deadline=$((SECONDS + apt_lock_seconds))
  while holder=$(apt_lock_holder) && [ -n "$holder" ]; do
    if [ $SECONDS -ge $apt_lock_deadline ]; then
      echo "setup: $holder still; gave up waiting after $apt_lock_seconds s" >&2
      return 1
    fi
    [ "$said" = "$holder" ] ||
      echo "setup: another package manager is at work: $holder; waiting for it (up to $apt_lock_seconds s in all)" >&2
    said=$holder
    sleep 2
  done
}
apt_get() { # apt-get as root, waiting for another package manager's locks
  local rc
  while :; do
    apt_wait_for_locks || true
    rc=0
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$apt_lock_seconds "$@" || rc=$?
    # Failed while a lock is held: the other package manager came in between.
    if [ $rc != 0 ] && [ -n "$(apt_lock_holder)" ] && [ $SECONDS -lt "$apt_lock_deadline" ]; then continue; fi
    return $rc
  done
}

updated=0
apt_update() {
  echo "setup: apt-get update" >&2
  apt_get update -q >/dev/null
  updated=1
}

if [ $need_src = 1 ] && ! has_deb_src; then
  add_deb_src
  apt_update
elif [ ${#missing[@]} -gt 0 ]; then
  apt_update
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  # wine64 recommends the 32-bit wine, which cannot run on these kernels.
  apt_get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

# Source packages. `apt-get source` can exit non-zero when one of Debian's
# patch tarballs is missing from the mirror while the original tarball
# arrives, so the tarball itself is what we check for.
mkdir -p "$deps"
fetch_source() { # <source package> <unpacked folder glob>
  local pkg=$1
  [ -f "$deps/$pkg.ok" ] && return 0
  local work="$deps/$pkg.download"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source --download-only "$pkg" >/dev/null 2>&1) || true
  local orig
  orig=$(ls "$work"/*.orig.tar.* 2>/dev/null | head -n 1 || true)
  if [ -z "$orig" ] && [ $updated = 0 ]; then
    # The package lists may be older than the mirror: fetch them and retry.
    apt_update
    (cd "$work" && apt-get source --download-only "$pkg" >/dev/null 2>&1) || true
    orig=$(ls "$work"/*.orig.tar.* 2>/dev/null | head -n 1 || true)
  fi
  if [ -z "$orig" ]; then
    echo "setup: could not download the source of $pkg" >&2
    return 1
  fi
  rm -rf "$deps/$pkg" && mkdir -p "$deps/$pkg"
  tar -xf "$orig" -C "$deps/$pkg" --strip-components=1
  # Debian's own patches (security fixes among them), when they arrived.
  local debian
  debian=$(ls "$work"/*.debian.tar.* 2>/dev/null | head -n 1 || true)
  if [ -n "$debian" ]; then
    tar -xf "$debian" -C "$work"
    if [ -f "$work/debian/patches/series" ]; then
      while read -r patch _; do
        case "$patch" in ''|'#'*) continue ;; esac
        patch -d "$deps/$pkg" -p1 -s -N < "$work/debian/patches/$patch" >/dev/null \
          || echo "setup: $pkg: patch $patch did not apply" >&2
      done < "$work/debian/patches/series"
    fi
  fi
  rm -rf "$work"
  touch "$deps/$pkg.ok"
}
fetch_source cjson
fetch_source qrencode
fetch_source minizip

echo "setup: ready (dependency sources in $deps)" >&2
