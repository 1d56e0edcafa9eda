/*
 * Translates payment answers to words and back through one shared table, so a new enumerator needs
 * a row there to work in both directions.
 */
#include "platform/store/StorePayment.h"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<PaymentAnswer, std::string_view>, 5> kAnswers{{
    {PaymentAnswer::Approve, "approve"},
    {PaymentAnswer::Cancel, "cancel"},
    {PaymentAnswer::Fail, "fail"},
    {PaymentAnswer::NoAnswer, "silent"},
    {PaymentAnswer::NetworkLoss, "lost"},
}};

} // namespace

// The match is exact and case-sensitive: "lost" gives NetworkLoss, "Lost" gives nullopt.
std::optional<PaymentAnswer> paymentAnswerFromText(std::string_view text) {
    for (const auto& [answer, name] : kAnswers) {
        if (name == text) {
            return answer;
        }
    }
    return std::nullopt;
}

std::string_view paymentAnswerText(PaymentAnswer answer) {
    for (const auto& [a, name] : kAnswers) {
        if (a == answer) {
            return name;
        }
    }
    return "approve";
}

} // namespace platform
