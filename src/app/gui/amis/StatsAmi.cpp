/*
 * Builds a friend's popup once, hidden parts included, then refills it for whichever friend
 * updateAmi receives. That call fills in what the row already holds, shows waiting dots, and takes
 * the statistics from cache_ or asks the gateway for them; both ways end in displayStats. Answers
 * can arrive after the friend has changed or the popup has gone, so callbacks carry the id they
 * asked for and a weak pointer to alive_. Deleting and challenging follow the same pattern, with
 * the friend captured at the tap.
 */
#include "app/gui/amis/StatsAmi.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/RdrAmiList.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/ligues/LigueMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// Indexed by Line, like lines_, dots_ and the result of statLines: the four must keep the same
// order.
constexpr std::array<const char*, 4> kTitles = {"_PARTIES", "_VICTOIRES", "_DEFAITES", "_SERIE_EN_COURS"};
constexpr double kLineTop = 200;
constexpr double kLineStep = 45;
// The league icon fits the room right of the nickname, inside the panel.
constexpr int kLeagueIconSide = 150;

// Nullopt for a missing or non-numeric value, which lets callers tell "not sent" from a real 0.
std::optional<std::int64_t> whole(const nlohmann::json& stats, const char* key) {
    auto it = stats.find(key);
    if (it == stats.end() || !it->is_number()) {
        return std::nullopt;
    }
    return platform::JsonText::whole<std::int64_t>(*it);
}

std::string withPercent(std::int64_t count, std::int64_t percent) {
    return std::to_string(count) + " (" + std::to_string(percent) + "%)";
}

// Numbers are turned into their digits, so a level sent as 12 or as "12" reads the same. A missing
// key or another type gives an empty text.
std::string textOf(const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end()) {
        return {};
    }
    return it->is_string() ? it->get<std::string>() : (it->is_number() ? it->dump() : std::string());
}

} // namespace

// Dividing by the scale turns stage pixels into the popup's own units: 2048 pixels at scale 2 give
// 1024. The scale is tested above 0 because it is the divisor.
double StatsAmi::stageHeight() {
    if (Globals::app != nullptr && Globals::app->stage() != nullptr && Globals::app->getScale() > 0) {
        return Globals::app->stage()->stageHeight() / Globals::app->getScale();
    }
    return 1024;
}

// Entries left empty make displayStats hide their line. Without games all four stay empty, which
// also keeps the divisions by the number of games below from dividing by zero.
std::array<std::string, 4> StatsAmi::statLines(const nlohmann::json& stats) {
    std::array<std::string, 4> out;
    const auto parties = whole(stats, "nbParties");
    if (!parties || *parties == 0) {
        return out;
    }
    out[PARTIES] = std::to_string(*parties);
    const auto victoires = whole(stats, "nbVictoires");
    const auto defaites = whole(stats, "nbDefaites");
    std::int64_t winPercent = 0;
    if (victoires) {
        // Integer division drops the fraction: 3 wins in 7 games give 300 / 7 = 42. With 4
        // defeats, 400 / 7 would give 57 and a total of 99, so the defeats take 100 - 42 = 58
        // instead. If some games are neither, the defeats are divided on their own.
        winPercent = *victoires * 100 / *parties;
        out[VICTOIRES] = withPercent(*victoires, winPercent);
    }
    if (defaites) {
        // When wins and defeats make up every game, the two percentages add up to 100.
        const std::int64_t percent =
            victoires && *victoires + *defaites == *parties ? 100 - winPercent : *defaites * 100 / *parties;
        out[DEFAITES] = withPercent(*defaites, percent);
    }
    // The sign tells wins from defeats and the size gives the length: 3 uses the plural win key,
    // -1 shows 1 with the singular defeat key. A run of 0 leaves the line empty.
    if (const auto serie = whole(stats, "serie"); serie && *serie != 0) {
        const std::int64_t n = std::llabs(*serie);
        const char* key = *serie > 0 ? (n == 1 ? "_VICTOIRE" : "_VICTOIRES") : (n == 1 ? "_DEFAITE" : "_DEFAITES");
        out[SERIE] = std::to_string(n) + " " + AmisText::key(key);
    }
    return out;
}

// Children are added from back to front: veil, panel, then the panel's content. The buttons that
// depend on the friend start hidden, and updateAmi decides on them.
StatsAmi::StatsAmi(double width, double height) : ondrel::UIGroup(NaN, NaN) {
    setName("StatsAmi");
    setMouseEnabled(true);
    const double stageW = 768;
    const double stageH = stageHeight();
    veil_ = std::make_shared<platform::Sprite>();
    veil_->graphics().beginFill(0x000000, 0.8);
    veil_->graphics().drawRect(0, 0, stageW, stageH);
    veil_->graphics().endFill();
    // The veil takes the mouse itself, and has no click listener here: a tap beside the panel does
    // not close the popup.
    veil_->setMouseEnabled(true);
    addChild(veil_);

    panel_ = std::make_shared<ondrel::UIGroup>(width, height);
    panel_->setMouseEnabled(true);
    // The same object under its base type, kept as a member so that panel() can return a reference
    // and the tween calls get the type they take.
    panelObject_ = panel_;
    panel_->setX((stageW - width) / 2);
    panel_->setY((stageH - height) / 2);
    addChild(panel_);

    auto fond = WidgetArt::clip("clipFondMenu");
    fond->setName("fond");
    fond->gotoAndStop("fond_menu_gris");
    fond->setWidth(width);
    fond->setHeight(height);
    panel_->addChild(fond);

    clip_ = WidgetArt::clip("clipStatsAmis");
    clip_->setX(20);
    clip_->setY(20);
    panel_->addChild(clip_);
    avatar_ = RdrAmiList::replaceAvatarHolder(*clip_, NaN, NaN);
    fbMark_ = Assets::get("_fbimg");
    // The mark is optional: without the asset fbMark_ stays null, and updateAmi tests it again.
    if (fbMark_) {
        fbMark_->setScaleX(0.5);
        fbMark_->setScaleY(0.5);
        fbMark_->setX(30);
        fbMark_->setY(150);
        fbMark_->setVisible(false);
        panel_->addChild(fbMark_);
    }

    // The lines stand at 200, 245, 290 and 335, with their dots 5 lower. Both are created here and
    // later only shown or hidden.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = AmisText::field(width - 60, 24, false);
        lines_[i]->setX(30);
        lines_[i]->setY(kLineTop + kLineStep * static_cast<double>(i));
        panel_->addChild(lines_[i]);
        dots_[i] = WidgetArt::clip("clipPointAttente");
        dots_[i]->setX(width / 2);
        dots_[i]->setY(kLineTop + kLineStep * static_cast<double>(i) + 5);
        panel_->addChild(dots_[i]);
    }
    ligueHolder_ = std::make_shared<platform::Sprite>();
    // In the panel's top right corner: the icon at its usual size would reach past the panel's edge.
    ligueHolder_->setX(width - kLeagueIconSide - 20);
    ligueHolder_->setY(40);
    ligueHolder_->setVisible(false);
    panel_->addChild(ligueHolder_);

    noStats_ = AmisText::field(width, 28, true);
    noStats_->setText(AmisText::key("_NO_STATS"));
    // Takes the place of the second line, at 245; displayStats hides the four lines whenever it
    // shows this text.
    noStats_->setY(kLineTop + kLineStep);
    noStats_->setVisible(false);
    panel_->addChild(noStats_);

    btnFermer_ = WidgetArt::clip("clipBtnFermer");
    btnFermer_->setX(width - btnFermer_->width() - 5);
    btnFermer_->setY(5);
    btnFermer_->setMouseEnabled(true);
    btnFermer_->setButtonMode(true);
    btnFermer_->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) { close(); });
    panel_->addChild(btnFermer_);

    btnSupprimer_ = std::make_shared<BtnSmall>(AmisText::key("_SUPPRIMER"), 200, NaN, BtnAction::COLOR_ROUGE);
    btnSupprimer_->setName("btnSupprimer");
    btnSupprimer_->setX(width - 200 - 20);
    btnSupprimer_->setY(height - btnSupprimer_->height() - 20);
    btnSupprimer_->setVisible(false);
    btnSupprimer_->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) { onSupprimer(); });
    panel_->addChild(btnSupprimer_);

    btnDefi_ = std::make_shared<BtnSmall>(AmisText::key("_DEFY_MAJ"), NaN, NaN, BtnAction::COLOR_VERT);
    btnDefi_->setName("btnDefi");
    // The width follows the translated label, measured at the button's own font size, or at 40
    // when it has no text field.
    btnDefi_->setBtnWidth(AmisText::labelWidth(
        btnDefi_->getTxt(), btnDefi_->getTextField() ? btnDefi_->getTextField()->fontSize() : 40, 50));
    btnDefi_->setX(20);
    btnDefi_->setY(height - btnDefi_->height() - 20);
    btnDefi_->setVisible(false);
    btnDefi_->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) { onDefi(); });
    panel_->addChild(btnDefi_);
}

// Callbacks test whether their weak pointer has expired, not the value written here. It expires
// when alive_ itself is destroyed, right after this body.
StatsAmi::~StatsAmi() {
    *alive_ = false;
}

const std::shared_ptr<platform::DisplayObject>& StatsAmi::panel() const {
    return panelObject_;
}

void StatsAmi::open() {
    setVisible(true);
    // The back key handler holds a weak pointer, so it does not keep the popup alive.
    // sharedFromThis needs a shared pointer to own the popup already, so open cannot be called
    // from the constructor.
    std::weak_ptr<platform::DisplayObject> weak = std::static_pointer_cast<platform::DisplayObject>(sharedFromThis());
    backKey_.cover([weak] {
        if (auto shown = std::static_pointer_cast<StatsAmi>(weak.lock())) {
            shown->close();
        }
    });
}

// Undoes both halves of open: the popup is hidden and the back key is given up. The object and its
// cached statistics remain, ready for another open.
void StatsAmi::close() {
    setVisible(false);
    backKey_.uncover();
}

void StatsAmi::updateAmi(const Row& friendRow) {
    if (!friendRow) {
        return;
    }
    // Compared before ami_ is replaced. A new row for the same friend keeps a challenge launch
    // locked, while another friend starts unlocked.
    const bool other = !ami_ || Amis::idOf(*ami_) != Amis::idOf(*friendRow);
    ami_ = friendRow;
    if (other) {
        launching_ = false;
    }
    const nlohmann::json& row = *ami_;
    // The same centred place the constructor computes: a 600 wide panel ends at 84. It starts at
    // -600, just outside the left edge, and slides in.
    const double place = (768 - panel_->width()) / 2;
    panel_->setX(-panel_->width());
    // A slide still running from an earlier call would go on moving x against the new one.
    platform::Tween::killTweensOf(panelObject_);
    platform::Tween::to(panelObject_, 0.3, {.properties = {{"x", place}}, .ease = platform::Easing::backOut()});

    AmisText::set(clip_.get(), "txt_pseudo_ami", textOf(row, "pseudo"));
    AmisText::set(clip_.get(), "txt_lvl_ami", textOf(row, "niveau"));
    // The avatar is given a source only when it differs from the last one, so refreshing the same
    // friend does not set it again.
    if (std::string source = RdrAmiList::avatarSourceOf(row); source != avatarSource_) {
        avatarSource_ = std::move(source);
        avatar_->setSource(avatarSource_);
    }
    const bool facebook = textOf(row, "portail") == "facebook";
    if (fbMark_) {
        fbMark_->setVisible(facebook);
    }
    // Friends from that portal cannot be deleted here; the server's refusal for them also has its
    // own message in onSupprimer.
    btnSupprimer_->setVisible(!facebook);
    // Clears the previous friend's figures from view before the new ones are known. From here the
    // dots stay until displayStats runs, so a missing id, a missing gateway or a failed answer
    // leaves them showing.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setVisible(false);
        dots_[i]->setVisible(true);
    }
    noStats_->setVisible(false);
    auto connecte = row.find("connecte");
    // The challenge is offered for a numeric "connecte" above 0; a missing value or a text hides
    // the button.
    btnDefi_->setVisible(connecte != row.end() && connecte->is_number() && connecte->get<double>() > 0);

    const std::optional<std::int64_t> id = Amis::idOf(row);
    if (!id) {
        return;
    }
    // A cached friend is shown at once, without a request. A stored null counts as cached too and
    // shows the "no statistics" text.
    if (auto cached = cache_.find(*id); cached != cache_.end()) {
        displayStats(&cached->second);
        return;
    }
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The asked id is captured because ami_ may name another friend by the time the answer comes.
    Globals::gateway->executeWithCallback(ACTION_STATS,
                                          [this, alive, asked = *id](const nlohmann::json& answer) {
                                              // Expiry is tested first: discarded_ belongs to the
                                              // popup and must not be read once it is gone.
                                              if (alive.expired() || discarded_ || !answer.is_object() ||
                                                  answer.value("success", false) != true) {
                                                  return;
                                              }
                                              // Stored even if another friend is now shown, so
                                              // coming back to this one needs no request. The
                                              // display below is updated only when the ids still
                                              // match.
                                              cache_[asked] = answer.value("stats", nlohmann::json());
                                              if (ami_ && Amis::idOf(*ami_) == asked) {
                                                  displayStats(&cache_[asked]);
                                              }
                                          },
                                          {*id});
}

// Undoes the "title : value" text built in displayStats: a line ending in " : 12" gives "12". A
// text without the separator is returned whole.
std::string StatsAmi::lineValue(Line line) const {
    const auto& field = lines_[static_cast<std::size_t>(line)];
    if (!field->visible()) {
        return {};
    }
    const std::string text = field->text();
    const auto colon = text.find(" : ");
    return colon == std::string::npos ? text : text.substr(colon + 3);
}

bool StatsAmi::lineVisible(Line line) const {
    return lines_[static_cast<std::size_t>(line)]->visible();
}

bool StatsAmi::waiting(Line line) const {
    return dots_[static_cast<std::size_t>(line)]->visible();
}

bool StatsAmi::noStatsShown() const {
    return noStats_->visible();
}

void StatsAmi::displayStats(const nlohmann::json* stats) {
    for (auto& dots : dots_) {
        dots->setVisible(false);
    }
    // The tests run left to right, so the record is looked into only once it is known to be an
    // object. A null pointer, a non-object and a count that is missing or 0 all end as "no
    // statistics".
    const bool none =
        stats == nullptr || !stats->is_object() || !whole(*stats, "nbParties") || *whole(*stats, "nbParties") == 0;
    if (none) {
        for (auto& line : lines_) {
            line->setVisible(false);
        }
        ligueHolder_->setVisible(false);
        ligueShown_ = 0;
        noStats_->setVisible(true);
        return;
    }
    noStats_->setVisible(false);
    const auto values = statLines(*stats);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // An empty value hides its line but leaves its place free; the lines below do not move up.
        lines_[i]->setVisible(!values[i].empty());
        lines_[i]->setText(AmisText::key(kTitles[i]) + " : " + values[i]);
    }
    ligueShown_ = 0;
    // Emptied before a new icon is added, so child 0, which ligueIcon returns, belongs to the
    // friend shown.
    ligueHolder_->removeChildren();
    auto placing = stats->find("classementLigue");
    // Without an app object the access check is skipped and the league is shown.
    if (placing != stats->end() && placing->is_object() && (!Globals::app || Globals::app->hasAccess("ligues"))) {
        if (auto ligue = whole(*placing, "ligue"); ligue && *ligue > 0) {
            ligueShown_ = *ligue;
            // A missing position is passed on as -1, so a known league still gets its icon.
            const auto position = whole(*placing, "position");
            ligueHolder_->addChild(LigueMgr::getIcone(static_cast<int>(*ligue), static_cast<int>(position.value_or(-1)),
                                                      {}, kLeagueIconSide, kLeagueIconSide));
        }
    }
    ligueHolder_->setVisible(ligueShown_ > 0);
}

// Visibility is tested as well as the child count: showing "no statistics" hides the holder
// without emptying it, and that old icon must not be returned.
std::shared_ptr<UiBitmapDatas> StatsAmi::ligueIcon() const {
    if (!ligueHolder_->visible() || ligueHolder_->numChildren() == 0) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<UiBitmapDatas>(ligueHolder_->getChildAt(0));
}

void StatsAmi::onSupprimer() {
    if (!ami_) {
        return;
    }
    // Taken before the question is asked, so the friend deleted is the one named in it even if the
    // popup moves to another meanwhile.
    const std::optional<std::int64_t> id = Amis::idOf(*ami_);
    const std::string pseudo = textOf(*ami_, "pseudo");
    std::weak_ptr<bool> alive = alive_;
    PopMessageMgr::gI()->showConfirmMessage(
        framework::Translator::tr("_CONFIRM_SUPPRIMER_AMI", "Voulez-vous supprimer {0} de votre liste d'ami ?", pseudo),
        [this, alive, id](const nlohmann::json& result) {
            // Any result other than 1 cancels. A friend without an id gets this far but is never
            // sent for deletion.
            if (alive.expired() || !id || result != 1 || !Globals::gateway) {
                return;
            }
            Globals::gateway->executeWithCallback(
                ACTION_SUPPRIMER,
                [this, alive](const nlohmann::json& answer) {
                    if (!answer.is_object()) {
                        return;
                    }
                    if (answer.value("success", false) != true) {
                        const bool facebook = answer.value("error", nlohmann::json()) == "_AMIS_FACEBOOK";
                        PopMessageMgr::gI()->showAlertMessage(
                            AmisText::key(facebook ? "_IMPOSSIBLE_DELETE_FACEBOOK_FRIEND" : "_ERREUR_GENERALE"));
                        return;
                    }
                    PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr("_AMI_SUPPRIME", "Ami supprimé"));
                    // The message above is shown even if the popup has gone; hiding it is the one
                    // step that needs it alive.
                    if (!alive.expired()) {
                        setVisible(false);
                    }
                },
                {*id});
        });
}

void StatsAmi::onDefi() {
    // One launch per friend shown, however often the button is tapped; a failed one gives the button back.
    if (!ami_ || launching_) {
        return;
    }
    const std::optional<std::int64_t> id = Amis::idOf(*ami_);
    if (!id) {
        return;
    }
    // Set before the call, so that an answer delivered at once still clears it.
    launching_ = true;
    std::weak_ptr<bool> alive = alive_;
    // Keeps the challenged friend's row for the answer, since ami_ may have changed by then.
    Row challenged = ami_;
    Defis::lancerDefi(*id, [this, alive, challenged](const nlohmann::json& answer) {
        const bool success = answer.is_object() && answer.value("success", false) == true;
        if (success) {
            // Recorded even if the popup is gone: the challenge was accepted all the same.
            Defis::demandeDefi = challenged;
        }
        if (!alive.expired()) {
            launching_ = false;
        }
    });
}

} // namespace app
