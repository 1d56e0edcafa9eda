#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
class Tween;
} // namespace platform

namespace app {

class BtnAction;
class BtnFacebook;
class CardCarousel;
class IGameMatchResultHost;

// The match result screen: who won with both scores and both decks card by card, the end of the match reported to
// the game server, the level-up reward, the gains and league points, and the next step (chest, continue after a
// challenge, or fight again), with close and share.
class GameMatchResult : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "gameresult";
    static constexpr int kRowsShown = 5;
    // Five rows of both decks, the scores above them and the gains and buttons below fit the screen's height.
    static constexpr double kRowScale = 0.85;
    static constexpr double kScoresScale = 0.6;
    // A reward request that gets no answer in this time shows the gains and buttons anyway.
    static constexpr double kRewardWaitSeconds = 10;
    // The card preview's carousel, below its close button, and the gap to the stat box under the card in front.
    static constexpr double kPreviewTop = 60;
    static constexpr double kStatGap = 10;

    enum class Outcome { None, Win, Lose, Draw };

    using Action = std::function<void()>;

    GameMatchResult(double width, double height, nlohmann::json result, IGameMatchResultHost& host, Action close,
                    Action replay, Action chest);

    // The outcome of a card record: none when it did not play.
    static Outcome outcomeOf(const nlohmann::json& card);
    static const char* wordOf(Outcome outcome);
    // The text shared after the match: one line per card of the player that played, at most five.
    std::string shareMessage() const;
    std::string shareTitle() const;
    void share();

    bool chestOffered() const { return chestOffered_; }
    bool buttonsShown() const { return mainButton_ != nullptr; }
    bool levelUpDone() const { return levelUpDone_; }
    const std::shared_ptr<BtnAction>& mainButton() const { return mainButton_; }
    const std::shared_ptr<platform::MovieClip>& closeButton() const { return closeButton_; }
    const std::shared_ptr<BtnFacebook>& shareButton() const { return shareButton_; }
    const std::shared_ptr<ondrel::UIGroup>& content() const { return content_; }
    const std::vector<std::shared_ptr<platform::MovieClip>>& rows(int side) const { return rows_[side == 0 ? 0 : 1]; }
    const std::shared_ptr<platform::MovieClip>& scores() const { return scores_; }
    const std::shared_ptr<platform::DisplayObject>& gainsStrip() const { return gains_; }
    const nlohmann::json& result() const { return result_; }

    // A tap on a row: the column's cards in a carousel turned to the tapped one, with the stat box of the card in
    // front, over the hidden content. One preview at a time.
    void openPreview(int side, int index);
    void closePreview();
    const std::shared_ptr<ondrel::UIGroup>& preview() const { return preview_; }
    const std::shared_ptr<CardCarousel>& previewCarousel() const { return carousel_; }
    const std::shared_ptr<platform::MovieClip>& previewCloseButton() const { return previewClose_; }
    // Holds the outcome of the card in front; empty for a card that did not play.
    const std::shared_ptr<platform::DisplayObjectContainer>& statBox() const { return statBox_; }

protected:
    void onDestroy() override;

private:
    void buildTitle();
    void buildScores();
    void buildDecks();
    std::shared_ptr<platform::MovieClip> buildRow(const nlohmann::json& card, bool left);
    void nextStep();
    void levelUp();
    void onReward(const nlohmann::json& answer);
    void showGains();
    void showButtons();
    void later(double seconds, std::function<void()> fn);
    void buildStatBox();
    std::string cardName(const nlohmann::json& card) const;

    IGameMatchResultHost* host_;
    nlohmann::json result_;
    Action close_;
    Action replay_;
    Action chest_;
    std::shared_ptr<ondrel::UIGroup> content_;
    std::shared_ptr<platform::MovieClip> closeButton_;
    std::shared_ptr<platform::MovieClip> scores_;
    std::shared_ptr<platform::DisplayObject> gains_;
    std::shared_ptr<BtnAction> mainButton_;
    std::shared_ptr<BtnFacebook> shareButton_;
    std::vector<std::shared_ptr<platform::MovieClip>> rows_[2];
    std::vector<std::shared_ptr<platform::Tween>> calls_;
    std::shared_ptr<ondrel::UIGroup> preview_;
    std::shared_ptr<CardCarousel> carousel_;
    std::shared_ptr<platform::MovieClip> previewClose_;
    std::shared_ptr<platform::DisplayObjectContainer> statBox_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    bool chestOffered_ = true;
    bool levelUpDone_ = false;
    bool rewardSetBalances_ = false;
    bool answerSetXp_ = false;
    bool stepTaken_ = false;
    bool gainsShown_ = false;
};

} // namespace app
