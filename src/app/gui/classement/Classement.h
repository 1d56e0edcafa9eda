#pragma once

#include "app/gui/classement/ClassementBase.h"

namespace platform {
class TextField;
}

namespace app {

// The overall ranking by rating points, for players without the leagues: the player's neighbourhood scrolled to
// its row, or the first 30; the countdown to the server's next recomputation fetches it again.
class Classement : public ClassementBase {
public:
    static constexpr const char* ACTION = "History_getClassements";

    Classement(double width, double height);

    const std::shared_ptr<platform::TextField>& title() const { return title_; }
    const std::shared_ptr<platform::TextField>& positionText() const { return positionText_; }

protected:
    void afficherClassement(const nlohmann::json& entries, bool neighbourhood) override;
    std::optional<double> countdownEnd(const nlohmann::json& answer) const override;
    void prepareCountdown(framework::TimerTextField& countdown) override;

private:
    std::shared_ptr<platform::TextField> title_;
    std::shared_ptr<platform::TextField> positionText_;
};

} // namespace app
