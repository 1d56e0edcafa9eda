#pragma once

#include "platform/display/ClipModel.h"

#include <memory>

namespace platform {
class TextField;
} // namespace platform

namespace app {

// Makes the text fields of the art: a classic text field with the model's box, format, text and
// behaviour. Installed as the text factory of every MovieClip the art builds.
class ArtTextFactory final {
public:
    ArtTextFactory() = delete;

    static std::shared_ptr<platform::TextField> make(const platform::TextModel& model);
    // Makes MovieClip's text children with make().
    static void install();
};

} // namespace app
