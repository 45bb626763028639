#!/usr/bin/env bash
# Installs the built kit into a temporary folder and builds a C program outside it
# against the installed tree, through the CMake package and through pkg-config, and
# runs each build of it.
#   check_install.sh BUILD_DIR C_COMPILER SANITIZE
# SANITIZE is the kit's KV_SANITIZE: a sanitized kit needs the same runtime in the program.
set -euo pipefail
build=$1
cc=$2
flags=()
case "${3:-}" in
    address) flags=(-fsanitize=address,undefined,float-cast-overflow)
             # clang links a C program with only the C part of the checks' runtime; the kit's C++
             # needs the rest, which needs the C++ library.
             if "$cc" --version | grep -q clang; then flags+=(-fsanitize-link-c++-runtime -lstdc++); fi ;;
    thread) flags=(-fsanitize=thread) ;;
esac
outside=$(cd "$(dirname "$0")/outside" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null
libdir=$(dirname "$(find "$prefix" -name korvane-static.pc)")/..
libdir=$(cd "$libdir" && pwd)
[ -f "$prefix/include/korvane/kv_interface.h" ] || { echo "the headers are not installed"; exit 1; }
[ ! -e "$prefix/include/korvane/kv_test_image.h" ] || { echo "the test-image header is installed"; exit 1; }

echo "== CMake package"
cmake -S "$outside" -B "$work/cmake" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_C_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" > "$work/cmake.log" \
    || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake/frame_scan"
"$work/cmake/frame_scan_static"

echo "== pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
"$cc" "${flags[@]}" -std=c99 $(pkg-config --cflags korvane-static) "$outside/frame_scan.c" \
      $(pkg-config --libs korvane-static) -o "$work/static"
"$work/static"
# The kit is inside the program, also where the shared library is installed beside it.
! readelf -d "$work/static" | grep -q 'libkorvane\.so' || { echo "the static link needs libkorvane.so"; exit 1; }
if [ -e "$libdir/libkorvane.so" ]; then
    [ -f "$libdir/pkgconfig/korvane.pc" ] || { echo "korvane.pc is not installed beside the shared library"; exit 1; }
    "$cc" "${flags[@]}" -std=c99 $(pkg-config --cflags korvane) "$outside/frame_scan.c" $(pkg-config --libs korvane) \
          -Wl,-rpath,"$libdir" -o "$work/shared"
    "$work/shared"
    # Only the interface's functions leave the shared library.
    exported=$(nm -D --defined-only "$libdir/libkorvane.so" | awk '$2 ~ /[TW]/ {print $3}' | grep -v '^kv_\|^kp_' || true)
    [ -z "$exported" ] || { echo "exported beside the interface:"; echo "$exported" | head; exit 1; }
fi
