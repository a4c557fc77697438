// SoundMgr: the music player and the sound-effect player, on Launch's object.
//
// Before its first frame it makes the children "musicBg" (a looping player for music) and "soundGo"
// (effects). A sound asked for again within playCD seconds of game time is skipped, so a burst of the same
// effect plays once. Clips come from "Sound/" and are kept once loaded (tools/make_sounds makes them).
// Two stored switches, on when absent, silence them: "OpenMusic" the music, "OpenSound" the effects. An
// effect asked for while sounds are off is not started; the music keeps its place muted, so turning it on
// again goes on with the loop. ApplySwitches reads the switches again (the settings window calls it).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/frame/SingletonComponent.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

class SoundMgr : public SingletonComponent<SoundMgr> {
public:
  void PlayMusic(std::string_view _name);
  // PlayMusic unless the music player already plays something.
  void PlayMusicIfIdle(std::string_view name);
  void PlaySound(std::string_view _name);
  // PlaySound on the run's sound manager; nothing when there is none (a test, a tool).
  static void Play(std::string_view name);
  [[nodiscard]] float GetMusicLength() const;
  void SetMusicVol(float vol, bool close);
  void SetSoundVo(float vol, bool close);
  void ApplySwitches();
  [[nodiscard]] static bool MusicOn();
  [[nodiscard]] static bool SoundOn();

  static constexpr std::string_view MUSIC_KEY = "OpenMusic";
  static constexpr std::string_view SOUND_KEY = "OpenSound";

  float playCD = 0.1f; // seconds of game time between two starts of the same sound

protected:
  void Start() override;

private:
  std::shared_ptr<engine::AudioClip> LoadClip(std::string_view name);

  engine::WeakRef<engine::AudioSource> soundSource;
  engine::WeakRef<engine::AudioSource> bgSource;
  std::map<std::string, double, std::less<>> playRecord; // sound name → game time it last started
  std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> m_clips;
};

} // namespace game
