// The receipts a client hands the bank stand-in: an App Store receipt, a Google purchase's data text and an Amazon
// receipt text with its token. Only what this key signed opens, and what it signed opens again.
#include "standin/StoreReceipts.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const standin::StoreReceipts receipts(standin::KeyFile::Key{3, 1, 4, 1, 5});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Forging a signature is beyond a fuzzer: nothing it writes opens.
    if (receipts.openAppleReceipt(text) || receipts.openGooglePurchase(text)) {
        std::abort();
    }
    if (auto parsed = standin::StoreReceipts::parseAmazonReceipt(text)) {
        if (parsed->sku.empty() || parsed->purchaseToken.empty() || parsed->subscriptionStartDate < 0 ||
            receipts.openAmazonToken(parsed->purchaseToken, parsed->sku, "user")) {
            std::abort();
        }
    }
    const std::string signedReceipt = receipts.appleReceipt({{"transaction_id", std::string(text.substr(0, 40))}});
    const std::string token = receipts.amazonToken(12, "p1", "user");
    if (!receipts.openAppleReceipt(signedReceipt) || receipts.openAmazonToken(token, "p1", "user") != 12) {
        std::abort();
    }
    return 0;
}
