#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the store does with a payment once the player has pressed Buy on the payment sheet (or, for the in-memory
// stores, at once): charge it, report it cancelled or refused, never answer, or charge it and lose the answer on
// the way back, so that the app hears of it only in a later report.
enum class PaymentAnswer { Approve, Cancel, Fail, NoAnswer, NetworkLoss };

// "approve", "cancel", "fail", "silent", "lost"; nullopt for another text.
std::optional<PaymentAnswer> paymentAnswerFromText(std::string_view text);
std::string_view paymentAnswerText(PaymentAnswer answer);

} // namespace platform
