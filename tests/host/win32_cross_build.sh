#!/usr/bin/env bash
# Builds the Windows host program and its resources with the mingw-w64 cross compiler and checks
# that the result is a GUI-subsystem PE executable for x86-64 with its resources.
set -euo pipefail
source_dir=$1
build_dir=$2
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres x86_64-w64-mingw32-objdump \
    x86_64-w64-mingw32-strings; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/setup installs g++-mingw-w64-x86-64-posix)"; exit 1; }
done
cmake -S "$source_dir/host/win32" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" > "$build_dir.configure.log"
cmake --build "$build_dir" --parallel 2
exe="$build_dir/Quillora.exe"
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "file format pei-x86-64" <<< "$headers" || { echo "not a PE32+ x86-64 file"; exit 1; }
grep -Eq "^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)" <<< "$headers" \
    || { echo "not a GUI-subsystem program"; grep Subsystem <<< "$headers"; exit 1; }
x86_64-w64-mingw32-objdump -h "$exe" | grep -q "\.rsrc" || { echo "no resource section"; exit 1; }
# The version strings are UTF-16 in the resource section; the manifest is UTF-8.
wide=$(x86_64-w64-mingw32-strings -e l "$exe")
for text in CompanyName ProductName Quillora.exe 1.0.1+2; do
    grep -q "$text" <<< "$wide" || { echo "version resource text $text is missing"; exit 1; }
done
for text in asInvoker PerMonitorV2 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    grep -aq "$text" "$exe" || { echo "manifest text $text is missing"; exit 1; }
done
echo "Quillora.exe: PE32+ x86-64, Windows GUI subsystem, with resources"
