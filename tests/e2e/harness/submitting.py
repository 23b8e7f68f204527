"""A Snapwick whose current server is a given one, for tests that submit."""

from .snapwick import COMMON, SERVERS, SETTINGS_ROOT, Snapwick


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
    """Ends the program (by its quit request, or killed when it does not end) and drops its
    settings."""
    if app.running():
        app.post_quit_request()
        if desktop.agent.wait(app.pid, 10) is None:
            app.kill()
    desktop.agent.reg_delete_tree(SETTINGS_ROOT)


def posting_done(entry):
    """A posting the server has finished with (stored, answered or refused)."""
    return "outcome" in entry and entry["outcome"] != "stalled"
