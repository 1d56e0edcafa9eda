#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace platform {
class MovieClip;
}
namespace ondrel {
class UIListRenderer;
}

namespace app {

// The match history: the player's past matches as "History_getParties" returns them, asked once when the screen
// opens, one RdrPartieList row each. Closing it frees the rows' shared caches.
class History : public ondrel::UIGroup {
public:
    static constexpr const char* ACTION = "History_getParties";

    History(double width, double height);
    ~History() override;

    // The answer's "parties"; an answer without them shows the title without a list.
    void onParties(const nlohmann::json& answer);

    const std::shared_ptr<platform::MovieClip>& title() const { return title_; }
    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }

protected:
    void onDestroy() override;

private:
    void setTitle(const std::string& count);

    std::shared_ptr<History*> alive_;
    std::shared_ptr<platform::MovieClip> title_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
};

} // namespace app
