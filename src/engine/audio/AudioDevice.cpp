#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

struct OpenedDevice {
  SDL_AudioDeviceID id = 0; // 0: none could be opened (logged by the opening)
  SDL_AudioSpec spec{};
  int voices = 0;
};

namespace {
struct DeviceState {
  SDL_AudioDeviceID id = 0; // 0 while closed
  std::unique_ptr<Mixer> mixer;
  int frequency = 0;
  int channels = 0;
  // Starts above the 0 that new clips and channel records hold, so those never match.
  unsigned generation = 1;
  bool opensSoon = false;
};
DeviceState g_device;

// An opening under way on its own thread (OpenInBackground); `done` once the thread has filled `opened`.
struct Opening {
  std::thread thread;
  std::atomic<bool> done{false};
  OpenedDevice opened;
};
std::unique_ptr<Opening> g_opening;

// SDL's audio thread, holding the device's lock: the voices' sum in the buffer it asks for.
void FillBuffer(void* /*user*/, Uint8* stream, int bytes) {
  g_device.mixer->Mix(std::span(reinterpret_cast<std::int16_t*>(stream), static_cast<size_t>(bytes) / 2));
}

// The device's lock for a call from the game's thread (the audio thread mixes under it).
class Locked {
public:
  Locked() { SDL_LockAudioDevice(g_device.id); }
  ~Locked() { SDL_UnlockAudioDevice(g_device.id); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

// SDL's audio and a device, paused (the callback starts once the mixer is in place); touches nothing of
// ours but the log, so it may run on a thread of its own.
OpenedDevice OpenSdlDevice(const AudioDeviceSettings& settings) {
  OpenedDevice opened;
  opened.voices = std::clamp(settings.mixChannels, 1, 64);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    Log::Warning(std::string("Audio: no audio driver (") + SDL_GetError() + "); the game runs silent");
    return opened;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = std::clamp(settings.frequency, 8000, 96000);
  wanted.format = AUDIO_S16SYS; // the mixer's format: SDL converts when the hardware wants another
  wanted.channels = static_cast<Uint8>(std::clamp(settings.outputChannels, 1, 2));
  wanted.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, 256, 8192));
  wanted.callback = FillBuffer;
  opened.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &opened.spec,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (opened.id == 0) {
    Log::Warning(std::string("Audio: cannot open an audio device (") + SDL_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return opened;
}
} // namespace

bool AudioDevice::Open(const AudioDeviceSettings& settings) {
  WaitForOpening();
  if (IsOpen()) {
    return true;
  }
  OpenedDevice opened = OpenSdlDevice(settings);
  return Adopt(opened);
}

void AudioDevice::OpenInBackground(const AudioDeviceSettings& settings) {
  if (IsOpen() || g_opening) {
    return;
  }
  g_device.opensSoon = true;
  g_opening = std::make_unique<Opening>();
  g_opening->thread = std::thread([opening = g_opening.get(), settings] {
    opening->opened = OpenSdlDevice(settings);
    SDL_TLSCleanup(); // SDL keeps its error text per thread; a thread SDL did not start frees it itself
    opening->done = true;
  });
}

bool AudioDevice::FinishOpening() {
  if (g_opening && g_opening->done) {
    WaitForOpening();
  }
  return !g_opening;
}

void AudioDevice::WaitForOpening() {
  if (!g_opening) {
    return;
  }
  g_opening->thread.join();
  const std::unique_ptr<Opening> opening = std::move(g_opening);
  Adopt(opening->opened);
}

bool AudioDevice::Adopt(OpenedDevice& opened) {
  const bool open = opened.id != 0;
  if (open) {
    g_device.id = opened.id;
    g_device.mixer = std::make_unique<Mixer>(opened.voices);
    g_device.frequency = opened.spec.freq;
    g_device.channels = opened.spec.channels;
    ++g_device.generation;
    SDL_PauseAudioDevice(opened.id, 0);
    Log::Info("Audio: device open at " + std::to_string(opened.spec.freq) + " Hz, " +
              std::to_string(opened.spec.channels) + " channels, driver " +
              (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
  }
  g_device.opensSoon = false;
  AudioSource::StartPendingSounds(open);
  return open;
}

void AudioDevice::OpenSoon() {
  if (!IsOpen()) {
    g_device.opensSoon = true;
  }
}

bool AudioDevice::OpensSoon() { return g_device.opensSoon; }

void AudioDevice::Close() {
  WaitForOpening();
  g_device.opensSoon = false;
  AudioSource::StartPendingSounds(false);
  if (!IsOpen()) {
    return;
  }
  SDL_CloseAudioDevice(g_device.id); // waits for the audio thread: the mixer is no longer read
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const unsigned generation = g_device.generation + 1;
  g_device = DeviceState{};
  g_device.generation = generation;
}

bool AudioDevice::IsOpen() { return g_device.id != 0; }
int AudioDevice::Frequency() { return g_device.frequency; }
int AudioDevice::Channels() { return g_device.channels; }
int AudioDevice::BytesPerSecond() { return g_device.frequency * g_device.channels * 2; }
int AudioDevice::MixChannels() { return IsOpen() ? g_device.mixer->Voices() : 0; }
unsigned AudioDevice::Generation() { return g_device.generation; }

int AudioDevice::PlayVoice(std::shared_ptr<const PcmSamples> samples, bool loop, float volume) {
  if (!IsOpen()) {
    return -1;
  }
  Locked lock;
  return g_device.mixer->Play(std::move(samples), loop, volume);
}

void AudioDevice::HaltVoice(int voice) {
  if (IsOpen()) {
    Locked lock;
    g_device.mixer->Halt(voice);
  }
}

void AudioDevice::SetVoiceVolume(int voice, float volume) {
  if (IsOpen()) {
    Locked lock;
    g_device.mixer->SetVolume(voice, volume);
  }
}

bool AudioDevice::VoicePlaying(int voice) {
  if (!IsOpen()) {
    return false;
  }
  Locked lock;
  return g_device.mixer->Playing(voice);
}

} // namespace engine
