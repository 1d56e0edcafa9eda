/*
 * Runs the pull-down menu and the small controls around the player's counters, on a clip whose
 * named children it looks up. A click on the tab reaches setDetailDisplaying, which stretches the
 * background and lets buildMenu fill it once the stretch ends; a second click or a chosen entry
 * reaches hideDetail, which undoes this. The state in detailWanted_, content_ and layersPushed_
 * tells how far an opening has got, so it can be closed halfway. Listeners sit in two groups, one
 * for the panel and one for the icons of the open menu. Delayed callbacks that use the panel first
 * check that life_ still exists.
 */
#include "app/gui/player/PlayerInfosPanel.h"

#include "app/gui/common/WidgetArt.h"
#include "platform/core/JsonText.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/LayerDef.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIBitmap.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/image/ImageDecoder.h"
#include "platform/text/TextField.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"

#include <cmath>

namespace app {
namespace {

using json = nlohmann::json;
using framework::Translator;

// Reads a record value that may come as a number, a boolean or text. The text "1" gives 1 and true
// gives 1; text without a leading number, or with one too large for an int, ends in the catch and
// gives 0, as do null, arrays and objects.
int intOf(const json& value) {
    if (value.is_number()) {
        return platform::JsonText::whole<int>(value);
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        try {
            return std::stoi(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// Does nothing when the object is null, is no movie clip or has too few frames, so callers can
// pass the result of part() unchecked.
void setFrame(const std::shared_ptr<platform::DisplayObject>& object, int frame) {
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(object); clip && clip->totalFrames() >= frame) {
        clip->gotoAndStop(frame);
    }
}

// Null while there is no application object, so each caller tests the result before opening a
// screen.
std::shared_ptr<ScreenMgr> screens() {
    return Globals::app ? Globals::app->screenMgr() : nullptr;
}

// One row of the menu table: the name is matched against the record's "menu_infos", the art names
// the icon's picture and the key is the translated label's. An empty art suits "options", whose
// icon is the player's avatar.
struct KnownEntry {
    const char* name;
    const char* art;
    const char* key;
    // A plain function pointer, so the table's lambdas can capture nothing. Null marks the entry
    // whose action needs the panel itself; entries() then puts the panel's logout() in its place.
    void (*open)(ScreenMgr&);
};

// The menu's entries by name; names not in the table take no place.
const KnownEntry kEntries[] = {
    {"options", "", "_OPTIONS", [](ScreenMgr& s) { s.chargerOptions(); }},
    {"tutoriel", "icoTutoriel", "_TUTORIEL", [](ScreenMgr& s) { s.chargerTutoriel(1); }},
    {"aide", "icoAide", "_AIDE", [](ScreenMgr& s) { s.chargerAide(); }},
    {"classement", "icoClassement", "_CLASSEMENT", [](ScreenMgr& s) { s.chargerClassement(); }},
    {"historique", "icoHistorique", "_HISTORIQUE", [](ScreenMgr& s) { s.chargerHistory(); }},
    {"recrutement", "icoRecrutement", "_RECRUTEMENT", [](ScreenMgr& s) { s.chargerBoutiqueSocial(); }},
    {"communaute", "icoCommunaute", "_COMMUNAUTE", [](ScreenMgr& s) { s.chargerCommunaute(); }},
    {"liaison", "icoLiaison", "_LIAISON_COMPTE", [](ScreenMgr& s) { s.chargerLiaisons(); }},
    {"logout", "icoLogout", "_LOGOUT", nullptr},
};

} // namespace

// Each part is optional: a child that the art lacks is skipped with its listeners. The owner is
// kept by reference, so it must outlive this panel.
PlayerInfosPanel::PlayerInfosPanel(PlayerInfos& owner, std::shared_ptr<platform::MovieClip> clip)
    : owner_(owner), clip_(std::move(clip)), life_(std::make_shared<bool>(true)) {
    // The running number gives each panel its own group names, ending in "#1", "#2" and so on.
    // Destroying one panel's groups therefore leaves the listeners of another panel in place. The
    // names must be set before the first onClick below, which registers under them.
    static int panels = 0;
    ++panels;
    group_ = std::string(LISTENER_GROUP) + "#" + std::to_string(panels);
    iconsGroup_ = std::string(ICONS_GROUP) + "#" + std::to_string(panels);
    // The panel's parts take input (a toolkit group takes none by default).
    owner_.setMouseChildren(true);
    fond_ = part({"fond"});
    tab_ = part({"fond", "txt_info"});
    // The height at scale 1, which grow() divides by to get a scale. A background 300 high at
    // scale 2 gives 150; a scale of 0 is taken as 1 to avoid dividing by zero.
    if (fond_) {
        fondHeight_ = fond_->height() / (fond_->scaleY() != 0 ? fond_->scaleY() : 1);
    }
    if (tab_) {
        // Taken before any stretching: keepTabAtBottom works out every later position from these
        // two resting values.
        tabLocalY_ = tab_->y();
        tabHeight_ = tab_->height();
        if (auto label = part({"fond", "txt_info", "txt_info"})) {
            CardBaseMc::setFieldText(label.get(), Translator::tr("_MENU", "menu"));
            if (Globals::app && Globals::app->lang() == "ru") {
                // The Russian word is longer: smaller, and lower to stay in the middle of the tab.
                CardBaseMc::setFieldSize(label.get(), kRuTabSize);
                label->setY(label->y() + kRuTabDrop);
            }
        }
        setFrame(part({"fond", "txt_info", "btn"}), 1);
    }
    for (const char* name : {"img_energy"}) {
        if (auto p = part({"energie_infos", name})) {
            if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(p.get())) {
                interactive->setMouseEnabled(false);
            }
        }
    }
    // The wanted state is read at the click, not the state on screen, so a click while the menu is
    // still growing closes it.
    auto toggle = [this] {
        setDetailDisplaying(!detailWanted_);
        BtnAction::playSoundById("_clic");
    };
    if (auto zone = part({"zone_clic"})) {
        onClick(zone, toggle);
    }
    if (tab_) {
        onClick(tab_, toggle);
    }
    auto bank = [] {
        BtnAction::playSoundById("_clic");
        if (auto s = screens()) {
            s->chargerBanque();
        }
    };
    auto crystals = [] {
        BtnAction::playSoundById("_clic");
        if (auto s = screens()) {
            s->chargerBoutiqueCristaux();
        }
    };
    for (const char* name : {"clip_plix", "txt_plix"}) {
        if (auto p = part({name})) {
            onClick(p, bank);
        }
    }
    for (const char* name : {"clip_cash", "txt_crystaux"}) {
        if (auto p = part({name})) {
            onClick(p, crystals);
        }
    }
    // The sound switch stays hidden until updateAmis decides between it and the friends badge. An
    // exception from the frame change is swallowed, so the click is registered whether or not the
    // frame could be set.
    if (auto mute = part({"btn_mute"})) {
        mute->setVisible(false);
        if (auto clipMute = std::dynamic_pointer_cast<platform::MovieClip>(mute)) {
            try {
                clipMute->gotoAndStop("son_off");
            } catch (const std::exception&) {
            }
        }
        onClick(mute, [this] { toggleMute(); });
    }
    if (auto badge = part({"slot_amis"})) {
        badge->setVisible(false);
        badge->setAlpha(0.5);
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(badge.get())) {
            interactive->setMouseEnabled(false);
        }
        onClick(badge, [] {
            BtnAction::playSoundById("_clic");
            if (auto s = screens()) {
                // Tested at each click: with invitations waiting the badge leads to them,
                // otherwise to the friends list.
                if (Amis::receptions.empty()) {
                    s->chargerAmis();
                } else {
                    s->chargerInvitations();
                }
            }
        });
    }
    if (auto mail = part({"icon_mail"})) {
        mail->setVisible(false);
    }
}

PlayerInfosPanel::~PlayerInfosPanel() {
    // life_ goes first, so a callback that fires from here on finds its weak reference expired.
    // The stretch of the background and a logout request are not cancelled here; this check alone
    // keeps them from using the destroyed panel.
    life_.reset();
    framework::ListenerMgr::destroyGroup(group_);
    framework::ListenerMgr::destroyGroup(iconsGroup_);
}

// Walks down from the clip one child name at a time. A missing child, or a node that holds no
// children, turns the result null and the remaining names keep it null, so a long path needs just
// one test at the end. An empty path gives the clip itself.
std::shared_ptr<platform::DisplayObject> PlayerInfosPanel::part(std::initializer_list<const char*> path) const {
    std::shared_ptr<platform::DisplayObject> node = clip_;
    for (const char* name : path) {
        auto* container = node ? node->asContainer() : nullptr;
        node = container ? container->getChildByName(name) : nullptr;
    }
    return node;
}

// Registers a click that runs only while the panel lives, which is why actions may capture a bare
// this. With icons set, the listener joins the group that hideDetail destroys; otherwise it stays
// until the panel goes.
void PlayerInfosPanel::onClick(const std::shared_ptr<platform::DisplayObject>& target, std::function<void()> action,
                               bool icons) {
    if (auto* sprite = dynamic_cast<platform::Sprite*>(target.get())) {
        // The control takes the tap itself, whatever its art holds.
        sprite->setButtonMode(true);
        sprite->setMouseEnabled(true);
        sprite->setMouseChildren(false);
    }
    std::weak_ptr<bool> life = life_;
    framework::ListenerMgr::addListener(target, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life, action](platform::Event&) {
                                            if (life.lock()) {
                                                action();
                                            }
                                        }),
                                        icons ? iconsGroup_ : group_);
}

// ---- friends badge and sound switch

void PlayerInfosPanel::updateAmis(const json& answer) {
    auto badge = part({"slot_amis"});
    auto mute = part({"btn_mute"});
    // Badge and sound switch exclude each other. The answer is tested for null but its content is
    // not read: the counts come from the lists in Amis, which must be up to date before this call.
    const bool amis = Globals::app && Globals::app->hasAccess("amis") && !answer.is_null();
    if (amis) {
        if (badge) {
            badge->setVisible(true);
            badge->setAlpha(1);
            if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(badge.get())) {
                interactive->setMouseEnabled(true);
            }
            showCount("bulle_receptions", "txt_hors_ligne", static_cast<int>(Amis::receptions.size()));
            showCount("bulle_connectes", "txt_en_ligne", static_cast<int>(Amis::connectes.size()));
        }
        if (mute) {
            mute->setVisible(false);
        }
        return;
    }
    if (badge) {
        badge->setVisible(false);
    }
    if (mute) {
        // Without access to "sounds" the switch stays hidden as well, so neither control shows.
        mute->setVisible(Globals::app && Globals::app->hasAccess("sounds"));
    }
}

// A count of 0 hides both the bubble and its number; the text is still written, so it is right
// when next shown.
void PlayerInfosPanel::showCount(const char* bubble, const char* text, int count) {
    if (auto p = part({"slot_amis", bubble})) {
        p->setVisible(count > 0);
    }
    if (auto p = part({"slot_amis", text})) {
        CardBaseMc::setFieldText(p.get(), std::to_string(count));
        p->setVisible(count > 0);
    }
}

void PlayerInfosPanel::toggleMute() {
    // Flips between 0 and 1: a stored 1 gives (1 + 1) % 2 = 0, and a missing value counts as 0 and
    // gives 1. The record is written before soundChange, which gets no argument, and before the
    // server is told. The answer is ignored, so the switch does not wait for it.
    const int muted = (intOf(owner_.get("sound_mute")) + 1) % 2;
    owner_.set("sound_mute", muted);
    owner_.soundChange();
    if (Globals::gateway) {
        Globals::gateway->executeWithCallback(ACTION_MUTE, [](const json&) {}, {muted});
    }
}

// ---- the menu

std::vector<PlayerInfosPanel::Entry> PlayerInfosPanel::entries() {
    // The order of the menu is that of the record's "menu_infos", not that of the table. Anything
    // but an array gives an empty menu; items that are not text, and unknown names, are skipped,
    // and a name listed twice appears twice.
    std::vector<Entry> out;
    const json names = owner_.get("menu_infos");
    if (!names.is_array()) {
        return out;
    }
    for (const json& name : names) {
        if (!name.is_string()) {
            continue;
        }
        for (const KnownEntry& known : kEntries) {
            if (name.get<std::string>() != known.name) {
                continue;
            }
            Entry entry{known.name, Translator::tr(known.key), {}};
            if (known.open) {
                // The closure keeps just the function pointer and looks up the screen manager when
                // it is clicked, not when the menu is built.
                auto open = known.open;
                entry.action = [open] {
                    if (auto s = screens()) {
                        open(*s);
                    }
                };
            } else {
                entry.action = [this] { logout(); };
            }
            out.push_back(std::move(entry));
        }
    }
    return out;
}

// Empty for ordinary players. These labels are not translated, and makeIcon picks pictures by the
// names "Trophées" and "Amis", so renaming one here means changing it there and in buildMenu too.
std::vector<PlayerInfosPanel::Entry> PlayerInfosPanel::adminEntries() const {
    if (!owner_.isAdmin()) {
        return {};
    }
    return {
        {"IA vs IA", "IA vs IA",
         [] {
             // The device clock's milliseconds: past 2^31 since 1970, so they need all 64 bits.
             const std::int64_t ms = platform::Loop::current().clock().unixMillis();
             if (auto s = screens()) {
                 s->chargerMatchMaking("PvePve", ms);
             }
         }},
        {"Spectate", "Spectate",
         [] {
             if (auto s = screens()) {
                 s->chargerSpectate();
             }
         }},
        {"Trophées", "Trophées",
         [] {
             if (auto s = screens()) {
                 s->chargerTrophees();
             }
         }},
        {"Amis", "Amis",
         [] {
             if (auto s = screens()) {
                 s->chargerAmis();
             }
         }},
    };
}

// The tab is a child of the background and would be stretched with it, so it gets the inverse
// scale and a new position. With a height of 100, a tab 30 high at y 60 and so a gap of 10, scale
// 2 gives y = 100 - 40 / 2 = 80. On screen the tab then runs from 160 to 190 of 200: same size,
// same gap.
void PlayerInfosPanel::keepTabAtBottom() {
    if (!fond_ || !tab_) {
        return;
    }
    const double s = fond_->scaleY() > 0 ? fond_->scaleY() : 1;
    tab_->setScaleY(1 / s);
    // The gap under the tab keeps its on-screen size too.
    const double gap = fondHeight_ - tabLocalY_ - tabHeight_;
    tab_->setY(fondHeight_ - (tabHeight_ + gap) / s);
}

// The target is a height, turned into a scale: 600 on a background of natural height 150 animates
// to scale 4. Without a usable background there is nothing to animate, so done runs at once and
// the menu still opens.
void PlayerInfosPanel::grow(double to, double seconds, std::function<void()> done) {
    if (!fond_ || fondHeight_ <= 0) {
        if (done) {
            done();
        }
        return;
    }
    // One stretch at a time: closing during an opening, or the reverse, starts from the current
    // height instead of competing with the earlier animation.
    platform::Tween::killTweensOf(fond_);
    std::weak_ptr<bool> life = life_;
    platform::Tween::to(fond_, seconds,
                        {.properties = {{"scaleY", to / fondHeight_}},
                         .onUpdate =
                             [this, life] {
                                 if (life.lock()) {
                                     keepTabAtBottom();
                                 }
                             },
                         .onComplete =
                             [this, life, done] {
                                 if (!life.lock()) {
                                     return;
                                 }
                                 // Places the tab for the final scale before done, which may build
                                 // the menu. The life check above covers done as well, since its
                                 // closure may hold the panel.
                                 keepTabAtBottom();
                                 if (done) {
                                     done();
                                 }
                             }});
}

void PlayerInfosPanel::setDetailDisplaying(bool open) {
    if (!open) {
        hideDetail();
        return;
    }
    // A repeated call to open changes nothing, so the sound, the layer change and the animation
    // happen once per opening.
    if (detailWanted_) {
        return;
    }
    detailWanted_ = true;
    setFrame(part({"fond", "txt_info", "btn"}), 2);
    BtnAction::playSoundById("_open_menu");
    // The layer status is saved before the lower layers are disabled, so that the pop in
    // hideDetail brings back the state from before the menu. The flag pairs each push with one
    // pop.
    if (!layersPushed_) {
        ondrel::LayerManager::pushLayerStatus();
        ondrel::LayerManager::enableLowerLayers(LayerDef::LAYER_FOREGROUND, false);
        layersPushed_ = true;
    }
    // Administrators get a taller background because buildMenu adds a row for them. The icons are
    // built only at the end of the growth.
    grow(owner_.isAdmin() ? kOpenHeightAdmin : kOpenHeight, kOpenS, [this] {
        // Closed again while it grew: nothing is built.
        if (detailWanted_ && !content_) {
            buildMenu();
        }
    });
}

// Builds one square icon with its label and both listeners. The entry's name decides first:
// avatar, trophy or framed friend picture; only other names use the art. With no art, or none
// found, the icon shows its label alone.
std::shared_ptr<platform::DisplayObject> PlayerInfosPanel::makeIcon(const Entry& entry, double side,
                                                                    const std::string& art) {
    auto icon = std::make_shared<platform::Sprite>();
    icon->setName("menu_" + entry.name);
    icon->setButtonMode(true);
    std::shared_ptr<platform::DisplayObject> picture;
    if (entry.name == "options") {
        picture = std::make_shared<Avatar>(owner_.get("avatar"), side, side);
    } else if (entry.name == "Trophées") {
        picture = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_TROPHEE, 1, 0, nullptr, side, side);
    } else if (entry.name == "Amis") {
        picture = framedPicture(kFriendPicture, side);
    } else if (!art.empty()) {
        picture = Assets::get(art, true);
        if (auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(picture)) {
            bitmap->setSmoothing(true);
        }
    }
    // The picture is forced into the square whatever its own proportions.
    if (picture) {
        picture->setWidth(side);
        picture->setHeight(side);
        icon->addChild(picture);
    }
    const double size = Globals::app && Globals::app->lang() == "ru" ? 20 : 25;
    // The text of the art, without the art's own wider plate, so the icon keeps its size.
    auto textArt = Assets::get("clipTxtCombat", true, false);
    auto field =
        textArt ? std::dynamic_pointer_cast<platform::TextField>(CardBaseMc::child(textArt.get(), "txt")) : nullptr;
    // The field is taken out of the loaded art and moves into the icon, which keeps it after the
    // rest of the art is released. When the art or its "txt" field is missing, a plain field is
    // made instead.
    if (field && field->parent()) {
        field->parent()->removeChild(field.get());
    }
    if (!field) {
        field = std::make_shared<platform::TextField>();
        field->setDefaultTextFormat(platform::TextFormat("Tandelle", size, 0xFFFFFF));
    }
    platform::TextFormat format = field->defaultTextFormat();
    format.size = size;
    format.align = platform::TextFormatAlign::Center;
    field->setDefaultTextFormat(format);
    field->setName("label");
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setWordWrap(false);
    field->setWidth(side);
    field->setText(entry.label);
    // A label wider than its icon (the administrators' half-size row, long translations) is set smaller to fit.
    WidgetArt::fitFieldFont(*field);
    // Measured after the fitting, because a smaller font has a lower line; an unmeasurable text
    // falls back to 1.2 times the starting size. With a side of 100 and a line of 30, the field
    // starts at y 65 and is 34 high, so it ends at 99, inside the icon.
    const double lineHeight = field->textHeight() > 0 ? field->textHeight() : size * 1.2;
    field->setHeight(lineHeight + 4);
    // Just above the icon's bottom edge.
    field->setX(0);
    field->setY(side - lineHeight - 5);
    icon->addChild(field);

    std::weak_ptr<bool> life = life_;
    // The icon's own listener holds it weakly; a strong pointer would have the icon and its
    // listener keep each other alive.
    std::weak_ptr<platform::DisplayObject> weakIcon = icon;
    framework::ListenerMgr::addListener(icon, platform::MouseEvent::MOUSE_DOWN,
                                        platform::Listener::function([this, life, weakIcon](platform::Event&) {
                                            if (!life.lock()) {
                                                return;
                                            }
                                            // Restores an icon whose release was never seen before
                                            // marking the new one, so at most one icon stays lit.
                                            if (pressed_) {
                                                pressed_->setColorTransform({});
                                            }
                                            pressed_ = weakIcon.lock();
                                            if (pressed_) {
                                                // Doubles red, green and blue and leaves the opacity
                                                // alone, which brightens the icon while it is held.
                                                pressed_->setColorTransform({2, 2, 2, 1});
                                            }
                                        }),
                                        iconsGroup_);
    // The entry is captured by copy, since the list it comes from is gone once buildMenu returns.
    onClick(
        icon, [this, entry] { choose(entry); }, true);
    return icon;
}

// Stacks the picture, the rounded mask that clips it and the avatar frame on top, in that order. A
// picture that cannot be decoded is logged and the frame is still shown, so the menu opens without
// it.
std::shared_ptr<platform::DisplayObject> PlayerInfosPanel::framedPicture(const std::string& path, double side) {
    auto holder = std::make_shared<platform::Sprite>();
    holder->setName("picture");
    auto view = std::make_shared<ondrel::UIBitmap>(ondrel::UIBitmap::Source{}, nullptr, side, side);
    try {
        auto pixels = std::make_shared<platform::BitmapData>(
            platform::ImageDecoder::decodeFile(ArtLibrary::defaultFolder() / path));
        view->setSource(ondrel::UIBitmap::Source{std::move(pixels)});
    } catch (const platform::Error& e) {
        framework::LogMgr::log("PlayerInfosPanel - menu picture not shown:", e.what());
    }
    holder->addChild(view);
    auto mask = std::make_shared<platform::Shape>();
    // The fill colour is never seen: the shape only sets which part of the picture shows.
    mask->graphics().beginFill(0x000000);
    mask->graphics().drawRoundRect(0, 0, side, side, side / 2, side / 2);
    mask->graphics().endFill();
    holder->addChild(mask);
    view->setMask(mask);
    if (auto frame = Assets::get("clipCadreAvatar", true)) {
        frame->setWidth(side);
        frame->setHeight(side);
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(frame.get())) {
            interactive->setMouseEnabled(false);
        }
        holder->addChild(frame);
    }
    return holder;
}

void PlayerInfosPanel::buildMenu() {
    const double width = owner_.width();
    // A quarter of the width per icon leaves room for three and their gaps. At width 400 the side
    // is 100, a full row takes 3 * 105 - 5 = 310, and it starts at x = 45.
    const double side = width / 4;
    content_ = std::make_shared<ondrel::UIGroup>();
    content_->setName("menuContent");
    content_->setMouseChildren(true);
    content_->setWidth(width);
    content_->setY(kContentTop);
    auto addRow = [this, width](const std::vector<std::shared_ptr<platform::DisplayObject>>& icons, double iconSide,
                                double y) {
        const double gap = 5;
        // The last icon has no gap after it, hence the subtraction; without it a row would sit
        // slightly left of centre. A short row is centred the same way.
        const double rowWidth = static_cast<double>(icons.size()) * (iconSide + gap) - gap;
        double x = (width - rowWidth) / 2;
        for (const auto& icon : icons) {
            icon->setX(x);
            icon->setY(y);
            content_->addChild(icon);
            x += iconSide + gap;
        }
    };
    std::vector<std::shared_ptr<platform::DisplayObject>> row;
    double y = 0;
    for (const Entry& entry : entries()) {
        std::string art;
        // An entry does not carry its art, so it is looked up again by name.
        for (const KnownEntry& known : kEntries) {
            if (entry.name == known.name) {
                art = known.art;
            }
        }
        row.push_back(makeIcon(entry, side, art));
        if (row.size() == 3) {
            addRow(row, side, y);
            row.clear();
            y += side + 5 + kRowGap;
        }
    }
    // The leftover one or two icons get a row of their own. It must be emptied here, or they would
    // be placed again with the administrators' icons.
    if (!row.empty()) {
        addRow(row, side, y);
        row.clear();
        y += side + 5 + kRowGap;
    }
    for (const Entry& entry : adminEntries()) {
        // All administrators' icons share one row at half size: at width 400, four icons of 50
        // take 4 * 55 - 5 = 215. "Amis" passes no art because makeIcon gives it a framed picture.
        row.push_back(makeIcon(entry, side / 2, entry.name == "Amis" ? "" : "icoLiaison"));
    }
    if (!row.empty()) {
        addRow(row, side / 2, y);
    }
    // The stage's release restores the pressed icon, wherever it happens.
    if (auto* stage = owner_.stage()) {
        std::weak_ptr<bool> life = life_;
        framework::ListenerMgr::addListener(std::static_pointer_cast<platform::DisplayObject>(stage->sharedFromThis()),
                                            platform::MouseEvent::MOUSE_UP,
                                            platform::Listener::function([this, life](platform::Event&) {
                                                if (life.lock() && pressed_) {
                                                    pressed_->setColorTransform({});
                                                    pressed_.reset();
                                                }
                                            }),
                                            iconsGroup_);
    }
    // Added hidden and shown by the delayed call below. That call holds the content weakly, so a
    // menu closed in the meantime is neither kept alive by it nor shown.
    content_->setVisible(false);
    owner_.addChild(content_);
    std::weak_ptr<ondrel::UIGroup> weak = content_;
    platform::Tween::delayedCall(
        content_, 2,
        [weak] {
            if (auto shown = weak.lock()) {
                shown->setVisible(true);
            }
        },
        true);
}

void PlayerInfosPanel::choose(const Entry& entry) {
    // Other entries close the menu first, which restores the layers before the action opens its
    // screen. Logout leaves the menu open, and onLogoutAnswer closes it.
    if (entry.name != "logout") {
        detailWanted_ = false;
        hideDetail(true);
    }
    if (entry.action) {
        entry.action();
    }
}

void PlayerInfosPanel::hideDetail(bool animate) {
    // Works from any stage of an opening, even when nothing is open, because each step tests its
    // own state. The icons' listeners go first, so no further click can reach an icon that is
    // being taken away.
    framework::ListenerMgr::destroyGroup(iconsGroup_);
    pressed_.reset();
    // The content exists only once the growth has finished, so closing halfway plays no closing
    // sound.
    if (content_) {
        if (content_->parent()) {
            content_->parent()->removeChild(content_.get());
        }
        content_.reset();
        BtnAction::playSoundById("_close_menu");
    }
    detailWanted_ = false;
    if (fond_ && fondHeight_ > 0) {
        if (animate) {
            grow(fondHeight_, kCloseS, nullptr);
        } else {
            // A growth still running would stretch the background again after the reset. At scale
            // 1 keepTabAtBottom puts the tab back at its resting y, since height minus tab minus
            // gap is where it began.
            platform::Tween::killTweensOf(fond_);
            fond_->setScaleY(1);
            keepTabAtBottom();
        }
    }
    setFrame(part({"fond", "txt_info", "btn"}), 1);
    // Pops only what setDetailDisplaying pushed; a pop without a push would take a status saved by
    // someone else.
    if (layersPushed_) {
        layersPushed_ = false;
        ondrel::LayerManager::popLayerStatus();
    }
}

// ---- logout

void PlayerInfosPanel::logout() {
    // The menu stays clickable while the request runs, so the flag keeps a second click from
    // sending another one. Without a gateway nothing happens.
    if (logoutPending_ || !Globals::gateway) {
        return;
    }
    logoutPending_ = true;
    std::weak_ptr<bool> life = life_;
    // The menu stays open until the answer; no answer, nothing else happens.
    Globals::gateway->executeWithCallback(ACTION_LOGOUT, [this, life](const json&) {
        if (life.lock()) {
            onLogoutAnswer();
        }
    });
}

void PlayerInfosPanel::onLogoutAnswer() {
    logoutPending_ = false;
    // Kept in a local because the last call may destroy this object.
    Vandro* app = Globals::app;
    // The menu closes before the layers are reset: its pop restores the saved layer status, which
    // would otherwise overwrite the enabling below. It closes without animation, so no stretch is
    // left running during the logout.
    hideDetail(false);
    if (!app) {
        return;
    }
    app->screenMgr()->reset();
    ondrel::LayerManager::enableLowerLayers(LayerDef::LAYER_POPUP, true);
    // Empties these four layers after the screen manager has been reset and before the application
    // logs out.
    for (const char* layer :
         {LayerDef::LAYER_CONTENT, LayerDef::LAYER_FOREGROUND, LayerDef::LAYER_OVERLAY, LayerDef::LAYER_POPUP}) {
        ondrel::LayerManager::removeAllFromLayer(layer);
    }
    app->hideBtnAction();
    // This object may go with the panel from here on: nothing of it is used after the call.
    app->logout();
}

} // namespace app
