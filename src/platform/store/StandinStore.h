#pragma once

#include "platform/store/PaymentSheet.h"
#include "platform/store/StoreLink.h"
#include "platform/time/Loop.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Reading the store stand-in's answers: a field of the wrong type reads as absent.
namespace storejson {
inline std::string text(const nlohmann::json& record, const char* name) {
    auto it = record.is_object() ? record.find(name) : record.end();
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}
inline double number(const nlohmann::json& record, const char* name) {
    auto it = record.is_object() ? record.find(name) : record.end();
    return it != record.end() && it->is_number() ? it->get<double>() : 0;
}
inline bool flag(const nlohmann::json& record, const char* name) {
    auto it = record.is_object() ? record.find(name) : record.end();
    return it != record.end() && it->is_boolean() && it->get<bool>();
}
// The entries of a list field that are records.
inline std::vector<nlohmann::json> records(const nlohmann::json& record, const char* name) {
    std::vector<nlohmann::json> out;
    auto it = record.is_object() ? record.find(name) : record.end();
    if (it != record.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (entry.is_object()) {
                out.push_back(entry);
            }
        }
    }
    return out;
}
} // namespace storejson

// The common half of the store layers over the store stand-in: the link, the listener, and reports that come on a
// later turn of the loop and are dropped once the layer has gone.
template <typename Listener> class StandinStore {
protected:
    // Tells the listener now, if there is one.
    template <typename Report> void tell(Report report) {
        if (listener_ != nullptr) {
            report(*listener_);
        }
    }
    // Tells the listener at the next turn.
    template <typename Report> void tellLater(Report report) {
        Loop::current().callLater(0, [alive = std::weak_ptr<const int>(lifetime_), this, report = std::move(report)] {
            if (!alive.expired()) {
                tell(report);
            }
        });
    }
    // Asks the stand-in; `then` runs only while the layer lives.
    void ask(const std::string& route, nlohmann::json body, StoreLink::Answer then) {
        link_.post(route, std::move(body), std::move(then));
    }
    // The payment sheet for the offer; a run without a stage cannot show it and takes it as cancelled.
    void offer(const PaymentSheet::Offer& offer, std::function<void(bool buy)> choice) {
        auto guarded = [alive = std::weak_ptr<const int>(lifetime_), choice = std::move(choice)](bool buy) {
            if (!alive.expired()) {
                choice(buy);
            }
        };
        if (!PaymentSheet::show(offer, guarded)) {
            tellLaterChoice(std::move(guarded));
        }
    }

    StoreLink link_;
    Listener* listener_ = nullptr;

private:
    void tellLaterChoice(std::function<void(bool)> choice) {
        Loop::current().callLater(0, [choice = std::move(choice)] { choice(false); });
    }

    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace platform
