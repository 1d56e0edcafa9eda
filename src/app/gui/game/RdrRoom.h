#pragma once

#include "ondrel/containers/UIGroup.h"
#include "platform/multiplayer/RealtimeRoom.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Shape;
}

namespace ondrel {
class UIVGroup;
}

namespace app {

class LabelTxt;

// The spectator screen's panel of one duel's room: the round, both names with their scores, and the two decks as
// columns of small card pictures (made from the first variables that fill it).
class RdrRoom : public ondrel::UIGroup {
public:
    static constexpr double kOutlineThickness = 3;
    static constexpr double kCornerRadius = 40;
    static constexpr double kLabelHeight = 100;
    static constexpr double kCardSize = 70;
    static constexpr double kDeckMargin = 35;

    RdrRoom(double width, double height);
    ~RdrRoom() override;

    // The client's record of the room shown, or none.
    const std::optional<platform::RealtimeRoom>& room() const { return room_; }
    void setRoom(std::optional<platform::RealtimeRoom> room);

    // Fills the panel from a "roomVars" record. A record that does not decode changes nothing: the reason is logged
    // and kept (lastError) and false is returned.
    bool setVars(const nlohmann::json& record);
    const std::string& lastError() const { return lastError_; }

    std::string roundText() const;
    std::string scoresText() const;
    // The deck columns (none until the first variables fill the panel).
    const std::shared_ptr<ondrel::UIVGroup>& deckColumn(int side) const { return side == 0 ? deck1_ : deck2_; }

protected:
    void updateLayout(double w, double h) override;

private:
    std::optional<platform::RealtimeRoom> room_;
    std::shared_ptr<platform::Shape> outline_;
    std::shared_ptr<ondrel::UIVGroup> content_;
    std::shared_ptr<LabelTxt> roundLabel_;
    std::shared_ptr<LabelTxt> scoresLabel_;
    std::shared_ptr<ondrel::UIGroup> decks_; // the row of both columns
    std::shared_ptr<ondrel::UIVGroup> deck1_;
    std::shared_ptr<ondrel::UIVGroup> deck2_;
    std::string lastError_;
};

} // namespace app
