// The input script's grammar: good lines become commands in time order, a bad line refuses the script.
#include <gtest/gtest.h>

#include "engine/platform/InputScript.h"

namespace engine {
namespace {

// These tests pin the text format of input scripts in both directions. Good text must parse into
// commands ordered by time, and commands put through FormatScriptCommand must parse back with the
// same kind, time, numbers and words. Bad text must give no commands at all, only an error and the
// line it stands on. The last test feeds words of several megabytes and checks that the error
// stays short.
TEST(InputScriptTest, ParsesEveryCommandSortedByTime) {
  // The times stand as 2.5, 0, 1, 1, 3, 2.5 and must come out as 0, 1, 1, 2.5, 2.5, 3. The drag
  // line ends in a carriage return, which must not become part of its last number.
  const ScriptParseResult result = ParseInputScript("# a session\n"
                                                    "2.5 tap MainWindow Root/BottomPanel/Add\n"
                                                    "0 focus-lost   # comment after a command\n"
                                                    "\n"
                                                    "1 drag 10 20 30 40 0.5\r\n"
                                                    "1 screenshot out/a.png\n"
                                                    "3 quit\n"
                                                    "2.5 open FlyRewardWindow:Boost\n");
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.commands.size(), 6u);
  EXPECT_EQ(result.commands[0].kind, ScriptCommand::Kind::FocusLost);
  EXPECT_EQ(result.commands[1].kind, ScriptCommand::Kind::Drag) << "equal times keep their order";
  EXPECT_EQ(result.commands[1].numbers, (std::vector<float>{10, 20, 30, 40, 0.5f}));
  EXPECT_EQ(result.commands[2].words, (std::vector<std::string>{"out/a.png"}));
  EXPECT_EQ(result.commands[3].words, (std::vector<std::string>{"MainWindow", "Root/BottomPanel/Add"}));
  EXPECT_EQ(result.commands[3].line, 2);
  EXPECT_EQ(result.commands[4].kind, ScriptCommand::Kind::Open);
  EXPECT_EQ(result.commands[4].words, (std::vector<std::string>{"FlyRewardWindow:Boost"}));
  EXPECT_EQ(result.commands[5].kind, ScriptCommand::Kind::Quit);
}

// A recorded session is written with FormatScriptCommand and read back with the parser: every kind of
// command, and times and coordinates that are no short decimals, come back exactly.
TEST(InputScriptTest, FormattedCommandsReadBackAsTheSameCommands) {
  using Kind = ScriptCommand::Kind;
  // 4/3 has no finite binary or decimal form, so a formatter that prints too few digits would
  // change it.
  const double oddTime = 1.0 / 3.0 + 1;
  const float oddX = 270.0f / 7.0f;
  // The list is already in time order, and equal times keep their order, so command i of the
  // result can be compared with command i here. 539.99994f and 120.00000000000001 are the nearest
  // neighbours of 540 and 120 in their types, so rounding to a tidy decimal would show. The line
  // field stays 0 and is not compared, since parsing sets it from the text.
  std::vector<ScriptCommand> commands = {
      {Kind::Tap, 0.0625, {}, {"MainWindow", "Root/BottomPanel/Add"}, 0},
      {Kind::TapAt, oddTime, {oddX, 960.0f}, {}, 0},
      {Kind::Down, oddTime, {oddX, 1e-3f}, {}, 0},
      {Kind::Move, 2, {0.1f, 0.2f}, {}, 0},
      {Kind::Up, 2, {539.99994f, 0}, {}, 0},
      {Kind::Drag, 3, {270, 860, 270, 380, 0.25f}, {}, 0},
      {Kind::FocusLost, 4, {}, {}, 0},
      {Kind::FocusGained, 4, {}, {}, 0},
      {Kind::Pause, 5, {}, {}, 0},
      {Kind::Resume, 5, {}, {}, 0},
      {Kind::Back, 6, {}, {}, 0},
      {Kind::Screenshot, 7, {}, {"out/a.png"}, 0},
      {Kind::Quit, 120.00000000000001, {}, {}, 0},
  };
  std::string text = "# a recording\n";
  for (const ScriptCommand& command : commands) {
    text += FormatScriptCommand(command) + "\n";
  }
  const ScriptParseResult result = ParseInputScript(text);
  ASSERT_TRUE(result.Ok()) << result.error;
  ASSERT_EQ(result.commands.size(), commands.size());
  for (size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(result.commands[i].kind, commands[i].kind) << text;
    // Exact equality is intended; a tolerance would hide lost digits.
    EXPECT_EQ(result.commands[i].time, commands[i].time) << FormatScriptCommand(commands[i]);
    EXPECT_EQ(result.commands[i].numbers, commands[i].numbers) << FormatScriptCommand(commands[i]);
    EXPECT_EQ(result.commands[i].words, commands[i].words);
  }
}

// One refused script, the line to be blamed, counted from 1, and a part of the expected message.
struct BadScript {
  std::string text;
  int line;
  const char* error;
  // GoogleTest calls this to print the parameter; the cut at 60 characters keeps the row with a
  // 4097-byte path readable.
  friend void PrintTo(const BadScript& bad, std::ostream* out) { *out << bad.text.substr(0, 60); }
};

class InputScriptErrors : public testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, RefusesTheWholeScriptNamingTheLine) {
  const ScriptParseResult result = ParseInputScript(GetParam().text);
  EXPECT_FALSE(result.Ok());
  // A good line ahead of the bad one is dropped too: "1 quit" followed by "soon quit" yields no
  // commands.
  EXPECT_TRUE(result.commands.empty());
  EXPECT_EQ(result.errorLine, GetParam().line);
  EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, InputScriptErrors,
                         testing::Values(BadScript{"1 quit\nsoon quit\n", 2, "expected a time"},
                                         BadScript{"-1 quit\n", 1, "expected a time"},
                                         BadScript{"1\n", 1, "expected a command"},
                                         BadScript{"1 jump\n", 1, "unknown command 'jump'"},
                                         BadScript{"1 tap-at 10\n", 1, "takes 2 argument(s), found 1"},
                                         BadScript{"1 tap MainWindow\n", 1, "takes 2 argument(s)"},
                                         BadScript{"1 open\n", 1, "takes 1 argument(s), found 0"},
                                         BadScript{"1 down 10 x\n", 1, "expected a number, found 'x'"},
                                         BadScript{"1 down 10 nan\n", 1, "expected a number"},
                                         BadScript{"1 drag 0 0 1 1 -2\n", 1, "negative time"},
                                         BadScript{"1 screenshot a\n2 screenshot " + std::string(4097, 'p') + "\n", 2,
                                                   "a screenshot path is at most 4096 bytes, found 4097"}));

// A word of the line is quoted in the error as a log excerpt: a hostile 5 MB line makes a short message.
TEST(InputScriptTest, AHugeWordIsQuotedAsAnExcerpt) {
  const std::string huge(5 << 20, '7');
  // The huge word stands in turn as the time, the command name and a number, since each place has
  // its own error message.
  for (const std::string& text : {huge + " quit\n", "1 " + huge + "\n", "1 down 1 " + huge + "x\n"}) {
    const ScriptParseResult result = ParseInputScript(text);
    EXPECT_FALSE(result.Ok());
    EXPECT_LT(result.error.size(), 400u) << result.error.substr(0, 100);
    // The excerpt ends with the word's full length in bytes, so the reader can tell that it was
    // cut.
    EXPECT_NE(result.error.find(" bytes)'"), std::string::npos) << result.error.substr(0, 300);
  }
}

} // namespace
} // namespace engine
