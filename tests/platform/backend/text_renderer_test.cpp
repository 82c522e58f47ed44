/*
 * Checks text drawing from font loading to finished pixels. Most tests share a fixture that runs a
 * TextRenderer on a NullBackend, so caching, measuring, line breaking, eviction and font fallback
 * are judged by counters, sizes and strings rather than by pixels. One test draws through an
 * offscreen SdlBackend and reads the frame back to check colour and position. Tests that need
 * system fonts skip themselves when those are not installed.
 */
#include "platform/backend/text_renderer.h"

#include <gtest/gtest.h>

#include "platform/backend/null_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/text/arabic.h"
#include "test_files.h"

namespace engine {
namespace {

// The renderer is built on the backend, so backend is declared before text: members are
// constructed in this order and destroyed in reverse.
class TextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto sans = FindSystemFont(kDejaVuSans);
        const auto hei = FindSystemFont(kWenQuanYiMicroHei);
        // Skipping or failing an assertion in SetUp also keeps the test body from running, so the
        // tests can rely on both font ids being valid.
        if (sans.empty() || hei.empty())
            GTEST_SKIP() << "fonts-dejavu-core and fonts-wqy-microhei are not installed";
        std::string error;
        dejavu = text.LoadFont(sans, &error);
        ASSERT_TRUE(dejavu) << error;
        wqy = text.LoadFont(hei, &error);
        ASSERT_TRUE(wqy) << error;
    }
    TextStyle Style(int size = 24, int wrap = 0, HAlign align = HAlign::Left) const {
        TextStyle s;
        s.font = dejavu;
        s.pixelSize = size;
        s.wrapWidth = wrap;
        s.align = align;
        return s;
    }

    NullBackend backend;
    TextRenderer text{backend};
    FontId dejavu, wqy;
};

TEST_F(TextTest, UnchangedTextIsRasterizedOnceWhateverItsColour) {
    // The block is copied, so the later calls on the renderer cannot change the values compared
    // against it.
    const TextBlock first = text.Render("Coins: 125", Style());
    ASSERT_TRUE(first.texture);
    EXPECT_GT(first.size.width, 0);
    EXPECT_EQ(backend.TextureSize(first.texture), first.size);
    EXPECT_EQ(text.Rasterized(), 1u);

    // This call and the two draws below are the three cache hits expected. Colour and target box
    // differ between the draws, yet neither causes a new rasterization.
    EXPECT_EQ(text.Render("Coins: 125", Style()).texture, first.texture);
    text.Draw("Coins: 125", Style(), {0, 0, 300, 40}, Color{1, 0, 0, 0.5f});
    text.Draw("Coins: 125", Style(), {50, 50, 300, 40}, Color{0, 1, 0, 1});
    EXPECT_EQ(text.Rasterized(), 1u);
    EXPECT_EQ(text.CacheHits(), 3u);

    // Each part of the key makes a new text.
    text.Render("Coins: 126", Style());
    // Text, pixel size, wrap width and alignment each change once here, which adds four entries to
    // the first one and gives the five expected below.
    text.Render("Coins: 125", Style(30));
    text.Render("Coins: 125", Style(24, 200));
    text.Render("Coins: 125", Style(24, 200, HAlign::Center));
    EXPECT_EQ(text.Rasterized(), 5u);
    EXPECT_EQ(backend.LiveTextures(), 5u);
}

TEST_F(TextTest, MeasureMatchesRenderAndWrapping) {
    const std::string line = "The quick brown fox jumps over the lazy dog";
    const IntSize measured = text.MeasureText(line, Style());
    EXPECT_EQ(text.Rasterized(), 0u);  // a single line is measured without rasterizing
    EXPECT_EQ(measured, text.Render(line, Style()).size);

    // The sentence is too long for 200 pixels, so wrapping must give at least three lines of the
    // height measured above.
    const IntSize wrapped = text.MeasureText(line, Style(24, 200));
    EXPECT_LE(wrapped.width, 200);
    EXPECT_GE(wrapped.height, 3 * measured.height);

    const IntSize twoLines = text.MeasureText("one\ntwo", Style());
    EXPECT_GE(twoLines.height, 2 * measured.height);

    // Empty text gets no texture and no width but keeps the height of one line, so a layout does
    // not collapse when a label is blank.
    const TextBlock& empty = text.Render("", Style());
    EXPECT_FALSE(empty.texture);
    EXPECT_EQ(empty.size.width, 0);
    EXPECT_EQ(empty.size.height, measured.height);
    EXPECT_EQ(text.MeasureText("", Style()), empty.size);
}

// Lines break where a reader expects them, each within the box, and no word is cut.
TEST_F(TextTest, LinesBreakBetweenWordsAndChineseCharacters) {
    // Splits at each newline and then adds the rest, so a string without a newline gives one
    // element and a trailing newline gives an empty last one.
    auto lines = [](const std::string& s) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
            out.push_back(s.substr(start, nl - start));
        out.push_back(s.substr(start));
        return out;
    };
    auto width = [&](const std::string& s, FontId f) { return text.MeasureText(s, TextStyle{f, 24}).width; };

    const std::string english = "Tap the raw patties to put one on the stove";
    const std::vector<std::string> en = lines(text.BreakLines(english, dejavu, 24, 200));
    ASSERT_GE(en.size(), 3u);
    std::string joined;
    for (const std::string& l : en) {
        EXPECT_LE(width(l, dejavu), 200) << l;
        EXPECT_FALSE(l.empty() || l.front() == ' ' || l.back() == ' ') << l;
        // A break replaces the space between two words, so joining the lines with single spaces
        // must restore the sentence. A lost, doubled or cut word would show up in the comparison
        // below.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, english);

    // Chinese breaks between characters, but a comma never starts a line.
    const std::string chinese = "点击生肉饼，把一块放到炉子上";
    const std::vector<std::string> zh = lines(text.BreakLines(chinese, wqy, 24, 130));
    ASSERT_GE(zh.size(), 2u);
    joined.clear();
    for (const std::string& l : zh) {
        EXPECT_LE(width(l, wqy), 130) << l;
        // rfind with position 0 can match only at the start of the line, so a result of 0 would
        // mean that the line begins with the comma.
        EXPECT_NE(l.rfind("，", 0), 0u) << l;
        // Chinese lines are joined with nothing between them, because their breaks replace no
        // character.
        joined += l;
    }
    EXPECT_EQ(joined, chinese);

    // A word wider than the box keeps its line whole; explicit line ends stay.
    EXPECT_EQ(text.BreakLines("Supercalifragilistic", dejavu, 24, 40), "Supercalifragilistic");
    EXPECT_EQ(text.BreakLines("one\ntwo", dejavu, 24, 400), "one\ntwo");
    // Ties measuring to breaking: with the same font, size and wrap width, the height must be the
    // number of lines from BreakLines times the line height.
    EXPECT_EQ(text.MeasureText(english, TextStyle{dejavu, 24, HAlign::Left, VAlign::Top, 200}).height,
              static_cast<int>(en.size()) * text.LineHeight(dejavu, 24));
}

// Arabic arrives shaped in visual order: its first words are at the right end, so the first line
// holds them and reads on into the next.
TEST_F(TextTest, ArabicLinesBeginWithTheFirstWords) {
    const std::vector<std::string> words = {"انقر", "على", "الطبق", "لتقدّمه", "للزبون"};
    std::string logical;
    for (const std::string& w : words) logical += (logical.empty() ? "" : " ") + w;
    // The sentence is shaped as a whole before it is broken, so BreakLines receives text whose
    // reading order runs from the right end.
    const std::string broken = text.BreakLines(ShapeArabic(logical), dejavu, 24, 150);
    const std::size_t nl = broken.find('\n');
    ASSERT_NE(nl, std::string::npos);
    const std::string first = broken.substr(0, nl);
    // The first line is the shaped form of the sentence's first words, as many as fit.
    std::string prefix;
    bool found = false;
    for (const std::string& w : words) {
        prefix += (prefix.empty() ? "" : " ") + w;
        // How many words fit depends on the font, so each prefix of the sentence is shaped and
        // compared, and one match is enough.
        found = found || ShapeArabic(prefix) == first;
    }
    EXPECT_TRUE(found) << broken;
    // Breaking from the left end, as for Latin text, could put the last word alone on the first
    // line.
    EXPECT_NE(first, ShapeArabic(words.back()));
}

TEST_F(TextTest, TextsUnusedForLongAreEvicted) {
    // The loop runs 60 frames against a limit of 10. "old" is used once before it and must go,
    // while "kept" is used in each frame and must stay.
    text.SetMaxUnusedFrames(10);
    const TextureId old = text.Render("old", Style()).texture;
    for (int f = 0; f < 60; f++) {
        text.Render("kept", Style());
        text.EndFrame();
    }
    EXPECT_EQ(text.CachedTexts(), 1u);
    EXPECT_EQ(backend.LiveTextures(), 1u);
    // The null backend answers a destroyed texture with a default size, which shows that eviction
    // released the texture and not just the cache entry.
    EXPECT_EQ(backend.TextureSize(old), (IntSize{}));
    const std::size_t before = text.Rasterized();
    text.Render("kept", Style());
    EXPECT_EQ(text.Rasterized(), before);
}

TEST_F(TextTest, MissingGlyphsFallBackToTheFallbackFont) {
    const std::string chinese = "\xe4\xbd\xa0\xe5\xa5\xbd";  // 你好
    TextStyle inWqy = Style();
    inWqy.font = wqy;
    const IntSize wanted = text.MeasureText(chinese, inWqy);
    // The same string and style are measured before and after SetFallback, so a size remembered
    // from before the change would fail the checks below.
    EXPECT_NE(text.MeasureText(chinese, Style()), wanted);  // tofu boxes
    text.SetFallback(dejavu, wqy);
    EXPECT_EQ(text.MeasureText(chinese, Style()), wanted);
    EXPECT_EQ(text.Render(chinese, Style()).size, wanted);
    // Latin text keeps its own font.
    EXPECT_NE(text.MeasureText("Hello", Style()), text.MeasureText("Hello", inWqy));
}

TEST_F(TextTest, BadFontFilesAreErrorsNamingTheFile) {
    testing::TempDir dir;
    testing::WriteText(dir.path() / "fake.ttf", "this is no font");
    struct Case {
        std::filesystem::path file;
        std::string expect;
    };
    const Case cases[] = {{dir.path() / "missing.ttf", "cannot open"},
                          {dir.path() / "fake.ttf", "not a usable font"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(text.LoadFont(c.file, &error));
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    // Loading a path again returns the id it already has.
    EXPECT_EQ(text.LoadFont(FindSystemFont(kDejaVuSans), nullptr), dejavu);  // a file is read once
}

// The box is 101 wide and the block 40, so centring leaves 61 / 2 = 30.5 and x = 40.5, which must
// land on the whole pixel 41. Vertically 20 + (50 - 10) / 2 = 40 needs no rounding. Right and
// bottom give 10 + 101 - 40 = 71 and 20 + 50 - 10 = 60.
TEST(TextPlace, AlignsTheBlockInItsBoxOnWholePixels) {
    struct Case {
        HAlign h;
        VAlign v;
        FloatRect out;
    };
    const FloatRect box{10, 20, 101, 50};
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, {10, 20, 40, 10}},
        {HAlign::Center, VAlign::Middle, {41, 40, 40, 10}},
        {HAlign::Right, VAlign::Bottom, {71, 60, 40, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextRenderer::Place({40, 10}, box, c.h, c.v), c.out);
}

TEST(TextDraw, GlyphsAreTintedWithTheDrawColour) {
    const auto sans = FindSystemFont(kDejaVuSansBold);
    if (sans.empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    SdlBackendOptions o;
    o.offscreen = true;
    o.size = {320, 180};
    std::string error;
    auto b = SdlBackend::Create(o, &error);
    ASSERT_TRUE(b) << error;
    TextRenderer text(*b);
    TextStyle s;
    s.font = text.LoadFont(sans, &error);
    ASSERT_TRUE(s.font) << error;
    s.pixelSize = 48;
    s.align = HAlign::Center;
    s.valign = VAlign::Middle;

    b->BeginFrame(Color::black());
    text.Draw("HH", s, {0, 0, 320, 180}, Color{1, 0, 0, 1});
    Pixels px;
    // The pixels are read while the frame is still open, before EndFrame.
    ASSERT_TRUE(b->ReadPixels(px, &error)) << error;
    b->EndFrame();

    // Repeats the placement with the same size, box and alignment, so the drawn pixels can be
    // checked against the rectangle that Place promises.
    const FloatRect r = TextRenderer::Place(text.MeasureText("HH", s), {0, 0, 320, 180}, s.align, s.valign);
    int red = 0, other = 0;
    for (int y = 0; y < px.height; y++)
        for (int x = 0; x < px.width; x++) {
            const Color32 c = px.At(x, y);
            const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            if (c.r > 200 && c.g == 0 && c.b == 0 && inside) red++;
            // Counts pixels with any green or blue, and red outside the rectangle. Darker red from
            // smoothed glyph edges inside it falls in neither count, so it cannot fail the test.
            if (c.g != 0 || c.b != 0 || (!inside && c.r != 0)) other++;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace engine
