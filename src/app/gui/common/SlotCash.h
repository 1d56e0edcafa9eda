#pragma once

#include "ondrel/containers/UIGroup.h"

#include <cstdint>
#include <memory>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace ondrel {
class UIFTEText;
}

namespace app {

// The crystal badge: the crystal icon with the amount written across its middle. Never takes input.
class SlotCash : public ondrel::UIGroup {
public:
    explicit SlotCash(std::int64_t amount, bool big = true);
    ~SlotCash() override;

    const std::shared_ptr<platform::DisplayObject>& icon() const { return icon_; }
    const std::shared_ptr<platform::MovieClip>& clipTxt() const { return clipTxt_; }
    // The amount's label; null when the text art has no "txt" child.
    const std::shared_ptr<ondrel::UIFTEText>& label() const { return label_; }

protected:
    // The twin badges differ only in their arts and icon size.
    struct Arts {
        const char* icon;
        const char* text;
        double iconSize; // 0: the art's own size
    };
    SlotCash(std::int64_t amount, const Arts& arts);

private:
    static Arts artsFor(bool big);
    void build(std::int64_t amount, const Arts& arts);

    std::shared_ptr<platform::DisplayObject> icon_;
    std::shared_ptr<platform::MovieClip> clipTxt_;
    std::shared_ptr<ondrel::UIFTEText> label_;
};

} // namespace app
