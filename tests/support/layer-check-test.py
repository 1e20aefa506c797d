#!/usr/bin/env python3
"""LayerTest: the floors held in the repository, and the check itself held
to a table of small trees made here, each with the includes that reach up a
floor that it must name (none for the control), line by line, and its exit
code. Usage: layer-check-test.py <repository>.
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layer-check.py")

# What every tree holds besides its row's own files: a header on each floor.
COMMON = {
    "base/Logger/Log.h": "",
    "skinui/Image/DecodeBudget.h": "",
    "skinui/Image/ByteOrder.h": "",
    "skinui/Render/GifFrames.h": "",
    "skinui/Core/PaintManagerUI.h": "",
    "skinui/Utils/UIString.h": "",
    "src/VarkonSelvoTray/MainWnd.h": "",
}

# (row, files of the tree beside COMMON, the faults the check prints)
ROWS = [
    ("each floor including its own and those below", {
        "skinui/Image/StbImageDecode.cpp": '#include "Image/DecodeBudget.h"\n#include "ByteOrder.h"\n'
                                           '#include "Log.h"\n#include <stb_image.h>\n',
        "skinui/Render/GdiPainterLoad.cpp": '#include "Image/DecodeBudget.h"\n#include "Core/PaintManagerUI.h"\n',
        "src/VarkonSelvoTray/Main.cpp": '#include "Image/DecodeBudget.h"\n#include "Render/GifFrames.h"\n',
    }, []),
    ("skinui/Image/ including the render engine", {
        "skinui/Image/StbImageDecode.cpp": '#include "Image/DecodeBudget.h"\n#include "Render/GifFrames.h"\n',
    }, ['skinui/Image/StbImageDecode.cpp:2: skinui/Image/ includes "Render/GifFrames.h" of skinui/']),
    ("skinui/Image/ including the paint manager and the toolkit's utilities", {
        "skinui/Image/ImageScreen.h": '#pragma once\n#include "Core/PaintManagerUI.h"\n#include "Utils/UIString.h"\n',
    }, ['skinui/Image/ImageScreen.h:2: skinui/Image/ includes "Core/PaintManagerUI.h" of skinui/',
        'skinui/Image/ImageScreen.h:3: skinui/Image/ includes "Utils/UIString.h" of skinui/']),
    ("skinui/Image/ including a folder above it by a relative path", {
        "skinui/Image/GifComposer.cpp": '#include "../Render/GifFrames.h"\n',
    }, ['skinui/Image/GifComposer.cpp:1: skinui/Image/ includes "../Render/GifFrames.h" of skinui/']),
    ("skinui/Image/ including the program", {
        "skinui/Image/GifLzw.cpp": '#include "MainWnd.h"\n',
    }, ['skinui/Image/GifLzw.cpp:1: skinui/Image/ includes "MainWnd.h" of src/']),
    ("base/ including skinui/Image/", {
        "base/Logger/Log.cpp": '#include "Image/DecodeBudget.h"\n',
    }, ['base/Logger/Log.cpp:1: base/ includes "Image/DecodeBudget.h" of skinui/Image/']),
    ("skinui/ including the program", {
        "skinui/Core/PaintManagerUI.cpp": '#include "Core/PaintManagerUI.h"\n#include "MainWnd.h"\n',
    }, ['skinui/Core/PaintManagerUI.cpp:2: skinui/ includes "MainWnd.h" of src/']),
]


def run_row(name, files, faults):
    with tempfile.TemporaryDirectory(prefix="layer-check-") as root:
        for path, text in {**COMMON, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    printed = [line for line in lines if not line.startswith(("layers: ", "test script: "))]
    problems = []
    if printed != faults:
        problems.append(f"printed {printed}, expected {faults}")
    if run.returncode != (1 if faults else 0):
        problems.append(f"exit code {run.returncode}, expected {1 if faults else 0}")
    if not lines or lines[-1] != "test script: ran to its end" or run.stderr:
        problems.append(f"did not run to its end: {run.stderr.strip()}")
    print(f"{'ok' if not problems else 'FAILED'}: {name}")
    for problem in problems:
        print(f"    {problem}")
    return not problems


def main(repository):
    passed = all([run_row(*row) for row in ROWS])
    # The repository itself, its faults printed as the check prints them.
    run = subprocess.run([sys.executable, CHECK, repository], capture_output=True, text=True)
    for line in run.stdout.splitlines():
        if not line.startswith("test script: "):
            print(line)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        print("FAILED: the repository has includes reaching up a floor")
        passed = False
    if not passed:
        return 1
    # The test runner takes this as the sign that the test ran to its end.
    print("test script: ran to its end")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
