#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace app {

// A waiting text: the pooled "clipTxtCombat" with the text and the animated dots below it. Below scale 1 the text
// takes font size 40.
class TxtAttente : public ondrel::UIGroup {
public:
    static constexpr double kSmallFontSize = 40;

    TxtAttente(double pWidth, double pHeight, const std::string& text, double scale = 1);

    std::string text() const;

protected:
    void onDestroy() override;

private:
    std::shared_ptr<platform::DisplayObject> clip_;
    std::shared_ptr<platform::DisplayObject> dots_;
};

} // namespace app
