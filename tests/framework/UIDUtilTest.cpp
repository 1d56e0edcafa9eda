/*
 * Checks SHA-1 digests, the identifiers UIDUtil makes, and what the network helpers report for
 * given devices. The hash tests compare against fixed digests. The device tests put a changed
 * profile in place as the current one, reset DeviceInfo and then ask the helpers, so the order of
 * profile, reset and question matters. Profile and device state are shared by the whole program
 * and are restored after each device test.
 */
#include "framework/tools/system/UIDUtil.h"
#include "framework/tools/system/DeviceInfo.h"
#include "framework/tools/system/DeviceNetworkInfo.h"

#include "platform/core/Settings.h"
#include "platform/device/DeviceProfile.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {

using framework::DeviceInfo;
using framework::DeviceNetworkInfo;
using framework::UIDUtil;
using Interface = platform::DeviceProfile::NetworkInterface;

// A text whose character codes are the given bytes.
std::string bytesText(const std::u32string& codes) {
    // Codes from 128 to 255 take two bytes in the returned UTF-8 string, but the hash counts each
    // of them as one message byte.
    return platform::Utf8::encode(codes);
}

TEST(UIDUtil, Sha1TestVectors) {
    struct Case {
        std::string text;
        const char* digest;
    };
    std::u32string block;
    const Case cases[] = {
        // FIPS 180 examples.
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases) {
        // One text is a million characters long, so a failure message shows only the first twenty.
        EXPECT_EQ(UIDUtil::hex_sha1(c.text), c.digest) << c.text.substr(0, 20);
    }
}

TEST(UIDUtil, Sha1PaddingBoundariesAndLowBytes) {
    // Lengths around the 56-byte padding limit and the 64-byte block, bytes of every value.
    struct Case {
        std::size_t length;
        const char* digest;
    };
    // SHA-1 adds one marker byte and an eight-byte length to the message. 55 bytes still fit one
    // block, as 55 + 1 + 8 = 64, while 56 need a second one. The same step lies between 119 and
    // 120, at 128 bytes.
    const Case cases[] = {
        {55, "ddf57317ef34bfee3b6df83d359098930eb278bc"},  {56, "a0d492bb0fc889d0eca3bc137066ab6f4f74f369"},
        {63, "c55856749bef509bdfe6bfebfc7bf4e793e82132"},  {64, "bede92be29c3874e1b54ddc77988d606fc857a8e"},
        {65, "b05a80522b053d6dc7e0a517d0e70212c7dad11f"},  {119, "504e27376a6e0f0dba8295b85cb25dc4dfa17d23"},
        {120, "82134b02fb3f702491be9bed581eeab59334acb2"},
    };
    for (const Case& c : cases) {
        std::u32string codes;
        for (std::size_t i = 0; i < c.length; ++i) {
            // Gives 3, 10, 17 and so on. From i = 18 the value 129 and its successors need two
            // UTF-8 bytes, and at i = 37 the sum 262 wraps to 6.
            codes.push_back(static_cast<char32_t>((i * 7 + 3) % 256));
        }
        EXPECT_EQ(UIDUtil::hex_sha1(bytesText(codes)), c.digest) << c.length;
    }
    // One byte per character: é is 0xE9, not its two UTF-8 bytes; only the low eight bits count.
    EXPECT_EQ(UIDUtil::hex_sha1("café"), "d2f52bc4406898fc722c0b4e314f9b46fc85cde4");
    EXPECT_EQ(UIDUtil::hex_sha1("\u00e9"), "1599e9fa41ec68c80230491902786bee889f5bcb");
    // 0x1E9 cut to eight bits is 0xE9, so both texts hash alike, while 0x1E8 becomes 0xE8 and must
    // differ.
    EXPECT_EQ(UIDUtil::hex_sha1("\u01e9"), UIDUtil::hex_sha1("\u00e9"));
    EXPECT_NE(UIDUtil::hex_sha1("\u01e9"), UIDUtil::hex_sha1("\u01e8"));
}

// Lets each test pose as a chosen device with its own network interfaces and vendor identifier.
class DeviceIdentifier : public testing::Test {
protected:
    void TearDown() override {
        platform::DeviceProfile::reload();
        DeviceInfo::resetForTesting();
    }
    // Works on a copy of the preset, so the preset stays unchanged. The name must be a known
    // preset, since the result is dereferenced unchecked. The interface list replaces the preset's
    // even when it is empty.
    static void use(const char* preset, std::vector<Interface> interfaces, std::string vendor = {}) {
        platform::DeviceProfile profile = *platform::DeviceProfile::preset(preset);
        profile.networkInterfaces = std::move(interfaces);
        profile.vendorIdentifier = std::move(vendor);
        platform::DeviceProfile::setCurrent(profile);
        // Comes after the profile is set, so that DeviceInfo works out its answers from the new
        // device and not from the one before.
        DeviceInfo::resetForTesting();
    }
    // Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-".
    static bool isRandomForm(const std::string& id) {
        // 32 digits and four dashes make 36. With the length settled first, the fixed dash
        // positions below are all inside the text.
        if (id.size() != 36) {
            return false;
        }
        for (std::size_t i = 0; i < id.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            char c = id[i];
            // Lower-case digits are refused, so an identifier passed through from elsewhere can be
            // told from a generated one.
            if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(DeviceIdentifier, RandomIdentifiersDifferAndHaveTheForm) {
    // The counter is static and may already have moved, so the test compares with its value at the
    // start.
    const double before = UIDUtil::counter;
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string made = UIDUtil::createUID();
        std::string secure = UIDUtil::secureUID();
        EXPECT_TRUE(isRandomForm(made)) << made;
        EXPECT_TRUE(isRandomForm(secure)) << secure;
        seen.insert(made);
        seen.insert(secure);
    }
    EXPECT_EQ(seen.size(), 100u);
    // The loop calls both makers 50 times, yet the counter rises by 50: only createUID advances
    // it.
    EXPECT_EQ(UIDUtil::counter, before + 50);
}

TEST_F(DeviceIdentifier, NeverDerivedFromTheHardwareAddress) {
    // An Android device with a hardware address: still a fresh random identifier at every call, so
    // that knowing the address does not give the login.
    use("android-phone", {{"wifi", true, "02:1A:2B:3C:4D:5E"}});
    ASSERT_EQ(DeviceInfo::device(), DeviceInfo::ANDROID_DEVICE);
    std::string first = UIDUtil::createUIDFromMACAdress();
    std::string second = UIDUtil::createUIDFromMACAdress();
    EXPECT_TRUE(isRandomForm(first)) << first;
    EXPECT_NE(first, second);
    std::string hashed = UIDUtil::hex_sha1("02:1A:2B:3C:4D:5E");
    // The digest is in lower case and the identifier in upper case. Without this conversion the
    // search below could miss a digest that is really there.
    for (char& c : hashed) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(first.find(hashed.substr(0, 8)), std::string::npos);

    use("machine", {});
    EXPECT_TRUE(isRandomForm(UIDUtil::createUIDFromMACAdress()));
}

TEST_F(DeviceIdentifier, VendorIdentifierOnIOS) {
    use("iphone", {}, "6f1a2b3c-AAAA-4bbb-8ccc-0123456789ab");
    ASSERT_EQ(DeviceInfo::device(), DeviceInfo::IOS_DEVICE);
    // The vendor identifier is returned unchanged, mixed case included. With an empty one, as
    // below, a random identifier takes its place.
    EXPECT_EQ(UIDUtil::createUIDFromMACAdress(), "6f1a2b3c-AAAA-4bbb-8ccc-0123456789ab");
    use("iphone", {});
    EXPECT_TRUE(isRandomForm(UIDUtil::createUIDFromMACAdress()));
}

TEST_F(DeviceIdentifier, ConnectionKindAndHardwareAddress) {
    struct Case {
        const char* preset;
        std::vector<Interface> interfaces;
        const char* network;
        const char* mac;
    };
    // In the Android rows the last active interface listed decides the network, so the order of
    // wifi and mobile matters. The address is the last non-empty one, active or not: the third row
    // has no connection but still gives the wifi address. The other two devices give no address
    // although their interface has one. On the iPhone "en0" counts as WIFI, and the machine's
    // "wlan0" is not identified.
    const Case cases[] = {
        {"android-phone",
         {{"wifi", true, "AA:00:00:00:00:01"}, {"mobile", true, "AA:00:00:00:00:02"}},
         "3G",
         "AA:00:00:00:00:02"},
        {"android-phone",
         {{"mobile", true, ""}, {"wifi", true, "AA:00:00:00:00:01"}, {"eth", false, ""}},
         "WIFI",
         "AA:00:00:00:00:01"},
        {"android-phone",
         {{"wifi", false, "AA:00:00:00:00:01"}, {"mobile", false, ""}},
         "NO_CONNECTION",
         "AA:00:00:00:00:01"},
        {"android-phone", {}, "NO_CONNECTION", ""},
        {"iphone", {{"en0", true, "AA:00:00:00:00:01"}}, "WIFI", ""},
        {"machine", {{"wlan0", true, "AA:00:00:00:00:01"}}, "NOT_IDENTIFIED", ""},
    };
    for (const Case& c : cases) {
        use(c.preset, c.interfaces);
        EXPECT_EQ(DeviceNetworkInfo::network(), c.network) << c.preset;
        EXPECT_EQ(DeviceNetworkInfo::getMACAdress(), c.mac) << c.preset;
    }
}

TEST_F(DeviceIdentifier, TheMachinesInterfacesBehindTheProfile) {
    // getifaddrs always lists the loopback, which is up and has no hardware address.
    auto machine = platform::DeviceProfile::machineNetworkInterfaces();
    auto lo = std::find_if(machine.begin(), machine.end(), [](const Interface& i) { return i.name == "lo"; });
    // Must stop the test when the loopback is not found, since the lines below dereference the
    // iterator.
    ASSERT_NE(lo, machine.end());
    EXPECT_TRUE(lo->active);
    EXPECT_EQ(lo->hardwareAddress, "");
    EXPECT_EQ(platform::DeviceProfile::machine().networkInterfaces, machine);

    // A phone lists no loopback, and every other link of the machine under Android's names.
    auto phone = platform::DeviceProfile::preset("android-phone")->networkInterfaces;
    // One entry fewer than the machine has, because the loopback is the only link left out.
    EXPECT_EQ(phone.size(), machine.size() - 1);
    for (const auto& entry : phone) {
        EXPECT_TRUE(entry.name == "wifi" || entry.name == "mobile") << entry.name;
    }

    // Settings give a device's list; one that is not a list of interfaces keeps the machine's.
    platform::Settings settings;
    settings.set("device.profile", "android-phone");
    settings.set("device.networkInterfaces", nlohmann::json::parse(R"([{"name": "mobile", "active": true},
        {"name": "wifi", "active": "yes", "hardwareAddress": "AA:BB:CC:DD:EE:FF"}])"));
    // Missing or mistyped fields are filled in leniently: no address becomes an empty one, and
    // "yes" is not a boolean true, so that interface counts as inactive.
    EXPECT_EQ(platform::DeviceProfile::fromSettings(settings).networkInterfaces,
              (std::vector<Interface>{{"mobile", true, ""}, {"wifi", false, "AA:BB:CC:DD:EE:FF"}}));
    // The only entry has no name, which rejects the list as a whole, and the profile falls back to
    // the phone's own interfaces.
    settings.set("device.networkInterfaces", nlohmann::json::parse(R"([{"active": true}])"));
    EXPECT_EQ(platform::DeviceProfile::fromSettings(settings).networkInterfaces, phone);
    settings.set("device.vendorIdentifier", "ABC");
    EXPECT_EQ(platform::DeviceProfile::fromSettings(settings).vendorIdentifier, "ABC");
}

} // namespace
