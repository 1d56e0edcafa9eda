#pragma once

#include "app/core/IPopMessageHandler.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace app {

class BtnFacebook;

// The content of the league popups: the league's icon, the message and the league's title for a league change, or
// for the end of a season the final place's icon, the message, the reward and the new season's notice, with a
// share button where sharing is possible.
class LigueDialog : public IPopMessageHandler {
public:
    static constexpr const char* LISTENER_GROUP = "ligueDialog";
    static constexpr double kIcon = 250;
    static constexpr double kIconX = -70;
    static constexpr double kMessageHeight = 250;
    static constexpr double kTitleSize = 40;
    static constexpr double kEndIconY = -150;
    static constexpr double kEndMessageY = 30;
    static constexpr double kRewardY = 240;
    static constexpr double kLight = 500;
    static constexpr double kNewSeasonHeight = 280;

    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;

    // The share of the end-of-season popup being built: hides the button and posts once.
    void publish();

private:
    std::shared_ptr<platform::DisplayObject> leagueChange(const PopupDescriptor& descriptor, double width,
                                                          double height);
    std::shared_ptr<platform::DisplayObject> endOfSeason(const PopupDescriptor& descriptor, double width,
                                                         double height);

    std::shared_ptr<BtnFacebook> _btnPublish;
    nlohmann::json _endSeasonData;
};

} // namespace app
