/*
 * Answers a picture request from a memory cache of encoded PNGs, and draws the picture on a miss.
 * serve() passes the pieces captured by the route to png(), which looks for the key under the
 * mutex, draws and encodes without it, then locks again to keep the bytes while the budget lasts.
 * Nothing is evicted, so the pictures asked for first hold the cache. The static cardLook() and
 * draw() use neither the cache nor the lock.
 */
#include "standin/ServerPictures.h"

#include "standin/HttpError.h"

#include <fmt/format.h>

#include <string>
#include <utility>

namespace standin {

ServerPictures::ServerPictures(std::shared_ptr<const content::GameContent> content) : content_(std::move(content)) {}

void ServerPictures::serve(const Incoming& incoming, httplib::Response& res) {
    const auto& matches = incoming.request().matches;
    // The whole match and the three groups of kRoute make four.
    if (matches.size() != 4) {
        throw HttpError(404, "not_found", "No such picture");
    }
    const bool highDensity = matches[1].str() == "HD";
    const std::string type = matches[2].str();
    // kRoute lets through one to nine digits, so std::stoll can neither overflow nor meet a
    // non-number.
    const std::int64_t id = std::stoll(matches[3].str());
    auto bytes = png(type, id, highDensity);
    if (!bytes) {
        throw HttpError(404, "not_found", fmt::format("No picture {} of type {}", id, type.substr(0, 40)));
    }
    res.status = 200;
    res.set_content(*bytes, "image/png");
}

std::optional<std::string> ServerPictures::png(std::string_view type, std::int64_t id, bool highDensity) {
    const std::string key = fmt::format("{}/{}/{}", highDensity ? "HD" : "LD", type, id);
    {
        std::lock_guard lock(mutex_);
        if (auto it = kept_.find(key); it != kept_.end()) {
            return it->second;
        }
    }
    // Drawn outside the lock: two requests for the same new picture may both draw it, the same bytes.
    auto image = draw(*content_, type, id, highDensity);
    if (!image) {
        return std::nullopt;
    }
    std::string bytes = PictureMaker::encodePng(*image);
    std::lock_guard lock(mutex_);
    // The budget is tested first, so a picture that does not fit is served without being kept.
    // emplace() inserts nothing when another request has kept the same key meanwhile, and the size
    // is then not counted twice.
    if (keptBytes_ + bytes.size() <= kCacheBytes && kept_.emplace(key, bytes).second) {
        keptBytes_ += bytes.size();
    }
    return bytes;
}

std::optional<PictureMaker::CardLook> ServerPictures::cardLook(const content::GameContent& content, std::int64_t id) {
    const auto card = content.cartes().find(std::to_string(id));
    if (card == content.cartes().end()) {
        return std::nullopt;
    }
    PictureMaker::CardLook look;
    look.grade = card->value("niveau", 1);
    look.rarity = card->value("rarete", 0);
    const nlohmann::json& abilities = card->value("capacites", nlohmann::json::array());
    if (!abilities.empty()) {
        // The content's tables are keyed by text, so a numeric id is dumped to match: 12 becomes
        // "12".
        const auto capa = content.capas().find(abilities[0].value("id", nlohmann::json(0)).dump());
        if (capa != content.capas().end()) {
            look.kind = capa->value("type", "");
        }
    }
    const std::string group = std::to_string(card->value("groupe", 0));
    // This name stays when any lookup below fails, such as a group without grades.
    look.name = "group " + group;
    if (const auto grades = content.groupes().find(group); grades != content.groupes().end() && !grades->empty()) {
        // The grades are keyed "1" to "3", so the first holds the lowest.
        const auto first = content.cartes().find(grades->begin()->front().dump());
        if (first != content.cartes().end()) {
            // The name in the content's first language, so that a card looks the same to every player.
            const nlohmann::json& texts = content.textes(content.languages().front());
            const auto name = texts.find(first->value("id_nom", nlohmann::json(0)).dump());
            if (name != texts.end() && name->is_string()) {
                look.name = name->get<std::string>();
            }
        }
    }
    return look;
}

std::optional<PictureMaker::Image> ServerPictures::draw(const content::GameContent& content, std::string_view type,
                                                        std::int64_t id, bool highDensity) {
    if (PictureMaker::isCardType(type)) {
        // A card id that the content lacks falls through to a drawing without a look.
        if (auto look = cardLook(content, id)) {
            return PictureMaker::draw(type, id, highDensity, &*look);
        }
    }
    return PictureMaker::draw(type, id, highDensity);
}

} // namespace standin
