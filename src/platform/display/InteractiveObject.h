#pragma once

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object that can receive pointer, keyboard and focus input.
class InteractiveObject : public DisplayObject {
public:
    InteractiveObject* asInteractive() override { return this; }

    bool mouseEnabled() const { return mouseEnabled_; }
    virtual void setMouseEnabled(bool on) { mouseEnabled_ = on; }
    bool doubleClickEnabled() const { return doubleClickEnabled_; }
    void setDoubleClickEnabled(bool on) { doubleClickEnabled_ = on; }
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool on) { tabEnabled_ = on; }
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int index) { tabIndex_ = index; }

    // Whether a press on this object gives it the keyboard focus (input text fields, tab-enabled
    // objects).
    virtual bool takesFocusOnPress() const { return tabEnabled_; }
    // Whether the pointer over this object shows the hand cursor.
    virtual bool wantsHandCursor() const { return false; }

private:
    bool mouseEnabled_ = true;
    bool doubleClickEnabled_ = false;
    bool tabEnabled_ = false;
    int tabIndex_ = -1;
};

} // namespace platform
