#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace app {

class BtnAction;
class InputTxt;

// The nickname choice of a new account: a nickname and an optional sponsor code, sent as typed; the server decides.
// Once it accepts, the application object's intake runs again and goes on to the next first screen.
class ChoixPseudo : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "choixPseudo";
    static constexpr const char* ACTION_CHANGE_PSEUDO = "Player_changePseudo";
    static constexpr double kWidth = 580;
    static constexpr double kHeight = 500;
    static constexpr double kFieldWidth = 464;
    static constexpr double kButtonWidth = 522;
    static constexpr double kFadeSeconds = 0.7;

    // The suggestions (null: none) give way to the store's "tmpPseudo" / "tmpparrain" when those are not empty.
    explicit ChoixPseudo(const nlohmann::json& pseudo = nullptr, const nlohmann::json& parrain = nullptr);
    ~ChoixPseudo() override;

    static void registerClass(platform::ClassRegistry& registry);

    // The continue button's action: one request at a time, until its answer or the no-answer time.
    void choisirPseudo();
    void changePseudoCB(const nlohmann::json& answer);

    const std::shared_ptr<InputTxt>& fieldPseudo() const { return fieldPseudo_; }
    const std::shared_ptr<InputTxt>& fieldParrain() const { return fieldParrain_; }
    bool armed() const { return armed_; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<InputTxt> fieldPseudo_;
    std::shared_ptr<InputTxt> fieldParrain_;
    std::shared_ptr<BtnAction> btnContinuer_;
    bool armed_ = true;
    // The request waiting for its answer; 0 for none.
    std::uint64_t ticket_ = 0;
    // The gateway's callbacks come after the screen may be gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
