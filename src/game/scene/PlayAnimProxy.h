// PlayAnimProxy: plays the state `animName` of the object's own Animator each time the object is enabled
// (an effect that must start its animation over whenever the pool hands it out). Without an Animator it
// does nothing. The run's thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

class PlayAnimProxy : public engine::RegisteredComponent<PlayAnimProxy> {
public:
  static constexpr std::string_view kTypeName = "PlayAnimProxy";
  static void DescribeFields(engine::FieldTable<PlayAnimProxy>& fields) {
    fields.Field("animName", &PlayAnimProxy::animName);
  }

  std::string animName = "0"; // the state to play

private:
  void OnEnable() override {
    if (engine::Animator* animator = gameObject().GetComponent<engine::Animator>()) {
      animator->Play(animName);
    }
  }
};

} // namespace game
