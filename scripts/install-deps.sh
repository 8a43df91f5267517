#!/bin/sh
# Installs what Vimo needs to build, test and play, from Debian's packages only.
# Idempotent: packages already present are skipped, so a second run changes nothing.
set -eu

PACKAGES="build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  rapidjson-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless clang clang-format python3 python3-pil sox fonts-dejavu-core
  python3-matplotlib libimgui-dev"
# Targets that need more name it here (make bench-window: Xvfb, xdotool and the peers it measures).
PACKAGES="$PACKAGES ${VIMO_EXTRA_PACKAGES:-}"

# The browser build and its test are asked for on their own (`make web`, `make web-test`), so that
# `make play` stays quick: --web adds emscripten (whose Node.js tools need acorn), --web-test a headless
# Chromium and its WebDriver.
for arg in "$@"; do
  case "$arg" in
    --web) PACKAGES="$PACKAGES emscripten node-acorn nodejs rapidjson-dev libstb-dev" ;;
    --web-test) PACKAGES="$PACKAGES emscripten node-acorn nodejs chromium chromium-driver python3-selenium" ;;
    *) echo "install-deps: unknown option $arg (known: --web, --web-test)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "install-deps: need root or sudo to install:$missing" >&2
  exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
