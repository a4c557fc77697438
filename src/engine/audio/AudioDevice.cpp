/*
 * Opens and closes the mixer output and keeps its format in one record that the getters read. Open
 * tells AudioSource whether the sounds it kept can start, and Close drops them before shutting the
 * mixer down. The generation number rises on a successful open and on closing an open device,
 * which marks clips and channel records from an earlier device as stale.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct DeviceState {
  bool open = false;
  int frequency = 0;
  int bytesPerSecond = 0;
  int mixChannels = 0;
  // Starts above the 0 that new clips and channel records hold, so those never match.
  unsigned generation = 1;
  bool opensSoon = false;
};
DeviceState g_device;
} // namespace

bool AudioDevice::Open(const AudioDeviceSettings& settings) {
  if (g_device.open) {
    return true;
  }
  const bool opened = OpenDevice(settings);
  // Cleared even when opening failed, because AudioSource goes on queueing requests while this is
  // set and no device is open.
  g_device.opensSoon = false;
  AudioSource::StartPendingSounds(opened);
  return opened;
}

void AudioDevice::OpenSoon() {
  if (!g_device.open) {
    g_device.opensSoon = true;
  }
}

bool AudioDevice::OpensSoon() { return g_device.opensSoon; }

bool AudioDevice::OpenDevice(const AudioDeviceSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    Log::Warning(std::string("Audio: no audio driver (") + SDL_GetError() + "); the game runs silent");
    return false;
  }
  const int frequency = std::clamp(settings.frequency, 8000, 96000);
  const int channels = std::clamp(settings.outputChannels, 1, 2);
  const int buffer = std::clamp(settings.bufferFrames, 256, 8192);
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, channels, buffer) < 0) {
    Log::Warning(std::string("Audio: cannot open an audio device (") + Mix_GetError() + "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    Log::Warning(std::string("Audio: OGG decoding is not available (") + Mix_GetError() + "); OGG clips stay silent");
  }
  int openedFrequency = 0;
  Uint16 format = 0;
  int openedChannels = 0;
  // The device may differ from the request, and clip lengths depend on the format it really has.
  Mix_QuerySpec(&openedFrequency, &format, &openedChannels);
  g_device.open = true;
  g_device.frequency = openedFrequency;
  g_device.bytesPerSecond = openedFrequency * openedChannels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
  g_device.mixChannels = Mix_AllocateChannels(std::clamp(settings.mixChannels, 1, 64));
  ++g_device.generation;
  Log::Info("Audio: device open at " + std::to_string(openedFrequency) + " Hz, " + std::to_string(openedChannels) +
            " channels, driver " + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
  return true;
}

void AudioDevice::Close() {
  g_device.opensSoon = false;
  // Comes before the open test, so closing a device that never opened still drops waiting sounds.
  AudioSource::StartPendingSounds(false);
  if (!g_device.open) {
    return;
  }
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Carried over the reset below. Opening, closing and reopening gives 2, 3, 4; restarting from 1
  // would give 2 again and revive clips from the first device.
  const unsigned generation = g_device.generation + 1;
  g_device = DeviceState{};
  g_device.generation = generation;
}

bool AudioDevice::IsOpen() { return g_device.open; }
int AudioDevice::Frequency() { return g_device.frequency; }
int AudioDevice::BytesPerSecond() { return g_device.bytesPerSecond; }
int AudioDevice::MixChannels() { return g_device.mixChannels; }
unsigned AudioDevice::Generation() { return g_device.generation; }

} // namespace engine
