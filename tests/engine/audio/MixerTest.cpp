// The mixer's sum, buffer by buffer as the device's audio thread asks for it: volumes, the end of a clip,
// loops, clipping at the 16-bit range, and voices that run out.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {

// The samples are shared and const, so one clip can feed several voices at once, as the voice test
// below does with two.
std::shared_ptr<const PcmSamples> Samples(std::vector<std::int16_t> values) {
  return std::make_shared<const PcmSamples>(std::move(values));
}

// The filler 123 shows up in the result if Mix adds to the old contents or leaves a sample
// unwritten, so even silence has to be written as zeros.
std::vector<std::int16_t> Mixed(Mixer& mixer, size_t count) {
  std::vector<std::int16_t> out(count, 123); // whatever the device's buffer held before
  mixer.Mix(out);
  return out;
}

TEST(MixerTest, SumsItsVoicesBufferByBuffer) {
  struct Voice {
    std::vector<std::int16_t> samples;
    bool loop;
    float volume;
  };
  struct Case {
    const char* name;
    std::vector<Voice> voices;
    std::vector<std::int16_t> first;  // the first buffer of 4 samples
    std::vector<std::int16_t> second; // the next
  };
  // The second buffer checks the position kept between calls: the loop 1, 2, 3 gives 1, 2, 3, 1,
  // stands at its second sample, and goes on with 2, 3, 1, 2. In the clipping case 30000 + 30000 =
  // 60000 must end at 32767, not wrap round to a negative sample.
  const Case cases[] = {
      {"silence", {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"a clip ends and the rest is silence", {{{100, -200, 300}, false, 1}}, {100, -200, 300, 0}, {0, 0, 0, 0}},
      {"volume scales", {{{1000, -1000}, false, 0.5f}}, {500, -500, 0, 0}, {0, 0, 0, 0}},
      {"a loop wraps", {{{1, 2, 3}, true, 1}}, {1, 2, 3, 1}, {2, 3, 1, 2}},
      {"voices add", {{{100, 100}, false, 1}, {{10, 20, 30}, false, 1}}, {110, 120, 30, 0}, {0, 0, 0, 0}},
      {"the sum clips",
       {{{30000, -30000}, true, 1}, {{30000, -30000}, true, 1}},
       {32767, -32768, 32767, -32768},
       {32767, -32768, 32767, -32768}},
  };
  for (const Case& c : cases) {
    // A new mixer for each case, so that a looping voice does not sound on into the next one.
    Mixer mixer(4);
    for (const Voice& v : c.voices) {
      ASSERT_GE(mixer.Play(Samples(v.samples), v.loop, v.volume), 0) << c.name;
    }
    EXPECT_EQ(Mixed(mixer, 4), c.first) << c.name;
    EXPECT_EQ(Mixed(mixer, 4), c.second) << c.name;
  }
}

TEST(MixerTest, VoicesAreTakenAndGivenBack) {
  Mixer mixer(2);
  const auto clip = Samples({7, 7, 7, 7, 7, 7, 7, 7});
  EXPECT_EQ(mixer.Play(Samples({}), false, 1), -1) << "nothing to play";
  EXPECT_EQ(mixer.Play(nullptr, false, 1), -1);
  const int a = mixer.Play(clip, false, 1);
  const int b = mixer.Play(clip, true, 1);
  // The two refused calls took no voice, so numbering still starts at 0.
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(mixer.Play(clip, false, 1), -1) << "every voice busy";

  // With b silent, the sums below come from a alone.
  mixer.SetVolume(b, 0);
  EXPECT_TRUE(mixer.Playing(b)) << "silent is still playing";
  mixer.Halt(a);
  EXPECT_FALSE(mixer.Playing(a));
  EXPECT_EQ(Mixed(mixer, 2), (std::vector<std::int16_t>{0, 0})) << "the halted voice is not mixed";
  EXPECT_EQ(mixer.Play(clip, false, 2.0f), a) << "a halted voice is free again (volume clamped to 1)";
  // Unclamped, the volume of 2 would give 14s. The buffer is exactly as long as the clip, so the
  // voice must be free as soon as its last sample is mixed, without another call.
  EXPECT_EQ(Mixed(mixer, 8), std::vector<std::int16_t>(8, 7));
  EXPECT_FALSE(mixer.Playing(a)) << "played to its end";
  EXPECT_TRUE(mixer.Playing(b)) << "the loop plays on";

  mixer.Halt(-1); // out of range: ignored
  mixer.Halt(5);
  EXPECT_FALSE(mixer.Playing(5));
}

TEST(MixerTest, ALongBufferIsMixedWhole) {
  Mixer mixer(1);
  // Each sample differs from the others, so a piece repeated, skipped or misplaced where two
  // blocks meet breaks the comparison.
  std::vector<std::int16_t> ramp(3000);
  for (size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = static_cast<std::int16_t>(i);
  }
  ASSERT_EQ(mixer.Play(Samples(ramp), false, 1), 0);
  std::vector<std::int16_t> out = Mixed(mixer, 4000); // longer than the mixer's own block
  EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 3000), ramp);
  EXPECT_EQ(std::vector<std::int16_t>(out.begin() + 3000, out.end()), std::vector<std::int16_t>(1000, 0));
}

} // namespace
} // namespace engine
