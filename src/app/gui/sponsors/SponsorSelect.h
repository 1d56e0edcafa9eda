#pragma once

#include "app/gui/sponsors/SponsorScreen.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {
class UIListRenderer;
}

namespace app {

class SponsorMenu;

// The choice of active decks before a fight: the owned decks, active ones first. A tap adds the deck to the active
// ones while fewer than two are, else leaves it the only one; the server is told each choice, and a choice it
// refuses is undone here. "_FIGHT" needs two active decks.
class SponsorSelect : public SponsorScreen {
public:
    static constexpr const char* ACTION_SELECT = "Collection_selectDeck";
    static constexpr int kMinActive = 2;

    SponsorSelect();

    void selectDeck(const Record& deck);
    void fight();
    // The owned decks as the list shows them.
    const std::vector<Record>& decks() const { return decks_; }
    int activeCount() const;
    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }
    const std::shared_ptr<SponsorMenu>& menu() const { return menu_; }

private:
    void redraw();
    void onSelectAnswer(unsigned request, const std::map<std::string, nlohmann::json>& before,
                        const nlohmann::json& answer);

    std::vector<Record> decks_;
    std::shared_ptr<SponsorMenu> menu_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
    unsigned lastRequest_ = 0;
};

} // namespace app
