#!/usr/bin/env python3
"""Counts the results of one run of the test command and prints "N passed, N failed" last.

Reads the folder the test command writes to:
- steps.txt, one line for each thing the command ran: "STEP<tab>name<tab>exit status<tab>seconds"
  for a build or a check, "LAYER<tab>report<tab>exit status<tab>seconds" for each call of a test
  runner;
- started, the time the command started (seconds since the epoch), for the whole command's time;
- each layer's JUnit report (<report>.xml, from CTest or pytest), and for the pytest layers the
  number of tests collected before any ran (<report>.collected) and the harness's retries
  (<report>.retries, a line each);
- the GoogleTest report of each test program CTest ran (<program>-<platform>.xml).

Before the last line it prints the whole command's time, the ten slowest tests and every retry.

Nothing counts as passed that did not run. Every layer whose build succeeded must have run and
left its report; a runner must end with one of its verdicts (pytest 0 or 1, CTest 0 or 8), any
other exit status fails its step; a collection error fails the layer and every test it kept
from running; a test program CTest could not start, or that left no report of its own, is a
failure; a GoogleTest test turned off with DISABLED_ is skipped, not passed. The exit status is 0
only when nothing failed and something passed.
"""

import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

# Each layer: the runner, the step that builds what it tests (None: nothing to build), and the
# platform tag of the reports its test programs write of their own (None: they write none).
LAYERS = {
    "ctest-native": ("ctest", "build native", "native"),
    "ctest-fuzz": ("ctest", "build native", None),
    "tools": ("pytest", None, None),
    "release": ("pytest", "build win32", None),
    "ctest-win64": ("ctest", "build win64 tests", "win-x86_64"),
    "e2e": ("pytest", "build win64", None),
    "e2e-alone": ("pytest", "build win64", None),
}
# How many of the slowest tests the summary names.
SLOWEST = 10
# The exit statuses by which a runner gives its verdict on the tests; any other means it broke.
VERDICTS = {"pytest": {0, 1}, "ctest": {0, 8}}


class Tally:
    def __init__(self):
        self.passed = self.failed = self.skipped = 0
        self.failures = []
        # (seconds, label) of every test that ran, for the slowest.
        self.times = []

    def fail(self, what, count=1):
        self.failed += count
        self.failures.append(what)

    def add(self, other):
        self.passed += other.passed
        self.failed += other.failed
        self.skipped += other.skipped
        self.failures += other.failures
        self.times += other.times

    def counts(self):
        text = f"{self.passed} passed, {self.failed} failed"
        return text + (f", {self.skipped} skipped" if self.skipped else "")


def describe(status):
    if status == 124:
        return "ended at its time limit (exit status 124)"
    if status > 128:
        return f"was killed by signal {status - 128} (exit status {status})"
    return f"ended with exit status {status}"


def read_steps(results):
    """([(kind, name, status, seconds or None)], problem): the steps the command recorded, in
    the order they ended."""
    path = results / "steps.txt"
    if not path.exists():
        return [], "steps.txt: the test command recorded no steps"
    steps = []
    for line in path.read_text().splitlines():
        fields = line.split("\t")
        if (len(fields) not in (3, 4) or fields[0] not in ("STEP", "LAYER")
                or not fields[2].isdigit() or not all(f.isdigit() for f in fields[3:])):
            return steps, f"steps.txt: unreadable line {line!r}"
        seconds = int(fields[3]) if len(fields) == 4 else None
        steps.append((fields[0], fields[1], int(fields[2]), seconds))
    return steps, None


def duration(seconds):
    if seconds is None:
        return ""
    minutes, rest = divmod(int(seconds), 60)
    return f"{minutes} min {rest} s" if minutes else f"{rest} s"


def with_time(text, seconds):
    return f"{text} ({duration(seconds)})" if seconds is not None else text


def case_seconds(cases):
    total = 0.0
    for case in cases:
        try:
            total += float(case.get("time", "0") or 0)
        except ValueError:
            pass
    return total


def parse(path):
    try:
        return ET.parse(path).getroot(), None
    except ET.ParseError as error:
        return None, f"{path.name}: unreadable report ({error})"


def outcome(cases):
    """The outcome of one test from its testcase elements (pytest may write two for one test,
    when the test fails and its teardown fails too)."""
    outcomes = set()
    for case in cases:
        children = {child.tag for child in case}
        if children & {"failure", "error"} or case.get("status") == "fail":
            outcomes.add("failed")
        elif ("skipped" in children or case.get("status") == "notrun"
              or case.get("result") in ("skipped", "suppressed")):
            # GoogleTest writes status="notrun" result="suppressed" for a DISABLED_ test.
            outcomes.add("skipped")
        else:
            outcomes.add("passed")
    for result in ("failed", "passed", "skipped"):
        if result in outcomes:
            return result


def tests_of(root):
    """{(class name, name): [testcase elements]} of a JUnit or GoogleTest report."""
    tests = {}
    for case in root.iter("testcase"):
        tests.setdefault((case.get("classname", ""), case.get("name", "")), []).append(case)
    return tests


def count_tests(tests, tally, label):
    for (classname, name), cases in tests.items():
        result = outcome(cases)
        if result != "skipped":
            tally.times.append((case_seconds(cases),
                                f"{label}: {classname}.{name}".replace(": .", ": ")))
        if result == "failed":
            tally.fail(f"{label}: {classname}.{name}".replace(": .", ": "))
        elif result == "skipped":
            tally.skipped += 1
        else:
            tally.passed += 1


def is_collection_error(cases):
    return any(child.tag == "error" and child.get("message") == "collection failure"
               for case in cases for child in case)


def read_collected(path):
    try:
        return int(path.read_text().strip())
    except (OSError, ValueError):
        return None


def count_pytest_layer(results, layer, tally):
    collected = read_collected(results / f"{layer}.collected")
    report = results / f"{layer}.xml"
    if not report.exists():
        if collected:
            tally.fail(f"{layer}: no report; its {collected} collected tests have no result",
                       count=collected)
        else:
            tally.fail(f"{layer}: no report (pytest ended before it collected the tests)")
        return
    root, problem = parse(report)
    if root is None:
        tally.fail(f"{layer}: {problem}")
        return
    tests = tests_of(root)
    broken = {key for key, cases in tests.items() if is_collection_error(cases)}
    ran = {key: cases for key, cases in tests.items() if key not in broken}
    count_tests(ran, tally, layer)
    if not tests:
        tally.fail(f"{layer}: ran no test")
    missing = None if collected is None else max(collected - len(ran), 0)
    if broken:
        kept = ("an unknown number of tests (no count of collected tests)" if missing is None
                else f"{missing} of its {collected} collected tests")
        tally.fail(f"{layer}: collection error in {', '.join(sorted(n for _, n in broken))}; it kept {kept} from "
                   "running", count=len(broken) + (missing or 0))
    elif missing:
        tally.fail(f"{layer}: {missing} of its {collected} collected tests have no result",
                   count=missing)


def count_ctest_layer(results, layer, tag, tally, used):
    report = results / f"{layer}.xml"
    if not report.exists():
        tally.fail(f"{layer}: no report")
        return
    root, problem = parse(report)
    if root is None:
        tally.fail(f"{layer}: {problem}")
        return
    cases = list(root.iter("testcase"))
    if not cases:
        tally.fail(f"{layer}: ran no test")
    for case in cases:
        name = case.get("name")
        status = case.get("status")
        if status == "notrun":
            why = " ".join(c.get("message", "") for c in case if c.tag == "skipped").strip()
            tally.fail(f"{layer}: {name} did not run ({why or 'not run'})")
            continue
        if status == "disabled":
            tally.skipped += 1
            continue
        ctest_failed = status == "fail" or any(child.tag == "failure" for child in case)
        if tag is None:
            if ctest_failed:
                tally.fail(f"{layer}: {name}")
            else:
                tally.passed += 1
            continue
        own = results / f"{name}-{tag}.xml"
        used.add(own.name)
        if not own.exists():
            tally.fail(f"{name} ({tag}): no report of its own, it did not run to its end"
                       + (" (CTest: failed)" if ctest_failed else ""))
            continue
        own_root, problem = parse(own)
        if own_root is None:
            tally.fail(f"{name} ({tag}): {problem}")
            continue
        program = Tally()
        tests = tests_of(own_root)
        count_tests(tests, program, f"{name} ({tag})")
        if not tests:
            program.fail(f"{name} ({tag}): ran no test")
        if ctest_failed and program.failed == 0:
            # A crash after the last test, a sanitizer's report at exit, a leak.
            program.fail(f"{name} ({tag}): the program failed outside its tests")
        tally.add(program)


def summarise(results):
    results = Path(results)
    total = Tally()
    lines = []

    steps, problem = read_steps(results)
    if problem:
        total.fail(problem)
    step_status = {name: status for kind, name, status, _ in steps if kind == "STEP"}
    layer_status = {name: status for kind, name, status, _ in steps if kind == "LAYER"}
    seconds = {(kind, name): taken for kind, name, _, taken in steps}
    step_tally = Tally()
    for name, status in step_status.items():
        if status == 0:
            step_tally.passed += 1
        else:
            step_tally.fail(f"{name}: {describe(status)}")
        lines.append(with_time(f"step {name}: {'passed' if status == 0 else 'failed'}",
                               seconds[("STEP", name)]))
    lines.append(f"steps: {step_tally.counts()}")
    total.add(step_tally)

    used = set()
    for layer, (runner, build, tag) in LAYERS.items():
        used.update({f"{layer}.xml", f"{layer}.collected"})
        required = build is None or step_status.get(build) == 0
        if not required and layer not in layer_status:
            continue
        tally = Tally()
        if layer not in layer_status:
            tally.fail(f"{layer}: did not run")
        else:
            status = layer_status[layer]
            if status not in VERDICTS[runner]:
                tally.fail(f"{layer}: {runner} {describe(status)}")
            if runner == "pytest":
                count_pytest_layer(results, layer, tally)
            else:
                count_ctest_layer(results, layer, tag, tally, used)
        lines.append(with_time(f"{layer}: {tally.counts()}", seconds.get(("LAYER", layer))))
        total.add(tally)

    for path in sorted(results.glob("*.xml")):
        if path.name not in used:
            lines.append(f"{path.name}: a report of no layer, not counted")

    retries = []
    for layer in LAYERS:
        path = results / f"{layer}.retries"
        if path.exists():
            retries += [f"{layer}: {line}" for line in path.read_text().splitlines() if line]
    lines.append(f"harness retries: {len(retries)}")
    lines += [f"  {retry}" for retry in retries]

    slowest = sorted(total.times, key=lambda entry: -entry[0])[:SLOWEST]
    if slowest:
        lines.append(f"the {len(slowest)} slowest tests:")
        lines += [f"  {taken:7.1f} s  {label}" for taken, label in slowest]
    started = read_started(results / "started")
    if started is not None:
        lines.append(f"the whole command took {duration(max(0, time.time() - started))}")

    if total.passed == 0 and total.failed == 0:
        total.fail("nothing ran")
    return total, lines


def read_started(path):
    try:
        return float(path.read_text().strip())
    except (OSError, ValueError):
        return None


def main(results):
    total, lines = summarise(results)
    for line in lines:
        print(line)
    for name in total.failures:
        print(f"FAILED: {name}")
    print(total.counts())
    return 0 if total.failed == 0 and total.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/test-results"))
