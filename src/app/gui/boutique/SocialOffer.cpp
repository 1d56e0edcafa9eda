/*
 * Builds the page of sharing tiers and carries a tapped tier through its share to the server.
 * share() picks the path by type: tweets and e-mails end in startShare(), feed posts go through
 * the Facebook session, and both meet again in onShareEnded(), which calls report() for a finished
 * share. A rating skips that and reports from its popup's callback. Two members hold this
 * together: busy_ admits one share at a time, and life_ is a token that the asynchronous callbacks
 * watch weakly, so that answers arriving after drop() or destruction leave the object alone.
 */
#include "app/gui/boutique/SocialOffer.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/core/dialogs/RaterBox.h"
#include "app/gui/boutique/RdrSocialPallier.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/social/AFacebookConnect.h"
#include "framework/tools/MathUtils.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextFormat.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

using json = nlohmann::json;
using framework::Translator;
using Kind = platform::ShareSheet::Kind;
using Outcome = platform::ShareSheet::Outcome;

// The tags of the game that close a tweet: settings "share.brandTag1" to "share.brandTag3".
std::string brandTag(int index) {
    // The index must be 0 to 2, while the setting names count from 1: index 0 reads
    // "share.brandTag1" and falls back to the first default.
    static constexpr const char* kDefaults[] = {"#TolmireDerav", "#cardduel", "@TolmireDerav"};
    return platform::Settings::instance().getString("share.brandTag" + std::to_string(index + 1), kDefaults[index]);
}

std::string version() {
    return framework::ConfigXMLManager::getOption("__.versionNumber");
}

std::string sponsorCode() {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    // The code may be stored as a string or as a number; both become plain text, and anything
    // else, or no player, gives an empty code.
    const json code = player ? player->get("code_parrainage") : json();
    return code.is_string() ? code.get<std::string>() : code.is_number() ? code.dump() : std::string();
}

// Takes a text to show on the loading screen, or false to take the screen down.
void overlay(const json& arg) {
    if (Globals::app && Globals::app->screenMgr()) {
        Globals::app->screenMgr()->displayLoadingScreen(arg);
    }
}

// A feed post needs the run's Facebook session, and its native path the device's extension.
bool facebookSupported() {
    return framework::AFacebookConnect::exists() &&
           (!framework::AFacebookConnect::gI().isNative() || framework::FacebookExtension::isSupported());
}

// Callers use the result as an index into three entries (0 to 2) or as a keyword number (1 to 5),
// so the bounds must follow those lists when they change.
int pick(int from, int to) {
    return static_cast<int>(framework::MathUtils::rand(from, to));
}

} // namespace

SocialOffer::SocialOffer(std::string group) : group_(std::move(group)), life_(std::make_shared<int>(0)) {}

SocialOffer::~SocialOffer() = default;

std::vector<json> SocialOffer::tiers(const json& define, const platform::ShareSheet* sheet, bool rated, bool facebook) {
    std::vector<json> out;
    const json reward = ServerDefMgr::getDefine("REWARD_CASH_PARRAIN");
    // A define that is not an array gives no tiers, since the loop condition fails at once.
    for (std::size_t i = 0; define.is_array() && i < define.size(); ++i) {
        json tier = define[i];
        if (!tier.is_object()) {
            continue;
        }
        const std::string type = shopfields::text(tier, "type");
        if (sheet &&
            ((type == "twitter" && !sheet->available(Kind::Tweet)) || (type == "facebook" && !facebook) ||
             (type == "email" && !sheet->available(Kind::Email)) || type == "generic" || (type == "rater" && rated))) {
            continue;
        }
        // The index is the position in the define, not in the result: if the tier at 1 is left
        // out, the next one still carries 2.
        tier["index"] = i;
        // integer() gives 0 for a missing or non-integer amount as well, so those tiers also take
        // the common reward.
        if (shopfields::integer(tier, "nb_cash") == 0) {
            tier["nb_cash"] = reward;
        }
        out.push_back(std::move(tier));
    }
    return out;
}

void SocialOffer::build(ondrel::UIGroup& page) {
    // Building again starts from a clean state: the former rows are forgotten and callbacks of an
    // earlier page are cut off before the new rows take the new token.
    drop();
    const double width = page.width();
    const double height = page.height();
    page.addChild(MenuPageParts::background(width, height));
    double headerHeight = 0;
    if (auto header = Assets::get("headBankSocial")) {
        header->setName("header");
        header->setX((width - header->width()) / 2);
        page.addChild(header);
        headerHeight = header->height();
        page.addChild(MenuPageParts::bannerTitle(*header, Translator::tr("_RECRUTEMENT", "Inviter des amis")));
    }
    auto text = std::make_shared<ondrel::UISymbolicText>(std::nullopt, &GameSymbols::mapCardSymbolsForUISymbolicText,
                                                         "capadesc");
    text->setName("explication");
    text->setFontColor(0xFFFFFF);
    text->setMaxWidth(522);
    if (Globals::app && Globals::app->lang() == "ru") {
        text->setFontSize(22);
    }
    text->setText(
        Translator::tr("_BANQUE_SOCIAL_EXPLICATION", "", shopfields::defineText("REWARD_CASH_PARRAIN"), sponsorCode()) +
        " : ");
    text->setX(20);
    text->setY(headerHeight);
    page.addChild(text);

    TolmireVandroCache cache;
    // The list is settled here, at build time; a tier rated or a session gained later shows only
    // after another build().
    const std::vector<json> listed =
        tiers(ServerDefMgr::getDefine("_SOCIAL_PALLIER"), platform::ShareSheet::current().get(),
              cache.isRated(version()), facebookSupported());
    const double listHeight = height - text->height() - 150;
    // An empty list would otherwise divide by zero.
    const double slice = listed.empty() ? 0 : listHeight / static_cast<double>(listed.size());
    // Rows share the list height up to the maximum size, and the width follows the slice. With 750
    // for five tiers the slice is 150, so a row is 145 high and, as 150 * 94 / 29 is about 486,
    // 470 wide. A slice of 100 gives 100 by about 324.
    const double rowHeight = std::min(kMaxRowHeight, slice);
    const double rowWidth = std::min(kMaxRowWidth, slice * 94 / 29);
    auto list = std::make_shared<ondrel::UIGroup>(rowWidth, std::max(0.0, listHeight));
    list->setName("liste");
    list->setX((width - rowWidth) / 2);
    list->setY(headerHeight + 100);
    page.addChild(list);
    double y = 0;
    for (const json& tier : listed) {
        auto row = std::make_shared<RdrSocialPallier>(rowWidth, rowHeight);
        row->setName("tier_" + shopfields::text(tier, "type"));
        row->setData(std::make_shared<json>(tier));
        row->setY(y);
        y += rowHeight + 5;
        list->addChild(row);
        // The tier is captured by value because the list it comes from ends with this method.
        MenuPageParts::onTap(row, group_, life_, [this, tier] { share(tier); });
        rows_.push_back(row);
    }
}

void SocialOffer::drop() {
    // The loading screen belongs to the share under way, whose callbacks will no longer take it
    // down once the token is replaced, so that is done here.
    if (busy_) {
        overlay(false);
    }
    busy_ = false;
    rows_.clear();
    // A share or answer still on its way reaches nothing.
    life_ = std::make_shared<int>(0);
}

std::string SocialOffer::recruitmentLink(const char* origin) const {
    // The origin is appended as it stands and must bring its own "&", as in "&aw=twshare".
    return Globals::url("parrainage") + "?parrain=" + sponsorCode() + origin;
}

void SocialOffer::share(const json& tier) {
    if (busy_) {
        return;
    }
    const std::string type = shopfields::text(tier, "type");
    if (type == "twitter") {
        shareTweet(recruitmentLink("&aw=twshare"));
    } else if (type == "facebook") {
        shareFeed(recruitmentLink("&aw=fbshare"));
    } else if (type == "email") {
        platform::ShareSheet::Share mail;
        mail.kind = Kind::Email;
        mail.title = Translator::tr("_RECRUTEMENT_MAIL_TITRE_TEXT");
        mail.text = Translator::tr("_RECRUTEMENT_MAIL", "", shopfields::defineText("REWARD_CASH_FILLEUL"),
                                   recruitmentLink("&aw=mailshare"));
        mail.html = true;
        startShare(mail);
    } else if (type == "rater") {
        // The popup can outlive this offer, so its callback holds the token weakly and touches
        // members only while the token still locks.
        std::weak_ptr<int> life = life_;
        const std::int64_t callback = RaterBox::keepOpenedCallback([this, life] {
            // The version is marked as rated before the token is checked, so the tier is left out
            // of later lists even when the offer has closed.
            TolmireVandroCache cache;
            cache.setRated(version());
            if (life.lock()) {
                report("rater");
            } else if (Globals::gateway) {
                // The offer closed meanwhile: the rating still counts.
                Globals::gateway->executeWithCallback(ACTION_SHARED, nullptr, {"rater", version()});
            }
        });
        auto* root = ondrel::Application::instance();
        // Without a measured stage the height is taken as 1024, which makes the popup 0.6 * 1024 =
        // 614.4 high.
        const double stage = root && root->boundsScaled() ? root->boundsScaled()->height : 1024;
        PopMessageMgr::gI()->showCustomMessage("rater", Translator::tr("_RATEBOX_TITRE"), {}, {},
                                               {{"openedCallback", callback}, {"popupHeight", 0.6 * stage}});
    }
    // A generic tier starts no share, so nothing would end a wait: it does nothing.
}

void SocialOffer::shareTweet(const std::string& link) {
    if (!Globals::gateway) {
        return;
    }
    const std::string platformTag = framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE
                                        ? std::vector<std::string>{"#iOS", "#iphone", "#ipad"}[pick(0, 2)]
                                        : std::string("#Android");
    const std::string topic = "#" + Translator::tr("_RECRUTEMENT_TWITTER_KW_" + std::to_string(pick(1, 5)));
    const std::string brand = brandTag(pick(0, 2));
    // Set before the request leaves, so that taps made while the link is being shortened are
    // ignored.
    busy_ = true;
    overlay("...");
    std::weak_ptr<int> life = life_;
    Globals::gateway->executeOrGiveUp(
        ACTION_SHORTEN,
        [this, life, platformTag, topic, brand](const json& answer) {
            if (!life.lock()) {
                return;
            }
            const std::string shortLink = shopfields::text(answer, "url");
            // No short link means no tweet: the wait ends and the rows answer again.
            if (shortLink.empty()) {
                done();
                return;
            }
            platform::ShareSheet::Share tweet;
            tweet.kind = Kind::Tweet;
            tweet.text =
                Translator::tr("_RECRUTEMENT_TWITTER", "", platformTag, shortLink, sponsorCode(), topic, brand);
            if (auto art = std::dynamic_pointer_cast<platform::Bitmap>(Assets::get("iconTW"))) {
                tweet.image = art->bitmapData();
            }
            // startShare() refuses while busy_ is set, so the flag is lowered just before the
            // call, which raises it again.
            busy_ = false;
            startShare(tweet);
        },
        [this, life] {
            if (life.lock()) {
                done();
            }
        },
        {link});
}

void SocialOffer::shareFeed(const std::string& link) {
    // Checked before busy_ is raised, since a return after that would leave the rows blocked.
    if (!facebookSupported()) {
        return;
    }
    busy_ = true;
    overlay("...");
    std::weak_ptr<int> life = life_;
    const std::string title = Translator::tr("_RECRUTEMENT_FB_TITRE");
    const std::string caption = Translator::tr("_FB_CAPTION");
    const std::string description =
        Translator::tr("_RECRUTEMENT_FB", "", shopfields::defineText("REWARD_CASH_FILLEUL"));
    const std::string picture = Globals::url("imagePublishFB");
    // Used both at once and after a login, so it owns copies of its texts and checks the token and
    // the session again when it finally runs.
    auto post = [this, life, title, caption, description, link, picture] {
        if (!life.lock()) {
            return;
        }
        if (!framework::AFacebookConnect::exists()) {
            done();
            return;
        }
        // Only a finished dialog posted; a cancelled or failed one answers null.
        framework::AFacebookConnect::gI().postFeedFacebook(
            title, caption, "", description, link, picture, true, [this, life](const json& result) {
                if (life.lock()) {
                    onShareEnded(Kind::FeedPost, result.is_object() ? Outcome::Done : Outcome::Cancelled);
                }
            });
    };
    auto& facebook = framework::AFacebookConnect::gI();
    if (facebook.checkLoggedInFacebook()) {
        post();
        return;
    }
    // The session keeps these callbacks for later logins too: only the first answer of this one counts.
    auto answered = std::make_shared<bool>(false);
    facebook.login(
        [answered, post](const json&) {
            // std::exchange() returns the old value while setting the flag, so the first answer
            // passes and later ones, success or failure, see true and stop.
            if (!std::exchange(*answered, true)) {
                post();
            }
        },
        [this, life, answered](const json&) {
            if (!std::exchange(*answered, true) && life.lock()) {
                done();
            }
        });
}

void SocialOffer::startShare(const platform::ShareSheet::Share& share) {
    auto sheet = platform::ShareSheet::current();
    if (!sheet || busy_) {
        return;
    }
    busy_ = true;
    overlay("...");
    std::weak_ptr<int> life = life_;
    sheet->share(share, [this, life](Kind kind, Outcome outcome) {
        if (life.lock()) {
            onShareEnded(kind, outcome);
        }
    });
}

void SocialOffer::onShareEnded(Kind kind, Outcome outcome) {
    // Nothing is reported for a share that was not completed; only the waiting state is cleared.
    if (outcome != Outcome::Done) {
        done();
        return;
    }
    // The loading screen goes as soon as the share ends, but busy_ stays set until the server has
    // answered the report.
    overlay(false);
    // The kinds sent are not always the tier types: a "twitter" tier is reported as "tweeter".
    report(kind == Kind::Tweet ? "tweeter" : kind == Kind::FeedPost ? "facebook" : "email");
}

void SocialOffer::report(const std::string& kind) {
    if (!Globals::gateway) {
        done();
        return;
    }
    busy_ = true;
    std::weak_ptr<int> life = life_;
    // The server decides what the share earns; the balances shown are then its own.
    Globals::gateway->executeOrGiveUp(
        ACTION_SHARED,
        [this, life](const json&) {
            // The reload stands outside the token check because the reward changes the player's
            // balances even if the page has closed; it uses no member of this object.
            if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
                player->reloadCreditInfos();
            }
            if (life.lock()) {
                done();
            }
        },
        [this, life] {
            if (life.lock()) {
                done();
            }
        },
        {kind, version()});
}

void SocialOffer::done() {
    // Calling this twice is harmless: the second call finds busy_ false and leaves alone a loading
    // screen that something else may have put up.
    if (busy_) {
        overlay(false);
    }
    busy_ = false;
}

} // namespace app
