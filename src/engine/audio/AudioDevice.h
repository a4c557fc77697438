// AudioDevice: the one sound output of the process, opened by the window host: an SDL audio device whose
// callback sums the playing voices of our own Mixer (Mixer.h says why not a mixer library).
//
// Nothing needs it to be open: when it was never opened, or no device could be opened (a machine with
// no sound card, the headless host, a test), every AudioSource stays silent and keeps its logical state
// (IsPlaying follows the clip length on the engine's unscaled clock), and nothing fails. Open logs one
// warning naming the reason when it cannot open. Tests that want a real mixer set SDL_AUDIODRIVER=dummy
// before Open.
//
// Order: the window host says OpenSoon before its first frame and, after it, OpenInBackground: the sound
// system (which can take tens of milliseconds to answer, more where it looks for a sound server or card in
// vain) opens on a thread of its own, and FinishOpening, called each frame, takes the device over once it has answered,
// so neither the first frame nor the ones after it wait. Sounds asked for in between start when it opens, and clips
// loaded before keep their samples and are converted on first use. Open and Close wait for an opening under way. Close
// at the end of the run (clips may outlive it; they turn silent). Main thread only (the opening's thread touches only
// SDL's audio; the web page has no threads and Opens).
#pragma once

#include <memory>

#include "engine/audio/Mixer.h"

namespace engine {

struct OpenedDevice; // what an opening found (AudioDevice.cpp)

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
  // Opens on a thread of its own (as OpenSoon until it has); FinishOpening takes the device over when the
  // thread is done and is true once no opening is under way.
  static void OpenInBackground(const AudioDeviceSettings& settings = {});
  static bool FinishOpening();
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

  // Takes over what an opening found (the device, or nothing: logged there); true when a device is open.
  static bool Adopt(OpenedDevice& opened);
  static void WaitForOpening();
  // The mixer's voices, under the device's lock (Mixer.h); without a device nothing plays (-1, false).
  static int PlayVoice(std::shared_ptr<const PcmSamples> samples, bool loop, float volume);
  static void HaltVoice(int voice);
  static void SetVoiceVolume(int voice, float volume);
  [[nodiscard]] static bool VoicePlaying(int voice);
};

} // namespace engine
