#include "standin/StoreReceipts.h"

#include "platform/core/JsonText.h"
#include "standin/HexText.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

namespace standin {
namespace {

bool decimal(std::string_view text, std::int64_t& out) {
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

// Takes `prefix`, then the text up to `stop`, from `rest`.
std::optional<std::string_view> field(std::string_view& rest, std::string_view prefix, char stop) {
    if (!rest.starts_with(prefix)) {
        return std::nullopt;
    }
    rest.remove_prefix(prefix.size());
    std::size_t end = rest.find(stop);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = rest.substr(0, end);
    rest.remove_prefix(end);
    return value;
}

bool plainText(std::string_view text) {
    return !text.empty() && text.find_first_of(",()=") == std::string_view::npos;
}

} // namespace

std::string StoreReceipts::mac(std::string_view text) const {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), out, &size);
    return HexText::encode(out, size);
}

bool StoreReceipts::matches(std::string_view text, std::string_view given) const {
    const std::string expected = mac(text);
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

std::string StoreReceipts::appleReceipt(const nlohmann::json& transaction) const {
    // A text that is not UTF-8 is written with replacement characters rather than raised: a receipt always comes.
    const std::string text = transaction.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string hex = HexText::encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return hex + "." + mac(hex);
}

std::optional<nlohmann::json> StoreReceipts::openAppleReceipt(std::string_view receipt) const {
    const std::size_t dot = receipt.find('.');
    if (receipt.size() > kMaxReceiptBytes || dot == std::string_view::npos ||
        !matches(receipt.substr(0, dot), receipt.substr(dot + 1))) {
        return std::nullopt;
    }
    const auto bytes = HexText::decode(receipt.substr(0, dot));
    if (!bytes) {
        return std::nullopt;
    }
    auto record =
        platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    return record;
}

std::string StoreReceipts::googleToken(std::string_view orderId, std::string_view productId,
                                       std::string_view purchaseTime) const {
    return mac("google|" + std::string(orderId) + "|" + std::string(productId) + "|" + std::string(purchaseTime));
}

std::optional<nlohmann::json> StoreReceipts::openGooglePurchase(std::string_view data) const {
    if (data.size() > kMaxReceiptBytes) {
        return std::nullopt;
    }
    auto record = platform::JsonText::tryDecode(data);
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    for (const char* name : {"orderId", "productId", "purchaseTime", "purchaseToken"}) {
        if (!record->contains(name) || !(*record)[name].is_string()) {
            return std::nullopt;
        }
    }
    const auto text = [&](const char* name) { return (*record)[name].get<std::string>(); };
    const std::string expected = googleToken(text("orderId"), text("productId"), text("purchaseTime"));
    const std::string given = text("purchaseToken");
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    return record;
}

std::string StoreReceipts::amazonToken(std::int64_t id, std::string_view sku, std::string_view userId) const {
    const std::string number = std::to_string(id);
    return number + "." + mac("amazon|" + number + "|" + std::string(sku) + "|" + std::string(userId));
}

std::optional<std::int64_t> StoreReceipts::openAmazonToken(std::string_view token, std::string_view sku,
                                                           std::string_view userId) const {
    const std::size_t dot = token.find('.');
    std::int64_t id = 0;
    if (token.size() > 200 || dot == std::string_view::npos || !decimal(token.substr(0, dot), id)) {
        return std::nullopt;
    }
    const std::string expected = amazonToken(id, sku, userId);
    if (token.size() != expected.size() || CRYPTO_memcmp(token.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    return id;
}

std::optional<StoreReceipts::AmazonReceipt> StoreReceipts::parseAmazonReceipt(std::string_view text) {
    if (text.size() > kMaxReceiptBytes) {
        return std::nullopt;
    }
    std::string_view rest = text;
    auto sku = field(rest, "AmazonPurchaseReceipt(sku=", ',');
    auto type = sku ? field(rest, ",type=", ',') : std::nullopt;
    auto token = type ? field(rest, ",purchaseToken=", ',') : std::nullopt;
    auto start = token ? field(rest, ",subscriptionStartDate=", ',') : std::nullopt;
    auto end = start ? field(rest, ",subscriptionEndDate=", ')') : std::nullopt;
    AmazonReceipt out;
    if (!end || rest != ")" || !plainText(*sku) || !plainText(*type) || !plainText(*token) ||
        !decimal(*start, out.subscriptionStartDate) || !decimal(*end, out.subscriptionEndDate)) {
        return std::nullopt;
    }
    out.sku = *sku;
    out.type = *type;
    out.purchaseToken = *token;
    return out;
}

} // namespace standin
