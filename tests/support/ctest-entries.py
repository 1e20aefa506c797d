#!/usr/bin/env python3
"""Holds a build folder's ctest entries to the list CMake wrote of them.

    ctest-entries.py before <build folder> <ctest --show-only=json-v1 output>
    ctest-entries.py after <build folder> <ctest --output-junit file>

The test command runs the first before ctest runs the folder's entries and
the second after (scripts/test-environment.sh, pondra_ctest_step); each
prints every fault, naming the entry, and exits 1 when there is one.

ctest's own verdict is not enough: an entry made by a plain add_test passes
on its exit code alone, a property (WILL_FAIL, SKIP_RETURN_CODE, a regular
expression) or an environment variable (a GoogleTest filter) can turn a
failing program green or leave its tests out, and a CTestCustom file or an
argument can leave an entry out of the run without a word. CMake's list
(<build>/pondra-ctest-entries.json, cmake/PondraTests.cmake) says what each
entry is; "before" fails

  - a CTestCustom.* file anywhere in the build folder,
  - an entry of ctest's listing that is not on the list, or whose command
    is not the declared one (every declared one runs through
    tests/support/run-checked.sh),
  - an entry with a property other than those that only schedule it
    (time-out, labels, locks, resources, fixtures, working folder), or with
    an environment other than the declared one or holding a variable other
    than those the project's functions set,
  - a program argument that is a GoogleTest flag (tests are chosen only by
    the split declared with the entries),
  - an entry of the list that is not in ctest's listing,
  - a program whose entries together leave one of its tests out: shards
    must be all there, and filters are held to the program's own list of
    its tests (--gtest_list_tests);

and "after" fails an entry of the list that has no verdict in ctest's
results (not run, disabled, skipped, or missing).
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run-checked.sh")
LIST_NAME = "pondra-ctest-entries.json"
# Properties that only say when and where an entry runs; every other one
# (WILL_FAIL, DISABLED, SKIP_RETURN_CODE, SKIP_, PASS_ and
# FAIL_REGULAR_EXPRESSION, ENVIRONMENT_MODIFICATION, REQUIRED_FILES, ...)
# may change what runs or what the verdict is.
SCHEDULING = {"TIMEOUT", "LABELS", "RESOURCE_LOCK", "RESOURCE_GROUPS", "DEPENDS", "FIXTURES_SETUP",
              "FIXTURES_REQUIRED", "WORKING_DIRECTORY", "PROCESSORS"}
# The variables the project's functions give an entry: where a native
# program keeps its data, and that it needs a display of its own.
ENTRY_VARIABLES = {"XDG_DATA_HOME", "PONDRA_NEEDS_DISPLAY"}
# Windows reads a program's arguments case-insensitively in places; gtest's
# flags are matched without regard to case here for that reason.
GTEST_FLAG = re.compile(r"^[-/]+gtest_", re.IGNORECASE)


def load_list(build):
    path = os.path.join(build, LIST_NAME)
    try:
        with open(path, encoding="utf-8") as f:
            return {entry["name"]: entry for entry in json.load(f)["entries"]}
    except (OSError, ValueError, KeyError) as error:
        raise SystemExit(f"ctest entries: FAILED: no list of entries in {path} ({error}): "
                         "the folder was not configured with cmake/PondraTests.cmake")


def custom_files(build):
    found = []
    for folder, _, files in os.walk(build):
        found += [os.path.join(folder, f) for f in files if f.startswith("CTestCustom.")]
    return sorted(found)


def gtest_filter_matches(pattern_list, name):
    """GoogleTest's matching: '*' any text, '?' one character, ':' between patterns."""
    for pattern in pattern_list.split(":"):
        if pattern and re.fullmatch(re.escape(pattern).replace(r"\*", ".*").replace(r"\?", "."), name):
            return True
    return False


def gtest_selects(filter_text, name):
    positive, _, negative = filter_text.partition("-")
    if not positive:
        positive = "*"
    return gtest_filter_matches(positive, name) and not gtest_filter_matches(negative, name)


def disabled(name):
    suite, _, test = name.partition(".")
    return suite.split("/")[-1].startswith("DISABLED_") or test.startswith("DISABLED_")


def program_tests(entry):
    """The names of the program's tests, as it lists them itself (DISABLED_ ones left out)."""
    folder = tempfile.mkdtemp(prefix="pondra-list-")
    path = os.path.join(folder, "tests.json")
    shown = "Z:" + path.replace("/", "\\") if entry.get("windows") else path
    try:
        run = subprocess.run(entry["start"] + ["--gtest_list_tests", "--gtest_output=json:" + shown],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        with open(path, encoding="utf-8") as f:
            listed = json.load(f)
    except (OSError, ValueError, subprocess.TimeoutExpired) as error:
        output = run.stdout.decode(errors="replace")[-2000:] if "run" in locals() else ""
        raise RuntimeError(f"{error}; its output: {output}")
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    names = [suite["name"] + "." + test["name"] for suite in listed.get("testsuites", [])
             for test in suite.get("testsuite", [])]
    return [name for name in names if not disabled(name)]


def coverage_faults(entries):
    """A fault for each program whose entries together leave a test out."""
    faults = []
    programs = {}
    for entry in entries:
        if entry["kind"] == "gtest":
            programs.setdefault(entry["program"], []).append(entry)
    for program, parts in sorted(programs.items()):
        names = ", ".join(entry["name"] for entry in parts)
        if any("part" not in entry for entry in parts):
            continue  # one of them runs the whole program
        shards = [entry["part"] for entry in parts if "shard" in entry["part"]]
        filters = [entry["part"]["filter"] for entry in parts if "filter" in entry["part"]]
        if shards:
            counts = {shard["of"] for shard in shards}
            indices = sorted(shard["shard"] for shard in shards)
            if len(counts) == 1 and indices == list(range(counts.pop())):
                continue  # every shard of one count: each test is in one of them
            if not filters:
                faults.append(f"program {program}: its entries ({names}) are not every shard of one count "
                              f"(shards {indices} of {sorted({s['of'] for s in shards})})")
                continue
        try:
            tests = program_tests(parts[0])
        except RuntimeError as error:
            faults.append(f"program {program}: its tests could not be listed to check its entries ({names}): {error}")
            continue
        left_out = [test for test in tests if not any(gtest_selects(f, test) for f in filters)]
        if left_out:
            shown = ", ".join(left_out[:10]) + (f" and {len(left_out) - 10} more" if len(left_out) > 10 else "")
            faults.append(f"program {program}: no entry of it ({names}) selects {shown}")
    return faults


def entry_faults(name, listed, declared):
    faults = []
    command = listed.get("command", [])
    if command[:2] != ["/bin/sh", RUNNER]:
        faults.append(f"entry {name} does not run through the runner (tests/support/run-checked.sh): "
                      f"{' '.join(command[:3])} ...")
    elif command != declared["command"]:
        faults.append(f"entry {name}: its command is not the declared one: {' '.join(command)}")
    if "program" in declared and declared["program"] in command:
        for word in command[command.index(declared["program"]) + 1:]:
            if GTEST_FLAG.match(word):
                faults.append(f"entry {name} gives its program the GoogleTest flag {word}: tests are "
                              "chosen only by the split declared with the entry (SHARDS, FILTERS)")
    for prop in listed.get("properties", []):
        key, value = prop["name"], prop.get("value")
        if key == "ENVIRONMENT":
            if value != declared.get("environment"):
                faults.append(f"entry {name}: its ENVIRONMENT {value} is not the declared "
                              f"{declared.get('environment')}")
            for variable in value:
                if variable.partition("=")[0] not in ENTRY_VARIABLES:
                    faults.append(f"entry {name} sets {variable.partition('=')[0]} in its ENVIRONMENT, which may "
                                  "choose its tests or change what is checked")
        elif key not in SCHEDULING:
            faults.append(f"entry {name} has the property {key} ({json.dumps(value)}), which changes what runs "
                          "or what its verdict is")
    if "ENVIRONMENT" not in {p["name"] for p in listed.get("properties", [])} and declared.get("environment"):
        faults.append(f"entry {name}: its declared ENVIRONMENT {declared['environment']} is gone")
    return faults


def before(build, listing_path):
    declared = load_list(build)
    faults = [f"{path}: a CTestCustom file in the build folder can make ctest leave entries out or read "
              "failures as passes" for path in custom_files(build)]
    try:
        with open(listing_path, encoding="utf-8") as f:
            listing = json.load(f)["tests"]
    except (OSError, ValueError, KeyError) as error:
        faults.append(f"ctest's listing could not be read ({error})")
        listing = []
    seen = set()
    for listed in listing:
        name = listed["name"]
        seen.add(name)
        if name not in declared:
            faults.append(f"entry {name} is not on CMake's list of entries: it was not declared through "
                          "pondra_test, pondra_test_entries or pondra_script_test (a plain add_test?)")
            continue
        faults += entry_faults(name, listed, declared[name])
    for name in declared:
        if name not in seen:
            faults.append(f"entry {name} of CMake's list is not in ctest's listing: something left it out "
                          "(a CTestCustom file, a ctest argument)")
    faults += coverage_faults(list(declared.values()))
    return faults, f"{len(declared)} entries as declared, each program's tests all selected"


def after(build, junit_path):
    declared = load_list(build)
    results = {}
    try:
        for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
            status = case.get("status", "")
            if case.find("failure") is not None:
                status = "failed"
            elif case.find("skipped") is not None and status == "run":
                status = "skipped"
            results[case.get("name")] = status
    except (OSError, ElementTree.ParseError) as error:
        return [f"ctest's results could not be read ({error})"], ""
    faults = []
    for name in declared:
        status = results.get(name)
        if status is None:
            faults.append(f"entry {name} has no verdict: ctest did not run it")
        elif status not in ("run", "failed"):
            faults.append(f"entry {name} has no verdict: ctest reports it {status}")
    return faults, f"every one of the {len(declared)} entries has a verdict"


def main(argv):
    if len(argv) != 4 or argv[1] not in ("before", "after"):
        sys.stderr.write(__doc__)
        return 2
    faults, good = (before if argv[1] == "before" else after)(argv[2], argv[3])
    for fault in faults:
        print(f"ctest entries: {fault}")
    if faults:
        print(f"ctest entries: FAILED: {len(faults)} faults {argv[1]} the run")
        return 1
    print(f"ctest entries: {good}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
