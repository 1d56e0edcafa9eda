#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <vector>

namespace platform {
class Event;
}

namespace app {

class Emote;

// The fan of the emotes the player owns. The emote table comes with the start-up data; each chooser shows the
// owned ones in order of id and sends "change" (a CustomEvent with the emote's id) when one is tapped.
class EmoteChooser : public ondrel::UIGroup {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* LISTENER_GROUP = "emotes";

    // Replaces the table with the records, each under its "id" (records without a numeric id are skipped).
    static void setEmotesList(const nlohmann::json& list);
    static const std::map<int, nlohmann::json>& emotesById();
    // "owned" 0 is not owned; any other value, or none, is.
    static bool owned(const nlohmann::json& record);

    EmoteChooser();

    // Fans the emotes out in 0.2 s: a zigzag column rising from the chooser's position.
    void open();
    // The listeners go, every emote is removed and destroyed.
    void garbage();
    const std::vector<std::shared_ptr<Emote>>& emotes() const { return emotes_; }

protected:
    void onDestroy() override;

private:
    void onPress(Emote& emote);
    void onRelease(platform::Event& event);

    static std::map<int, nlohmann::json>& table();

    std::vector<std::shared_ptr<Emote>> emotes_;
    bool listeningRelease_ = false;
};

} // namespace app
