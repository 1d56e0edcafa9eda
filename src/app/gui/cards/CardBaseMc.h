#pragma once

#include "app/gui/cards/ICardCarousel.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bitmap;
class DisplayObject;
class MovieClip;
} // namespace platform

namespace app {

class UiBitmapDatas;

// One character card drawn from a card record over the pooled card art: background picture, name,
// strength coloured against the starting strength, level, glory, up to three abilities, frame and
// alteration badges, at one of the seven card sizes. The record is the caller's and is written back
// (strength, sorted dice faces, alterations).
class CardBaseMc : public ondrel::UIGroup, public ICardCarousel {
public:
    using Record = std::shared_ptr<nlohmann::json>;

    static constexpr std::uint32_t FORCE_COLOR_UP = 0x33CC00;
    static constexpr std::uint32_t FORCE_COLOR_DOWN = 0xCC0000;

    explicit CardBaseMc(Record pData, int size = 2, bool pDisposeOnDestroy = false);
    ~CardBaseMc() override;

    // A size index of CardDef; with animation the card is one bitmap while its scale tweens.
    // `delay` is the duel card's.
    void setSize(int size, bool bAnim = true, double delay = 0) override;
    int size() const { return size_; }

    // The card shown as one bitmap of its art (while its scale tweens), and the art again. The bitmap is kept with
    // the card and drawn again only when the art changed since; at most kIdleSnapshots cards keep one while not
    // showing it, and a card gives its own back when destroyed.
    void draw();
    void undraw();
    static constexpr std::size_t kIdleSnapshots = 24;
    // How many times a card's art was rasterised for a snapshot in this run (the benchmarks read it).
    static std::uint64_t snapshotsDrawn() { return snapshotsDrawn_; }

    void setCadreType(int value);
    int cadreType() const { return cadreType_; }

    int force() const { return force_; }
    // Writes the record's strength too; does not recolour.
    void setForce(int value);
    int forceInit() const { return forceInit_; }
    virtual void checkForceAndColor();

    // Alteration badges: the record's "alterations" follow every change.
    std::shared_ptr<platform::MovieClip> addAlteration(int value, int effectID);
    std::shared_ptr<platform::MovieClip> setAlteration(int value, int effectID);

    bool detailActive() const override { return detailActive_; }
    void setDetailActive(bool value) override;
    // The ability detail: every ability with its description in a scrolling view over the enlarged box.
    void showDetail();
    void hideDetail() override;
    // The alteration detail: the tapped badge's ability, name, description and value inside the box.
    void onAlterationClick(const std::string& badgeName);
    void hideAltDetail();
    // The open detail view (ability or alteration), or null.
    const std::shared_ptr<platform::DisplayObject>& uiDetail() const { return uiDetail_; }
    bool altDetailShown() const { return altDetailShown_; }
    static constexpr const char* LISTENER_GROUP = "cardbase";

    std::shared_ptr<platform::DisplayObject> clipClick() const override;
    virtual std::shared_ptr<platform::DisplayObject> getMc() const;
    const std::shared_ptr<platform::MovieClip>& mcMain() const { return mcMain_; }
    const std::shared_ptr<UiBitmapDatas>& uiFond() const { return uiFond_; }
    const std::shared_ptr<platform::DisplayObject>& loader() const { return loader_; }
    // The bitmap shown for the art, or null.
    const std::shared_ptr<platform::Bitmap>& snapshot() const { return snapshot_; }
    // The bitmap kept for the next show, shown or not, or null.
    const std::shared_ptr<platform::Bitmap>& keptSnapshot() const { return kept_; }

    const Record& data() const override { return data_; }
    void setData(Record value) { data_ = std::move(value); }
    void updateData(const Record& /*data*/) override {}

    void removeLoader();

    const std::vector<nlohmann::json*>& effectsList() const { return effectsList_; }
    const std::vector<std::shared_ptr<platform::MovieClip>>& activationUiList() const { return activationUiList_; }

    // The card's id in a duel; 0 elsewhere.
    int id = 0;
    std::uint32_t forceColorDefault = 0xFFE111;

    // The int of the record's key, or `fallback` (logged with the card's id) when it is missing or no number.
    static int readInt(const nlohmann::json& record, const char* key, int fallback, bool logMissing = true);
    // Text, colour and size of a text child of the art, whatever the art catalogue made of it.
    static void setFieldText(platform::DisplayObject* field, const std::string& text);
    static void setFieldColor(platform::DisplayObject* field, std::uint32_t rgb);
    static void setFieldSize(platform::DisplayObject* field, double size);
    static std::string fieldText(const platform::DisplayObject* field);
    static std::uint32_t fieldColor(const platform::DisplayObject* field);
    // Plays the sound once when the sound manager has it.
    static void playSound(const char* id);
    static std::shared_ptr<platform::DisplayObject> child(const platform::DisplayObject* parent, std::string_view name);

protected:
    void onDestroy() override;
    // Tweens the card's scale over the size change's time; `done` runs at the end on a card still alive.
    void tweenScale(double scale, double delay, std::function<void(CardBaseMc&)> done);
    // Sets the scale at once, ending a size tween that runs (without its end).
    void setScaleNow(double scale);
    void colourForce(platform::DisplayObject* text) const;
    // The symbolic ability text of the slot, made fresh from the art's (or the last user's) text.
    std::shared_ptr<platform::DisplayObject> makeAbilityText(platform::MovieClip& slot, const nlohmann::json& ability);

    Record data_;
    int size_ = -1;
    int force_ = 0;
    int forceInit_ = 0;
    int cadreType_ = 0;
    bool disposeOnDestroy_ = false;
    bool detailActive_ = false;
    std::shared_ptr<platform::MovieClip> mcMain_;
    std::shared_ptr<platform::DisplayObject> loader_;
    std::shared_ptr<UiBitmapDatas> uiFond_;
    std::shared_ptr<platform::DisplayObject> clipClick_;
    std::shared_ptr<platform::Bitmap> snapshot_;
    std::shared_ptr<platform::Bitmap> kept_;
    // The art's subtree version that the kept pixels show.
    std::uint64_t keptVersion_ = 0;
    std::vector<nlohmann::json*> effectsList_;
    std::vector<std::shared_ptr<platform::MovieClip>> activationUiList_;
    std::shared_ptr<platform::DisplayObject> uiDetail_;
    bool altDetailShown_ = false;
    // Box height and y, then the three slots' y, while the ability detail is open.
    std::vector<double> detailInit_;
    // Where the art had the strength text, strength icon and level text.
    std::vector<std::pair<std::string, std::pair<double, double>>> regPosition_;
    // Callbacks that come on later turns reach the card through this, which dies with the card.
    std::shared_ptr<CardBaseMc*> life_;

private:
    void build();
    bool takeSnapshot();
    bool snapshotCurrent() const;
    void releaseSnapshot();
    // Cards that keep a snapshot they do not show, the longest unshown first.
    static std::list<CardBaseMc*>& idleSnapshots();
    static inline std::uint64_t snapshotsDrawn_ = 0;
    std::shared_ptr<platform::MovieClip> addAlterationUI(int value, int effectID, bool animed);
    platform::DisplayObjectContainer* alterationBox() const;
};

} // namespace app
