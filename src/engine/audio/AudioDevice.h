// AudioDevice: the one sound output of the process, opened by the window host: an SDL audio device whose
// callback sums the playing voices of our own Mixer (Mixer.h says why not a mixer library).
//
// Nothing needs it to be open: when it was never opened, or no device could be opened (a machine with
// no sound card, the headless host, a test), every AudioSource stays silent and keeps its logical state
// (IsPlaying follows the clip length on the engine's unscaled clock), and nothing fails. Open logs one
// warning naming the reason when it cannot open. Tests that want a real mixer set SDL_AUDIODRIVER=dummy
// before Open.
//
// Order: the window host says OpenSoon before its first frame and Opens after it, so start-up does not
// wait for the sound system (which can take 100 ms on a machine without a sound card); sounds asked for
// in between start when it opens, and clips loaded before keep their samples and are converted on first use.
// Close at the end of the run (clips may outlive it; they turn silent). Main thread only.
#pragma once

#include <memory>

#include "engine/audio/Mixer.h"

namespace engine {

struct AudioDeviceSettings {
  int frequency = 44100;   // samples per second, 8000..96000
  int outputChannels = 2;  // 1 mono, 2 stereo
  int bufferFrames = 1024; // sample frames per mix buffer (latency), power of two, 256..8192
  int mixChannels = 16;    // sounds that can play at once, 1..64
};

class AudioDevice {
public:
  // True when a device is open (at once if it already was); false: the game runs silent (logged).
  static bool Open(const AudioDeviceSettings& settings = {});
  static void Close();
  // Open will be called soon: until it is (or fails), sounds asked for are kept to start then.
  static void OpenSoon();
  [[nodiscard]] static bool OpensSoon();
  [[nodiscard]] static bool IsOpen();

  // Format of the open device (0 when closed): clips are converted to it (16-bit samples, interleaved).
  [[nodiscard]] static int Frequency();
  [[nodiscard]] static int Channels();
  [[nodiscard]] static int BytesPerSecond();
  [[nodiscard]] static int MixChannels(); // sounds that can play at once
  // Bumped by every Open and Close; a clip decoded under another generation does not play.
  [[nodiscard]] static unsigned Generation();

private:
  friend class AudioSource;

  static bool OpenDevice(const AudioDeviceSettings& settings);
  // The mixer's voices, under the device's lock (Mixer.h); without a device nothing plays (-1, false).
  static int PlayVoice(std::shared_ptr<const PcmSamples> samples, bool loop, float volume);
  static void HaltVoice(int voice);
  static void SetVoiceVolume(int voice, float volume);
  [[nodiscard]] static bool VoicePlaying(int voice);
};

} // namespace engine
