#pragma once

#include "app/gui/common/ScreenBase.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

class HolderCards;

// What the three deck screens share: the shared action button bound to one action of the screen, the server
// requests whose answers reach the screen only while it lives, and a bounded wait for an answer after which the
// screen is given back to the player.
class SponsorScreen : public ScreenBase {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    using Answer = std::function<void(const nlohmann::json&)>;
    // How long (fake-clock seconds) a screen waits for an answer before it gives the player its controls back.
    static constexpr double kAnswerWaitSeconds = 15;

    SponsorScreen();
    ~SponsorScreen() override;

    // The card holder of the session; null before the reference data.
    static HolderCards* holder();
    // Decks sorted on the integer of a field, largest first, each group keeping its order.
    static std::vector<Record> sortedOn(std::vector<Record> decks, const char* field);

protected:
    // The shared action button with the label, bound to the action (its click sound kept).
    void setActionButton(const std::string& label, std::function<void()> action);
    // Sends the action; the answer goes to onAnswer while this screen lives.
    void send(const std::string& action, nlohmann::json args, Answer onAnswer);
    // Runs onTimeout once after kAnswerWaitSeconds unless answered() came first.
    void waitForAnswer(std::function<void()> onTimeout);
    void answered();
    bool waiting() const { return waitToken_ != nullptr; }
    // The common refusal handling of an answer ("error"): the bank, the crystal shop or the message.
    static void showRefusal(const nlohmann::json& answer);
    void onDestroy() override;

    const std::string& group() const { return group_; }

private:
    std::string group_;
    std::shared_ptr<SponsorScreen*> life_;
    std::shared_ptr<int> waitToken_;
};

} // namespace app
