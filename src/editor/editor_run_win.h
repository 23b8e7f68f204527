// The editor's one entry point for the application: the editor window runs until the thread's
// quit message, over the settings loaded from the store.
#pragma once

class AppSettings;
class ISettingsStore;

// Creates the editor window hidden and runs its message loop until the quit message, which stays
// queued for the loops further out. The settings are saved to the store when Windows asks
// whether the session may end.
void RunEditorWindow(AppSettings& settings, ISettingsStore& store);
