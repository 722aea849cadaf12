// Screenshots on disk: a compressed PNG that reads back as drawn, written
// without following whatever sits at the temporary name.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Png.h"
#include "support/FileBytes.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Png : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mm-png-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// A screen-sized picture with flat areas and edges, like a frame of the game.
std::vector<std::uint8_t> Picture(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            const bool box = x > w / 4 && x < w / 2 && y > h / 3 && y < h / 2;
            p[0] = box ? 250 : static_cast<std::uint8_t>(y * 255 / h);
            p[1] = box ? 200 : 40;
            p[2] = static_cast<std::uint8_t>(x * 255 / w);
            p[3] = 255;
        }
    return rgba;
}

// The file's pixels as RGBA, read with libpng; empty when it is no PNG.
std::vector<std::uint8_t> ReadBack(const fs::path& file, int& w, int& h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rgba;
}

TEST_F(Png, WritesACompressedPictureThatReadsBackAsDrawn) {
    const auto pixels = Picture(540, 960);
    std::string why;
    ASSERT_TRUE(WritePng((dir / "shot.png").string(), 540, 960, pixels, why)) << why;
    int w = 0, h = 0;
    EXPECT_TRUE(ReadBack(dir / "shot.png", w, h) == pixels) << "the pixels read back differ";
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_LT(fs::file_size(dir / "shot.png"), pixels.size() / 10) << "compressed";
    EXPECT_FALSE(fs::exists(dir / "shot.png.tmp"));
}

TEST_F(Png, ALinkAtTheTemporaryNameIsNotFollowed) {
    const auto pixels = Picture(64, 64);
    // A link to a file of someone else's, and one whose target is not there yet.
    for (const bool victimExists : {true, false}) {
        const fs::path victim = dir / (victimExists ? "victim" : "absent");
        if (victimExists) test_files::WriteAll(victim, "precious");
        const fs::path shot = dir / (victimExists ? "a.png" : "b.png");
        fs::create_symlink(victim, shot.string() + ".tmp");

        std::string why;
        ASSERT_TRUE(WritePng(shot.string(), 64, 64, pixels, why)) << why;
        if (victimExists) EXPECT_TRUE(test_files::ReadAll(victim) == "precious") << "the link's target was written";
        else EXPECT_FALSE(fs::exists(fs::symlink_status(victim))) << "nothing made at the link's target";
        int w = 0, h = 0;
        EXPECT_TRUE(ReadBack(shot, w, h) == pixels) << "no such picture at " << shot;
        EXPECT_FALSE(fs::is_symlink(shot));
    }
}

TEST_F(Png, AFileWithoutAFolderPartGoesBesideTheGame) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    std::string why;
    EXPECT_TRUE(WritePng("shot.png", 8, 8, Picture(8, 8), why)) << why;
    fs::current_path(before);
    int w = 0, h = 0;
    EXPECT_EQ(ReadBack(dir / "shot.png", w, h).size(), 8u * 8 * 4);
}

TEST_F(Png, AFolderThatCannotBeWrittenSaysWhy) {
    test_files::WriteAll(dir / "file", "x");  // no folder can be made below a plain file, even by root
    std::string why;
    EXPECT_FALSE(WritePng((dir / "file" / "shot.png").string(), 8, 8, Picture(8, 8), why));
    EXPECT_NE(why.find((dir / "file").string()), std::string::npos) << why;
    EXPECT_EQ(test_files::ReadAll(dir / "file"), "x");
}

}  // namespace
