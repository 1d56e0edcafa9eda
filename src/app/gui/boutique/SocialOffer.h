#pragma once

#include "platform/services/ShareSheet.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ondrel {
class UIGroup;
}

namespace app {

class RdrSocialPallier;

// What the sharing-rewards popup (`BanqueSocial`) and screen (`BoutiqueSocial`) share: the tiers of the server
// define "_SOCIAL_PALLIER" as rows under the header and the explanation, and the share of a tapped tier: a tweet
// (with the picture of the art "iconTW") and an e-mail through the platform's share sheet, a feed post through the
// app's Facebook session (its login first when it is not logged in, then the feed dialog). A share reported done
// goes to the server ("Player_shared" with the kind and the app's version), which decides the crystals; the
// balances are then reloaded. A cancelled or failed share or login reports nothing. One share at a time: a tap while
// one is on its way does nothing, and a server that never answers gives the rows back after the shell's no-answer wait.
class SocialOffer {
public:
    static constexpr const char* ACTION_SHARED = "Player_shared";
    static constexpr const char* ACTION_SHORTEN = "Utils_urlShortner";
    static constexpr double kMaxRowHeight = 145;
    static constexpr double kMaxRowWidth = 470;

    explicit SocialOffer(std::string group);
    ~SocialOffer();

    // The listed tiers, each with its `index` and its crystals ("REWARD_CASH_PARRAIN" for a tier without): a kind
    // the sheet cannot share is left out, the feed post without a Facebook session, the generic tier always (it
    // starts no share), the rating once claimed. Without a sheet every tier is listed.
    static std::vector<nlohmann::json> tiers(const nlohmann::json& define, const platform::ShareSheet* sheet,
                                             bool rated, bool facebook);
    // The background, header, explanation and rows in the page, whose size is the frame's.
    void build(ondrel::UIGroup& page);
    // Forgets the page's rows and any share under way (its report then reaches nothing).
    void drop();

    void share(const nlohmann::json& tier);
    bool busy() const { return busy_; }
    const std::vector<std::shared_ptr<RdrSocialPallier>>& rows() const { return rows_; }

private:
    void shareTweet(const std::string& link);
    // Through the app's Facebook session: its login first when it is not logged in, then the feed dialog.
    void shareFeed(const std::string& link);
    void onShareEnded(platform::ShareSheet::Kind kind, platform::ShareSheet::Outcome outcome);
    void report(const std::string& kind);
    void done();
    std::string recruitmentLink(const char* origin) const;
    void startShare(const platform::ShareSheet::Share& share);

    std::string group_;
    std::shared_ptr<int> life_;
    std::vector<std::shared_ptr<RdrSocialPallier>> rows_;
    bool busy_ = false;
};

} // namespace app
