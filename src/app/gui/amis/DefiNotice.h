#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <string>

namespace platform {
class TextField;
}

namespace app {

// The short notice of a new challenge that slides in at the top of the screen: a friend row (the art "clipAmis")
// with the challenge's text in place of the nickname and no action button.
class DefiNotice final : public ondrel::UIGroup {
public:
    static constexpr double kWidth = 530;
    static constexpr double kHeight = 120;

    // `data` is the friend record whose "pseudo" already holds the notice's text.
    explicit DefiNotice(const nlohmann::json& data);

    static void registerClass(platform::ClassRegistry& registry);

    const nlohmann::json& data() const { return data_; }
    // The nickname text (the notice's words).
    const std::shared_ptr<platform::TextField>& txtPseudo() const { return txtPseudo_; }

private:
    nlohmann::json data_;
    std::shared_ptr<platform::TextField> txtPseudo_;
};

} // namespace app
