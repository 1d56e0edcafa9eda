/*
 * Shows a watched room as a round label and a score label above two columns of cards, inside a
 * rounded outline. setRoom selects the room and setVars fills the panel from a server record. The
 * columns are built from the first record accepted for a room and then kept, while the labels
 * change with each accepted record.
 */
#include "app/gui/game/RdrRoom.h"

#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/game/RoomVars.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/core/InvalidationTypes.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Shape.h"

namespace app {

namespace {

constexpr double kLabelMargin = 40;
// Ten spaces each side: the label keeps its width before the first variables come.
constexpr const char* kScoresPlaceholder = "          . 0 - VS - 0 .          ";

// Stacks one square picture per card id, in the deck's order and without gaps; an empty deck gives
// an empty column.
std::shared_ptr<ondrel::UIVGroup> cardColumn(const std::vector<std::int32_t>& cards) {
    auto column = std::make_shared<ondrel::UIVGroup>();
    column->setVerticalGap(0.0);
    for (std::int32_t card : cards) {
        column->addChild(std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI, card, 0, nullptr,
                                                         RdrRoom::kCardSize, RdrRoom::kCardSize));
    }
    return column;
}

} // namespace

RdrRoom::RdrRoom(double width, double height) : UIGroup(width, height) {
    setName("rdrRoom");
    // Added before the content, so that the outline is drawn behind it.
    outline_ = std::make_shared<platform::Shape>();
    addChild(outline_);

    content_ = std::make_shared<ondrel::UIVGroup>();
    content_->setHorizontalAlign(std::string("center"));
    content_->setHorizontalCenter(0);
    content_->setVerticalCenter(0);
    // Both labels are 40 narrower than the panel: a width of 300 gives labels of 260.
    roundLabel_ = std::make_shared<LabelTxt>("Round ", width - kLabelMargin, kLabelHeight);
    roundLabel_->setName("txtRound");
    scoresLabel_ = std::make_shared<LabelTxt>(kScoresPlaceholder, width - kLabelMargin, kLabelHeight);
    scoresLabel_->setName("txtScores");
    content_->addChild(roundLabel_);
    content_->addChild(scoresLabel_);
    addChild(content_);
}

RdrRoom::~RdrRoom() = default;

void RdrRoom::setRoom(std::optional<platform::RealtimeRoom> room) {
    // The deck columns are made once for a room: another room's vars make its own.
    const auto idOf = [](const std::optional<platform::RealtimeRoom>& r) { return r ? r->id : -1; };
    // No room counts as id -1, so setting the same room again, or none twice, keeps the columns
    // already built.
    if (idOf(room) != idOf(room_) && decks_) {
        content_->removeChild(decks_.get());
        decks_.reset();
        deck1_.reset();
        deck2_.reset();
    }
    room_ = std::move(room);
}

bool RdrRoom::setVars(const nlohmann::json& record) {
    RoomVars vars;
    try {
        // Decoding is finished before any label is touched, so a bad record is never shown in
        // part.
        vars = RoomVars::decode(record);
    } catch (const platform::Error& e) {
        // The server's record is wrong, not the screen: the panel keeps what it showed.
        lastError_ = e.what();
        platform::Log::warning("Spectate: room variables not shown: {}", lastError_);
        return false;
    }
    // An accepted record clears the error, so lastError_ speaks only of the latest record.
    lastError_.clear();
    scoresLabel_->setText(vars.scoresText());
    roundLabel_->setText(vars.roundText());
    if (!deck1_) {
        auto row = std::make_shared<ondrel::UIGroup>(width(), NaN);
        row->setName("decks");
        deck1_ = cardColumn(vars.deck1);
        deck1_->setLeft(kDeckMargin);
        deck2_ = cardColumn(vars.deck2);
        deck2_->setRight(kDeckMargin);
        row->addChild(deck1_);
        row->addChild(deck2_);
        content_->addChild(row);
        decks_ = row;
    }
    roundLabel_->invalidate(ondrel::InvalidationTypes::LAYOUT);
    scoresLabel_->invalidate(ondrel::InvalidationTypes::LAYOUT);
    // New text and new columns can change the sizes, so the whole content tree is measured and
    // placed again.
    content_->invalidateTree(ondrel::InvalidationTypes::SIZE | ondrel::InvalidationTypes::LAYOUT);
    return true;
}

std::string RdrRoom::roundText() const {
    return roundLabel_->text();
}

std::string RdrRoom::scoresText() const {
    return scoresLabel_->text();
}

void RdrRoom::updateLayout(double w, double h) {
    UIGroup::updateLayout(w, h);
    auto& g = outline_->graphics();
    // This runs again for later layouts; without clearing, outlines of earlier sizes would stay
    // visible.
    g.clear();
    g.lineStyle(kOutlineThickness, 0xFFFFFF);
    // The last argument is the full width of the corner ellipse, hence twice the radius: a radius
    // of 10 needs 20.
    g.drawRoundRect(0, 0, w, h, 2 * kCornerRadius);
}

} // namespace app
