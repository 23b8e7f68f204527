"""The exit request (a second start with -exit:1) when the running instance never ends: it
posts one quit request, waits for the instance's end up to its bound, then gives up and ends by
itself, showing nothing."""

import time

from harness.snapwick import find_dialog
from harness.stand_in import HungInstance

# How long the exit request waits at most for the running instance to end.
QUIT_WAIT_LIMIT = 30


def test_exit_request_gives_up_after_its_bound_when_the_instance_never_ends(agent, snapwick):
    hung = HungInstance(agent)
    try:
        requester = snapwick()
        started = time.monotonic()
        requester.pid = requester.launch("-exit:1")
        agent.wait_for(lambda: hung.quit_requests() == 1, what="the quit request")
        code = agent.wait(requester.pid, QUIT_WAIT_LIMIT + 60)
        waited = time.monotonic() - started
        assert code == 0, "the requester must end by itself"
        # It waited for the instance all the time the bound allows, and asked it only once.
        assert waited >= QUIT_WAIT_LIMIT
        assert hung.running() and hung.quit_requests() == 1
        assert find_dialog(agent, "Information") is None
    finally:
        hung.end()
