"""pytest plugin of the test command: writes how many tests a layer collected beside its JUnit
report (e2e.xml -> e2e.collected), before any of them runs.

The report tells what ran; this count tells the summary how many tests a collection error, or a
run that died before writing its report, kept from running.
"""

from pathlib import Path


def pytest_collection_finish(session):
    report = session.config.getoption("xmlpath", None)
    if report:
        count = Path(report).with_suffix(".collected")
        count.parent.mkdir(parents=True, exist_ok=True)
        count.write_text(f"{len(session.items)}\n")
