/*
 * Builds a small valid asset pack in memory, with a manifest, one drawn symbol, its picture and a
 * sound. Each part comes from its own function, so a test can take the list of entries, change one
 * and pack the result with bytes.
 */
#pragma once

#include "app/assets/AssetPack.h"
#include "platform/display/BitmapData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// Pieces of asset packs for the tests: a valid pack named "sons" and its parts.
struct PackParts {
    static std::string manifest(const std::string& name = "sons") {
        return R"({"format": 1, "name": ")" + name + R"("})";
    }
    // One drawn symbol with a picture child.
    static std::string art(const std::string& name = "sons") {
        return R"({"format": 1, "art": ")" + name + R"(", "symbols": {"clipPackStar": {"size": [10, 10],
            "graphics": [["fill", "#FF0000"], ["rect", 0, 0, 10, 10]],
            "children": [{"name": "dot", "bitmap": "images/dot.png"}]}}})";
    }
    static std::string png() {
        platform::BitmapData picture(2, 2, true, 0xFF00FF00);
        auto bytes = picture.encodePNG();
        return std::string(bytes.begin(), bytes.end());
    }
    // 16-bit mono PCM at 44100 Hz, a few samples.
    static std::string wav() {
        // 200 zero bytes are 100 silent samples of two bytes each.
        std::string data(200, '\0');
        // Writes the lowest n bytes of v, least significant first, as WAV requires.
        auto le = [](std::uint32_t v, int n) {
            std::string out;
            for (int i = 0; i < n; ++i) {
                out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
            }
            return out;
        };
        // The first length leaves out its own 8 leading bytes: 36 of remaining header and 200 of
        // data make 236. The byte rate, 88200, is 44100 samples of 2 bytes.
        return "RIFF" + le(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) +
               le(1, 2) + le(44100, 4) + le(88200, 4) + le(2, 2) + le(16, 2) + "data" +
               le(static_cast<std::uint32_t>(data.size()), 4) + data;
    }
    // Returned by value, so each caller edits a copy of its own.
    static std::vector<std::pair<std::string, std::string>> entries() {
        return {{"pack.json", manifest()}, {"art.json", art()}, {"images/dot.png", png()}, {"sounds/_clic.wav", wav()}};
    }
    static std::string bytes(const std::vector<std::pair<std::string, std::string>>& list = entries()) {
        auto out = app::AssetPack::write(list);
        return std::string(out.begin(), out.end());
    }
};

} // namespace apptest
