// Message values: every kind reads back as what the sender put in, and every read with another type or past
// the end fails with a MsgError that names both sides, without converting anything.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/frame/MsgArgs.h"

namespace game {
namespace {

// Pins which types a sender may put in a message, at compile time, and how the values read back,
// at run time. Good reads go through messages local to one test; bad reads go through a table of
// cases over two shared messages, each with the exact error text it must raise. Together they hold
// the rule that a value is read as the type it was sent as, apart from a pointer gaining const.
enum class Colour : std::int32_t { Red = 1, Green = 2 };
// Shares Colour's underlying type and its numbers, so only the type itself can tell the two apart
// when a Colour is read as a Shape.
enum class Shape : std::int32_t { Round = 1, Square = 2 };
// The initializer of size is what allows a const Rock to be declared without one of its own.
struct Rock {
  int size = 3;
};
struct Cart {};

// What the compiler lets a sender put in a message.
static_assert(std::is_constructible_v<MsgArgs, int, float, double, bool>);
static_assert(std::is_constructible_v<MsgArgs, const char (&)[4], std::string_view, const std::string&>);
static_assert(std::is_constructible_v<MsgArgs, Colour, Rock*, const Rock*>);
// long, unsigned and char are refused rather than converted to int, so a sender must pick one of
// the supported types itself.
static_assert(!std::is_constructible_v<MsgArgs, long>);
static_assert(!std::is_constructible_v<MsgArgs, unsigned>);
static_assert(!std::is_constructible_v<MsgArgs, char>);
static_assert(!std::is_constructible_v<MsgArgs, std::string>); // a temporary would dangle
// Each of these is an accepted type, so the refusal comes from the count: a message holds at most
// four values.
static_assert(!std::is_constructible_v<MsgArgs, int, int, int, int, int>);

TEST(MsgArgsTest, EveryKindReadsBackAsItWasSent) {
  Rock rock;
  const Rock constRock;
  const std::string sid = "ore_7";
  const MsgArgs numbers{7, 2.5f, 0.1, true};
  const MsgArgs others{sid, Colour::Green, &rock, &constRock};
  const MsgArgs literal{"Gold"};

  EXPECT_EQ(numbers.Count(), 4u);
  EXPECT_EQ(numbers.Get<std::int32_t>(0), 7);
  EXPECT_EQ(numbers.Get<float>(1), 2.5f);
  EXPECT_EQ(numbers.Get<double>(2), 0.1); // exactly the double sent, never through a float
  EXPECT_TRUE(numbers.Get<bool>(3));
  EXPECT_EQ(others.Get<std::string_view>(0), "ore_7");
  EXPECT_EQ(others.Get<std::string_view>(0).data(), sid.data()); // a view of the sender's text
  EXPECT_EQ(others.Get<Colour>(1), Colour::Green);
  EXPECT_EQ(others.Get<Rock*>(2), &rock);
  // Adding const on the read is allowed; dropping it is refused, as the MutableOfConst case shows.
  EXPECT_EQ(others.Get<const Rock*>(2), &rock);
  EXPECT_EQ(others.Get<const Rock*>(3), &constRock);
  EXPECT_EQ(literal.Get<std::string_view>(0), "Gold");
  EXPECT_TRUE(MsgArgs::Empty().IsEmpty());
  EXPECT_EQ(&MsgArgs::Empty(), &MsgArgs::Empty());
}

// The shared values are globals because the cases store their reads as plain function pointers,
// and only a lambda without captures converts to one.
Rock g_rock;
const Rock g_constRock;
const MsgArgs g_args{2.5, 3.5f, Colour::Red, &g_rock};
const MsgArgs g_more{7, true, "ore", &g_constRock};

struct BadRead {
  const char* name;
  void (*read)();
  const char* error;
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const BadRead& c, std::ostream* os) { *os << c.name; }

class MsgArgsBadReadTest : public testing::TestWithParam<BadRead> {};

TEST_P(MsgArgsBadReadTest, FailsNamingBothTypes) {
  const BadRead& c = GetParam();
  // Caught by hand because the whole text is compared, not just the type thrown. FAIL leaves the
  // test when the read returns; an exception of another type passes this handler and fails the
  // test too.
  try {
    c.read();
    FAIL() << "the read succeeded";
  } catch (const MsgError& error) {
    EXPECT_EQ(std::string(error.what()), c.error);
  }
}

// Indexes count from 0, so in g_args, with four values, index 4 is the first past the end. The
// last argument turns each name into a part of the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MsgArgsBadReadTest,
    testing::Values(BadRead{"FloatOfDouble", [] { (void)g_args.Get<float>(0); },
                            "message value 0 read as float, but it is double 2.5"},
                    BadRead{"DoubleOfFloat", [] { (void)g_args.Get<double>(1); },
                            "message value 1 read as double, but it is float 3.5"},
                    BadRead{"IntOfEnum", [] { (void)g_args.Get<std::int32_t>(2); },
                            "message value 2 read as int, but it is {anonymous}::Colour 1"},
                    BadRead{"OtherEnum", [] { (void)g_args.Get<Shape>(2); },
                            "message value 2 read as {anonymous}::Shape, but it is {anonymous}::Colour 1"},
                    BadRead{"OtherClass", [] { (void)g_args.Get<Cart*>(3); },
                            "message value 3 read as {anonymous}::Cart*, but it is {anonymous}::Rock*"},
                    BadRead{"PastTheEnd", [] { (void)g_args.Get<double>(4); },
                            "message value 4 read, but the message holds only 4 values"},
                    BadRead{"EmptyMessage", [] { (void)MsgArgs::Empty().Get<std::int32_t>(0); },
                            "message value 0 read, but the message holds only 0 values"},
                    BadRead{"EnumOfInt", [] { (void)g_more.Get<Colour>(0); },
                            "message value 0 read as {anonymous}::Colour, but it is int 7"},
                    BadRead{"IntOfBool", [] { (void)g_more.Get<std::int32_t>(1); },
                            "message value 1 read as int, but it is bool true"},
                    BadRead{"IntOfText", [] { (void)g_more.Get<std::int32_t>(2); },
                            "message value 2 read as int, but it is text \"ore\""},
                    BadRead{"MutableOfConst", [] { (void)g_more.Get<Rock*>(3); },
                            "message value 3 read as {anonymous}::Rock*, but it is {anonymous}::Rock const*"}),
    [](const testing::TestParamInfo<BadRead>& info) { return std::string(info.param.name); });

} // namespace
} // namespace game
