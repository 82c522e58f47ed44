/*
 * Checks how sprite files become textures: their sizes, their scaling, the caching and the refusal
 * of bad paths and files. Each fixture test writes its own sprites into a temporary folder and
 * loads them through a TextureCache on a NullBackend, which can report the size of a texture and
 * how many are alive. Errors are returned inside the SpriteTexture, so the tests look at ok() and
 * the message. One further test walks the real content sprites and compares the sizes-only mode
 * with full rasterizing.
 */
#include "platform/backend/texture_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend/null_backend.h"
#include "test_files.h"

namespace engine {
namespace {

using testing::TempDir;

// The cache is built from the folder and the backend, so it is declared last and destroyed first,
// while both still exist.
class TextureCacheTest : public ::testing::Test {
  protected:
    TempDir dir;
    NullBackend backend;
    TextureCache cache{backend, dir.path()};
};

TEST_F(TextureCacheTest, HeadlessKnowsSizesOfSvgAndPng) {
    testing::WriteSvg(dir.path() / "kitchen/pan.svg", 40, 30);
    testing::WritePng(dir.path() / "coin.png", 12, 7, {255, 0, 0, 255});

    const SpriteTexture& svg = cache.Load("kitchen/pan.svg");
    ASSERT_TRUE(svg.ok()) << svg.error;
    EXPECT_EQ(svg.size, (IntSize{40, 30}));
    EXPECT_EQ(svg.nativeSize, (IntSize{40, 30}));
    EXPECT_EQ(backend.TextureSize(svg.texture), (IntSize{40, 30}));

    const SpriteTexture& png = cache.Load("coin.png");
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.size, (IntSize{12, 7}));
    EXPECT_EQ(backend.TextureSize(png.texture), (IntSize{12, 7}));
}

TEST_F(TextureCacheTest, SvgRasterizedAtScaleKeepsNativeSize) {
    testing::WriteSvg(dir.path() / "pan.svg", 40, 30);
    const SpriteTexture& big = cache.Load("pan.svg", 2.5f);
    ASSERT_TRUE(big.ok()) << big.error;
    // The size follows the scale, 40 * 2.5 = 100 and 30 * 2.5 = 75, while nativeSize stays that of
    // the document.
    EXPECT_EQ(big.size, (IntSize{100, 75}));
    EXPECT_EQ(big.nativeSize, (IntSize{40, 30}));
    // The scale is part of what identifies a cached texture, so the same file at the default scale
    // gets a texture of its own.
    EXPECT_NE(big.texture, cache.Load("pan.svg").texture);
}

TEST(SvgDocumentSize, ReadsTheRootElementsPixelSize) {
    struct Case {
        const char* svg;
        bool known;
        IntSize size;
    };
    // The width and height of the root win over its viewBox, an svg tag inside a comment is passed
    // over, stroke-width is not taken for width, and the attributes may come in either order.
    // Percentages, centimetres, a missing or zero size and a tag that merely starts with svg all
    // count as unknown.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="60" viewBox="0 0 20 6"/>)",
         true,
         {200, 60}},
        {"<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n<svg width='40px' "
         "height='30.2px'>",
         true,
         {40, 31}},  // rounded up, as rasterized
        {R"(<svg viewBox="0 0 10 10" stroke-width="3" height="8" width="9">)", true, {9, 8}},
        {R"(<svg width="50%" height="30">)", false, {}},  // not in pixels: rasterize
        {R"(<svg width="2cm" height="30">)", false, {}},
        {R"(<svg viewBox="0 0 10 10">)", false, {}},
        {R"(<svg width="0" height="30">)", false, {}},
        {R"(<svgx width="10" height="30">)", false, {}},
        {"no svg here", false, {}},
    };
    for (const Case& c : cases) {
        IntSize s;
        EXPECT_EQ(TextureCache::SvgDocumentSize(c.svg, s), c.known) << c.svg;
        // When the size is unknown, the content of s is left unchecked.
        if (c.known) {
            EXPECT_EQ(s, c.size) << c.svg;
        }
    }
}

// Sizes-only reading must give every sprite of the game exactly the sizes rasterizing gives.
TEST(TextureCacheSizesOnly, EveryContentSpriteHasItsRasterizedSize) {
    const std::filesystem::path sprites = std::filesystem::path(TM_TEST_DIR) / "../content/sprites";
    NullBackend backend;
    // Both caches use one backend but keep their own entries, so each sprite is loaded in both
    // modes and neither cache can answer for the other.
    TextureCache full{backend, sprites}, sized{backend, sprites};
    sized.SetSizesOnly(true);
    int count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(sprites)) {
        if (e.path().extension() != ".svg") continue;
        // Load takes paths relative to the sprites folder with forward slashes, and generic_string
        // gives that form on each platform.
        const std::string rel = e.path().lexically_relative(sprites).generic_string();
        std::ifstream in(e.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        IntSize own;
        // A sprite without a pixel size in its root would be rasterized in sizes-only mode too, so
        // the comparison below would prove nothing for it.
        EXPECT_TRUE(TextureCache::SvgDocumentSize(text, own)) << rel << " would be rasterized headless";
        // The second scale gives fractional sizes, such as 40 * 0.72 = 28.8, so both modes must
        // also round alike.
        for (float scale : {1.f, 0.72f}) {
            const SpriteTexture& a = full.Load(rel, scale);
            const SpriteTexture& b = sized.Load(rel, scale);
            ASSERT_TRUE(a.ok()) << rel << ": " << a.error;
            ASSERT_TRUE(b.ok()) << rel << ": " << b.error;
            EXPECT_EQ(b.nativeSize, a.nativeSize) << rel;
            EXPECT_EQ(b.size, a.size) << rel << " at " << scale;
            EXPECT_EQ(backend.TextureSize(b.texture), a.size) << rel;
        }
        ++count;
    }
    // Guards against passing on an empty folder, where the loop would compare nothing.
    EXPECT_GT(count, 0);
}

TEST_F(TextureCacheTest, SizesOnlyKeepsRefusalsAndFallsBackForOtherUnits) {
    cache.SetSizesOnly(true);
    testing::WriteSvg(dir.path() / "pan.svg", 40, 30);
    std::filesystem::path odd = dir.path() / "odd.svg";
    {
        // The inner block closes the stream, so the whole file is on disk before the cache reads
        // it.
        std::ofstream f(odd);
        f << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 12 8"><rect width="12" height="8"/></svg>)";
    }
    EXPECT_EQ(cache.Load("pan.svg").nativeSize, (IntSize{40, 30}));
    const SpriteTexture& o = cache.Load("odd.svg");  // no pixel size in the root: rasterized as before
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_EQ(o.nativeSize, (IntSize{12, 8}));
    // Reading sizes only skips the rasterizing, not the checks: a path out of the folder and a
    // missing file still fail.
    EXPECT_FALSE(cache.Load("../pan.svg").ok());
    EXPECT_FALSE(cache.Load("missing.svg").ok());
}

TEST_F(TextureCacheTest, EachFileIsReadOnceFailuresToo) {
    testing::WriteSvg(dir.path() / "pan.svg", 8, 8);
    // The id is copied because it is still needed after Clear, to ask the backend about the
    // texture that is gone.
    TextureId first = cache.Load("pan.svg").texture;
    EXPECT_EQ(cache.Load("pan.svg").texture, first);
    EXPECT_EQ(cache.FilesRead(), 1u);
    EXPECT_EQ(backend.LiveTextures(), 1u);

    EXPECT_FALSE(cache.Load("missing.svg").ok());
    EXPECT_FALSE(cache.Load("missing.svg").ok());
    // Neither attempt at the missing file adds to the count, which still stands at the one read of
    // pan.svg.
    EXPECT_EQ(cache.FilesRead(), 1u);

    cache.Clear();
    EXPECT_EQ(backend.LiveTextures(), 0u);
    EXPECT_EQ(backend.TextureSize(first), (IntSize{}));
}

TEST_F(TextureCacheTest, RefusedPathsNameThePathAndReadNothing) {
    testing::WriteSvg(dir.path() / "pan.svg", 8, 8);
    // The file outside the folder really exists, so its refusal must come from the path and not
    // from a failed lookup.
    testing::WriteSvg(dir.path().parent_path() / "outside_tm_backend.svg", 8, 8);
    const std::string abs = (dir.path() / "pan.svg").string();
    struct Case {
        std::string path;
        std::string expect;
    };
    // The absolute path is refused even though it points inside the folder.
    // "kitchen/../../pan.svg" goes down one level and up two, and "kitchen/.." ends at the sprites
    // folder itself, which is no sprite.
    const Case cases[] = {
        {abs, "is absolute"},
        {"../outside_tm_backend.svg", "leaves the sprites folder"},
        {"kitchen/../../pan.svg", "leaves the sprites folder"},
        {"kitchen/..", "leaves the sprites folder"},
        {"kitchen\\pan.svg", "'/'"},
        {"", "empty sprite path"},
    };
    for (const Case& c : cases) {
        const SpriteTexture& t = cache.Load(c.path);
        EXPECT_FALSE(t.ok()) << c.path;
        EXPECT_NE(t.error.find(c.expect), std::string::npos) << c.path << ": " << t.error;
        // Searching for an empty string succeeds in any message, so the check would mean nothing
        // for that case.
        if (!c.path.empty()) {
            EXPECT_NE(t.error.find(c.path), std::string::npos) << t.error;
        }
    }
    EXPECT_EQ(cache.FilesRead(), 0u);
    // This file lies beside the temporary folder, so the TempDir destructor does not remove it.
    std::filesystem::remove(dir.path().parent_path() / "outside_tm_backend.svg");
}

TEST_F(TextureCacheTest, SymlinkOutOfTheFolderIsRefused) {
    TempDir other;
    testing::WriteSvg(other.path() / "secret.svg", 8, 8);
    // The requested path has no ".." in it, so the escape shows only once the link is resolved.
    std::filesystem::create_directory_symlink(other.path(), dir.path() / "link");
    const SpriteTexture& t = cache.Load("link/secret.svg");
    EXPECT_FALSE(t.ok());
    EXPECT_NE(t.error.find("leaves the sprites folder"), std::string::npos) << t.error;
}

TEST_F(TextureCacheTest, BadFilesAreErrorsNamingTheFile) {
    testing::WriteText(dir.path() / "broken.png", "not a png");
    testing::WriteText(dir.path() / "notes.txt", "hello");
    struct Case {
        std::string path;
        std::string expect;
    };
    const Case cases[] = {
        {"missing/pan.svg", "not found"},
        {"broken.png", "cannot read"},
        {"notes.txt", "only .svg and .png"},
    };
    for (const Case& c : cases) {
        const SpriteTexture& t = cache.Load(c.path);
        EXPECT_FALSE(t.ok());
        EXPECT_FALSE(t.texture);
        EXPECT_NE(t.error.find(c.expect), std::string::npos) << t.error;
        // The message must quote the path as it was requested, which lets a reader find it in the
        // game data.
        EXPECT_NE(t.error.find("\"" + c.path + "\""), std::string::npos) << t.error;
    }
    EXPECT_EQ(backend.LiveTextures(), 0u);
}

}  // namespace
}  // namespace engine
