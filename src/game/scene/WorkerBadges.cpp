/*
 * Keeps worker badges legible and apart on screen, at most once per frame. Workers join and leave
 * a shared list as they are enabled and disabled, and the first one to update in a frame starts
 * the layout for the whole crowd. That pass measures each plate in pixels, enlarges the small
 * ones, sorts them by depth and hides those that overlap a nearer shown plate. The list, the
 * scratch buffers and the stamp of the last frame laid out belong to the run.
 */
#include "game/scene/WorkerBadges.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/Worker.h"

namespace game::WorkerBadges {

namespace {

// Starts at -1, so a frame numbered 0 still gets its layout.
engine::RunLocal<std::int64_t> s_laidOutFrame{-1};

struct Placed {
  engine::GameObject* badge = nullptr;
  ScreenPlate plate;
};
// The workers in the active hierarchy, and the layout's lists, kept so a frame allocates nothing.
struct Crowd {
  std::vector<engine::WeakRef<Worker>> workers;
  std::vector<Placed> seen;
  // Points into `seen`, so `seen` must be filled and sorted before the first pointer is taken.
  std::vector<const ScreenPlate*> shown;
};
engine::RunLocal<Crowd> s_crowd;

// Pixels on screen of a world length at a world point, measured along the camera's up.
float ScreenLength(const engine::Camera& camera, const glm::vec3& at, float length, glm::vec2 centre) {
  // `centre` must be the projection of `at`. Measuring along the camera's up keeps the result
  // independent of how the badge itself is turned.
  const glm::vec3 top = camera.WorldToScreen(at + camera.transform().Up() * length);
  return glm::length(glm::vec2(top) - centre);
}

bool OnScreen(const ScreenPlate& plate) {
  const glm::vec2 screen = engine::Camera::ScreenSize();
  // Only the centre is tested: a plate whose middle lies past the edge does not count, even if
  // part of it is visible.
  return plate.depth > 0 && plate.centre.x >= 0 && plate.centre.y >= 0 && plate.centre.x <= screen.x &&
         plate.centre.y <= screen.y;
}

} // namespace

std::optional<ScreenPlate> Plate(const Worker& worker, const engine::Camera& camera) {
  engine::GameObject* badge = worker.Badge();
  engine::Text* label = worker.BadgeText();
  if (badge == nullptr || label == nullptr) {
    return std::nullopt;
  }
  const engine::Transform& t = label->transform();
  const glm::vec3 at = t.Position();
  const glm::vec3 screen = camera.WorldToScreen(at);
  if (screen.z <= 0) {
    return std::nullopt;
  }
  const float scale = t.LossyScale().y;
  glm::vec2 size{0};
  if (const auto* rect = label->gameObject().GetComponent<engine::RectTransform>()) {
    size = rect->SizeDelta();
  }
  ScreenPlate plate;
  plate.centre = glm::vec2(screen);
  plate.depth = screen.z;
  // The plate is treated as a circle of half the rect's longer side: a 2 x 1 rect at scale 0.5
  // gives a radius of 0.5 world units. Without a rect the radius is 0.
  plate.radius = ScreenLength(camera, at, 0.5f * std::max(size.x, size.y) * scale, plate.centre);
  plate.digits = ScreenLength(camera, at, label->FontSize() * scale, plate.centre);
  return plate;
}

void Layout(const engine::Camera& camera) {
  // On a screen 1080 wide this is 20 * 1080 / 540 = 40 pixels.
  const float minPixels = kMinPixels * engine::Camera::ScreenSize().x / kReferenceWidth;
  Crowd& crowd = *s_crowd;
  std::vector<Placed>& seen = crowd.seen;
  seen.clear();
  for (const engine::WeakRef<Worker>& ref : crowd.workers) {
    Worker* worker = ref.Get();
    engine::GameObject* badge = worker != nullptr ? worker->Badge() : nullptr;
    if (badge == nullptr) {
      continue;
    }
    // Sized from its plate at its own scale 1, so the size does not depend on the last frame's.
    badge->transform().SetLocalScale(glm::vec3(1));
    std::optional<ScreenPlate> plate = Plate(*worker, camera);
    if (!plate || !OnScreen(*plate)) {
      // A skipped badge is back at scale 1 but keeps its active state, and it hides no other
      // badge.
      continue;
    }
    if (plate->digits > 0 && plate->digits < minPixels) {
      // Figures 10 pixels high with a minimum of 20 grow by 2, and the radius doubles with them so
      // the overlap test sees the enlarged plate. The check for digits above 0 prevents a division
      // by zero.
      const float grow = minPixels / plate->digits;
      badge->transform().SetLocalScale(glm::vec3(grow));
      plate->radius *= grow;
      plate->digits = minPixels;
    }
    seen.push_back({badge, *plate});
  }
  // Nearest first, keeping the workers' order among equals: an insertion sort, as std::stable_sort would
  // allocate a buffer every frame for two dozen plates.
  const auto nearer = [](const Placed& a, const Placed& b) { return a.plate.depth < b.plate.depth; };
  for (auto it = seen.begin(); it != seen.end(); ++it) {
    // Everything before `it` is already sorted. upper_bound finds the first plate strictly farther
    // away, so depths 5, 8, 5 become 5, 5, 8 with the earlier 5 still first.
    std::rotate(std::upper_bound(seen.begin(), it, *it, nearer), it, std::next(it));
  }
  std::vector<const ScreenPlate*>& shown = crowd.shown;
  shown.clear();
  for (const Placed& p : seen) {
    const bool clear = std::none_of(shown.begin(), shown.end(), [&](const ScreenPlate* other) {
      // With radii 30 and 20, centres 49 pixels apart overlap, while 50 apart just touch and both
      // stay.
      return glm::length(p.plate.centre - other->centre) < p.plate.radius + other->radius;
    });
    // Set both ways, so a badge hidden in an earlier frame returns once there is room. Hidden
    // plates are not added to `shown` and so block nothing behind them.
    p.badge->SetActive(clear);
    if (clear) {
      shown.push_back(&p.plate);
    }
  }
}

void Join(Worker& worker) { s_crowd->workers.emplace_back(&worker); }

void Leave(Worker& worker) {
  // Erasing keeps the order of the rest, which decides between plates of equal depth.
  std::erase_if(s_crowd->workers, [&](const engine::WeakRef<Worker>& ref) { return ref.Get() == &worker; });
}

void LayoutOncePerFrame() {
  const std::int64_t frame = engine::Time::FrameCount();
  if (*s_laidOutFrame == frame) {
    return;
  }
  *s_laidOutFrame = frame;
  // The frame is already stamped here, so without a main camera the other workers do not try again
  // until the next frame.
  if (const engine::Camera* camera = engine::Camera::Main()) {
    Layout(*camera);
  }
}

} // namespace game::WorkerBadges
