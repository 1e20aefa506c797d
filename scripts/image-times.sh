#!/usr/bin/env bash
# Times skin images through the image fuzz target's body in a release build
# (g++ -O2, no sanitizers, no coverage) of the decoding sources, as shipped:
# the figure beside the fuzz target's for an input that is slow there.
#
#   scripts/image-times.sh <file>...            each file once
#   scripts/image-times.sh --work [<folder>]    the generated work inputs
#                                               (make_image_seeds.py --work)
#
# Prints each file's wall and processor time and the peak resident memory
# after it (one process a file, so each peak is its own). Builds into
# build/image-times.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/build/image-times"
mkdir -p "$out"
sources=(skinui/Utils/DecodeBudget.cpp skinui/Utils/StbImageDecode.cpp skinui/Utils/ImageScreen.cpp
         skinui/Render/GifLzw.cpp skinui/Render/GifComposer.cpp
         tests/skinui/Image/ImageFuzz.cpp tests/skinui/Image/ImageTime.cpp)
(cd "$repo" && g++ -O2 -std=c++17 -fwrapv -I skinui -I /usr/include/stb -o "$out/ImageTime" "${sources[@]}" -lz)

files=("$@")
if [ "${1:-}" = --work ]; then
  folder=${2:-"$out/work"}
  mkdir -p "$folder"
  python3 "$repo/tests/skinui/Image/make_image_seeds.py" --work "$folder"
  files=("$folder"/*)
fi
for f in "${files[@]}"; do
  "$out/ImageTime" "$f"
done
