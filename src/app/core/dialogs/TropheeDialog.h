#pragma once

#include "app/core/dialogs/SimpleTextDialog.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace ondrel {
class UIVGroup;
}

namespace app {

// The content of "trophee": a trophy won, under a turning light (fetched from the server when it is not held yet),
// or the rows of the trophies that progressed, each animating its progress.
class TropheeDialog : public SimpleTextDialog {
public:
    static constexpr double kRowMargin = 70;
    static constexpr double kRowHeight = 130;
    static constexpr double kPicture = 200;
    static constexpr double kXpWidth = 150;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;

    // The won trophy's block (name, picture, description, rewards) added to the stack; marks the record owned.
    static void renderTrophee(const std::shared_ptr<nlohmann::json>& trophee,
                              const std::shared_ptr<ondrel::UIVGroup>& stack);
};

} // namespace app
