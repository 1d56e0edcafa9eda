#pragma once

#include "content/GameContent.h"
#include "standin/Incoming.h"
#include "standin/PictureMaker.h"

#include <httplib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The game server's pictures under the image root: "images/HD/<type>/<id>.png" and
// "images/LD/<type>/<id>.png" (a "?v=" version stamp is ignored), drawn on request by PictureMaker, a card's
// pictures from the card's look in the game's content. A picture is drawn once and kept (up to kCacheBytes).
class ServerPictures {
public:
    // The route pattern: density, type (one or two path segments), id.
    static constexpr const char* kRoute = R"(/images/(HD|LD)/([a-z_]+(?:/[a-z_]+)?)/(\d{1,9})\.png)";
    // What the kept pictures may take; past it, a picture is drawn at each request.
    static constexpr std::size_t kCacheBytes = 48u << 20;

    explicit ServerPictures(std::shared_ptr<const content::GameContent> content);

    // An unknown type or a bad id is 404.
    void serve(const Incoming& incoming, httplib::Response& res);

    // The PNG of one picture; nothing for an unknown type or a bad id.
    std::optional<std::string> png(std::string_view type, std::int64_t id, bool highDensity);

    // What card `id` of the content looks like: the name of its group's lowest grade (so that a character keeps
    // its shape as it climbs), its grade and rarity, and the kind of its first ability; nothing for an id the
    // content does not hold.
    static std::optional<PictureMaker::CardLook> cardLook(const content::GameContent& content, std::int64_t id);

    // The picture as the server draws it from `content`.
    static std::optional<PictureMaker::Image> draw(const content::GameContent& content, std::string_view type,
                                                   std::int64_t id, bool highDensity);

private:
    std::shared_ptr<const content::GameContent> content_;
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> kept_;
    std::size_t keptBytes_ = 0;
};

} // namespace standin
