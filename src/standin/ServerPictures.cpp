#include "standin/ServerPictures.h"

#include "standin/HttpError.h"
#include "standin/PictureMaker.h"

#include <fmt/format.h>

#include <string>

namespace standin {

void ServerPictures::serve(const Incoming& incoming, httplib::Response& res) {
    const auto& matches = incoming.request().matches;
    if (matches.size() != 4) {
        throw HttpError(404, "not_found", "No such picture");
    }
    const bool highDensity = matches[1].str() == "HD";
    const std::string type = matches[2].str();
    const std::int64_t id = std::stoll(matches[3].str());
    auto image = PictureMaker::draw(type, id, highDensity);
    if (!image) {
        throw HttpError(404, "not_found", fmt::format("No picture {} of type {}", id, type.substr(0, 40)));
    }
    res.status = 200;
    res.set_content(PictureMaker::encodePng(*image), "image/png");
}

} // namespace standin
