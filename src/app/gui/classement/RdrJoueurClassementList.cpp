/*
 * Draws one ranking row on the clipClassement art and refills it each time its data changes.
 * onDataChange picks the background through backgroundFrame, then sets the avatar, texts and
 * friend icon, or a loading look when there is no entry. showAvatar takes the picture from a
 * static cache shared by the rows, or makes an Avatar whose completion callback fills that cache.
 * The same row object can show different players in turn, so each refill has to undo what the last
 * one left.
 */
#include "app/gui/classement/RdrJoueurClassementList.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/core/JsonText.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace app {

namespace {

constexpr double kAvatarWidth = 53;
constexpr double kAvatarHeight = 52;

// Created on first use and keyed by avatar source. Clearing it drops only the cache's own share of
// each bitmap.
std::map<std::string, std::shared_ptr<platform::BitmapData>>& avatarCache() {
    static std::map<std::string, std::shared_ptr<platform::BitmapData>> cache;
    return cache;
}

std::int64_t wholeOf(const nlohmann::json& value) {
    if (value.is_number()) {
        return platform::JsonText::whole<std::int64_t>(nlohmann::json(std::floor(value.get<double>())));
    }
    if (value.is_string()) {
        try {
            return static_cast<std::int64_t>(std::floor(std::stod(value.get<std::string>())));
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

std::int64_t field(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it == entry.end() ? 0 : wholeOf(*it);
}

std::int64_t ownId() {
    return Globals::app && Globals::app->playerInfo() ? wholeOf(Globals::app->playerInfo()->get("id")) : 0;
}

bool hasAccess(const char* right) {
    return Globals::app != nullptr && Globals::app->hasAccess(right);
}

// A child the art doesn't have is passed over.
void show(platform::MovieClip& clip, const char* child, bool visible) {
    if (auto part = clip.getChildByName(child)) {
        part->setVisible(visible);
    }
}

} // namespace

// The order of the tests matters: a waiting row comes first, then the player's own row, which
// keeps its own frame whatever its position, and only then the band.
int RdrJoueurClassementList::backgroundFrame(const nlohmann::json* entry, std::int64_t playerId, bool ligues) {
    if (entry == nullptr || !entry->is_object() || entry->empty()) {
        return kFrameWaiting;
    }
    if (field(*entry, "id") == playerId) {
        return kFrameOwnRow;
    }
    const std::int64_t position = field(*entry, "classement");
    // With leagues, the band is an eighth of a hundred places, rounded up: position 30 gives 2.4,
    // so band 3. Otherwise each band covers 500 places: position 1200 gives 2 + 1 = 3.
    const std::int64_t band =
        ligues ? static_cast<std::int64_t>(std::ceil(static_cast<double>(position) * 8 / 100)) : position / 500 + 1;
    // The clamp keeps positions outside the bands, such as 0 or 4000 (band 9), off frames 9 and
    // 10, which mean the own row and a waiting row.
    return static_cast<int>(std::clamp<std::int64_t>(band, 1, 8));
}

void RdrJoueurClassementList::garbageAvatars() {
    avatarCache().clear();
}

std::size_t RdrJoueurClassementList::cachedAvatars() {
    return avatarCache().size();
}

RdrJoueurClassementList::RdrJoueurClassementList(double width, double height) : ondrel::UIRenderer(width, height) {
    setMouseEnabled(false);
    setMouseChildren(false);
    clip_ = WidgetArt::clip("clipClassement");
    clip_->setName("clipClassement");
    clip_->setWidth(width);
    clip_->setHeight(height);
    addChild(clip_);
    // May be null if the art has no such child; showAvatar and onDataChange both test for it.
    avatarHolder_ = clip_->getChildByName("clip_avatar");
    auto icon = WidgetArt::clip("clipIconDefis");
    icon->setName("iconeAmi");
    show(*icon, "txt_amis", false);
    show(*icon, "bulle_defis", false);
    icon->setScaleX(0.5);
    icon->setScaleY(0.5);
    // Computed after the scale is set, so that the icon's right edge lands 5 from the row's edge
    // at its reduced size.
    icon->setX(width - icon->width() - 5);
    icon->setY(3);
    icon->setVisible(false);
    friendIcon_ = icon;
    addChild(friendIcon_);
}

RdrJoueurClassementList::~RdrJoueurClassementList() = default;

void RdrJoueurClassementList::showAvatar(const std::string& source) {
    auto* holder = avatarHolder_ ? avatarHolder_->asContainer() : nullptr;
    if (holder == nullptr) {
        return;
    }
    holder->removeChildren();
    avatarHolder_->setVisible(true);
    // Measured once the previous picture has been removed, so that it doesn't count in the room.
    const platform::Rectangle room = avatarHolder_->getBounds(avatarHolder_.get());
    // The smaller ratio keeps the avatar's proportions inside the room: 106 by 78 gives min(2,
    // 1.5) = 1.5, so a picture of 79.5 by 78. An empty room falls back to scale 1.
    const double scale = room.width > 0 ? std::min(room.width / kAvatarWidth, room.height / kAvatarHeight) : 1;
    auto& cache = avatarCache();
    if (const auto it = cache.find(source); !source.empty() && it != cache.end() && it->second) {
        auto copy = std::make_shared<platform::Bitmap>(it->second, platform::PixelSnapping::Auto, true);
        copy->setWidth(kAvatarWidth * scale);
        copy->setHeight(kAvatarHeight * scale);
        holder->addChild(copy);
        return;
    }
    auto avatar = std::make_shared<Avatar>(source.empty() ? nlohmann::json() : nlohmann::json(source), kAvatarWidth,
                                           kAvatarHeight);
    avatar->setScaleX(scale);
    avatar->setScaleY(scale);
    if (!source.empty()) {
        // The callback is stored in the avatar itself, so a strong pointer in it would keep the
        // avatar alive for good. The source is captured by value: if the row has moved on to
        // another player, the bitmap is still filed under the right key.
        std::weak_ptr<Avatar> weak = avatar;
        avatar->callbackComplete = [weak, source] {
            auto loaded = weak.lock();
            if (loaded && loaded->bmpAvatar() && loaded->bmpAvatar()->bitmapData()) {
                avatarCache()[source] = loaded->bmpAvatar()->bitmapData();
            }
        };
    }
    holder->addChild(avatar);
}

void RdrJoueurClassementList::onDataChange() {
    // Null, non-object and empty data are all treated as an entry that hasn't arrived.
    const nlohmann::json* entry = data() && data()->is_object() && !data()->empty() ? data().get() : nullptr;
    const std::int64_t me = ownId();
    frame_ = backgroundFrame(entry, me, hasAccess("ligues"));
    if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
        fond->gotoAndStop(frame_);
    }
    if (entry == nullptr) {
        MenuPageParts::setArtText(*clip_, "txt_pseudo",
                                  framework::Translator::tr("_LOADING_CLASSEMENT_ROW", "Chargement..."));
        MenuPageParts::setArtText(*clip_, "txt_score", "");
        MenuPageParts::setArtText(*clip_, "txt_position", "");
        if (avatarHolder_) {
            avatarHolder_->setVisible(false);
        }
        friendIcon_->setVisible(false);
        return;
    }
    // The type is tested before the read, so a null or missing avatar becomes an empty string, and
    // avatarPortail is used instead.
    const std::string avatar =
        entry->value("avatar", nlohmann::json()).is_string() ? (*entry)["avatar"].get<std::string>() : std::string();
    const std::string portail = entry->value("avatarPortail", nlohmann::json()).is_string()
                                    ? (*entry)["avatarPortail"].get<std::string>()
                                    : std::string();
    showAvatar(avatar.empty() ? portail : avatar);
    MenuPageParts::setArtText(
        *clip_, "txt_pseudo",
        entry->value("pseudo", nlohmann::json()).is_string() ? (*entry)["pseudo"].get<std::string>() : std::string());
    const auto elo = entry->find("elo");
    const auto points = entry->find("points_ligue");
    // "elo" wins when both scores are present. Each branch hides the other's fields, since the row
    // may have shown the other kind before.
    if (elo != entry->end() && !elo->is_null()) {
        MenuPageParts::setArtText(*clip_, "txt_score",
                                  std::to_string(wholeOf(*elo)) + " " + framework::Translator::tr("_PTS_MIN", "pts*"));
        show(*clip_, "txt_score", true);
        // The league points' text and its unit label.
        show(*clip_, "txt_score_ligue", false);
        show(*clip_, "txt", false);
    } else if (points != entry->end() && !points->is_null()) {
        MenuPageParts::setArtText(*clip_, "txt_score_ligue", std::to_string(wholeOf(*points)));
        show(*clip_, "txt_score_ligue", true);
        show(*clip_, "txt", true);
        show(*clip_, "txt_score", false);
    }
    MenuPageParts::setArtText(*clip_, "txt_position", "#" + std::to_string(field(*entry, "classement")));
    const std::int64_t id = field(*entry, "id");
    // The player's own row gets no friend icon, even if the id is in the friends map.
    friendIcon_->setVisible(hasAccess("amis") && id != me && Amis::amisByID.count(id) > 0);
}

} // namespace app
