#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache   # compiler, build, cache for rebuilds
  libbox2d-dev                              # physics
  libsdl2-dev libsdl2-mixer-dev             # desktop window and sound
  libcairo2-dev libpango1.0-dev             # drawing and text
  fonts-noto-cjk                            # one font family for all five languages
  libgtest-dev libbenchmark-dev             # tests and benchmarks
  libfftw3-dev                              # the sound tool's spectra
  libboost-dev                              # the relay and the desktop network client
  libhiredis-dev redis-server               # relays sharing state, and their tests
)
if [ "${1:-}" = "--print" ]; then printf '%s\n' "${packages[@]}"; exit 0; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
