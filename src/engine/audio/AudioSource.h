// AudioSource: a component that plays AudioClips (a music player, a sound-effect player).
//
// Play starts `clip` from the beginning (looping when `loop` is set); PlayOneShot plays another clip
// over it once, at volume * volumeScale; Stop ends everything this source plays. IsPlaying is true while
// the main clip or a one-shot is sounding. With the audio device open, this asks the mixer; without one
// (headless, no sound card) the source is silent and IsPlaying follows the clip lengths on the engine's
// unscaled clock, so game logic sees the same states either way. Sounds asked for while the device is
// about to open (AudioDevice::OpenSoon: the window host opens it after its first frame) start when it
// opens, unless stopped or replaced before.
//
// Ownership: the source shares its clips (std::shared_ptr); the mixer voices it plays on are the
// device's, and the source only ever halts or changes the ones it started. Disabling or destroying the
// source stops its sounds. Settings are plain fields and setters (for the component registry): clip and
// loop take effect on the next Play, volume and mute at once. Play with no clip does nothing (the load
// already logged why the clip is missing). The run's thread only; nothing happens during a walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
  AudioSource() = default;
  ~AudioSource() override;

  [[nodiscard]] std::string_view TypeName() const override { return "AudioSource"; }

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnEnable = false;

  [[nodiscard]] float Volume() const { return m_volume; }
  void SetVolume(float volume); // 0..1 (clamped)
  [[nodiscard]] bool Mute() const { return m_mute; }
  void SetMute(bool mute);

  void Play();
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1); // volumeScale 0..1
  [[nodiscard]] bool IsPlaying() const;
  // Seconds; 0 without a clip.
  [[nodiscard]] float ClipLength() const { return clip ? clip->Length() : 0.0f; }

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  friend class AudioDevice;

  // Starts a clip on a free mixer voice (when the device is open); returns the voice or -1. While the
  // device opens soon, the request is kept and started when it does.
  int Start(const std::shared_ptr<AudioClip>& clipToPlay, bool main, bool looping, float volumeScale);
  // The kept requests start (the device opened) or are dropped (it could not open).
  static void StartPendingSounds(bool deviceOpened);
  void ForgetPending(bool mainOnly);
  void ApplyVolume();

  float m_volume = 1;
  bool m_mute = false;
  // Logical state, on the unscaled clock (seconds of Time::UnscaledTime()).
  double m_mainUntil = -1;    // the main clip sounds until then (infinity while looping)
  double m_oneShotUntil = -1; // the last one-shot ends then
};

} // namespace engine
