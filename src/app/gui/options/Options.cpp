/*
 * Lays out the options page from top to bottom in the constructor and handles its taps and volume
 * drags. The language, volume and account builders each take the y to start at and return the next
 * free one, while the support button is placed from the page's bottom. A drag runs from startDrag
 * through onDragMove to onDragEnd, sharing dragging_ and lastX, and the volume is stored and sent
 * only at its end. Choosing a language empties the layers, this page's included, so onLanguage
 * must not touch the page after that.
 */
#include "app/gui/options/Options.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/ChangerAvatar.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/options/OptionsModifMail.h"
#include "app/gui/options/OptionsModifPass.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/VandroMobile.h"
#include "framework/core/LogMgr.h"
#include "framework/data/DB.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/JsonText.h"
#include "platform/device/DeviceProfile.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/text/TextField.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using framework::Translator;
using json = nlohmann::json;

// A null, a number or any other type counts as empty, so callers need only one test for unusable
// data.
std::string textOf(const json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// A title band: the menu's text art with the text at the size.
std::shared_ptr<platform::MovieClip> titleBand(const std::string& text, double size, const std::string& name) {
    auto band = WidgetArt::clip("clipTxtMenuActive");
    band->setName(name);
    band->setMouseEnabled(false);
    band->setMouseChildren(false);
    // The 22 is the size for "ru" texts; other languages use the size passed in.
    MenuPageParts::setArtText(*band, "txt", text, size, 22);
    return band;
}

// Where the pointer of a mouse or touch event is on the stage; nothing for another event.
std::optional<platform::Point> stagePoint(const platform::Event& event) {
    if (const auto* mouse = dynamic_cast<const platform::MouseEvent*>(&event)) {
        return platform::Point{mouse->stageX, mouse->stageY};
    }
    if (const auto* touch = dynamic_cast<const platform::TouchEvent*>(&event)) {
        return platform::Point{touch->stageX, touch->stageY};
    }
    return std::nullopt;
}

std::shared_ptr<platform::DisplayObject> child(const platform::MovieClip& clip, const char* name) {
    return clip.getChildByName(name);
}

} // namespace

Options::Options() {
    setName("options");
    build();
}

Options::~Options() {
    // Resetting the token first turns off the taps and presses that hold it weakly. The drag
    // listeners go next, while dragging_ can still give the stage they were put on.
    alive_.reset();
    stopListening();
    framework::ListenerMgr::destroyGroup(group_);
}

// Does the same cleanup as the destructor, for a page that is taken down while something still
// holds a pointer to it. Outside a drag, stopListening returns at once.
void Options::onDestroy() {
    stopListening();
    framework::ListenerMgr::destroyGroup(group_);
    UIGroup::onDestroy();
}

void Options::build() {
    // The page is 30 narrower than the player panel and takes the height the panel leaves: a
    // screen of 1024 with a panel of 200 gives 824.
    pageWidth_ = MenuPageParts::panelWidth() - 30;
    pageHeight_ = MenuPageParts::screenHeight() - MenuPageParts::panelHeight();
    setWidth(pageWidth_);
    setHeight(pageHeight_);
    addChild(MenuPageParts::background(pageWidth_, pageHeight_));

    // The close button and the back key lead home.
    const auto leave = &MenuPageParts::leaveHome;
    btnClose_ = MenuPageParts::closeButton(group_, alive_, leave);
    VandroMobile::backFunction = leave;
    btnClose_->setX(pageWidth_ - btnClose_->width() - 10);
    btnClose_->setY(10);
    addChild(btnClose_);

    // From here top is the running y: each block starts at it and moves it on by its own height
    // and margin.
    double top = addLanguages(20);
    changerAvatar_ = std::make_shared<ChangerAvatar>();
    changerAvatar_->setX((pageWidth_ - ChangerAvatar::kWidth) / 2);
    changerAvatar_->setY(top + 10);
    addChild(changerAvatar_);
    // NOTE: with its confirm button the block's column reaches below its box; the next rows leave room for it.
    top += 10 + ChangerAvatar::kHeight + 40;
    // Without an application the volume rows are shown; with one, they need the "sounds" access.
    // When they are left out, top stays as it is and the account buttons move up.
    if (!Globals::app || Globals::app->hasAccess("sounds")) {
        top = addVolumes(top);
    }
    top = addAccount(top);
    addSupport();
}

// Builds the title and the grid of flags and returns the y below them. Usable entries are
// collected first, because the layout depends on how many there are. Each flag carries its entry's
// langToLoad, not its code, to onLanguage; the code only picks the picture.
double Options::addLanguages(double top) {
    auto title = titleBand(Translator::tr("_CHANGER_LANGUE", "Changer langue*"), 25, "titreLangue");
    title->setX((pageWidth_ - title->width()) / 2);
    title->setY(top);
    addChild(title);
    top += title->height() + 5;

    flags_ = std::make_shared<ondrel::UIGroup>();
    flags_->setName("drapeaux");
    const json langues = ServerDefMgr::getDefine("LANGUES");
    std::vector<std::pair<std::shared_ptr<platform::DisplayObject>, std::string>> made;
    if (langues.is_array()) {
        for (const auto& entry : langues) {
            const std::string code = entry.is_object() ? textOf(entry.value("code", json())) : std::string();
            const std::string langToLoad = entry.is_object() ? textOf(entry.value("langToLoad", json())) : "";
            // Both values are needed, one for the picture and one for the choice, so an entry
            // lacking either, or one that is no object, is dropped.
            if (code.empty() || langToLoad.empty()) {
                continue;
            }
            // NOTE: a language without a flag picture is left out rather than shown as an empty square.
            auto holder = MenuPageParts::flag(code, kFlagSize);
            if (!holder) {
                continue;
            }
            made.emplace_back(holder, langToLoad);
        }
    }
    const double gap = 10;
    // One full row is enough to switch from centring to the fixed indent. From then on a shorter
    // last row also starts at the left, under the first flags.
    const bool manyRows = made.size() >= static_cast<std::size_t>(kFlagsPerRow);
    const double indent = 20;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const auto& [holder, langToLoad] = made[i];
        const std::size_t rowIndex = i / kFlagsPerRow;
        const std::size_t column = i % kFlagsPerRow;
        // The last row may be short: if a row held 5, 7 flags would give 5 and then 2.
        const std::size_t inRow = std::min<std::size_t>(kFlagsPerRow, made.size() - rowIndex * kFlagsPerRow);
        const double rowWidth = static_cast<double>(inRow) * kFlagSize + static_cast<double>(inRow - 1) * gap;
        const double start = manyRows ? indent : (kFlagsWidth - rowWidth) / 2;
        holder->setX(start + static_cast<double>(column) * (kFlagSize + gap));
        holder->setY(static_cast<double>(rowIndex) * (kFlagSize + gap));
        std::weak_ptr<Options*> weak = alive_;
        MenuPageParts::onTap(holder, group_, alive_, [weak, code = langToLoad] {
            if (auto alive = weak.lock()) {
                (*alive)->onLanguage(code);
            }
        });
        flags_->addChild(holder);
    }
    // Rounds up, so a partly filled row counts whole: if a row held 5, 7 flags would give (7 + 4)
    // / 5 = 2 rows. The height then drops the gap after the last row, and no flags at all give 0.
    const std::size_t rows = (made.size() + kFlagsPerRow - 1) / kFlagsPerRow;
    const double blockHeight = rows == 0 ? 0 : static_cast<double>(rows) * (kFlagSize + gap) - gap;
    flags_->setWidth(kFlagsWidth);
    // The group itself gets at least 1, while the returned y uses the true height, so an empty
    // list adds only the margin.
    flags_->setHeight(std::max(1.0, blockHeight));
    flags_->setX((pageWidth_ - kFlagsWidth) / 2);
    flags_->setY(top);
    addChild(flags_);
    return top + blockHeight + 10;
}

// Makes one row of 60 per volume, a label and a bar, and returns the y below them. The table ties
// each bar to its player field and to the member that onDragEnd later compares with to tell the
// two apart.
double Options::addVolumes(double top) {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    struct Row {
        const char* key;
        const char* fallback;
        const char* name;
        const char* field;
        std::shared_ptr<platform::MovieClip>* bar;
    };
    const Row rows[] = {{"_VOLUME_FX", "Volume FX : ", "barreVolFx", "volume_fx", &barreVolFx_},
                        {"_VOLUME_MUSIC", "Volume Musique : ", "barreVolMusic", "volume_music", &barreVolMusic_}};
    for (const Row& row : rows) {
        auto title = titleBand(Translator::tr(row.key, row.fallback), 25, std::string("titre_") + row.name);
        auto bar = WidgetArt::clip("clipBarreVolume");
        bar->setName(row.name);
        // The label has a fixed column of 300 whatever its text, so a longer translation does not
        // push the bar aside.
        const double rowWidth = 300 + bar->width();
        title->setX((pageWidth_ - rowWidth) / 2);
        title->setY(top + (60 - title->height()) / 2);
        bar->setX(title->x() + 300);
        bar->setY(top + (60 - bar->height()) / 2);
        addChild(title);
        addChild(bar);
        *row.bar = bar;
        // Without a player, or when the field is not a number, the bar shows 100.
        const json value = player ? player->get(row.field) : json();
        setBar(*bar, value.is_number() ? value.get<double>() : 100);
        std::weak_ptr<Options*> weak = alive_;
        bar->setMouseEnabled(true);
        // With its children switched off, a press on the knob or the track counts as a press on
        // the bar.
        bar->setMouseChildren(false);
        framework::ListenerMgr::addListener(
            bar, platform::MouseEvent::MOUSE_DOWN,
            platform::Listener(platform::ListenerKey::unique(),
                               [weak, target = std::weak_ptr<platform::MovieClip>(bar)](platform::Event& event) {
                                   auto alive = weak.lock();
                                   auto pressed = target.lock();
                                   if (alive && pressed) {
                                       (*alive)->startDrag(pressed, event);
                                   }
                               }),
            group_);
        top += 60;
    }
    return top + 10;
}

// The password and mail buttons appear only when the player's "networks" list contains "zumrak".
// Otherwise, as without a player or a list, top comes back unchanged and no room is taken.
double Options::addAccount(double top) {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    const json networks = player ? player->get("networks") : json();
    const bool ownAccount =
        networks.is_array() && std::find(networks.begin(), networks.end(), json("zumrak")) != networks.end();
    if (!ownAccount) {
        return top;
    }
    auto column = std::make_shared<ondrel::UIVGroup>(pageWidth_);
    column->setName("compte");
    column->setHorizontalAlign("center");
    column->setVerticalGap(10);
    auto pass = std::make_shared<BtnSmall>(Translator::tr("_MODIFIER_PASS"));
    pass->setName("btnModifierPass");
    auto mail = std::make_shared<BtnSmall>(Translator::tr("_MODIFIER_MAIL"));
    mail->setName("btnModifierMail");
    column->addChild(pass);
    column->addChild(mail);
    column->setY(top);
    addChild(column);
    MenuPageParts::onTap(pass, group_, alive_, [] {
        ondrel::LayerManager::addToLayer(std::make_shared<OptionsModifPass>(), "content-overlay");
    });
    MenuPageParts::onTap(mail, group_, alive_, [] {
        ondrel::LayerManager::addToLayer(std::make_shared<OptionsModifMail>(), "content-overlay");
    });
    // Both buttons are counted at the first one's height; the 20 is the column's gap of 10 and a
    // margin of 10 below.
    return top + pass->height() * 2 + 20;
}

void Options::addSupport() {
    auto support = std::make_shared<BtnSmall>(Translator::tr("_SUPPORT", "Contactez-nous*"));
    support->setName("btnSupport");
    support->setX((pageWidth_ - support->width()) / 2);
    // Measured from the bottom of the page, so the button stays put whatever rows are shown above
    // it.
    support->setY(pageHeight_ - 30 - support->height());
    addChild(support);
    MenuPageParts::onTap(support, group_, alive_, [] { platform::Opener::current()->open(supportMailLink()); });
}

// Gives the device line of the support mail. On iOS it is the profile's os text alone; elsewhere
// it is name, version and model joined by spaces. A missing property counts as empty but keeps its
// space, so without a version two spaces stand in a row.
std::string Options::deviceText() {
    using framework::DeviceInfo;
    if (DeviceInfo::device() == DeviceInfo::IOS_DEVICE) {
        return platform::DeviceProfile::current().os;
    }
    auto& properties = DeviceInfo::deviceProperties();
    auto property = [&properties](const char* key) {
        auto found = properties.find(key);
        return found == properties.end() ? std::string() : found->second;
    };
    const std::string osName = DeviceInfo::isAmazon() ? "Amazon" : property("OS_NAME");
    return osName + " " + property("OS_VERSION") + " " + property("PRODUCT_MODEL");
}

// Builds a mailto link whose body is the translated text filled with the player's id and name, the
// version number and the device line. Without a player the first two are empty.
std::string Options::supportMailLink() {
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    auto field = [&player](const char* key) {
        const json value = player ? player->get(key) : json();
        // Strings are taken bare, because dump would put them in quotes; a number such as 42 is
        // dumped as "42", and null gives nothing.
        return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
    };
    const std::string body = Translator::tr("_SUPPORT_MAIL_BODY", "", field("id"), field("pseudo"),
                                            framework::ConfigXMLManager::getOption("__.versionNumber"), deviceText());
    const std::string subject = Translator::tr("_SUPPORT_MAIL_SUBJECT", "");
    // NOTE: subject and body are percent-encoded, so that an "&", "?" or "#" in a name cannot cut the link.
    const std::string escaped = platform::URLVariables::escape(textOf(ServerDefMgr::getDefine("SUPPORT_EMAIL")));
    // Built by appends: GCC 12 warns falsely on replace and on a literal + a temporary at -O3 (GCC bug 105329).
    std::string link = "mailto:";
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // Escaping also turned the "@" of the address into "%40", which is put back here: "a%40b"
        // becomes "a@b". The 2 added to i, with the loop's own step, skips all three characters.
        // Near the end compare looks at fewer characters and simply does not match.
        if (escaped.compare(i, 3, "%40") == 0) {
            link += '@';
            i += 2;
        } else {
            link += escaped[i];
        }
    }
    link += "?subject=";
    link += platform::URLVariables::escape(subject);
    link += "&body=";
    link += platform::URLVariables::escape(body);
    return link;
}

// Switches the language and restarts the interface in it. The new language is set before loadLang
// is called. Without a database connection the switch still happens, but the choice is not stored
// here.
void Options::onLanguage(const std::string& langToLoad) {
    if (!Globals::app) {
        return;
    }
    Vandro* app = Globals::app;
    // The choice lasts: the start-up reads this row before the device's language.
    if (framework::DB::isConnected()) {
        framework::DB::query("INSERT OR REPLACE INTO options (key, value) VALUES (?, ?)", std::string("langue"),
                             langToLoad);
    }
    app->setLang(langToLoad);
    if (auto screens = app->screenMgr()) {
        screens->reset();
    }
    ondrel::LayerManager::enableLowerLayers("popup", true);
    // NOTE: this empties the layer that holds this page: nothing of it is touched afterwards.
    for (const char* layer : {"content", "foreground", "overlay", "popup", "content-overlay"}) {
        ondrel::LayerManager::removeAllFromLayer(layer);
    }
    // Uses the local pointer and no member, since the page may be gone by now.
    app->loadLang(true);
}

// ---- volume bars ----

double Options::range(const platform::MovieClip& bar) {
    auto track = child(bar, "barre_fond");
    const double width = track ? track->width() : 0;
    return std::max(0.0, std::min(width, kMaxTrack));
}

double Options::fillWidth(const platform::MovieClip& bar) {
    auto track = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child(bar, "barre_fond"));
    auto fill = track ? track->getChildByName("clip_barre") : nullptr;
    return fill ? fill->width() : 0;
}

void Options::setFillWidth(platform::MovieClip& bar, double width) {
    auto track = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child(bar, "barre_fond"));
    auto fill = track ? track->getChildByName("clip_barre") : nullptr;
    if (!fill) {
        return;
    }
    // The fill is measured in its own coordinates, which leaves out the scale it already has. A
    // natural width of 50 shown at 80 takes a scale of 1.6, however often it is set; dividing by
    // the current width would build on the last scale. A width of 0 is skipped to avoid dividing
    // by it.
    const double natural = fill->getBounds(fill.get()).width;
    if (natural > 0) {
        fill->setScaleX(width / natural);
    }
}

// Shows a volume by setting the fill's width and the knob's x to the same value: on a usable track
// of 200, volume 40 gives 80 for both. Values outside 0 to 100 are drawn as the nearer end.
void Options::setBar(platform::MovieClip& bar, double volume) {
    const double value = range(bar) * std::clamp(volume, 0.0, 100.0) / 100;
    setFillWidth(bar, value);
    if (auto knob = child(bar, "selector")) {
        knob->setX(value);
    }
}

// Reads the volume back from the fill, not from the knob: a fill of 80 on a usable 200 gives 40. A
// result of -1 means there is no usable track, and callers must test for it before storing.
int Options::volumeOf(const platform::MovieClip& bar) const {
    const double usable = range(bar);
    if (usable <= 0) {
        return -1;
    }
    // A whole track is 100, even when the fill's own width is a little off.
    return std::clamp(static_cast<int>(std::floor(fillWidth(bar) * 100 / usable + 1e-9)), 0, 100);
}

// Begins a drag, provided the bar is on a stage and the event has a position. The press itself
// moves nothing; it only records where the pointer starts.
void Options::startDrag(const std::shared_ptr<platform::MovieClip>& bar, platform::Event& event) {
    auto* stage = bar->stage();
    const auto point = stagePoint(event);
    if (!stage || !point) {
        return;
    }
    // Ends any drag still open, so its stage listeners are not doubled. That drag's value is not
    // saved.
    stopListening();
    dragging_ = bar;
    lastX = globalToLocal(*point).x;
    // The listeners sit on the stage, not on the bar, so the drag goes on when the pointer slips
    // off the bar. Leaving the stage ends it too, since a release out there might not be reported.
    framework::ListenerMgr::addListener(stage, platform::MouseEvent::MOUSE_MOVE, this, &Options::onDragMove, group_);
    framework::ListenerMgr::addListener(stage, platform::MouseEvent::MOUSE_UP, this, &Options::onDragEnd, group_);
    framework::ListenerMgr::addListener(stage, platform::Event::MOUSE_LEAVE, this, &Options::onDragEnd, group_);
}

// Moves the knob and the fill by the pointer's step since the last event, not to the pointer
// itself, so pressing beside the knob does not make it jump. From 100 to 112 the step is 12, and a
// knob at 80 goes to 92. Both stay between 0 and the usable width.
void Options::onDragMove(platform::Event& event) {
    const auto point = stagePoint(event);
    if (!dragging_ || !point) {
        return;
    }
    // Stage positions are turned into page coordinates, as in startDrag, so that the two x values
    // can be subtracted.
    const double x = globalToLocal(*point).x;
    const double d = x - lastX;
    const double usable = range(*dragging_);
    if (auto knob = child(*dragging_, "selector")) {
        knob->setX(std::clamp(knob->x() + d, 0.0, usable));
    }
    setFillWidth(*dragging_, std::clamp(fillWidth(*dragging_) + d, 0.0, usable));
    lastX = x;
}

// Removes the three stage listeners and clears dragging_, which also marks whether a drag is on.
// Each key must name the same object and method as in startDrag, and the group must match too.
void Options::stopListening() {
    if (!dragging_) {
        return;
    }
    if (auto* stage = dragging_->stage()) {
        auto shared = stage;
        framework::ListenerMgr::removeListener(shared, platform::MouseEvent::MOUSE_MOVE,
                                               platform::ListenerKey::member(this, &Options::onDragMove), group_);
        framework::ListenerMgr::removeListener(shared, platform::MouseEvent::MOUSE_UP,
                                               platform::ListenerKey::member(this, &Options::onDragEnd), group_);
        framework::ListenerMgr::removeListener(shared, platform::Event::MOUSE_LEAVE,
                                               platform::ListenerKey::member(this, &Options::onDragEnd), group_);
    }
    dragging_.reset();
}

// Saves the volume once per drag. If a release and a leave both arrive, the second finds dragging_
// empty and returns.
void Options::onDragEnd(platform::Event&) {
    if (!dragging_) {
        return;
    }
    // Copied before stopListening clears the member, since the bar is still needed to read its
    // value and to tell which volume it sets.
    auto bar = dragging_;
    stopListening();
    const bool fx = bar == barreVolFx_;
    const char* field = fx ? "volume_fx" : "volume_music";
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    int volume = volumeOf(*bar);
    if (volume < 0) {
        // NOTE: a track of no width gives no value; the record's stays.
        const json stored = player ? player->get(field) : json();
        volume = platform::JsonText::whole<int>(stored, 100);
    }
    if (player) {
        // The record takes the new value before soundChange is called.
        player->set(field, volume);
        player->soundChange();
    }
    // The value goes to the server even when it came from the record; without a gateway only the
    // player's record changes.
    if (Globals::gateway) {
        Globals::gateway->executeWithCallback(fx ? ACTION_VOLUME_FX : ACTION_VOLUME_MUSIC, nullptr, {volume});
    }
}

} // namespace app
