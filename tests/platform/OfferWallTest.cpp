#include "platform/services/OfferWall.h"
#include "platform/services/StandinOfferWall.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using platform::OfferWall;
using platform::StandinOfferWall;

TEST(OfferWallKeys, OnlyAUuidKeyAndATwentyCharacterSecretConnect) {
    const struct {
        const char* key;
        const char* pass;
        bool ok;
    } cases[] = {
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001", true},
        {"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "ABCDEFGHIJ0123456789", true},
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4", "Dzz0iosWallSecret001", false},   // a group short
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4dd", "Dzz0iosWallSecret001", false}, // one too many
        {"0a1b2c3d_4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001", false},  // not a dash
        {"0a1b2c3g-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret001", false},  // not hexadecimal
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret00", false},   // 19
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "Dzz0iosWallSecret0-1", false},  // not a letter or digit
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OfferWall::wellFormed({c.key, c.pass}), c.ok) << c.key << " " << c.pass;
    }
}

TEST(OfferWallPoints, TheServicesAnswerGivesWholePointsOrIsRefused) {
    const struct {
        const char* body;
        std::int64_t points;
    } cases[] = {
        {R"({"earned": 40})", 40},    {R"({"earned": 0})", 0}, {R"({"earned": -3})", -1}, {R"({"earned": 1.5})", -1},
        {R"({"earned": "40"})", -1},  {R"({})", -1},           {R"([40])", -1},           {"not json", -1},
        {R"({"earned": 1e300})", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StandinOfferWall::pointsOf(c.body), c.points) << c.body;
    }
}

} // namespace
