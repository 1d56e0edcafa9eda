#pragma once

#include <nlohmann/json.hpp>

namespace app {

// Told each decoded answer of the friends poll.
class IAmisDelegate {
public:
    virtual ~IAmisDelegate() = default;
    virtual void updateAmis(const nlohmann::json& answer) = 0;
};

} // namespace app
