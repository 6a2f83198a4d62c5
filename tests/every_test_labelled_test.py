#!/usr/bin/env python3
"""Every test of the build tree carries a label, so that `ctest -L KIND` leaves none out.

Usage: every_test_labelled_test.py CTEST BUILD_DIR
"""

import json
import subprocess
import sys


def unlabelled(tests):
    """The names of the tests (ctest's JSON entries) that have no label."""
    names = []
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not properties.get("LABELS"):
            names.append(test["name"])
    return names


def main(arguments):
    ctest, build_dir = arguments
    listing = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True).stdout
    tests = json.loads(listing)["tests"]
    missing = unlabelled(tests)
    for name in missing:
        print(f"FAIL: {name} has no label (LABELS in its CMakeLists.txt)")
    if missing or not tests:
        return 1
    print(f"ok: all {len(tests)} tests labelled")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
