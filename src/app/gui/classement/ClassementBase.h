#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace framework {
class TimerTextField;
}
namespace ondrel {
class UIListRenderer;
}
namespace platform {
class TextField;
}

namespace app {

class BtnSmall;

// What the two ranking screens share: the menu background and close button, the ranking request (with the loading
// overlay until a top has come), the two views (the player's neighbourhood first, the top) switched by the view
// button, the list of RdrJoueurClassementList rows and the countdown whose end fetches the ranking again. Closing
// the screen stops the countdown and frees the rows' avatar cache.
class ClassementBase : public ondrel::UIGroup {
public:
    ~ClassementBase() override;

    // An answer of the ranking request: an answer without "classements" changes nothing.
    void onAnswer(const nlohmann::json& answer);
    // Sends the ranking request.
    void getClassements();
    // The view button's tap: to the other view (to the neighbourhood only when there is one).
    void switchView();

    bool neighbourhoodView() const { return neighbourhoodView_; }
    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }
    const std::shared_ptr<BtnSmall>& viewButton() const { return viewButton_; }
    const std::shared_ptr<framework::TimerTextField>& countdown() const { return countdown_; }
    int requests() const { return requests_; }

protected:
    struct Shape {
        const char* action;
        double listY;
        double listHeight;
        double rowHeight;
    };
    ClassementBase(double width, double height, const Shape& shape);

    // Shows the view's array; `neighbourhood` tells which one it is.
    virtual void afficherClassement(const nlohmann::json& entries, bool neighbourhood) = 0;
    // When the countdown ends, in Unix seconds, or nothing to hide it.
    virtual std::optional<double> countdownEnd(const nlohmann::json& answer) const = 0;
    // The countdown's prefix and units, once when it is made.
    virtual void prepareCountdown(framework::TimerTextField& countdown) = 0;
    void onDestroy() override;

    // Builds the list the first time, later replaces its entries; visible only with entries.
    void showEntries(const nlohmann::json& entries);
    // Scrolls so that the player's row stands fourth from the top, not above `firstRow`; not when it is absent.
    void scrollToPlayer(const nlohmann::json& entries, int firstRow);
    void setButton(const std::string& label, bool visible);
    // A text of the screen in its body face, named.
    static std::shared_ptr<platform::TextField> namedField(double width, double size, bool centred, const char* name);

    const nlohmann::json& neighbourhood() const { return neighbourhood_; }
    const nlohmann::json& top() const { return top_; }
    const nlohmann::json& lastAnswer() const { return answer_; }
    std::int64_t position() const { return position_; }
    std::string group() const;

private:
    void show();
    // iOS: the button that opens the Game Center leaderboard, at the bottom right.
    void addGameCenterButton();

    Shape shape_;
    std::shared_ptr<ClassementBase*> alive_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
    std::shared_ptr<BtnSmall> viewButton_;
    std::shared_ptr<framework::TimerTextField> countdown_;
    nlohmann::json neighbourhood_;
    nlohmann::json top_ = nlohmann::json::array();
    nlohmann::json answer_;
    std::int64_t position_ = 0;
    bool neighbourhoodView_ = true;
    bool topReceived_ = false;
    int requests_ = 0;
};

} // namespace app
