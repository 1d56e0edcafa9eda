#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace ondrel {
class UIButton;
class UIFTEText;
} // namespace ondrel

namespace app {

// A competence cell, 50 high: the competence's name and, when the deck offers it, a buy button that calls the buy
// action with the competence record.
class SponsorSpec : public ondrel::UIGroup {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    using BuyAction = std::function<void(const Record&)>;
    static constexpr double kHeight = 50;
    static constexpr const char* LISTENER_GROUP = "sponsor_spec";

    SponsorSpec(Record competence, double pWidth, BuyAction buy);
    ~SponsorSpec() override;

    const std::shared_ptr<ondrel::UIFTEText>& name() const { return name_; }
    // Null when the competence is not offered.
    const std::shared_ptr<ondrel::UIButton>& btnBuy() const { return btnBuy_; }

private:
    std::shared_ptr<ondrel::UIFTEText> name_;
    std::shared_ptr<ondrel::UIButton> btnBuy_;
};

} // namespace app
