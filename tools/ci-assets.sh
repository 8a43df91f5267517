#!/bin/sh
# Checks that the committed assets/ are exactly what the generator writes, then runs the
# content validator when it has been built.
#
# Exception: the two music loops (assets/music/*.ogg) are encoded by sox, whose Ogg stream
# carries a random serial number, so they are not byte-stable. For them the check compares the
# decoded length and format instead of the bytes.
#
# Usage: tools/ci-assets.sh [BUILD_DIR]   (BUILD_DIR is searched for vimo-validate)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

/usr/bin/python3 "$here/gen/main.py" --out "$tmp/assets" --sheet "$tmp/contact_sheet.png"

status=0
if ! diff -r -q -x '*.ogg' "$repo/assets" "$tmp/assets"; then
    echo "ci-assets: assets/ differ from the generator's output; run tools/gen-assets" >&2
    status=1
fi
for ogg in "$repo"/assets/music/*.ogg; do
    name=$(basename "$ogg")
    fresh="$tmp/assets/music/$name"
    if [ ! -f "$fresh" ]; then
        echo "ci-assets: $name is not written by the generator" >&2
        status=1
        continue
    fi
    old=$(sox --i -s "$ogg" 2>/dev/null || echo none)
    new=$(sox --i -s "$fresh" 2>/dev/null || echo none)
    if [ "$old" != "$new" ] || [ "$(sox --i -r "$ogg")" != "$(sox --i -r "$fresh")" ]; then
        echo "ci-assets: $name decodes to $old samples, the generator makes $new" >&2
        status=1
    fi
done
for ogg in "$tmp"/assets/music/*.ogg; do
    [ -f "$repo/assets/music/$(basename "$ogg")" ] || {
        echo "ci-assets: $(basename "$ogg") is missing from assets/music" >&2
        status=1
    }
done

build=${1:-}
validator=""
for candidate in ${build:+"$build/vimo-validate"} "$repo"/build/*/vimo-validate; do
    if [ -x "$candidate" ]; then
        validator=$candidate
        break
    fi
done
if [ -n "$validator" ]; then
    echo "ci-assets: running $validator"
    "$validator" "$repo/assets" || status=1
else
    echo "ci-assets: vimo-validate is not built; skipped"
fi
exit $status
