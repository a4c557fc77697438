// Rich-text size tags parsed into runs, and the measure that lays the runs out on lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Feeds rich-text sources to the parser and compares the plain text and runs it gives, then puts
// the same kind of markup on labels in a UI world and reads back their text, runs, preferred size
// and drawn size. The expected widths rest on a measure of half the size per glyph. One test swaps
// that measure for its own; the setting is static, so it must be put back before another label
// test runs.
struct RichCase {
  const char* name;
  const char* source;
  const char* plain;
  std::vector<TextRun> runs; // base size 24
};

// Each run is a start, a length and a size, counted in the plain text after accepted tags are
// taken out. A percentage applies to the enclosing size: 50% inside size 10 gives 5, and each
// close returns to the size outside it. Steps add to it: 24 + 6 = 30. A refused tag counts as
// text, its close included: 10 + 1 + 7 = 18.
const RichCase kRichCases[] = {
    {"FloatingEarningWithBoost", "+125 <size=3>x2</size>", "+125 x2", {{0, 5, 24}, {5, 2, 3}}},
    {"NestedPercentReturnsToEachOuterSize",
     "<size=10>a<size=50%>b</size>c</size>d",
     "abcd",
     {{0, 1, 10}, {1, 1, 5}, {2, 1, 10}, {3, 1, 24}}},
    {"RelativeSteps", "<size=+6>a</size><size=-4>b</size>", "ab", {{0, 1, 30}, {1, 1, 20}}},
    {"QuotedFractionalValue", "<size=\"7.5\">x</size>y", "xy", {{0, 1, 7.5f}, {1, 1, 24}}},
    {"UnclosedTagRunsToTheEnd", "a<size=12>bc", "abc", {{0, 1, 24}, {1, 2, 12}}},
    {"SameSizeDoesNotSplitARun", "a<size=24>b</size>c", "abc", {{0, 3, 24}}},
    {"OtherTagsStayAsText", "<b>x</b>", "<b>x</b>", {{0, 8, 24}}},
    {"StrayCloseStaysAsText", "a</size>b", "a</size>b", {{0, 9, 24}}},
    {"BadValueStaysAsText", "<size=big>x</size>", "<size=big>x</size>", {{0, 18, 24}}},
    {"UnterminatedTagStaysAsText", "1 <size=3 x", "1 <size=3 x", {{0, 11, 24}}},
    {"EmptyTextHasNoRuns", "", "", {}},
};

TEST(RichTextTest, SizeTagsBecomeRuns) {
  std::string plain;
  std::vector<TextRun> runs;
  for (const RichCase& c : kRichCases) {
    SCOPED_TRACE(c.name);
    // The same two outputs serve every case, so the parse must replace what the last case left;
    // the empty source at the end shows it.
    ParseRichText(c.source, 24, plain, runs);
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(runs, c.runs);
  }
}

class TextTest : public testui::UiWorld {};

TEST_F(TextTest, LabelReparsesWhenItsTextSizeOrRichFlagChanges) {
  Canvas& canvas = MakeCanvas("Canvas");
  Text& label = CreateUiObject("Earn", &canvas.transform()).AddComponent<Text>();
  label.SetText("+1 <size=3>x2</size>");
  EXPECT_EQ(label.PlainText(), "+1 x2");
  label.SetText("+5");
  EXPECT_EQ(label.PlainText(), "+5");
  ASSERT_EQ(label.Runs().size(), 1u);
  // No new text is set here, so the run can only show 40 if the size change itself refreshes it.
  label.SetFontSize(40);
  EXPECT_EQ(label.Runs()[0].fontSize, 40);
  label.SetText("<size=3>x</size>");
  label.SetRichText(false);
  EXPECT_EQ(label.PlainText(), "<size=3>x</size>");
}

TEST_F(TextTest, PreferredSizeMeasuresRunsLineByLine) {
  Canvas& canvas = MakeCanvas("Canvas");
  Text& label = CreateUiObject("Label", &canvas.transform()).AddComponent<Text>();
  label.SetFontSize(20);
  label.SetLineSpacing(1.0f);
  label.SetText("ab\n<size=40>c</size>\u00e9"); // é is two bytes and one glyph
  // Monospace stand-in: half the size per glyph. Line 1: 2 x 10; line 2: 20 + 10; heights 20 + 40.
  EXPECT_EQ(label.PreferredSize(), glm::vec2(30, 60));

  Text::SetMeasureFunction([](std::string_view utf8, float size, std::string_view font) {
    return static_cast<float>(utf8.size()) * size + (font == "Bold" ? 1.0f : 0.0f);
  });
  label.SetFont("Bold");
  EXPECT_EQ(label.PreferredSize(), glm::vec2(41 + 40 + 1, 60)) << "the renderer's measure replaces the stand-in";
  // The next test counts on half the size per glyph, so this measure must not outlive the test.
  Text::SetMeasureFunction(nullptr);
}

TEST_F(TextTest, ALabelThatShrinksToFitDrawsSmallerOnlyWhereItWouldOverflow) {
  constexpr float kSpare = 0.92f;
  struct Case {
    const char* name;
    const char* text;
    glm::vec2 room;
    float drawnSize; // the set size is 20; the stand-in measure is half the size per glyph
  };
  const Case cases[] = {
      {"FitsAsItIs", "abcd", {100, 40}, 20},
      // A shrunk label keeps 8 % to spare (kSpare), so the renderer's measure does not wrap it.
      {"TooWideByHalf", "abcdefgh", {60, 40}, 15 * kSpare},          // 80 wide at 20: 60 / 80
      {"TooTallForTwoLines", "ab\ncd", {100, 24}, 10 * kSpare},      // 2 lines of 24 in a room of 24
      {"TheTighterSideWins", "abcdefgh\nx", {40, 100}, 10 * kSpare}, // 80 wide in 40
      {"NeverGrows", "a", {500, 500}, 20},
  };
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject& object = CreateUiObject("Label", &canvas.transform());
  Text& label = object.AddComponent<Text>();
  label.SetFontSize(20);
  label.SetShrinkToFit(true);
  // One label serves all cases, so each must be fitted afresh from the set size: the last is drawn
  // at 20 although the one before it shrank to 9.2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    object.GetComponent<RectTransform>()->SetSizeDelta(c.room);
    label.SetText(c.text);
    EXPECT_FLOAT_EQ(label.FontSize(), c.drawnSize);
    for (const TextRun& run : label.Runs()) {
      EXPECT_FLOAT_EQ(run.fontSize, c.drawnSize) << "the runs shrink with it";
    }
    EXPECT_EQ(label.BaseFontSize(), 20) << "the set size stays";
  }
  label.SetShrinkToFit(false);
  label.SetText("abcdefgh");
  object.GetComponent<RectTransform>()->SetSizeDelta({10, 10});
  EXPECT_EQ(label.FontSize(), 20) << "an ordinary label keeps its size";
}

} // namespace
} // namespace engine
