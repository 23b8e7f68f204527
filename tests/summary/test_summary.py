"""The summary of the test command: a results folder for each way a layer can go missing or
break, and the last line and exit status each must give.

The reports are written in the shapes GoogleTest, CTest and pytest write them; the last tests
make real ones with pytest and CTest, so that a change of those formats shows here.
"""

import contextlib
import importlib.util
import io
import subprocess
import sys
import textwrap
import time
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
SUMMARY = ROOT / "tools" / "test-summary.py"
PLUGIN_DIR = ROOT / "tools" / "testing"


def gtest(suite, passed=0, failed=0, disabled=0, skipped=0):
    cases = [f'<testcase name="Pass{i}" status="run" result="completed" classname="{suite}"/>'
             for i in range(passed)]
    cases += [f'<testcase name="Fail{i}" status="run" result="completed" classname="{suite}">'
              f'<failure message="x.cpp:3 Expected equality" type=""/></testcase>'
              for i in range(failed)]
    cases += [f'<testcase name="DISABLED_Off{i}" status="notrun" result="suppressed" '
              f'classname="{suite}"/>' for i in range(disabled)]
    cases += [f'<testcase name="Skip{i}" status="run" result="skipped" classname="{suite}">'
              f'<skipped message="why"/></testcase>' for i in range(skipped)]
    return (f'<?xml version="1.0" encoding="UTF-8"?><testsuites name="AllTests">'
            f'<testsuite name="{suite}">{"".join(cases)}</testsuite></testsuites>')


def ctest(**programs):
    """A CTest JUnit report; each program is "run", "fail" or "notrun"."""
    cases = []
    for name, status in programs.items():
        inner = {"run": "", "fail": '<failure message=""/>',
                 "notrun": '<skipped message="Unable to find executable"/>'}[status]
        cases.append(f'<testcase name="{name}" classname="{name}" status="{status}">{inner}'
                     f'<system-out></system-out></testcase>')
    return f'<?xml version="1.0" encoding="UTF-8"?><testsuite name="(empty)">{"".join(cases)}</testsuite>'


def pytest_report(module, passed=0, failed=0, skipped=0, setup_errors=0, broken=()):
    cases = [f'<testcase classname="{module}" name="test_ok{i}"/>' for i in range(passed)]
    cases += [f'<testcase classname="{module}" name="test_bad{i}"><failure message="assert 0"/>'
              f'</testcase>' for i in range(failed)]
    cases += [f'<testcase classname="{module}" name="test_skip{i}">'
              f'<skipped type="pytest.skip" message="skip"/></testcase>' for i in range(skipped)]
    cases += [f'<testcase classname="{module}" name="test_setup{i}">'
              f'<error message="failed on setup with RuntimeError"/></testcase>'
              for i in range(setup_errors)]
    cases += [f'<testcase classname="" name="{name}"><error message="collection failure">'
              f'ImportError</error></testcase>' for name in broken]
    return (f'<?xml version="1.0" encoding="utf-8"?><testsuites><testsuite name="pytest">'
            f'{"".join(cases)}</testsuite></testsuites>')


STEPS = ["build native", "build win64", "build win64 tests", "build win32",
         "generated images match their generator",
         "clang-format", "build memcheck", "core tests under valgrind memcheck",
         "start the virtual display", "prepare the Wine prefix"]
LAYERS = ["ctest-native", "ctest-fuzz", "tools", "release", "ctest-win64", "e2e", "e2e-alone"]


def passing_run():
    """The folder of a run where everything passed: 29 passed (10 steps, 19 tests)."""
    files = {
        "ctest-native.xml": ctest(core_tests="run"),
        "core_tests-native.xml": gtest("Canvas", passed=3),
        "ctest-fuzz.xml": ctest(fuzz_cmdline="run", fuzz_settings_load="run"),
        "tools.xml": pytest_report("test_winfmt", passed=2),
        "tools.collected": "2\n",
        "release.xml": pytest_report("test_release", passed=2),
        "release.collected": "2\n",
        "ctest-win64.xml": ctest(core_tests="run", win_tests="run"),
        "core_tests-win-x86_64.xml": gtest("Canvas", passed=3),
        "win_tests-win-x86_64.xml": gtest("Registry", passed=2),
        "e2e.xml": pytest_report("test_upload", passed=4),
        "e2e.collected": "4\n",
        "e2e-alone.xml": pytest_report("test_big_work", passed=1),
        "e2e-alone.collected": "1\n",
    }
    statuses = {("STEP", name): 0 for name in STEPS}
    statuses.update({("LAYER", name): 0 for name in LAYERS})
    return files, statuses


# The reports of the Wine layers, absent when those layers did not run.
WIN64_FAILED = {name: None for name in ("ctest-win64.xml", "core_tests-win-x86_64.xml",
                                        "win_tests-win-x86_64.xml", "e2e.xml", "e2e.collected",
                                        "e2e-alone.xml", "e2e-alone.collected")}

# name, files changed (None: removed), step statuses changed (None: not recorded),
# the last line, the exit status, a line the summary must print.
CASES = [
    ("everything passed", {}, {}, "29 passed, 0 failed", 0, None),
    ("a test failed: the runner's verdict 1, the failure counted",
     {"e2e.xml": pytest_report("test_upload", passed=3, failed=1)}, {("LAYER", "e2e"): 1},
     "28 passed, 1 failed", 1, "FAILED: e2e: test_upload.test_bad0"),
    ("a fixture broke: the test's setup error is a failure",
     {"e2e.xml": pytest_report("test_upload", passed=3, setup_errors=1)}, {("LAYER", "e2e"): 1},
     "28 passed, 1 failed", 1, "FAILED: e2e: test_upload.test_setup0"),
    ("pytest's internal error after collecting, no report: every collected test without result",
     {"e2e.xml": None}, {("LAYER", "e2e"): 3},
     "25 passed, 5 failed", 1, "FAILED: e2e: no report; its 4 collected tests have no result"),
    ("pytest killed (out of memory) before its report",
     {"e2e.xml": None}, {("LAYER", "e2e"): 137},
     "25 passed, 5 failed", 1, "FAILED: e2e: pytest was killed by signal 9 (exit status 137)"),
    ("an import error in conftest.py: no collection, no report",
     {"e2e.xml": None, "e2e.collected": None}, {("LAYER", "e2e"): 4},
     "25 passed, 2 failed", 1, "FAILED: e2e: pytest ended with exit status 4"),
    ("pytest at the layer's time limit: no report",
     {"e2e.xml": None}, {("LAYER", "e2e"): 124},
     "25 passed, 5 failed", 1, "FAILED: e2e: pytest ended at its time limit (exit status 124)"),
    ("a collection error fails the layer and the tests it kept from running",
     {"e2e.xml": pytest_report("", broken=["test_upload"]), "e2e.collected": "3\n"},
     {("LAYER", "e2e"): 2}, "25 passed, 5 failed", 1,
     "FAILED: e2e: collection error in test_upload; it kept 3 of its 3 collected tests from "
     "running"),
    ("a collection error without the count of collected tests",
     {"e2e.xml": pytest_report("", broken=["test_upload"]), "e2e.collected": None},
     {("LAYER", "e2e"): 2}, "25 passed, 2 failed", 1, "an unknown number of tests"),
    ("the end-to-end layer did not run although win64 was built",
     {"e2e.xml": None, "e2e.collected": None}, {("LAYER", "e2e"): None},
     "25 passed, 1 failed", 1, "FAILED: e2e: did not run"),
    ("the release layer did not run although win32 was built",
     {"release.xml": None, "release.collected": None}, {("LAYER", "release"): None},
     "27 passed, 1 failed", 1, "FAILED: release: did not run"),
    ("win64 failed to build: its layers are not asked for, the build is the failure",
     WIN64_FAILED,
     {("STEP", "build win64"): 1, ("STEP", "build win64 tests"): None,
      ("STEP", "start the virtual display"): None,
      ("STEP", "prepare the Wine prefix"): None, ("LAYER", "ctest-win64"): None,
      ("LAYER", "e2e"): None, ("LAYER", "e2e-alone"): None},
     "15 passed, 1 failed", 1, "FAILED: build win64: ended with exit status 1"),
    ("the Win32 tests' virtual display did not start: their layer did not run",
     {name: None for name in ("ctest-win64.xml", "core_tests-win-x86_64.xml",
                              "win_tests-win-x86_64.xml")},
     {("STEP", "start the virtual display"): 1, ("STEP", "prepare the Wine prefix"): None,
      ("LAYER", "ctest-win64"): None},
     "22 passed, 2 failed", 1, "FAILED: ctest-win64: did not run"),
    ("a fuzz target CTest could not find is a failure, not a skip",
     {"ctest-fuzz.xml": ctest(fuzz_cmdline="run", fuzz_settings_load="notrun")},
     {("LAYER", "ctest-fuzz"): 8}, "28 passed, 1 failed", 1,
     "FAILED: ctest-fuzz: fuzz_settings_load did not run (Unable to find executable)"),
    ("a test program CTest could not find",
     {"ctest-native.xml": ctest(core_tests="notrun"), "core_tests-native.xml": None},
     {("LAYER", "ctest-native"): 8}, "26 passed, 1 failed", 1,
     "FAILED: ctest-native: core_tests did not run"),
    ("a test program that crashed without its own report (or hit CTest's time limit)",
     {"ctest-win64.xml": ctest(core_tests="run", win_tests="fail"),
      "win_tests-win-x86_64.xml": None},
     {("LAYER", "ctest-win64"): 8}, "27 passed, 1 failed", 1,
     "FAILED: win_tests (win-x86_64): no report of its own, it did not run to its end"),
    ("a test program that ran and left no report of its own",
     {"core_tests-native.xml": None}, {}, "26 passed, 1 failed", 1,
     "FAILED: core_tests (native): no report of its own"),
    ("a program whose tests passed but that failed at exit (a sanitizer's report)",
     {"ctest-native.xml": ctest(core_tests="fail")}, {("LAYER", "ctest-native"): 8},
     "29 passed, 1 failed", 1, "FAILED: core_tests (native): the program failed outside its tests"),
    ("a failed GoogleTest test is counted once, not again for its program",
     {"ctest-native.xml": ctest(core_tests="fail"),
      "core_tests-native.xml": gtest("Canvas", passed=2, failed=1)},
     {("LAYER", "ctest-native"): 8}, "28 passed, 1 failed", 1, "FAILED: core_tests (native): "),
    ("DISABLED_ and skipped GoogleTest tests are skipped, not passed",
     {"core_tests-native.xml": gtest("Canvas", passed=3, disabled=2, skipped=1)}, {},
     "29 passed, 0 failed, 3 skipped", 0, "ctest-native: 3 passed, 0 failed, 3 skipped"),
    ("CTest found no test",
     {"ctest-native.xml": ctest(), "core_tests-native.xml": None},
     {("LAYER", "ctest-native"): 8}, "26 passed, 1 failed", 1,
     "FAILED: ctest-native: ran no test"),
    ("pytest collected no test (exit status 5)",
     {"tools.xml": pytest_report("x"), "tools.collected": "0\n"}, {("LAYER", "tools"): 5},
     "27 passed, 2 failed", 1, "FAILED: tools: ran no test"),
    ("a step failed", {}, {("STEP", "clang-format"): 1},
     "28 passed, 1 failed", 1, "FAILED: clang-format: ended with exit status 1"),
    ("a step at its time limit", {}, {("STEP", "core tests under valgrind memcheck"): 124},
     "28 passed, 1 failed", 1, "ended at its time limit"),
    ("a cut-off report",
     {"e2e.xml": pytest_report("test_upload", passed=4)[:120]}, {},
     "25 passed, 1 failed", 1, "FAILED: e2e: e2e.xml: unreadable report"),
    ("a report no layer claims is shown and not counted",
     {"stray.xml": gtest("Stray", passed=5)}, {},
     "29 passed, 0 failed", 0, "stray.xml: a report of no layer, not counted"),
]


def write_results(folder, files, statuses, seconds=None):
    """The files of a run; steps.txt from the statuses, with each step's seconds when given."""
    folder.mkdir(parents=True, exist_ok=True)
    for name, text in files.items():
        if text is not None:
            (folder / name).write_text(text)
    seconds = seconds or {}
    lines = [f"{kind}\t{name}\t{status}" + (f"\t{seconds[kind, name]}" if seconds else "")
             + "\n" for (kind, name), status in statuses.items() if status is not None]
    (folder / "steps.txt").write_text("".join(lines))


def load_summary():
    spec = importlib.util.spec_from_file_location("test_summary_command", SUMMARY)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


SUMMARY_MODULE = load_summary()


def summarise(folder):
    """The lines the summary prints and its exit status."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = SUMMARY_MODULE.main(str(folder))
    return out.getvalue().splitlines(), status


@pytest.mark.parametrize("name, files, statuses, last_line, exit_status, shown", CASES,
                         ids=[case[0] for case in CASES])
def test_summary(tmp_path, name, files, statuses, last_line, exit_status, shown):
    all_files, all_statuses = passing_run()
    all_files.update(files)
    all_statuses.update(statuses)
    write_results(tmp_path, all_files, all_statuses)
    lines, status = summarise(tmp_path)
    assert (lines[-1], status) == (last_line, exit_status), "\n".join(lines)
    if shown:
        assert any(shown in line for line in lines), "\n".join(lines)


def timed_report(times):
    """A pytest report of tests that took these seconds."""
    cases = "".join(f'<testcase classname="test_timed" name="test_{i}" time="{t}"/>'
                    for i, t in enumerate(times))
    return (f'<?xml version="1.0"?><testsuites><testsuite name="pytest">{cases}</testsuite>'
            '</testsuites>')


def test_times_and_retries_are_shown_before_the_last_line(tmp_path):
    files, statuses = passing_run()
    # Twelve end-to-end tests, the slowest last; the ten slowest are named, slowest first.
    files["e2e.xml"] = timed_report([1.5 * (i + 1) for i in range(12)])
    files["e2e.collected"] = "12\n"
    files["e2e.retries"] = ("test_upload.py::test_a\tstarting 'x' failed with error 1359\n"
                            "test_email.py::test_b\tstarting 'y' failed with error 1359\n")
    files["started"] = f"{time.time() - 754}\n"
    seconds = {key: 3 for key in statuses}
    seconds["LAYER", "e2e"] = 125
    write_results(tmp_path, files, statuses, seconds)
    lines, status = summarise(tmp_path)
    text = "\n".join(lines)
    assert (lines[-1], status) == ("37 passed, 0 failed", 0), text
    assert "e2e: 12 passed, 0 failed (2 min 5 s)" in lines, text
    assert "step build win64: passed (3 s)" in lines, text
    slowest = lines[lines.index("the 10 slowest tests:") + 1:][:10]
    assert [line.split()[0] for line in slowest] == [f"{1.5 * (12 - i):.1f}" for i in range(10)]
    assert slowest[0].endswith("e2e: test_timed.test_11"), text
    assert "harness retries: 2" in lines, text
    assert "  e2e: test_email.py::test_b\tstarting 'y' failed with error 1359" in lines, text
    # The command's time: 12 min 34 s, or a second more when the clock turned meanwhile.
    assert any(line.startswith("the whole command took 12 min 3") for line in lines), text
    assert lines.index("the 10 slowest tests:") < len(lines) - 1


@pytest.mark.parametrize("steps, last_line", [
    (None, "0 passed, 2 failed"),
    ("", "0 passed, 1 failed"),
    ("STEP\tbuild native\n", "0 passed, 2 failed"),
    ("STEP\tbuild native\t0\tsoon\n", "0 passed, 2 failed"),
], ids=["no steps.txt", "nothing recorded", "a cut-off line", "a time that is no number"])
def test_a_run_that_recorded_nothing_has_failed(tmp_path, steps, last_line):
    if steps is not None:
        (tmp_path / "steps.txt").write_text(steps)
    # The command as the test command calls it, for its real exit status.
    run = subprocess.run([sys.executable, str(SUMMARY), str(tmp_path)], capture_output=True,
                         text=True, timeout=60)
    lines = run.stdout.splitlines()
    assert (lines[-1], run.returncode) == (last_line, 1), run.stdout + run.stderr
    assert "FAILED: tools: did not run" in lines


def test_real_pytest_reports(tmp_path):
    """pytest itself, with the test command's plugin, on a layer with every kind of outcome and
    then a module that cannot be imported."""
    layer = tmp_path / "layer"
    layer.mkdir()
    (layer / "test_mixed.py").write_text(textwrap.dedent("""\
        import pytest

        def test_passes():
            pass

        @pytest.mark.parametrize("n", [1, 2])
        def test_fails(n):
            assert n == 1

        @pytest.mark.skip
        def test_skipped():
            pass

        @pytest.mark.xfail
        def test_expected_to_fail():
            assert 0

        @pytest.fixture
        def broken():
            raise RuntimeError

        def test_setup_fails(broken):
            pass
        """))
    results = tmp_path / "results"
    files, statuses = passing_run()
    del files["tools.xml"], files["tools.collected"]

    def run_tools_layer():
        run = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                              "-p", "pytest_collected", str(layer),
                              f"--junitxml={results / 'tools.xml'}"],
                             cwd=tmp_path, env={"PYTHONPATH": str(PLUGIN_DIR)},
                             capture_output=True, text=True, timeout=120)
        write_results(results, files, {**statuses, ("LAYER", "tools"): run.returncode})
        return summarise(results)

    lines, status = run_tools_layer()
    # Passed: the test and one parametrised case; skipped: the skip and the expected failure.
    assert "tools: 2 passed, 2 failed, 2 skipped" in lines, "\n".join(lines)
    assert (lines[-1], status) == ("29 passed, 2 failed, 2 skipped", 1), "\n".join(lines)

    (layer / "test_broken.py").write_text("import a_module_that_does_not_exist\n")
    lines, status = run_tools_layer()
    assert "FAILED: tools: pytest ended with exit status 2" in lines, "\n".join(lines)
    assert ("FAILED: tools: collection error in layer.test_broken; it kept 6 of its 6 collected tests "
            "from running") in lines, "\n".join(lines)
    # The runner's exit status, the collection error and the six tests it kept from running.
    assert (lines[-1], status) == ("27 passed, 8 failed", 1), "\n".join(lines)


def test_real_ctest_report_of_a_missing_program(tmp_path):
    """CTest itself on a project one of whose test programs is missing."""
    source = tmp_path / "project"
    source.mkdir()
    (source / "CMakeLists.txt").write_text(textwrap.dedent("""\
        cmake_minimum_required(VERSION 3.25)
        project(probe NONE)
        enable_testing()
        add_test(NAME fuzz_present COMMAND true)
        add_test(NAME fuzz_missing COMMAND "${CMAKE_BINARY_DIR}/not-built")
        """))
    build = tmp_path / "build"
    subprocess.run(["cmake", "-S", str(source), "-B", str(build)], check=True,
                   capture_output=True, timeout=120)
    results = tmp_path / "results"
    files, statuses = passing_run()
    del files["ctest-fuzz.xml"]
    write_results(results, files, statuses)
    run = subprocess.run(["ctest", "--test-dir", str(build), "--no-tests=error",
                          "--output-junit", str(results / "ctest-fuzz.xml")],
                         capture_output=True, timeout=120)
    write_results(results, {}, {**statuses, ("LAYER", "ctest-fuzz"): run.returncode})
    lines, status = summarise(results)
    assert "FAILED: ctest-fuzz: fuzz_missing did not run (Unable to find executable)" in lines
    # The run of the passing folder has two fuzz targets, this one one that passes.
    assert (lines[-1], status) == ("28 passed, 1 failed", 1), "\n".join(lines)


def test_real_pytest_in_parallel_counts_and_retries(tmp_path):
    """pytest with parallel workers (pytest-xdist), as the end-to-end layer runs: the count of
    collected tests and the harness's retries are written by the process that writes the
    report, whatever worker ran the test."""
    layer = tmp_path / "layer"
    layer.mkdir()
    (layer / "retrying.py").write_text(textwrap.dedent("""\
        class HarnessRetryWarning(UserWarning):
            pass
        """))
    (layer / "test_parallel.py").write_text(textwrap.dedent("""\
        import warnings

        import pytest

        from retrying import HarnessRetryWarning

        @pytest.mark.parametrize("n", range(6))
        def test_each(n):
            if n == 4:
                warnings.warn("starting 'x' failed with error 1359; trying again",
                              HarnessRetryWarning)

        @pytest.mark.alone
        def test_deselected():
            pass
        """))
    results = tmp_path / "results"
    files, statuses = passing_run()
    del files["e2e.xml"], files["e2e.collected"]
    run = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                          "-p", "pytest_collected", "-n", "2", "-m", "not alone",
                          "-W", "ignore::pytest.PytestUnknownMarkWarning", str(layer),
                          f"--junitxml={results / 'e2e.xml'}"],
                         cwd=layer, env={"PYTHONPATH": f"{PLUGIN_DIR}:{layer}"},
                         capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stdout + run.stderr
    assert (results / "e2e.collected").read_text() == "6\n"
    write_results(results, files, statuses)
    lines, status = summarise(results)
    assert "e2e: 6 passed, 0 failed" in lines, "\n".join(lines)
    assert "harness retries: 1" in lines, "\n".join(lines)
    assert any("test_parallel.py::test_each[4]" in line and "1359" in line for line in lines)
    assert (lines[-1], status) == ("31 passed, 0 failed", 0), "\n".join(lines)
