/*
 * Turns a picture type and an id into pixels, and pixels into a PNG. One table of types and sizes
 * answers which types exist and sets the canvas, so a type must be listed there before it can be
 * drawn. Drawing checks its input, prepares a canvas scaled to the density and hands over to the
 * card or item painter. Encoding is a separate step that takes the resulting image, packs its rows
 * with zlib and wraps them in chunks.
 */
#include "standin/PictureMaker.h"

#include "standin/PictureArt.h"

#include <zlib.h>

#include <algorithm>

namespace standin {

namespace {

struct Size {
    const char* type;
    int width;
    int height;
};

// Low-density sizes; high density doubles them. Card backgrounds have the card art's proportions (420 x 700).
constexpr Size kSizes[] = {
    {"cards_bg", 150, 250}, {"shibi", 96, 96},     {"shibi_bg", 96, 96},       {"capacites", 48, 48},
    {"aggregats", 64, 64},  {"boosters", 73, 115}, {"boosters/big", 150, 236}, {"trophees", 64, 64},
    {"ligues", 64, 64},     {"avatars", 80, 80},   {"emotes", 64, 64},         {"bannieres", 288, 96},
};

// The length counts the data alone, while the checksum covers the type and the data. Exactly four
// characters of type are read.
void appendChunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    be32(static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

// Built on the first call and kept, so the reference stays valid; the order is that of the table.
const std::vector<std::string>& PictureMaker::types() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& s : kSizes) {
            out.emplace_back(s.type);
        }
        return out;
    }();
    return names;
}

bool PictureMaker::knows(std::string_view type) {
    return std::any_of(std::begin(kSizes), std::end(kSizes), [type](const Size& s) { return type == s.type; });
}

// Avatars are left out although drawCard paints them too, because draw must ignore a given card
// for them.
bool PictureMaker::isCardType(std::string_view type) {
    return type == "cards_bg" || type == "shibi" || type == "shibi_bg";
}

// Id 7 gives grade 2, rarity 2 and kind "bouclier". A negative id would index before the array.
PictureMaker::CardLook PictureMaker::lookOfId(std::int64_t id) {
    static constexpr const char* kKinds[] = {"degat", "bouclier", "soin", "alteration", "malus", "bonus"};
    CardLook look;
    look.name = "card " + std::to_string(id);
    look.grade = static_cast<int>(id % 3) + 1;
    look.rarity = static_cast<int>((id / 3) % 3);
    look.kind = kKinds[id % 6];
    return look;
}

std::optional<PictureMaker::Image> PictureMaker::draw(std::string_view type, std::int64_t id, bool highDensity,
                                                      const CardLook* card) {
    const auto* size =
        std::find_if(std::begin(kSizes), std::end(kSizes), [type](const Size& s) { return type == s.type; });
    // The lower bound also protects the remainders and array indexes taken from the id further on.
    if (size == std::end(kSizes) || id < 1 || id > 999999999) {
        return std::nullopt;
    }
    const int scale = highDensity ? 2 : 1;
    picture::Canvas canvas(size->width * scale, size->height * scale);
    // Painters keep working in low-density units: a 73 by 115 booster fills 146 by 230 pixels at
    // high density.
    canvas.view(0, 0, scale);
    if (isCardType(type)) {
        picture::drawCard(canvas, type, card ? *card : lookOfId(id));
    } else if (type == "avatars") {
        // A player's avatar is a character of its own, kept apart from the cards' by its name.
        CardLook look = lookOfId(id);
        look.name = "avatar " + std::to_string(id);
        picture::drawCard(canvas, type, look);
    } else {
        picture::drawItem(canvas, type, id);
    }
    return Image{canvas.width(), canvas.height(), canvas.pixels()};
}

std::string PictureMaker::encodePng(const Image& image) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (image.width * 4 + 1));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < image.width; ++x) {
            // A pixel holds alpha in its top byte, then red, green and blue, while PNG wants alpha
            // last: 0x80FF0000 is written as FF 00 00 80.
            std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            raw.push_back(static_cast<char>((p >> 16) & 0xFF));
            raw.push_back(static_cast<char>((p >> 8) & 0xFF));
            raw.push_back(static_cast<char>(p & 0xFF));
            raw.push_back(static_cast<char>((p >> 24) & 0xFF));
        }
    }
    // The buffer starts at zlib's worst case; compress2 puts the real size in packedSize, and the
    // resize drops the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);

    std::string header;
    for (std::uint32_t v : {static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    // PNG requires IHDR first and IEND last.
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", "");
    return out;
}

} // namespace standin
