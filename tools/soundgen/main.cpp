// dozuzezo-soundgen: writes the game's sounds (assets/sounds/*.ogg), the asset pack that the
// description names (assets/sons: every sound under its id), the digests of the recipes' samples
// (tools/soundgen/samples.sha256) and the listening sheet (docs/sounds.md) from the recipes of
// tools/soundgen, or checks that the committed files are what the recipes give.

#include "OggWriter.h"
#include "Sounds.h"

#include "app/EmbedSound.h"
#include "app/assets/AssetPack.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/core/Error.h"

#include "../ToolFiles.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <openssl/evp.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Everything the sound files and their pack together may weigh.
constexpr std::uintmax_t kMaxTotalBytes = 2u * 1024 * 1024;
// How far the decoded file may stray from the samples it was made from (RMS of the difference over
// RMS of the signal), when this libvorbis encodes differently from the one that made the files.
constexpr double kMaxLossyError = 0.5;

using tools::readText;
using tools::writeBytes;

std::uint32_t serialOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// SHA-256 of the samples as 16-bit integers: what the recipe made, whatever the encoder does.
std::string pcmDigest(const soundgen::Buffer& b) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(b.samples().size());
    for (float s : b.samples()) {
        pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(pcm.data(), pcm.size() * sizeof(std::int16_t), md, &len, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < len; ++i) {
        hex += fmt::format("{:02x}", md[i]);
    }
    return hex;
}

// The decoded file against the samples it was made from, both as the mixer's stereo.
double lossyError(const std::vector<std::uint8_t>& ogg, const soundgen::Buffer& b) {
    auto decoded = platform::SoundDecoder::decodeOgg(ogg);
    auto wanted = platform::SoundDecoder::toMixerFormat(b.samples(), b.channels(), soundgen::kRate);
    if (decoded.size() != wanted.size()) {
        return INFINITY;
    }
    double err = 0, sig = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        err += (decoded[i] - wanted[i]) * (decoded[i] - wanted[i]);
        sig += wanted[i] * wanted[i];
    }
    return sig > 0 ? std::sqrt(err / sig) : 0;
}

struct Made {
    const soundgen::Recipe* recipe;
    soundgen::Buffer buffer;
    std::vector<std::uint8_t> ogg;
};

std::string sheet(const std::vector<Made>& made) {
    std::map<std::string, std::vector<std::string>> ids;
    for (const auto& e : app::EmbedSound::entries()) {
        ids[e.file].push_back(fmt::format("\"{}\"", e.id));
    }
    std::string out =
        "# The game's sounds\n\n"
        "Written by `dozuzezo-soundgen` (tools/soundgen, `ninja sounds`) from its recipes; do not edit by "
        "hand.\nEffects are mono, the two music loops stereo; all are Ogg Vorbis at 44.1 kHz in "
        "assets/sounds. \"_level_up\" has no sound.\n\n"
        "| sound id | file | length | what it sounds like |\n|---|---|---|---|\n";
    std::uintmax_t total = 0;
    for (const auto& m : made) {
        std::string names;
        for (const auto& id : ids[m.recipe->file]) {
            names += (names.empty() ? "" : ", ") + id;
        }
        out += fmt::format("| {} | {}.ogg | {:.2f} s | {} |\n", names, m.recipe->file,
                           static_cast<double>(m.buffer.frames()) / soundgen::kRate, m.recipe->sheet);
        total += m.ogg.size();
    }
    out += fmt::format("\n{} files, {} KB in all.\n", made.size(), (total + 1023) / 1024);
    return out;
}

// What the recipes made, whatever the encoder: a changed recipe shows here even where this libvorbis
// encodes differently from the one that made the files.
std::string digests(const std::vector<Made>& made) {
    std::string out = "# dozuzezo sounds: file, frames, channels, SHA-256 of the 16-bit samples\n";
    for (const auto& m : made) {
        out += fmt::format("{}.ogg {} {} {}\n", m.recipe->file, m.buffer.frames(), m.buffer.channels(),
                           pcmDigest(m.buffer));
    }
    return out;
}

// The asset pack of the file set: every embedded sound under its id, from the Ogg files given by file name.
std::string pack(const std::map<std::string, std::string>& oggByFile) {
    std::vector<std::pair<std::string, std::string>> entries{{"pack.json", R"({"format": 1, "name": "sons"})"}};
    for (const auto& e : app::EmbedSound::entries()) {
        entries.emplace_back(std::string("sounds/") + e.id + ".ogg", oggByFile.at(e.file));
    }
    auto bytes = app::AssetPack::write(entries);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-soundgen: writes or checks the game's sounds"};
    std::string root;
    bool check = false;
    cli.add_option("--root", root, "the source tree (assets/sounds, assets/sons, tools/soundgen and docs/sounds.md)")
        ->required();
    cli.add_flag("--check", check, "compare the committed sounds with what the recipes give, write nothing");
    CLI11_PARSE(cli, argc, argv);

    try {
        const fs::path folder = fs::path(root) / "assets" / "sounds";
        const fs::path packFile = fs::path(root) / "assets" / "sons";
        const fs::path digestFile = fs::path(root) / "tools" / "soundgen" / "samples.sha256";
        const fs::path sheetFile = fs::path(root) / "docs" / "sounds.md";

        // Every embedded sound has its recipe, and every recipe is used.
        std::set<std::string> wanted, made;
        for (const auto& e : app::EmbedSound::entries()) {
            wanted.insert(e.file);
        }
        for (const auto& r : soundgen::recipes()) {
            made.insert(r.file);
        }
        if (wanted != made) {
            std::cerr << "soundgen: the recipes and the embedded sounds name different files\n";
            return 1;
        }

        std::vector<Made> all;
        for (const auto& r : soundgen::recipes()) {
            soundgen::Buffer b = r.make();
            b.finish(r.peak);
            auto ogg = soundgen::encodeOgg(b, r.quality, serialOf(r.file));
            all.push_back(Made{&r, std::move(b), std::move(ogg)});
        }

        int problems = 0;
        std::uintmax_t total = 0;
        // The Ogg files the pack is made of: those written, or with --check those committed.
        std::map<std::string, std::string> oggByFile;
        if (!check) {
            fs::create_directories(folder);
            for (const auto& m : all) {
                std::string ogg(m.ogg.begin(), m.ogg.end());
                if (!writeBytes(folder / (m.recipe->file + ".ogg"), ogg)) {
                    std::cerr << "soundgen: cannot write " << m.recipe->file << ".ogg\n";
                    return 1;
                }
                total += ogg.size();
                oggByFile[m.recipe->file] = std::move(ogg);
            }
            if (!writeBytes(packFile, pack(oggByFile)) || !writeBytes(digestFile, digests(all)) ||
                !writeBytes(sheetFile, sheet(all))) {
                std::cerr << "soundgen: cannot write the sound pack, the digests or the sheet\n";
                return 1;
            }
        } else {
            for (const auto& m : all) {
                fs::path path = folder / (m.recipe->file + ".ogg");
                std::string committed = readText(path);
                total += committed.size();
                oggByFile[m.recipe->file] = committed;
                if (committed == std::string(m.ogg.begin(), m.ogg.end())) {
                    continue;
                }
                // Another build of libvorbis may round differently: then the audio must still be the
                // recipe's (the pack file holds the recipe's digest, compared below).
                double error =
                    committed.empty()
                        ? INFINITY
                        : lossyError(std::vector<std::uint8_t>(committed.begin(), committed.end()), m.buffer);
                if (!(error <= kMaxLossyError)) {
                    std::cerr << "soundgen: " << path.string() << " is not what its recipe gives; run ninja sounds\n";
                    ++problems;
                } else {
                    std::cout << "soundgen: " << m.recipe->file << ".ogg is encoded differently here (audio matches)\n";
                }
            }
            if (readText(digestFile) != digests(all)) {
                std::cerr << "soundgen: " << digestFile.string() << " is not what the recipes give; run ninja sounds\n";
                ++problems;
            }
            // The pack holds the committed sounds.
            if (readText(packFile) != pack(oggByFile)) {
                std::cerr << "soundgen: " << packFile.string() << " does not hold the sounds; run ninja sounds\n";
                ++problems;
            }
            if (readText(sheetFile) != sheet(all)) {
                std::cerr << "soundgen: " << sheetFile.string() << " is not what the recipes give; run ninja sounds\n";
                ++problems;
            }
        }
        // The pack holds the sounds once more.
        const std::string packBytes = pack(oggByFile);
        total += packBytes.size();
        if (total > kMaxTotalBytes) {
            std::cerr << "soundgen: the sounds and their pack weigh " << total << " bytes, more than " << kMaxTotalBytes
                      << "\n";
            ++problems;
        }
        // Every file must decode as the game will decode it.
        for (const auto& m : all) {
            platform::SoundDecoder::decode(std::vector<std::uint8_t>(m.ogg.begin(), m.ogg.end()));
        }
        app::AssetPack::read(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(packBytes.data()), packBytes.size()),
            packFile.string());
        if (problems > 0) {
            return 1;
        }
        std::cout << "soundgen: " << all.size() << " sounds, " << (total + 1023) / 1024 << " KB, "
                  << (check ? "match" : "written") << " in " << folder.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
