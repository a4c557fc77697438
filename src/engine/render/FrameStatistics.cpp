/*
 * Adds up what each frame redrew and how many pixels really changed, and turns the sums into means
 * only when asked. AddFrame advances the frame count that AddPixels also tests, so for each frame
 * AddFrame goes first. The pixel figures have their own frame count, since not every frame need
 * bring pixels to compare.
 */
#include "engine/render/FrameStatistics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {

void FrameStatistics::AddFrame(const RenderStats& stats, const Damage& damage, glm::ivec2 screen) {
  // With a limit of 60, the 61st call is the first to be counted.
  if (++m_seen <= kSkippedFrames) {
    return;
  }
  const double area = static_cast<double>(screen.x) * screen.y;
  ++m_frames;
  m_redrawnShare += area > 0 ? static_cast<double>(stats.redrawnPixels) / area : 0.0;
  if (damage.All()) {
    ++m_fullFrames;
  } else {
    // Full redraws add no rectangles, so Summary() divides this sum by the partial frames alone.
    m_rects += static_cast<long long>(damage.Rects().size());
  }
  m_drawCalls += stats.drawCalls;
}

void FrameStatistics::AddPixels(std::span<const std::uint8_t> rgba, glm::ivec2 screen) {
  const size_t count = static_cast<size_t>(screen.x) * static_cast<size_t>(screen.y) * 4;
  if (rgba.size() < count || screen.x <= 0 || screen.y <= 0) {
    return;
  }
  // After a change of size there is nothing comparable, so the frame is only stored for the next
  // call.
  if (m_seen > kSkippedFrames && screen == m_lastSize && m_last.size() == count) {
    // Rounds up so a cut-off block at the edge still counts: 1366 pixels give 171 blocks, the last
    // one 6 pixels wide.
    const int blocksX = (screen.x + kBlockPixels - 1) / kBlockPixels;
    const int blocksY = (screen.y + kBlockPixels - 1) / kBlockPixels;
    std::vector<std::uint8_t>& changedBlocks = m_blocks;
    changedBlocks.assign(static_cast<size_t>(blocksX) * static_cast<size_t>(blocksY), 0);
    long long changed = 0;
    for (int y = 0; y < screen.y; ++y) {
      const size_t row = static_cast<size_t>(y) * static_cast<size_t>(screen.x) * 4;
      for (int x = 0; x < screen.x; ++x) {
        const size_t at = row + static_cast<size_t>(x) * 4;
        // Compares red, green and blue only; a change in alpha alone does not count.
        if (std::memcmp(&rgba[at], &m_last[at], 3) != 0) {
          ++changed;
          changedBlocks[static_cast<size_t>(y / kBlockPixels) * static_cast<size_t>(blocksX) +
                        static_cast<size_t>(x / kBlockPixels)] = 1;
        }
      }
    }
    ++m_pixelFrames;
    m_changedShare += static_cast<double>(changed) / (static_cast<double>(screen.x) * screen.y);
    m_changedBlockShare += static_cast<double>(std::count(changedBlocks.begin(), changedBlocks.end(), 1)) /
                           static_cast<double>(changedBlocks.size());
  }
  // Skipped frames are stored too, so the first counted frame already has one to compare with.
  m_last.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(count));
  m_lastSize = screen;
}

double FrameStatistics::MeanRedrawnShare() const {
  return m_frames > 0 ? m_redrawnShare / static_cast<double>(m_frames) : 0.0;
}

double FrameStatistics::FullFrameShare() const {
  return m_frames > 0 ? static_cast<double>(m_fullFrames) / static_cast<double>(m_frames) : 0.0;
}

double FrameStatistics::MeanChangedShare() const {
  // -1 tells "nothing compared" apart from 0, which means no pixel changed.
  return m_pixelFrames > 0 ? m_changedShare / static_cast<double>(m_pixelFrames) : -1.0;
}

double FrameStatistics::MeanChangedBlockShare() const {
  return m_pixelFrames > 0 ? m_changedBlockShare / static_cast<double>(m_pixelFrames) : -1.0;
}

std::string FrameStatistics::Summary() const {
  const long long partial = m_frames - m_fullFrames;
  char text[400];
  std::snprintf(text, sizeof text,
                "Frame statistics: %lld frames; redrawn %.1f %% of the screen (mean), full redraws %.1f %% of "
                "frames, %.1f rectangles per partial frame, %.1f draw calls per frame",
                m_frames, 100.0 * MeanRedrawnShare(), 100.0 * FullFrameShare(),
                partial > 0 ? static_cast<double>(m_rects) / static_cast<double>(partial) : 0.0,
                m_frames > 0 ? static_cast<double>(m_drawCalls) / static_cast<double>(m_frames) : 0.0);
  std::string summary = text;
  if (m_pixelFrames > 0) {
    // The buffer can be reused because summary already holds its own copy of the first part.
    std::snprintf(text, sizeof text, "; pixels changed from the frame before %.1f %% (in 8x8 blocks %.1f %%)",
                  100.0 * MeanChangedShare(), 100.0 * MeanChangedBlockShare());
    summary += text;
  }
  return summary;
}

} // namespace engine
