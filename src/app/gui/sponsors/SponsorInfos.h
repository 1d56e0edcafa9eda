#pragma once

#include "app/gui/sponsors/SponsorScreen.h"

#include <memory>

namespace ondrel {
class UIButton;
class UIGroup;
class UIListRendererPage;
} // namespace ondrel

namespace app {

class SponsorMenuActif;

// The detail of one deck under three tabs (nothing, its cards, its competences by level): buying the deck, choosing
// a competence and resetting them. Answers are checked before they reach the holder; a refusal, or no answer within
// the wait, gives the controls back.
class SponsorInfos : public SponsorScreen {
public:
    static constexpr const char* ACTION_BUY_DECK = "Collection_acheterDeck";
    static constexpr const char* ACTION_BUY_COMPETENCE = "Collection_activerCompetence";
    static constexpr const char* ACTION_RESET_COMPETENCES = "Collection_reinitCompetence";
    static constexpr double kContentTop = 90;
    static constexpr double kRowPitch = 55;
    static constexpr double kGridWidth = 519;

    // The holder's own record of the deck the data names (so changes reach the holder), else a copy of the data.
    explicit SponsorInfos(const nlohmann::json& deck);

    void showTab(int index);
    int tab() const { return tab_; }
    const Record& deck() const { return deck_; }
    const std::shared_ptr<SponsorMenuActif>& menu() const { return menu_; }
    const std::shared_ptr<ondrel::UIGroup>& content() const { return content_; }
    // The cards tab's grid; null on the other tabs.
    const std::shared_ptr<ondrel::UIListRendererPage>& grid() const { return grid_; }

    void buyDeck();
    void buyCompetence(const Record& competence);
    void resetCompetences();

    // A competence list as the server sends it: a list of records, each with a level.
    static bool validCompetences(const nlohmann::json& list);
    // The deck records of a purchase's answer that may enter the holder: each under its own whole id.
    static nlohmann::json validDecks(const nlohmann::json& answer);

private:
    void setButtonForDeck();
    void showCards();
    void showCompetences();
    void setControlsEnabled(bool on);
    void onCompetences(const nlohmann::json& answer);
    void onDeckBought(const nlohmann::json& answer);
    nlohmann::json deckId() const;

    Record deck_;
    int tab_ = -1;
    std::shared_ptr<SponsorMenuActif> menu_;
    std::shared_ptr<ondrel::UIGroup> content_;
    std::shared_ptr<ondrel::UIListRendererPage> grid_;
};

} // namespace app
