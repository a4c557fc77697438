// FrameStatistics: what a run's frames redrew, summed over the run, for `--frame-stats` (the window host
// prints Summary() at quit; bench/render/mine.py reads it).
//
// Per frame: the share of the screen the renderer drew again (its damage), whether it was a full redraw,
// its rectangles and draw calls; and, when the host reads every frame back, the share of pixels (and of
// 8x8-pixel blocks) that differ from the frame before: the least a redraw of what changed could touch.
// The first kSkippedFrames frames (start-up: first uploads, layouts, a first full frame) are left out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Damage.h"
#include "engine/render/Renderer.h"

namespace engine {

class FrameStatistics {
public:
  static constexpr long long kSkippedFrames = 60;
  static constexpr int kBlockPixels = 8;

  // After each Render(): what it redrew.
  void AddFrame(const RenderStats& stats, const Damage& damage, glm::ivec2 screen);
  // The frame just drawn, RGBA rows of screen.x pixels: compared with the one before (none at the first).
  void AddPixels(std::span<const std::uint8_t> rgba, glm::ivec2 screen);

  [[nodiscard]] long long Frames() const { return m_frames; }
  [[nodiscard]] double MeanRedrawnShare() const;
  [[nodiscard]] double FullFrameShare() const;
  [[nodiscard]] double MeanChangedShare() const;      // -1 without pixels
  [[nodiscard]] double MeanChangedBlockShare() const; // -1 without pixels
  // "Frame statistics: 540 frames; redrawn 12.3 % of the screen (mean), full redraws 0.4 % of frames; ..."
  [[nodiscard]] std::string Summary() const;

private:
  long long m_seen = 0; // every frame, the skipped ones too
  long long m_frames = 0;
  long long m_fullFrames = 0;
  double m_redrawnShare = 0; // summed over frames
  long long m_rects = 0;
  long long m_drawCalls = 0;
  long long m_pixelFrames = 0;
  double m_changedShare = 0, m_changedBlockShare = 0;
  std::vector<std::uint8_t> m_last;   // the last frame's pixels
  std::vector<std::uint8_t> m_blocks; // scratch: which blocks changed
  glm::ivec2 m_lastSize{0};
};

} // namespace engine
