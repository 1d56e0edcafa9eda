/*
 * Lays out the league ranking and redraws it for whichever view is asked for. The constructor
 * builds a header and two hidden panels, then sends the request. Later, afficherClassement blanks
 * all of these pieces and turns on the ones that fit the view and its entries. The league ids and
 * the division name lie beside the row arrays, so they are read from the whole answer through
 * lastAnswer().
 */
#include "app/gui/classement/ClassementLigue.h"

#include "app/gui/amis/AmisText.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/ligues/LigueMgr.h"
#include "framework/controls/TimerTextField.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

#include <array>

namespace app {

namespace {

constexpr double kIconBox = 100;
constexpr double kPanelIcon = 200;

// A missing key gives 0, which showIcon takes as "no league" and answers with an empty icon box.
int intOf(const nlohmann::json& answer, const char* key) {
    const auto it = answer.find(key);
    return it != answer.end() ? platform::JsonText::whole<int>(*it) : 0;
}

} // namespace

// The list starts at 115 and is height - 265 tall, so it ends 150 above the bottom edge whatever
// the screen's height.
ClassementLigue::ClassementLigue(double width, double height)
    : ClassementBase(width, height, {ACTION, 115, height - 265, kRowHeight}) {
    setName("ClassementLigue");
    auto header = std::make_shared<platform::Sprite>();
    header->setName("entete");
    iconBox_ = std::make_shared<ondrel::UIGroup>(kIconBox, kIconBox);
    iconBox_->setName("icone");
    iconBox_->setX(15);
    iconBox_->setY(10);
    header->addChild(iconBox_);
    auto band = WidgetArt::clip("bandeTexte");
    band->setX(15 + kIconBox + 10);
    band->setY(10);
    // The band runs from x 125 to width - 95, and the two texts on it are inset by 20 at each end.
    // For a width of 640 the band spans 125 to 545 and the texts 145 to 525.
    band->setWidth(width - kIconBox - 120);
    header->addChild(band);
    title_ = namedField(width - kIconBox - 160, 32, true, "titre");
    title_->setX(band->x() + 20);
    title_->setY(18);
    header->addChild(title_);
    division_ = namedField(width - kIconBox - 160, 22, true, "division");
    division_->setX(band->x() + 20);
    division_->setY(80);
    header->addChild(division_);
    positionText_ = namedField(100, 24, false, "position");
    // Placed at (95, 80), over the lower right corner of the icon box, which covers 15 to 115 by
    // 10 to 110. It is added after the box and so is drawn above it.
    positionText_->setX(15 + kIconBox - 20);
    positionText_->setY(10 + kIconBox - 30);
    header->addChild(positionText_);
    header_ = header;
    addChild(header_);

    unranked_ = panel("nonClasse", framework::Translator::tr("_DESCRIPTION_JOUEUR_NON_CLASSE",
                                                             "Jouez 5 parties avec 5 Héros niveau 3 pour intégrer "
                                                             "les ligues."));
    emptyMaster_ = panel("ligueMaitreVide", framework::Translator::tr("_DESCRIPTION_LIGUE_MAITRE_VIDE",
                                                                      "Il n'y a pas encore de joueur présent dans "
                                                                      "cette ligue... Dépechez vous!!!"));
    // Stays last: afficherClassement uses the header's texts and both panels without testing them
    // for null, so they must exist before an answer can be shown.
    getClassements();
}

// Makes a hidden panel with a light halo behind a text, adds it to the screen and returns it, so
// that the caller can put icons in later. The halo is a centred square, as wide as the screen but
// at most 800: on a width of 1000 it is 800 wide at x 100.
std::shared_ptr<ondrel::UIGroup> ClassementLigue::panel(const char* name, const std::string& text) {
    auto group = std::make_shared<ondrel::UIGroup>(width(), height() - 150);
    group->setName(name);
    group->setY(20);
    auto halo = WidgetArt::clip("clipCoffreLumiere");
    const double side = std::min(800.0, width());
    halo->setWidth(side);
    halo->setHeight(side);
    halo->setX((width() - side) / 2);
    halo->setY(0);
    group->addChild(halo);
    auto description = namedField(width() - 60, 26, true, "description");
    description->setX(30);
    description->setY(40);
    description->setText(text);
    group->addChild(description);
    group->setVisible(false);
    addChild(group);
    return group;
}

// Fills the panel the first time it is needed. The flag stops later calls, which would otherwise
// stack another box of icons on the panel each time the view comes back.
void ClassementLigue::fillUnranked() {
    if (unrankedFilled_) {
        return;
    }
    unrankedFilled_ = true;
    auto box = std::make_shared<ondrel::UIGroup>(width() - 40, 500);
    box->setName("icones");
    box->setX(20);
    box->setY(200);
    // The first league in the centre, then top left, top right, bottom left and bottom right; a table of more than
    // five shows its first five.
    const double w = width() - 40;
    // For a width of 640, w is 600: the centre icon stands at x 200 and the right column at 400.
    // The bottom row starts at 300 and is 200 tall, which just fills the box's 500.
    const std::array<std::pair<double, double>, 5> places = {
        {{(w - kPanelIcon) / 2, 150}, {0, 0}, {w - kPanelIcon, 0}, {0, 300}, {w - kPanelIcon, 300}}};
    std::size_t i = 0;
    for (const auto& ligue : LigueMgr::getLigues().items()) {
        if (i == places.size()) {
            break;
        }
        const int id = intOf(ligue.value(), "id");
        auto icon = LigueMgr::getIcone(id, -1, nullptr, kPanelIcon, kPanelIcon);
        icon->setName("ligue" + std::to_string(id));
        icon->setX(places[i].first);
        icon->setY(places[i].second);
        box->addChild(icon);
        ++i;
    }
    unranked_->addChild(box);
}

// Clears the box first, so it holds one icon at most; an id of 0 or less leaves it empty.
void ClassementLigue::showIcon(int ligue) {
    iconBox_->removeChildren();
    if (ligue > 0) {
        iconBox_->addChild(LigueMgr::getIcone(ligue, -1, nullptr, kIconBox, kIconBox));
    }
}

// Resets the texts, button, panels and icon before choosing a case, because the same objects serve
// both views and would otherwise keep what the previous view left. Each case below then sets only
// what it needs.
void ClassementLigue::afficherClassement(const nlohmann::json& entries, bool neighbourhood) {
    showEntries(entries);
    title_->setText("");
    division_->setText("");
    positionText_->setText("");
    positionText_->setVisible(true);
    setButton("", false);
    unranked_->setVisible(false);
    emptyMaster_->setVisible(false);
    header_->setVisible(true);
    iconBox_->removeChildren();
    const nlohmann::json& answer = lastAnswer();
    const auto titled = [](int ligue) {
        return framework::Translator::tr("_TITRE_CLASSEMENT_LIGUE", "Ligue {0}", LigueMgr::getName(ligue));
    };
    if (neighbourhood) {
        if (!entries.empty()) {
            const int ligue = intOf(answer, "idLigue");
            title_->setText(titled(ligue));
            // The type test goes first because operator[] on a const json needs the key to be
            // present. A name that is missing or not a string becomes empty, and the division line
            // stays blank.
            const std::string name = answer.value("divisionName", nlohmann::json()).is_string()
                                         ? answer["divisionName"].get<std::string>()
                                         : std::string();
            if (!name.empty()) {
                division_->setText(framework::Translator::tr("_TITRE_CLASSEMENT_DIVISION", "Division {0}", name));
            }
            positionText_->setText("#" + std::to_string(position()));
            showIcon(ligue);
            // Comes after showEntries, which builds the list on its first use.
            scrollToPlayer(entries, 0);
        } else {
            // An empty neighbourhood means a player not yet placed: the panel takes the header's
            // place.
            header_->setVisible(false);
            fillUnranked();
            unranked_->setVisible(true);
        }
        // Set for both cases, so that a player without a place can still go to the top.
        setButton(framework::Translator::tr("_VOIR_TOP_CLASSEMENT", "Voir les meilleurs joueurs"), true);
        return;
    }
    positionText_->setVisible(false);
    const int master = intOf(answer, "idLigueMaitre");
    title_->setText(titled(master));
    showIcon(master);
    // "this->" is needed because the bool parameter hides the base method of the same name. An
    // empty neighbourhood is not null, so an unplaced player keeps the button and can return to
    // the panel.
    setButton(framework::Translator::tr("_VOIR_POSITION", "Voir votre position*"), !this->neighbourhood().is_null());
    if (entries.empty()) {
        header_->setVisible(false);
        emptyMaster_->setVisible(true);
        // The child's name serves as the flag here: once the icon has been added, later calls find
        // it and add no second one.
        if (!emptyMaster_->getChildByName("icone")) {
            auto icon = LigueMgr::getIcone(LigueMgr::getIdLigueMaitre(), -1, nullptr, 350, 350);
            icon->setName("icone");
            icon->setX((width() - 350) / 2);
            icon->setY(220);
            emptyMaster_->addChild(icon);
        }
    }
}

// Gives no end when "season" is missing or not an object, or when "fin" is not an integer; a
// fractional number or a string counts as none too.
std::optional<double> ClassementLigue::countdownEnd(const nlohmann::json& answer) const {
    const auto season = answer.find("season");
    if (season == answer.end() || !season->is_object()) {
        return std::nullopt;
    }
    const auto fin = season->find("fin");
    if (fin == season->end() || !fin->is_number_integer()) {
        return std::nullopt;
    }
    return static_cast<double>(fin->get<std::int64_t>());
}

void ClassementLigue::prepareCountdown(framework::TimerTextField& countdown) {
    countdown.afficheSecondes(false);
    countdown.setPrefixe(framework::Translator::tr("_TIMER_FIN_SAISON", "Fin de la saison dans") + " ");
    countdown.setDefaultTextFormat(AmisText::format(20, true));
    countdown.setWidth(width() - 30);
    countdown.setHeight(40);
    countdown.setX(15);
    countdown.setY(height() - 120 - 10 - 45);
}

} // namespace app
