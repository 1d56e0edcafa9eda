#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace app {

// The waiting text: a message centred over animated dots, both pooled clips that go back to the pool when the text
// is destroyed (so it must be destroyed when it leaves the screen).
class TxtAttente : public ondrel::UIGroup {
public:
    // Below this text scale the message is drawn at kSmallFontSize.
    static constexpr double kSmallFontSize = 40;

    explicit TxtAttente(double pWidth = NaN, double pHeight = NaN, const std::string& pTxt = "", double pScale = 1);
    ~TxtAttente() override;

    // The message shown.
    std::string text() const;
    const std::shared_ptr<platform::DisplayObject>& clipChoiceTxt() const { return clipChoiceTxt_; }
    const std::shared_ptr<platform::DisplayObject>& clipPoint() const { return clipPoint_; }
    // The message's field, moved out of its clip into this group; null when the art lacks it.
    const std::shared_ptr<platform::DisplayObject>& textField() const { return textField_; }

protected:
    void onDestroy() override;

private:
    void releaseClips();

    std::shared_ptr<platform::DisplayObject> clipChoiceTxt_;
    std::shared_ptr<platform::DisplayObject> clipPoint_;
    std::shared_ptr<platform::DisplayObject> textField_;
};

} // namespace app
