// dozuzezo-artgen: writes the app's art (assets/art/*.json) and its pictures (assets/art/images/*.png)
// from the drawings of tools/artgen, or checks that the committed art is what they give.

#include "Art.h"

#include "app/assets/ArtLibrary.h"
#include "app/assets/ArtReader.h"
#include "app/assets/ArtTextFactory.h"
#include "app/assets/AssetPack.h"
#include "app/assets/AssetsServerDozuzeZOMobile.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/image/ImageDecoder.h"
#include "standin/PictureMaker.h"

#include "../ToolFiles.h"
#include "platform/storage/DataFolder.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string render(const artgen::ArtFile& file) {
    // --check compares this text byte for byte, so it must come out the same on each run.
    // nlohmann's default object type keeps its keys sorted, which gives a stable order here.
    nlohmann::json root = {{"format", 1}, {"art", file.name}, {"symbols", file.symbols}};
    // One level of indentation per depth keeps the files readable and their diffs small.
    return root.dump(1) + "\n";
}

// The tutorial's asset pack: its manifest and its one art file.
std::string tutorialPack(const artgen::ArtFile& art) {
    // The manifest is put together as plain text, so the art's name must hold nothing that JSON
    // would need escaped, such as a quote.
    auto bytes = app::AssetPack::write(
        {{"pack.json", R"({"format": 1, "name": ")" + art.name + R"("})"}, {"art.json", render(art)}});
    return std::string(bytes.begin(), bytes.end());
}

using tools::readText;
using tools::writeBytes;

std::vector<std::uint8_t> rasterise(const artgen::Picture& p) {
    // The picture goes through the app's own reader and a MovieClip, not a drawing path of the
    // tool. The bitmap starts fully transparent and has the size the picture declares; what lies
    // outside it is cut.
    app::ArtReader reader("picture " + p.file, nullptr, nullptr);
    auto symbol = reader.readSymbol(p.body.body(), p.file);
    auto clip = std::make_shared<platform::MovieClip>(symbol.model);
    platform::BitmapData pixels(p.width, p.height, true, 0x00000000);
    pixels.draw(*clip, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
    return pixels.encodePNG();
}

// The server's picture of an embedded copy, as the stand-in draws it.
standin::PictureMaker::Image serverPicture(const app::AssetsServerDozuzeZOMobile::Entry& e) {
    auto image = standin::PictureMaker::draw(e.type, e.id, e.highDensity);
    if (!image) {
        throw std::runtime_error(std::string("no server picture for ") + e.name);
    }
    return *image;
}

// The decoded file shows the same pixels, give or take the rounding of premultiplied alpha.
bool samePixels(const platform::BitmapData& file, const standin::PictureMaker::Image& image) {
    if (file.width() != image.width || file.height() != image.height) {
        return false;
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t want = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            std::uint32_t got = file.getPixel32(x, y);
            int alpha = static_cast<int>(want >> 24);
            // Alpha has to match exactly; only the colours get a tolerance.
            if (std::abs(alpha - static_cast<int>(got >> 24)) > 0) {
                return false;
            }
            for (int shift : {0, 8, 16}) {
                int d = std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF));
                // This is d > 2 + 255 / alpha without the division, as premultiplied colours lose
                // precision when alpha is low. An opaque pixel may differ by 3 in each colour and
                // one of alpha 10 by 27. At alpha 0 the test never fails, since the colour cannot
                // be seen, and no division by zero arises.
                if (d * alpha > 255 + 2 * alpha) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-artgen: writes or checks the app's art"};
    // The checkout's art folder when run from the build folder.
    std::string out = platform::DataFolder::find("art").string();
    bool check = false;
    cli.add_option("--out", out, "the art folder")->capture_default_str();
    cli.add_flag("--check", check, "compare the art folder with what the drawings give, write nothing");
    std::string show, showPng;
    double showScale = 1;
    cli.add_option("--show", show, "draw one symbol of the art folder, file/symbol[@label or @frame], into --png");
    cli.add_option("--png", showPng, "the PNG file of --show");
    cli.add_option("--scale", showScale, "the scale of --show")->check(CLI::Range(0.05, 8.0));
    std::string packOut;
    cli.add_option("--tutorial", packOut, "the tutorial's pack file (default: tutoriel beside the art folder)");
    // The macro returns from main by itself on --help or on a bad option.
    CLI11_PARSE(cli, argc, argv);

    try {
        // Comes ahead of the three places that load symbols: --show, rasterise and the closing
        // test.
        app::ArtTextFactory::install();
        // --show is a mode of its own: it returns from this block, so the art is neither written
        // nor checked.
        if (!show.empty()) {
            // A look at one symbol, for whoever draws the art.
            std::string where = show, frame;
            // "pop_up_pellaro/dailySlot@dernier_slot" splits into the symbol's path and the frame
            // "dernier_slot". Without an "@" the frame stays empty and the clip is drawn as it
            // stands after stop().
            if (auto at = show.find('@'); at != std::string::npos) {
                where = show.substr(0, at);
                frame = show.substr(at + 1);
            }
            auto slash = where.find('/');
            if (slash == std::string::npos || showPng.empty()) {
                std::cerr << "artgen: --show wants file/symbol and --png\n";
                return 2;
            }
            app::ArtLibrary library(out);
            auto symbol = library.symbol(where.substr(0, slash), where.substr(slash + 1));
            auto clip = std::make_shared<platform::MovieClip>(symbol->model);
            clip->stop();
            if (!frame.empty()) {
                // Digits alone mean a frame number, anything else a label, so "@2" and
                // "@slot_valide" both work. A number too big for int makes stoi throw, and the run
                // ends with 1.
                if (frame.find_first_not_of("0123456789") == std::string::npos) {
                    clip->gotoAndStop(std::stoi(frame));
                } else {
                    clip->gotoAndStop(frame);
                }
            }
            auto b = clip->getBounds(clip.get());
            // Room for the bounds and a margin of 10 on each side, before scaling. A symbol 100
            // wide at scale 2 gives 240 pixels. At least 1, so that an empty symbol still has a
            // valid bitmap.
            int w = std::max(1, static_cast<int>(std::ceil((b.width + 20) * showScale)));
            int h = std::max(1, static_cast<int>(std::ceil((b.height + 20) * showScale)));
            platform::BitmapData pixels(w, h, false, 0xFF3A4468);
            // The offset undoes the symbol's own origin: with b.x = -30 and scale 2 it is 80, and
            // the left edge lands at -60 + 80 = 20, the scaled margin.
            pixels.draw(
                *clip,
                platform::Matrix::compose(showScale, showScale, 0, (10 - b.x) * showScale, (10 - b.y) * showScale), {},
                platform::BlendMode::Normal, std::nullopt, true);
            auto png = pixels.encodePNG();
            return writeBytes(showPng, std::string(png.begin(), png.end())) ? 0 : 1;
        }
        std::vector<artgen::ArtFile> files = {artgen::interfaceArt(), artgen::cardArt(), artgen::popupArt()};
        for (auto& f : artgen::effectArt()) {
            files.push_back(std::move(f));
        }
        std::vector<artgen::Picture> pictures = artgen::pictures();
        fs::path folder(out);
        int problems = 0;
        // Kept apart from `files`: the tutorial goes into a pack of its own and not into the art
        // folder as JSON.
        const artgen::ArtFile tutorial = artgen::tutorialArt();
        // Two parent_path calls, because the first only takes off the trailing slash that / ""
        // makes sure of. "assets/art" and "assets/art/" thus both give "assets/tutoriel".
        const fs::path packFile = packOut.empty()
                                      ? (folder.lexically_normal() / "").parent_path().parent_path() / tutorial.name
                                      : fs::path(packOut);
        // Built once, so that the bytes written or compared are the very ones read back at the
        // end.
        const std::string packBytes = tutorialPack(tutorial);

        // Writing stops at the first file that fails; what was written before it stays on disk.
        if (!check) {
            fs::create_directories(folder / "images");
            for (const auto& p : pictures) {
                auto png = rasterise(p);
                if (!writeBytes(folder / "images" / (p.file + ".png"), std::string(png.begin(), png.end()))) {
                    std::cerr << "artgen: cannot write " << p.file << ".png\n";
                    return 1;
                }
            }
            for (const auto& e : app::AssetsServerDozuzeZOMobile::entries()) {
                fs::path path = folder / app::AssetsServerDozuzeZOMobile::path(e);
                // An entry's path may lead into a subfolder, so its folder is made before the
                // file.
                fs::create_directories(path.parent_path());
                if (!writeBytes(path, standin::PictureMaker::encodePng(serverPicture(e)))) {
                    std::cerr << "artgen: cannot write " << path.string() << "\n";
                    return 1;
                }
            }
            for (const auto& f : files) {
                if (!writeBytes(folder / (f.name + ".json"), render(f))) {
                    std::cerr << "artgen: cannot write " << f.name << ".json\n";
                    return 1;
                }
            }
            if (!writeBytes(packFile, packBytes)) {
                std::cerr << "artgen: cannot write " << packFile.string() << "\n";
                return 1;
            }
        } else {
            // Checking only counts what differs and goes on, so one run can report several files.
            for (const auto& f : files) {
                fs::path path = folder / (f.name + ".json");
                if (!fs::exists(path) || readText(path) != render(f)) {
                    std::cerr << "artgen: " << path.string() << " is not what the drawings give; run dozuzezo-artgen\n";
                    ++problems;
                }
            }
            if (!fs::exists(packFile) || readText(packFile) != packBytes) {
                std::cerr << "artgen: " << packFile.string() << " is not what the drawings give; run dozuzezo-artgen\n";
                ++problems;
            }
            for (const auto& p : pictures) {
                fs::path path = folder / "images" / (p.file + ".png");
                try {
                    auto pixels = platform::ImageDecoder::decodeFile(path);
                    // Of these pictures only the size is compared; the server's pictures below are
                    // compared pixel by pixel.
                    if (pixels.width() != p.width || pixels.height() != p.height) {
                        std::cerr << "artgen: " << path.string() << " has the wrong size\n";
                        ++problems;
                    }
                } catch (const platform::Error& e) {
                    // A picture that cannot be decoded is one more problem and does not end the
                    // check.
                    std::cerr << "artgen: " << e.what() << "\n";
                    ++problems;
                }
            }
            for (const auto& e : app::AssetsServerDozuzeZOMobile::entries()) {
                fs::path path = folder / app::AssetsServerDozuzeZOMobile::path(e);
                try {
                    // Compares decoded pixels and not file bytes, so a PNG compressed in another
                    // way still matches.
                    if (!samePixels(platform::BitmapData(platform::ImageDecoder::decodeFile(path)), serverPicture(e))) {
                        std::cerr << "artgen: " << path.string() << " is not the server's picture\n";
                        ++problems;
                    }
                } catch (const platform::Error& error) {
                    std::cerr << "artgen: " << error.what() << "\n";
                    ++problems;
                }
            }
        }

        // Every symbol must load.
        app::ArtLibrary library(folder);
        for (const auto& f : files) {
            for (const auto& name : library.symbolNames(f.name)) {
                library.symbol(f.name, name);
            }
        }
        // The pack reads as the app reads it.
        app::AssetPack::read(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(packBytes.data()), packBytes.size()),
            packFile.string());
        // Only --check raises the count. It is looked at after the loading tests, so an exception
        // there ends the run first, also with 1.
        if (problems > 0) {
            return 1;
        }
        // The counts leave out the tutorial's pack and the server's pictures.
        std::cout << "artgen: " << files.size() << " art files, " << pictures.size() << " pictures "
                  << (check ? "match" : "written") << " in " << folder.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
