/*
 * Checks how StaticFiles turns a requested name into a path under the served folder, and which
 * content type it picks. The fixture builds real folders and symbolic links, because whether a
 * name leads outside can depend on what is on disk.
 */
#include "standin/StaticFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace standin {
namespace {

namespace fs = std::filesystem;

// A served folder "root" with a sibling whose name starts like it, and a file outside both.
class ResolveInside : public ::testing::Test {
protected:
    ResolveInside() {
        std::string pattern = (fs::temp_directory_path() / "doz-static-XXXXXX").string();
        base_ = mkdtemp(pattern.data());
        root_ = base_ / "root";
        fs::create_directories(root_ / "images" / "HD");
        // Comparing bare text prefixes would take root2 for a part of root.
        fs::create_directories(base_ / "root2");
        std::ofstream(root_ / "images" / "HD" / "a.png") << "png";
        std::ofstream(base_ / "secret.txt") << "secret";
        std::ofstream(base_ / "root2" / "x.txt") << "x";
        // These two names lie inside the root, but following them leaves it.
        fs::create_symlink(base_ / "secret.txt", root_ / "link.txt");
        fs::create_directory_symlink(base_, root_ / "up");
    }
    // remove_all deletes links without following them, so "up", which points back at this folder,
    // causes no loop.
    ~ResolveInside() override { fs::remove_all(base_); }

    fs::path base_;
    fs::path root_;
};

TEST_F(ResolveInside, AcceptsNamesInsideTheFolder) {
    // The last name does not exist and is still accepted: resolving decides where a name leads,
    // not whether a file is there.
    for (std::string name : {"images/HD/a.png", "images/./HD/a.png", "images/LD/../HD/a.png", "missing/file.png"}) {
        SCOPED_TRACE(name);
        auto file = StaticFiles::resolveInside(root_, name);
        ASSERT_TRUE(file.has_value());
        // The result is compared with the canonical root, since the temporary folder's own path
        // may pass through a link.
        EXPECT_EQ(file->string().rfind(fs::canonical(root_).string() + "/", 0), 0u) << file->string();
    }
}

TEST_F(ResolveInside, RefusesNamesThatLeadOutside) {
    // The explicit length of 3 keeps the zero byte inside the last name; without it the string
    // would end after "a".
    const std::string outside[] = {
        "../secret.txt",  "images/../../secret.txt",
        "/etc/passwd",    (base_ / "secret.txt").string(),
        "../root2/x.txt", "link.txt",
        "up/secret.txt",  std::string("a\0b", 3),
    };
    for (const auto& name : outside) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(StaticFiles::resolveInside(root_, name).has_value());
    }
}

TEST(StaticFilesTypes, ContentTypeFollowsTheExtension) {
    EXPECT_EQ(StaticFiles::contentType("a/b.PNG"), "image/png");
    EXPECT_EQ(StaticFiles::contentType("config.xml"), "text/xml; charset=utf-8");
    EXPECT_EQ(StaticFiles::contentType("noext"), "application/octet-stream");
}

} // namespace
} // namespace standin
