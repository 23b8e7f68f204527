"""A Snapwick whose current server is a given one, for tests that submit."""

from .snapwick import COMMON, SERVERS, SETTINGS_ROOT, Snapwick, end_after_test


def start_with_server(desktop, server_text, key):
    """A running Snapwick whose current server is `server_text` and whose key is `key` (stored
    as plain text, the way older versions kept it; it is read as such)."""
    agent = desktop.agent
    agent.reg_delete_tree(SETTINGS_ROOT)
    agent.reg_set(SERVERS, "ServerURL_1", "sz", server_text)
    agent.reg_set(COMMON, "ServerIndex", "dword", 1)
    agent.reg_set(COMMON, "securitykey", "sz", key)
    app = Snapwick(desktop).start()
    agent.wait_for(lambda: not desktop.tray_shows_only_the_agent(), what="the tray icon")
    return app


def end(desktop, app):
    """Ends the program by its quit request and drops its settings; a box left open or a
    program that does not end (killed then) fails the test."""
    problems = end_after_test(app)
    desktop.agent.reg_delete_tree(SETTINGS_ROOT)
    assert not problems, "; ".join(problems)


def posting_done(entry):
    """A posting the server has finished with (stored, answered or refused)."""
    return "outcome" in entry and entry["outcome"] != "stalled"
