#!/usr/bin/env python3
"""The floors of the code base, checked from the sources' #include lines.

base/ (foundation libraries) may include only base/; skinui/Image/ (the
toolkit's image decoding, its lowest floor) base/ and itself; the rest of
skinui/ (the toolkit) base/ and skinui/; src/ (the program) all of those.
A file's floor is the longest of these folders it lies in. standins/ (the
programs and services the product talks to, played locally) stand beside
src/.
harness/ (what tests and benchmarks both start and drive) may use all of
those; bench/ those and harness/; tests/ everything. Neither harness/ nor
bench/ includes the test framework (gtest, gmock). An include is resolved as
the compiler would find it: beside the including file first, then by its
path under any of the floors. A name found in an allowed floor is allowed.
Prints each include that reaches up a floor and exits 1 when there is one.
"""
import os
import re
import sys

FLOORS = ["base", "skinui/Image", "skinui", "src", "standins", "harness", "bench", "tests"]
PRODUCT = {"base", "skinui/Image", "skinui", "src", "standins"}
ALLOWED = {
    "base": {"base"},
    "skinui/Image": {"base", "skinui/Image"},
    "skinui": {"base", "skinui/Image", "skinui"},
    "src": {"base", "skinui/Image", "skinui", "src"},
    "standins": PRODUCT,
    "harness": PRODUCT | {"harness"},
    "bench": PRODUCT | {"harness", "bench"},
    "tests": set(FLOORS),
}
# Libraries of others that a floor must not include, by the start of the name.
FORBIDDEN = {"harness": ("gtest/", "gmock/"), "bench": ("gtest/", "gmock/")}
SOURCES = (".h", ".hpp", ".c", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def floor_of(relative):
    """The floor of a path under the root: the longest floor it lies in."""
    relative = relative.replace(os.sep, "/")
    return max((floor for floor in FLOORS if relative.startswith(floor + "/")), key=len)


def main(root):
    files = {}
    for top in sorted({floor.split("/")[0] for floor in FLOORS}):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCES):
                    path = os.path.join(folder, name)
                    files[path] = floor_of(os.path.relpath(path, root))
    # Every header under a floor by each of its path suffixes ("Log.h",
    # "Logger/Log.h", ...), so an include by a folder-qualified name resolves too.
    by_suffix = {}
    for path, floor in files.items():
        parts = os.path.relpath(path, root).split(os.sep)
        for i in range(1, len(parts)):
            by_suffix.setdefault("/".join(parts[i:]), set()).add(floor)

    faults = []
    for path, floor in sorted(files.items()):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                name = m.group(1).replace("\\", "/")
                if name.startswith(FORBIDDEN.get(floor, ())):
                    faults.append(f"{os.path.relpath(path, root)}:{number}: {floor}/ includes \"{name}\", "
                                  "the test framework")
                    continue
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if beside in files:
                    found = {files[beside]}
                else:
                    found = by_suffix.get(name.lstrip("./"), set())
                if found and not (found & ALLOWED[floor]):
                    faults.append(f"{os.path.relpath(path, root)}:{number}: {floor}/ includes "
                                  f"\"{name}\" of {', '.join(sorted(f + '/' for f in found))}")
    for fault in faults:
        print(fault)
    print(f"layers: {len(files)} files, {len(faults)} includes reaching up a floor")
    # The test runner takes this as the sign that the check ran to its end.
    print("test script: ran to its end")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
