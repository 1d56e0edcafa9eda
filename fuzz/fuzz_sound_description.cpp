// The sound description ("sound.xml"): a description, or platform::Error naming the fault.
#include "app/tools/sound/SoundDescription.h"
#include "platform/core/Error.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto description = app::SoundDescription::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& set : description.fileSets()) {
            description.fileSet(set.id);
        }
    } catch (const platform::Error&) {
    }
    return 0;
}
