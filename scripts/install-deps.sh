#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or benchmarks with.
# Idempotent: says nothing and touches nothing when all of them are present.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # libraries
  libtbb-dev libyara-dev libsqlite3-dev nlohmann-json3-dev libplist-dev libicu-dev
  qt6-base-dev qcoro-qt6-dev libcurl4-openssl-dev
  libopencv-dev opencv-data libexiv2-dev uuid-dev libssl-dev
  libheif-dev libpng-dev libsecret-1-dev
  # the assistant's replies (md4c-html: the Markdown benchmark's floor)
  libmd4c-dev libmd4c-html0-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the app's end-to-end run: a virtual display, a session bus, accessibility
  xvfb xauth xdotool dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi
  gir1.2-atspi-2.0 fonts-dejavu-core imagemagick
  # the Agents pane's copied texts read back from the clipboard
  xclip
  # the assistant's key store tested against a real Secret Service
  gnome-keyring libsecret-tools
  # the MCP client the interoperability test runs (npm: below)
  nodejs
  # peers and data the tests and benchmarks use
  trash-cli yara ncdu gdu time sqlite3 lsof iproute2 debsums opencv-doc
  wrk nginx-light
)
# Some Node.js builds carry npm inside and conflict with Debian's npm package.
command -v npm >/dev/null || packages+=(npm)
# Peers only the benchmarks compare against: `install-deps.sh --bench`.
if [ "${1:-}" = "--bench" ]; then
  packages+=(findimagedupes qdirstat filelight clang libclang-rt-14-dev hyperfine)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (or install these packages): ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
