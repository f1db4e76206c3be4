#!/usr/bin/env bash
# Builds the Windows host program and its resources with the mingw-w64 cross compiler and checks
# that the result is a GUI-subsystem PE executable for x86-64 with its resources.
set -euo pipefail
source_dir=$1
build_dir=$2
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres x86_64-w64-mingw32-objdump; do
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
# The version strings are stored as UTF-16 in the resource section.
for text in CompanyName ProductName 1.0.1+2 asInvoker PerMonitorV2; do
    if ! iconv -f UTF-16LE -t UTF-8 < "$exe" 2>/dev/null | grep -aq "$text" && ! grep -aq "$text" "$exe"; then
        echo "resource text $text is missing"; exit 1
    fi
done
echo "Quillora.exe: PE32+ x86-64, Windows GUI subsystem, with resources"
