// Audio with no device (the headless case: silent, logical state only), with SDL's dummy driver (a real
// mixer with no sound card), a device that cannot open, and sound files that are missing or broken.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Writes the lowest byte first, as WAV requires, whatever the host's byte order is. 300, or
// 0x012C, becomes 2C 01 00 00.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// A mono 16-bit PCM WAV of `seconds` of a quiet square wave.
std::string Wav(float seconds, int rate = 22050) {
  // Half a second at the default rate gives 11025 frames of two bytes each.
  const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus the samples.
  // For 11025 frames that is 22086, in a file of 22094 bytes.
  Put32(out, 36 + frames * 2);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1); // PCM
  Put16(out, 1); // mono
  Put32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second. With one channel of 16 bits a frame is 2 bytes, which is also the block size
  // written next, followed by the bits per sample.
  Put32(out, static_cast<std::uint32_t>(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // The sign flips every 50 frames, so one wave is 100 frames long. The cast turns -2000 into
    // 63536, which has the same 16 bits as the signed sample.
    Put16(out, (i / 50) % 2 == 0 ? 2000 : static_cast<std::uint16_t>(-2000));
  }
  return out;
}

// Tests begin with no device open. One that wants a device sets SDL_AUDIODRIVER first and then
// calls Open, because SDL reads the variable when its audio starts.
class AudioTest : public testing::Test {
protected:
  AudioTest() {
    Scene::SetActive(&m_scene);
    Time::Reset();
  }
  // Sources go while the device they may be playing on is still open. The driver variable is
  // removed as well, or a later test in this process would inherit it.
  ~AudioTest() override {
    m_scene.Clear();
    AudioDevice::Close();
    Scene::SetActive(nullptr);
    Time::Reset();
    unsetenv("SDL_AUDIODRIVER");
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    // One name per test process: ctest runs the tests of this program side by side.
    const std::string path = testing::TempDir() + "millstone_audio_" + std::to_string(::getpid()) + "_" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  AudioSource& Source(const char* name) { return m_scene.CreateGameObject(name).AddComponent<AudioSource>(); }

  Scene m_scene;
};

TEST_F(AudioTest, WithoutADeviceSourcesAreSilentButKeepTheirState) {
  ASSERT_FALSE(AudioDevice::IsOpen());
  auto clip = AudioClip::Load(WriteFile("coin.wav", Wav(0.5f)));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Length(), 0.5f, 1e-4f) << "measured from the WAV header without decoding";
  EXPECT_FALSE(clip->IsPlayable());

  AudioSource& sound = Source("soundGo");
  sound.clip = clip;
  EXPECT_FLOAT_EQ(sound.ClipLength(), 0.5f);
  sound.Play();
  EXPECT_TRUE(sound.IsPlaying());
  Time::Advance(0.25f);
  EXPECT_TRUE(sound.IsPlaying());
  // Game time since Play is now 0.55 s, past the 0.5 s clip. With no mixer to ask, the clock
  // decides.
  Time::Advance(0.3f);
  EXPECT_FALSE(sound.IsPlaying()) << "done after the clip's length";

  AudioSource& music = Source("musicBg");
  music.clip = clip;
  music.loop = true;
  music.Play();
  Time::Advance(0.3f);
  Time::Advance(0.3f);
  EXPECT_TRUE(music.IsPlaying()) << "a looping clip plays on";
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());

  sound.PlayOneShot(clip, 2.0f);
  // The source had run out just before, so this can only come from the one-shot.
  EXPECT_TRUE(sound.IsPlaying());
  // Volume is clamped to the range 0 to 1: 3 reads back as 1, and -1 as 0.
  sound.SetVolume(3);
  EXPECT_FLOAT_EQ(sound.Volume(), 1);
  sound.SetVolume(-1);
  EXPECT_FLOAT_EQ(sound.Volume(), 0);

  AudioSource& empty = Source("empty");
  // Neither a source without a clip nor a null one-shot counts as playing.
  empty.Play();
  empty.PlayOneShot(nullptr);
  EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(AudioTest, BadSoundFilesAreLoggedAndGiveNoClip) {
  struct Case {
    const char* name;
    std::string path;
    const char* logged;
  };
  // 20 bytes hold the RIFF header (12), the chunk name (4) and its length (4), so the chunk
  // announces 16 bytes of format and none follow.
  std::string damaged = Wav(0.1f).substr(0, 20); // the header stops inside the format chunk
  const Case cases[] = {
      {"missing", testing::TempDir() + "millstone_audio_none.ogg", "cannot open sound file"},
      {"not audio", WriteFile("notes.wav", "these are not samples"), "is not a WAV or OGG file"},
      {"damaged wav", WriteFile("cut.wav", damaged), "is a damaged WAV file"},
  };
  // The pass without a device has to come first, since the second one opens it and leaves it open
  // for the destructor.
  for (bool withDevice : {false, true}) {
    if (withDevice) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      ASSERT_TRUE(AudioDevice::Open());
    }
    for (const Case& c : cases) {
      // A fresh capture for each case, so a line logged by an earlier one cannot satisfy these
      // checks.
      LogCapture capture;
      EXPECT_EQ(AudioClip::Load(c.path), nullptr) << c.name;
      EXPECT_TRUE(capture.Contains(LogLevel::Error, c.logged)) << c.name << (withDevice ? " (device)" : "");
      EXPECT_TRUE(capture.Contains(LogLevel::Error, c.path)) << c.name << ": the line names the file";
    }
  }
}

TEST_F(AudioTest, DummyDriverPlaysAndStopsOnlyItsOwnSounds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open());
  auto clip = AudioClip::Load(WriteFile("loop.wav", Wav(0.5f)));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->IsPlayable());
  EXPECT_NEAR(clip->Length(), 0.5f, 1e-3f) << "measured after conversion to the device format";

  AudioSource& a = Source("a");
  AudioSource& b = Source("b");
  for (AudioSource* s : {&a, &b}) {
    s->clip = clip;
    // Looping keeps both sources from running out by themselves, so a change in IsPlaying comes
    // from the calls below.
    s->loop = true;
    s->Play();
  }
  EXPECT_TRUE(a.IsPlaying());
  EXPECT_TRUE(b.IsPlaying());
  a.SetMute(true);
  EXPECT_TRUE(a.IsPlaying()) << "muted is still playing";
  a.Stop();
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(b.IsPlaying()) << "stopping one source leaves the other";
  b.gameObject().SetActive(false);
  EXPECT_FALSE(b.IsPlaying()) << "disabling a source stops it";

  // Clips outlive the device; they go silent instead of playing freed data.
  AudioDevice::Close();
  // The source still holds its clip, so Play has to cope with a clip whose device is gone.
  a.Play();
  EXPECT_FALSE(clip->IsPlayable());
}

TEST_F(AudioTest, DeviceThatCannotOpenLeavesTheGameSilent) {
  // SDL knows no driver of this name, so opening fails on any machine, with or without a sound
  // card.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture capture;
  EXPECT_FALSE(AudioDevice::Open());
  EXPECT_FALSE(AudioDevice::IsOpen());
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the game runs silent"));
  auto clip = AudioClip::Load(WriteFile("tap.wav", Wav(0.2f)));
  // A failed open does not stop clips from loading; their length still drives the logical state
  // checked below.
  ASSERT_NE(clip, nullptr);
  AudioSource& sound = Source("sound");
  sound.PlayOneShot(clip);
  EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(AudioTest, SoundsAskedForBeforeTheDeviceOpensStartWhenItDoes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioDevice::OpenSoon(); // as the window host does before its first frame
  auto music = AudioClip::Load(WriteFile("music.wav", Wav(0.5f)));
  // Long enough to be still sounding in the mixer after the loop below, which moves only the game
  // clock.
  auto longClip = AudioClip::Load(WriteFile("long.wav", Wav(5.0f)));
  ASSERT_NE(music, nullptr);
  ASSERT_FALSE(music->IsPlayable()) << "no device yet";
  AudioSource& bg = Source("bg");
  bg.clip = music;
  bg.loop = true;
  bg.Play();
  AudioSource& fx = Source("fx");
  fx.PlayOneShot(longClip);
  AudioSource& stopped = Source("stopped");
  stopped.clip = longClip;
  stopped.Play();
  // Stop has to cancel the waiting request too, or Open would start a sound that nobody wants any
  // more.
  stopped.Stop();

  ASSERT_TRUE(AudioDevice::Open());
  EXPECT_TRUE(music->IsPlayable()) << "a clip loaded before the device is decoded for it";
  // Past the logical ends: only the mixer can still say the one-shot sounds.
  for (int i = 0; i < 30; ++i) {
    // 30 steps of 0.3 s put game time 9 s on, past the 5 s clip, while hardly any real time passes
    // for the mixer.
    Time::Advance(0.3f);
  }
  EXPECT_TRUE(bg.IsPlaying());
  EXPECT_TRUE(fx.IsPlaying()) << "the one-shot asked for before the device opened plays on it";
  EXPECT_FALSE(stopped.IsPlaying()) << "a sound stopped before the device opened does not start";
  fx.Stop();
  EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(AudioTest, SoundsKeptForADeviceThatCannotOpenAreDropped) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDevice::OpenSoon();
  auto clip = AudioClip::Load(WriteFile("tap.wav", Wav(0.2f)));
  AudioSource& sound = Source("sound");
  sound.PlayOneShot(clip);
  // The failed open also ends the waiting state, so OpensSoon is false afterwards and the request
  // above is not kept.
  EXPECT_FALSE(AudioDevice::Open());
  EXPECT_FALSE(AudioDevice::OpensSoon());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open());
  // 0.9 s is past the 0.2 s clip, so its logical state is over and a true result would mean that
  // the second device had picked up the old request.
  for (int i = 0; i < 3; ++i) {
    Time::Advance(0.3f);
  }
  EXPECT_FALSE(sound.IsPlaying()) << "a later device does not play what the failed one was asked for";
}

} // namespace
} // namespace engine
