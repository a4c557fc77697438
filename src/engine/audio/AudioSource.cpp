#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Which source started what on each mixer voice. A serial tells a channel's current sound from an
// earlier one of the same source; entries are never dereferenced, only compared.
struct ChannelUse {
  const AudioSource* source = nullptr;
  bool main = false; // the source's main clip (volume follows SetVolume); false: a one-shot
  float volumeScale = 1;
  unsigned generation = 0; // device generation when started
};

std::vector<ChannelUse>& Channels() { return EngineContext::Current().Module<std::vector<ChannelUse>>(); }

bool Owns(const AudioSource* source, int channel) {
  const auto& channels = Channels();
  return channel >= 0 && static_cast<size_t>(channel) < channels.size() && channels[channel].source == source &&
         channels[channel].generation == AudioDevice::Generation();
}

constexpr double kForever = std::numeric_limits<double>::infinity();

// Sounds asked for while the device is about to open (AudioDevice::OpenSoon); they start when it does.
struct PendingSound {
  AudioSource* source = nullptr; // removed by the source's Stop, so never dangling
  std::shared_ptr<AudioClip> clip;
  bool main = false;
  bool looping = false;
  float volumeScale = 1;
};
using PendingSounds = std::vector<PendingSound>;

} // namespace

AudioSource::~AudioSource() { Stop(); }

void AudioSource::OnEnable() {
  if (playOnEnable) {
    Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetVolume(float volume) {
  m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  m_mute = mute;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (!AudioDevice::IsOpen()) {
    return;
  }
  const auto& channels = Channels();
  for (size_t i = 0; i < channels.size(); ++i) {
    if (Owns(this, static_cast<int>(i))) {
      AudioDevice::SetVoiceVolume(static_cast<int>(i), m_mute ? 0.0f : m_volume * channels[i].volumeScale);
    }
  }
}

int AudioSource::Start(const std::shared_ptr<AudioClip>& clipToPlay, bool main, bool looping, float volumeScale) {
  const AudioClip& sound = *clipToPlay;
  std::shared_ptr<const PcmSamples> samples = sound.Samples();
  if (samples == nullptr) {
    if (!AudioDevice::IsOpen() && AudioDevice::OpensSoon()) {
      EngineContext::Current().Module<PendingSounds>().push_back({this, clipToPlay, main, looping, volumeScale});
    }
    return -1; // no device (yet), or a clip it cannot decode: silent
  }
  const int channel = AudioDevice::PlayVoice(std::move(samples), looping, m_mute ? 0.0f : m_volume * volumeScale);
  if (channel < 0) {
    Log::Debug("Audio: no free mixer voice for '" + sound.Name() + "'");
    return -1;
  }
  auto& channels = Channels();
  if (channels.size() <= static_cast<size_t>(channel)) {
    channels.resize(static_cast<size_t>(std::max(channel + 1, AudioDevice::MixChannels())));
  }
  channels[static_cast<size_t>(channel)] = {this, main, volumeScale, AudioDevice::Generation()};
  return channel;
}

void AudioSource::StartPendingSounds(bool deviceOpened) {
  PendingSounds* pending = EngineContext::Current().FindModule<PendingSounds>();
  if (pending == nullptr) {
    return;
  }
  PendingSounds sounds;
  sounds.swap(*pending);
  if (!deviceOpened) {
    return;
  }
  for (const PendingSound& sound : sounds) {
    sound.source->Start(sound.clip, sound.main, sound.looping, sound.volumeScale);
  }
}

void AudioSource::ForgetPending(bool mainOnly) {
  if (PendingSounds* pending = EngineContext::Current().FindModule<PendingSounds>()) {
    std::erase_if(*pending, [&](const PendingSound& p) { return p.source == this && (p.main || !mainOnly); });
  }
}

void AudioSource::Play() {
  if (!clip) {
    return;
  }
  // The main clip restarts; one-shots go on.
  auto& channels = Channels();
  for (size_t i = 0; i < channels.size(); ++i) {
    if (Owns(this, static_cast<int>(i)) && channels[i].main) {
      AudioDevice::HaltVoice(static_cast<int>(i));
      channels[i] = {};
    }
  }
  ForgetPending(true);
  Start(clip, true, loop, 1);
  m_mainUntil = loop ? kForever : Time::UnscaledTime() + clip->Length();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    return;
  }
  const float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
  Start(oneShot, false, false, scale);
  m_oneShotUntil = std::max(m_oneShotUntil, Time::UnscaledTime() + oneShot->Length());
}

void AudioSource::Stop() {
  m_mainUntil = -1;
  m_oneShotUntil = -1;
  ForgetPending(false);
  auto& channels = Channels();
  for (size_t i = 0; i < channels.size(); ++i) {
    if (channels[i].source == this) {
      if (Owns(this, static_cast<int>(i))) {
        AudioDevice::HaltVoice(static_cast<int>(i));
      }
      channels[i] = {};
    }
  }
}

bool AudioSource::IsPlaying() const {
  if (AudioDevice::IsOpen()) {
    const auto& channels = Channels();
    for (size_t i = 0; i < channels.size(); ++i) {
      if (Owns(this, static_cast<int>(i)) && AudioDevice::VoicePlaying(static_cast<int>(i))) {
        return true;
      }
    }
    // A clip that could not be converted for this device falls through to the logical state.
    if ((clip == nullptr || clip->IsPlayable())) {
      return false;
    }
  }
  const double now = Time::UnscaledTime();
  return now < m_mainUntil || now < m_oneShotUntil;
}

} // namespace engine
