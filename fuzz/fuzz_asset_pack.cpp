// An asset pack: it reads whole, or fails with platform::Error naming the pack. What a pack that reads
// holds must then be usable: every symbol makes its clip and every sound decodes.
#include "app/assets/AssetPack.h"
#include "app/assets/SoundAssetClass.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<app::AssetPack> pack;
    try {
        pack = app::AssetPack::read(std::span<const std::uint8_t>(data, size), "fuzz.pack");
    } catch (const platform::Error&) {
        return 0;
    }
    for (const auto& name : pack->names()) {
        auto cls = pack->find(name);
        try {
            if (auto sound = std::dynamic_pointer_cast<const app::SoundAssetClass>(cls)) {
                sound->sound();
            } else {
                cls->newInstance();
            }
        } catch (const platform::Error& e) {
            std::fprintf(stderr, "checked pack entry %s fails: %s\n", name.c_str(), e.what());
            std::abort();
        }
    }
    return 0;
}
