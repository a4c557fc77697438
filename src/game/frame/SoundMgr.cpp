/*
 * Plays music and effects through two child audio sources made in Start, with clips for both drawn
 * from one cache keyed by name. The stored switches act only through the sources' volumes:
 * ApplySwitches sets them, and PlaySound then tests the effect volume, not the switch. Both
 * sources are weak references tested before use, so a request made before Start starts no sound.
 */
#include "game/frame/SoundMgr.h"

#include <cstddef>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/frame/LocalAssetMgr.h"
#include "game/frame/LocalSave.h"

namespace game {

void SoundMgr::Start() {
  engine::GameObject& music = engine::GameObject::Create("musicBg", &transform());
  bgSource = &music.AddComponent<engine::AudioSource>();
  bgSource->loop = true;
  engine::GameObject& sound = engine::GameObject::Create("soundGo", &transform());
  soundSource = &sound.AddComponent<engine::AudioSource>();
  // Must follow the creation of both sources: the volume setters skip a missing one, and a stored
  // "off" would be lost.
  ApplySwitches();
}

bool SoundMgr::MusicOn() { return LocalSave::GetBool(MUSIC_KEY, true); }

bool SoundMgr::SoundOn() { return LocalSave::GetBool(SOUND_KEY, true); }

// Resets an open channel to full volume, replacing any level set earlier through the setters.
void SoundMgr::ApplySwitches() {
  SetMusicVol(1.0f, !MusicOn());
  SetSoundVo(1.0f, !SoundOn());
}

std::shared_ptr<engine::AudioClip> SoundMgr::LoadClip(std::string_view name) {
  if (auto cached = m_clips.find(name); cached != m_clips.end()) {
    return cached->second;
  }
  std::optional<std::string> bytes = LocalAssetMgr::Instance().Load_Music(name);
  if (!bytes) {
    return nullptr;
  }
  auto clip =
      engine::AudioClip::LoadFromMemory(std::as_bytes(std::span(bytes->data(), bytes->size())), std::string(name));
  // A failed load is not cached, so the next request for the name tries again.
  if (clip) {
    m_clips.emplace(std::string(name), clip);
  }
  return clip;
}

void SoundMgr::PlayMusic(std::string_view _name) {
  auto clip = LoadClip(_name);
  if (clip && bgSource) {
    bgSource->clip = std::move(clip);
    bgSource->Play();
  }
}

void SoundMgr::PlayMusicIfIdle(std::string_view name) {
  if (bgSource && !bgSource->IsPlaying()) {
    PlayMusic(name);
  }
}

void SoundMgr::PlaySound(std::string_view _name) {
  if (!soundSource || soundSource->Volume() <= 0.0f) {
    return; // sounds are off: nothing starts, nothing is loaded
  }
  const double now = engine::Time::GameTime();
  // With playCD 0.1, a sound started at 5.00 is skipped at 5.05 and plays at 5.20. A skipped
  // request leaves the record alone, so steady requests cannot silence the sound for good.
  if (auto last = playRecord.find(_name); last != playRecord.end() && now - last->second < playCD) {
    return;
  }
  // Recorded before loading, so a name that fails to load also waits out playCD.
  playRecord.insert_or_assign(std::string(_name), now);
  auto clip = LoadClip(_name);
  if (clip && soundSource) {
    soundSource->PlayOneShot(clip, 1.0f);
  }
}

void SoundMgr::Play(std::string_view name) {
  // Tested first because Instance() would create a manager.
  if (HasInstance()) {
    Instance().PlaySound(name);
  }
}

float SoundMgr::GetMusicLength() const { return bgSource ? bgSource->ClipLength() : 0.0f; }

void SoundMgr::SetMusicVol(float vol, bool close) {
  if (bgSource) {
    bgSource->SetVolume(close ? 0.0f : vol);
  }
}

void SoundMgr::SetSoundVo(float vol, bool close) {
  if (soundSource) {
    soundSource->SetVolume(close ? 0.0f : vol);
  }
}

} // namespace game
