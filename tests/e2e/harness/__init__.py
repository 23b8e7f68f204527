"""Test harness for driving Snapwick under Wine: the desktop, the agent inside it, real input."""
