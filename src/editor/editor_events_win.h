// The editor window's two command interfaces, implemented by the editor and invoked on itself.
#pragma once

class ToolBarEvents {
public:
    virtual void OnSaveToDisk() {}
    virtual void OnRedo() {}
    virtual void OnUndo() {}
    virtual void OnSendEmail() {}
    virtual void OnToolBarFitToWindow() {}
    virtual void OnToolBarActualSize() {}

protected:
    ~ToolBarEvents() = default;
};

class ZoomEvents {
public:
    virtual void OnFitToWindow() {}
    virtual void OnActualSize() {}

protected:
    ~ZoomEvents() = default;
};
