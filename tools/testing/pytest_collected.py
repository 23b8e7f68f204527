"""pytest plugin of the test command: writes, beside a layer's JUnit report (e2e.xml),
- how many tests the layer collected, before any of them runs (e2e.collected): the report tells
  what ran; this count tells the summary how many tests a collection error, or a run that died
  before writing its report, kept from running;
- each time the harness met a transient refusal of the platform and tried again, one line with
  the test and what happened (e2e.retries): a retry is no failure, but it is never silent.

With pytest-xdist the tests are collected and run in worker processes; the controller, which
writes the report, writes these files too.
"""

from pathlib import Path

import pytest


def _beside_report(config, suffix):
    report = config.getoption("xmlpath", None)
    if not report or hasattr(config, "workerinput"):
        return None
    path = Path(report).with_suffix(suffix)
    path.parent.mkdir(parents=True, exist_ok=True)
    return path


def _write_count(config, count):
    path = _beside_report(config, ".collected")
    if path:
        path.write_text(f"{count}\n")


# Where this run's retries go (None in a worker, or without a report).
_retries = None


def pytest_configure(config):
    global _retries
    _retries = _beside_report(config, ".retries")
    if _retries:
        _retries.write_text("")


def pytest_collection_finish(session):
    _write_count(session.config, len(session.items))


@pytest.hookimpl(optionalhook=True)
def pytest_xdist_node_collection_finished(node, ids):
    # Every worker collects the same tests; each tells the same count.
    _write_count(node.config, len(ids))


def pytest_warning_recorded(warning_message, when, nodeid, location):
    if _retries and getattr(warning_message.category, "__name__", "") == "HarnessRetryWarning":
        with _retries.open("a", encoding="utf-8") as out:
            out.write(f"{nodeid or '(outside a test)'}\t{warning_message.message}\n")
