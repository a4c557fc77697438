#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct DeviceState {
  SDL_AudioDeviceID id = 0; // 0 while closed
  std::unique_ptr<Mixer> mixer;
  int frequency = 0;
  int channels = 0;
  unsigned generation = 1;
  bool opensSoon = false;
};
DeviceState g_device;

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
} // namespace

bool AudioDevice::Open(const AudioDeviceSettings& settings) {
  if (IsOpen()) {
    return true;
  }
  const bool opened = OpenDevice(settings);
  g_device.opensSoon = false;
  AudioSource::StartPendingSounds(opened);
  return opened;
}

void AudioDevice::OpenSoon() {
  if (!IsOpen()) {
    g_device.opensSoon = true;
  }
}

bool AudioDevice::OpensSoon() { return g_device.opensSoon; }

bool AudioDevice::OpenDevice(const AudioDeviceSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    Log::Warning(std::string("Audio: no audio driver (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = std::clamp(settings.frequency, 8000, 96000);
  wanted.format = AUDIO_S16SYS; // the mixer's format: SDL converts when the hardware wants another
  wanted.channels = static_cast<Uint8>(std::clamp(settings.outputChannels, 1, 2));
  wanted.samples = static_cast<Uint16>(std::clamp(settings.bufferFrames, 256, 8192));
  wanted.callback = FillBuffer;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) {
    Log::Warning(std::string("Audio: cannot open an audio device (") + SDL_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_device.id = id;
  g_device.mixer = std::make_unique<Mixer>(std::clamp(settings.mixChannels, 1, 64));
  g_device.frequency = got.freq;
  g_device.channels = got.channels;
  ++g_device.generation;
  SDL_PauseAudioDevice(id, 0); // opened paused: the callback starts only now, with the mixer in place
  Log::Info("Audio: device open at " + std::to_string(got.freq) + " Hz, " + std::to_string(got.channels) +
            " channels, driver " + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
  return true;
}

void AudioDevice::Close() {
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
