#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class BitmapData;
class DisplayObject;
class Sprite;
class TextField;
} // namespace platform

namespace app {

class ICardTileOwner;
class UiBitmapDatas;

// One tile of the home screen's collection grid or deck bar. Its data is a card record (the catalogue's own, with
// the owned-state fields on owned cards), a number (the tile of the cards still to unlock, "+N"), or null while the
// list reassigns it. It draws the portrait, the padlock of a card not owned, the level of an owned one and the "+"
// or "-" that adds the card to the deck or takes it out, and hands every tap to its owner.
class RdrCardList : public ondrel::UIRenderer {
public:
    static constexpr double kPortraitMax = 130;

    RdrCardList(double width, double height, double scale = 1);
    ~RdrCardList() override;

    // The owner of a tile that no list made (the deck bar's).
    void setOwner(std::weak_ptr<ondrel::UIElement> owner) { parentDocument = std::move(owner); }

    // 1 while the card is in the deck. Written into the record too, so that the catalogue record follows.
    int active() const { return active_; }
    void setActive(int value);
    // Shows the "+" or the "-" for the owner's deck state.
    void updateDisplay();

    bool isCountTile() const;
    bool owned() const;
    double scale() const { return scale_; }

    // What tests read.
    const std::shared_ptr<UiBitmapDatas>& portrait() const { return portrait_; }
    const std::shared_ptr<platform::DisplayObject>& padlock() const { return padlock_; }
    const std::shared_ptr<platform::DisplayObject>& plus() const { return plus_; }
    const std::shared_ptr<platform::DisplayObject>& minus() const { return minus_; }
    const std::shared_ptr<platform::TextField>& levelText() const { return levelText_; }

    // Releases the level badge image all tiles share (the home screen's closing); "destroy" is the toolkit's own.
    static void destroySharedBadge();

protected:
    void onDataChange() override;
    void onDestroy() override;
    // The font of the level text at the scale; the product's tile sets its own.
    virtual std::string levelFont() const { return "Lobster"; }
    virtual double levelFontSize() const { return 20 * scale_; }
    // Extra drawing of every card record (also when the portrait is kept).
    virtual void drawRecord(const nlohmann::json& /*record*/) {}

    ICardTileOwner* owner() const;
    double innerWidth() const { return innerW_; }
    double innerHeight() const { return innerH_; }
    std::shared_ptr<RdrCardList> self();

private:
    void drawCount(const nlohmann::json& count);
    void clearCount();
    std::shared_ptr<platform::DisplayObject> icon(const char* art, std::uint32_t colour, const char* sign, double side);
    void listen(const std::shared_ptr<platform::DisplayObject>& target, void (RdrCardList::*handler)());
    void onPortraitTap();
    void onPersoTap();
    void onCountTap();

    double scale_;
    double innerW_;
    double innerH_;
    int active_ = 0;
    std::string group_;
    // The last card drawn: the same one again is not reloaded.
    std::int32_t drawnId_ = -1;
    std::int32_t drawnVersion_ = -1;
    bool drawnOwned_ = false;
    std::shared_ptr<UiBitmapDatas> portrait_;
    std::shared_ptr<platform::DisplayObject> padlock_;
    std::shared_ptr<platform::DisplayObject> plus_;
    std::shared_ptr<platform::DisplayObject> minus_;
    std::shared_ptr<platform::DisplayObject> badge_;
    std::shared_ptr<platform::DisplayObject> frame_;
    std::shared_ptr<platform::Sprite> countHit_;
    std::shared_ptr<platform::TextField> levelText_;
};

} // namespace app
