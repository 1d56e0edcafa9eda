#pragma once

#include "standin/Incoming.h"

#include <httplib.h>

namespace standin {

// The game server's pictures under the image root: "images/HD/<type>/<id>.png" and
// "images/LD/<type>/<id>.png" (a "?v=" version stamp is ignored), drawn on request by PictureMaker.
class ServerPictures {
public:
    // The route pattern: density, type (one or two path segments), id.
    static constexpr const char* kRoute = R"(/images/(HD|LD)/([a-z_]+(?:/[a-z_]+)?)/(\d{1,9})\.png)";

    // An unknown type or a bad id is 404.
    static void serve(const Incoming& incoming, httplib::Response& res);
};

} // namespace standin
