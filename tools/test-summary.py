#!/usr/bin/env python3
"""Counts the results of every test layer of one test run and prints "N passed, N failed".

Reads the folder the test command writes to: GoogleTest XML reports (one per test program),
JUnit reports of pytest and of CTest, and steps.txt (builds and other checks). A test program
that CTest saw fail without a failure in its own report (a crash, a sanitizer report at exit)
counts as one more failure; a test program that should have run but left no report, too.
"""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def junit_counts(path):
    passed = failed = 0
    failures = []
    for case in ET.parse(path).getroot().iter("testcase"):
        outcome = {child.tag for child in case}
        name = f"{case.get('classname', '')}.{case.get('name')}".strip(".")
        if case.get("result") == "skipped" or "skipped" in outcome:
            continue
        if outcome & {"failure", "error"} or case.get("status") == "fail":
            failed += 1
            failures.append(name)
        else:
            passed += 1
    return passed, failed, failures


def main(results):
    results = Path(results)
    total_passed = total_failed = 0
    lines = []
    failures = []

    steps = results / "steps.txt"
    if steps.exists():
        for line in steps.read_text().splitlines():
            status, name = line.split(" ", 1)
            if status == "PASS":
                total_passed += 1
            else:
                total_failed += 1
                failures.append(name)

    reports = {p.stem: p for p in results.glob("*.xml")}
    for stem, path in sorted(reports.items()):
        if stem.startswith("ctest-"):
            continue
        passed, failed, names = junit_counts(path)
        lines.append(f"{stem}: {passed} passed, {failed} failed")
        total_passed += passed
        total_failed += failed
        failures += [f"{stem}: {n}" for n in names]

    # Test programs as CTest saw them.
    for stem, path in sorted(reports.items()):
        if not stem.startswith("ctest-"):
            continue
        tag = {"ctest-native": "native", "ctest-win64": "win-x86_64"}.get(stem)
        for case in ET.parse(path).getroot().iter("testcase"):
            name = case.get("name")
            ctest_failed = case.get("status") == "fail" or any(c.tag == "failure" for c in case)
            own_report = reports.get(f"{name}-{tag}") if tag else None
            if own_report is None:
                if tag and not name.startswith("fuzz_"):
                    # A test program that left no report of its own did not run to its end.
                    total_failed += 1
                    failures.append(f"{name} ({tag}): no report")
                    continue
                lines.append(f"{name}: {'failed' if ctest_failed else 'passed'}")
                if ctest_failed:
                    total_failed += 1
                    failures.append(name)
                else:
                    total_passed += 1
            elif ctest_failed and junit_counts(own_report)[1] == 0:
                total_failed += 1
                failures.append(f"{name} ({tag}): the program failed outside its tests")

    for line in lines:
        print(line)
    for name in failures:
        print(f"FAILED: {name}")
    print(f"{total_passed} passed, {total_failed} failed")
    return 0 if total_failed == 0 and total_passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/test-results"))
