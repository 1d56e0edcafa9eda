/*
 * Supplies the title, position text, button labels and countdown settings of a ranking page, while
 * ClassementBase fetches the data and decides which view to show. Each accepted answer comes back
 * through afficherClassement() and then countdownEnd().
 */
#include "app/gui/classement/Classement.h"

#include "app/gui/amis/AmisText.h"
#include "framework/controls/TimerTextField.h"
#include "framework/i18n/Translator.h"
#include "platform/text/TextField.h"

namespace app {

// The list starts at 60 and ends at height - 130, exactly where the view button begins. At a
// height of 780 it is 590 high and a row is 590 / 7.375 = 80.
Classement::Classement(double width, double height)
    : ClassementBase(width, height, {ACTION, 60, height - 190, (height - 190) / 7.375}) {
    setName("Classement");
    title_ = namedField(width * 0.45, 30, false, "titre");
    title_->setX(15);
    title_->setY(12);
    title_->setText(framework::Translator::tr("_CLASSEMENT", "CLASSEMENT*"));
    addChild(title_);
    positionText_ = namedField(width * 0.2, 30, false, "position");
    positionText_->setX(15 + width * 0.45);
    positionText_->setY(12);
    addChild(positionText_);
    // Asked for last, since the handling of an answer writes to title_ and positionText_.
    getClassements();
}

void Classement::afficherClassement(const nlohmann::json& entries, bool neighbourhood) {
    // This creates the list on the first call and scrolls it to the top, so it must come before
    // scrollToPlayer().
    showEntries(entries);
    if (neighbourhood) {
        title_->setText(framework::Translator::tr("_VOTRE_POSITION", "VOTRE POSITION*") + ": ");
        positionText_->setText("#" + std::to_string(position()));
        positionText_->setVisible(true);
        setButton(framework::Translator::tr("_VOIR_30_PREMIERS", "Voir les 30 premiers*"), true);
        scrollToPlayer(entries, 1);
        return;
    }
    positionText_->setVisible(false);
    title_->setText(framework::Translator::tr("_30_PREMIERS", "30 premiers joueurs*"));
    // Without a neighbourhood there is no other view to offer, so the button is hidden.
    setButton(framework::Translator::tr("_VOIR_POSITION", "Voir votre position*"), !this->neighbourhood().is_null());
}

// A "time" that is missing or not an integer means no countdown.
std::optional<double> Classement::countdownEnd(const nlohmann::json& answer) const {
    const auto time = answer.find("time");
    if (time == answer.end() || !time->is_number_integer()) {
        return std::nullopt;
    }
    return static_cast<double>(time->get<std::int64_t>());
}

void Classement::prepareCountdown(framework::TimerTextField& countdown) {
    countdown.afficheSecondes(true);
    countdown.setPrefixe(framework::Translator::tr("_ACTUALISATION_CLASSEMENT", "Actualisation dans*") + "\n");
    countdown.setDefaultTextFormat(AmisText::format(16, true));
    countdown.setWidth(width() * 0.3);
    countdown.setHeight(50);
    countdown.setX(width() * 0.65 - 70);
    countdown.setY(8);
}

} // namespace app
