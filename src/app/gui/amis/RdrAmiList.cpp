/*
 * Fills one friend row from its JSON data and opens a detail popup shared by every row. A data
 * change reaches afficheJoueur only if the row's text differs; that builds the art on the first
 * pass, then fills the common fields, then lets the subclass set its own part. Subclasses extend
 * initJoueur to add buttons and override onClick to change what the row button does.
 */
#include "app/gui/amis/RdrAmiList.h"

#include "app/assets/Assets.h"
#include "app/defines/LayerDef.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/StatsAmi.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/WidgetArt.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"

#include <cmath>

namespace app {

namespace {

constexpr double kAvatarWidth = 53;
constexpr double kAvatarHeight = 52;

std::shared_ptr<StatsAmi>& sharedDetail() {
    static std::shared_ptr<StatsAmi> detail;
    return detail;
}

// Strings come back as they are and numbers as their JSON text, so a level of 12 gives "12"; a
// missing key, null or a boolean gives an empty string.
std::string textOf(const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end()) {
        return {};
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    return it->is_number() ? it->dump() : std::string();
}

} // namespace

RdrAmiList::RdrAmiList(double width, double height) : ondrel::UIRenderer(width, height) {
    setMouseEnabled(true);
}

RdrAmiList::~RdrAmiList() = default;

const std::shared_ptr<StatsAmi>& RdrAmiList::detail() {
    return sharedDetail();
}

void RdrAmiList::forgetDetail() {
    auto& detail = sharedDetail();
    if (!detail) {
        return;
    }
    // The shared pointer is emptied before the popup is taken down, so a nested call finds nothing
    // to do, while the local one keeps the popup alive until it is discarded.
    auto gone = std::move(detail);
    detail.reset();
    if (auto* layer = gone->parent()) {
        layer->removeChild(gone.get());
    }
    gone->discard();
}

namespace {

std::shared_ptr<BtnSmall> iconButton(const std::string& icon, const std::string& skin) {
    auto button = std::make_shared<BtnSmall>("", 90, 80, skin);
    auto art = WidgetArt::clip(icon);
    art->setWidth(70);
    art->setHeight(70);
    button->setIcon(art);
    return button;
}

} // namespace

// Needs the btnBase built by initJoueur. In a row 600 wide, decline starts at 500 and accept at
// 400; both are 90 wide, which leaves gaps of 10 between them and at the right edge.
std::shared_ptr<BtnSmall> RdrAmiList::addAnswerButtons(std::function<void()> onRefuse) {
    auto refuse = iconButton("clipDeclineDefi", BtnAction::COLOR_ROUGE);
    refuse->setName("btnRefuser");
    refuse->setX(width() - 90 - 10);
    refuse->setY((height() - 80) / 2);
    refuse->addEventListener(platform::MouseEvent::CLICK,
                             [onRefuse = std::move(onRefuse)](platform::Event&) { onRefuse(); });
    addChild(refuse);

    // The row button accepts, with its own icon in place of the magnifier.
    removeChild(btnBase.get());
    btnBase = iconButton("clipAcceptDefi", BtnAction::COLOR_VERT);
    btnBase->setName("btnAccepter");
    btnBase->setX(width() - 2 * 90 - 20);
    btnBase->setY((height() - 80) / 2);
    btnBase->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event& e) { onClick(e); });
    addChild(btnBase);
    return refuse;
}

// An "avatar" that is missing, null or empty falls back to "avatarPortail".
std::string RdrAmiList::avatarSourceOf(const nlohmann::json& row) {
    std::string source = textOf(row, "avatar");
    return source.empty() ? textOf(row, "avatarPortail") : source;
}

std::shared_ptr<Avatar> RdrAmiList::replaceAvatarHolder(platform::MovieClip& art, double width, double height) {
    auto holder = art.getChildByName("clip_avatar");
    if (holder) {
        width = std::isnan(width) ? holder->width() : width;
        height = std::isnan(height) ? holder->height() : height;
    }
    auto avatar = std::make_shared<Avatar>(nullptr, width, height);
    avatar->setName("avatar");
    if (holder) {
        // Centres by half the difference in size: a holder at x 10 and 60 wide puts an avatar 53
        // wide at 13.5. A larger avatar overhangs equally on both sides.
        avatar->setX(holder->x() + (holder->width() - width) / 2);
        avatar->setY(holder->y() + (holder->height() - height) / 2);
        // The index is read before the holder is removed, so the avatar takes the same depth and
        // art drawn above the holder stays above it.
        const int index = art.getChildIndex(holder.get());
        art.removeChild(holder.get());
        art.addChildAt(avatar, index);
    } else {
        art.addChild(avatar);
    }
    return avatar;
}

// Setting clip_ makes built() true, so afficheJoueur runs this once per row; later data only
// refills what is built here.
void RdrAmiList::initJoueur() {
    clip_ = WidgetArt::clip("clipAmis");
    clip_->setWidth(width());
    if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
        fond->gotoAndStop(10);
        fond->setHeight(height());
    }
    addChild(clip_);
    txtPseudo = clip_->getChildByName("txt_pseudo_ami");
    avatar_ = replaceAvatarHolder(*clip_, kAvatarWidth, kAvatarHeight);

    fbMark_ = Assets::get("_fbimg");
    if (fbMark_) {
        fbMark_->setScaleX(0.5);
        fbMark_->setScaleY(0.5);
        fbMark_->setX(70);
        fbMark_->setY(55);
        fbMark_->setVisible(false);
        addChild(fbMark_);
    }

    btnBase = std::make_shared<BtnSmall>("", 70);
    // The buttons are named, so that a driver of the whole app reaches them by path.
    btnBase->setName("btnBase");
    if (auto loupe = clip_->getChildByName("img_loupe")) {
        clip_->removeChild(loupe.get());
        btnBase->setIcon(loupe);
    }
    btnBase->setX(width() - 80);
    btnBase->setY((height() - btnBase->height()) / 2);
    btnBase->setVisible(false);
    btnBase->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event& e) { onClick(e); });
    addChild(btnBase);
}

int RdrAmiList::connecteFrame() const {
    const nlohmann::json& row = *data();
    if (!Amis::flag(row, "connecte")) {
        return 2;
    }
    auto sfs = row.find("sfsID");
    // An online friend whose "sfsID" is absent or null gets frame 1, and one with any other value
    // gets frame 3.
    return sfs == row.end() || sfs->is_null() ? 1 : 3;
}

void RdrAmiList::afficheBaseJoueur() {
    const nlohmann::json& row = *data();
    AmisText::set(clip_.get(), "txt_pseudo_ami", textOf(row, "pseudo"));
    AmisText::set(clip_.get(), "txt_lvl_ami", textOf(row, "niveau"));
    // A poll that changed something else keeps the picture shown: a new source would show the default first.
    if (std::string source = avatarSourceOf(row); source != avatarSource_) {
        avatarSource_ = std::move(source);
        avatar_->setSource(avatarSource_);
    }
    if (fbMark_) {
        fbMark_->setVisible(textOf(row, "portail") == "facebook");
    }
    if (auto state = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("clip_connecte"))) {
        state->gotoAndStop(connecteFrame());
    }
    // The detail button shows only for a row that carries "stats"; subclasses that use btnBase for
    // something else set its visibility again afterwards.
    btnBase->setVisible(row.is_object() && row.contains("stats"));
}

void RdrAmiList::afficheJoueur() {
    if (!built()) {
        initJoueur();
    }
    afficheBaseJoueur();
    afficheResteJoueur();
    clip_->setVisible(true);
}

void RdrAmiList::onDataChange() {
    // Null, non-object or empty data leaves the row showing what it had.
    if (!data() || !data()->is_object() || data()->empty()) {
        return;
    }
    // Polls every few seconds: a row redraws only when its friend changed.
    std::string text = data()->dump();
    // The JSON text stands for the whole row. Object keys are dumped in sorted order, so the same
    // fields received in another order do not cause a redraw.
    if (built() && text == shownText_) {
        return;
    }
    shownText_ = std::move(text);
    afficheJoueur();
}

// The popup is made on the first click and then reused, so clicking another friend replaces its
// content instead of opening a second one.
void RdrAmiList::onClick(platform::Event&) {
    auto& detail = sharedDetail();
    if (!detail) {
        detail = std::make_shared<StatsAmi>(580, StatsAmi::stageHeight() / 2);
        ondrel::LayerManager::addToLayer(detail, LayerDef::LAYER_POPUP);
    }
    detail->open();
    detail->updateAmi(data());
}

// The popup sits in its own layer, not under the row, so it would stay on screen after the row
// unless removed here. This happens even when it shows another row's friend.
void RdrAmiList::onDestroy() {
    forgetDetail();
    UIRenderer::onDestroy();
}

} // namespace app
