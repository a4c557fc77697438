// Strategy: how the balance simulator's bot chooses its next move from what it sees (MineState). Every
// strategy first answers what is on screen — waits while an advert covers the game or workers merge,
// closes the new-worker and rating dialogs, plays the tutorial's four steps — and then plays its own way:
//   idle    nothing more: the mine earns on its own
//   greedy  the cheapest purchase it can afford, gold first, then floor upgrades with its diamonds; once
//           the second map is bought it goes there and plays on
//   saver   saves for the next floor, area or the second map (the cheapest of those still to buy) and buys
//           it as soon as it can; meanwhile it buys something else only when that leaves the savings
//           target covered, or when the target is more than kPatience seconds of income away
//   ads     greedy, and first takes every advert offer shown (a free upgrade for watching)
// Next() is a pure function of the state, so a table of states and moves tests each strategy.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "app/sim/MineState.h"

namespace millstone::sim {

struct Move {
  enum class Kind {
    Wait,           // nothing to do now
    CloseNewWorker, // OK on the new-worker dialog
    CloseRate,      // "no" on the rating dialog
    CloseMapList,
    TapPlayArea, // a tap on the mine (the tutorial's speed-up step)
    LookDown,    // drag the camera down to the factory (the tutorial's last step)
    Add,         // the bottom panel's three buttons
    Merge,
    Income,
    AdvertAdd, // their free-by-advert buttons
    AdvertMerge,
    AdvertIncome,
    Porter, // the surface's porter and new-area buttons
    Area,
    UnlockFloor,  // the factory's sign beside the first locked floor
    UpgradeFloor, // floor `floor`'s panel (diamonds)
    UnlockSecondMap,
    ShowSecondMap, // select the second map in the map list
  };
  Kind kind = Kind::Wait;
  int floor = 0; // UpgradeFloor: 1 ... 5

  friend bool operator==(const Move&, const Move&) = default;
};

[[nodiscard]] std::string_view MoveName(Move::Kind kind);

class Strategy {
public:
  virtual ~Strategy() = default;
  [[nodiscard]] virtual std::string_view Name() const = 0;
  [[nodiscard]] Move Next(const MineState& state) const;

protected:
  // The strategy's own choice once nothing on screen asks for an answer.
  [[nodiscard]] virtual Move Play(const MineState& state) const = 0;
};

class IdleStrategy final : public Strategy {
public:
  [[nodiscard]] std::string_view Name() const override { return "idle"; }

protected:
  [[nodiscard]] Move Play(const MineState& state) const override;
};

class GreedyStrategy : public Strategy {
public:
  [[nodiscard]] std::string_view Name() const override { return "greedy"; }

protected:
  [[nodiscard]] Move Play(const MineState& state) const override;
};

class SaverStrategy final : public Strategy {
public:
  static constexpr double kPatience = 300; // game seconds of income the saver waits for its target at most

  [[nodiscard]] std::string_view Name() const override { return "saver"; }

protected:
  [[nodiscard]] Move Play(const MineState& state) const override;
};

class AdsStrategy final : public GreedyStrategy {
public:
  [[nodiscard]] std::string_view Name() const override { return "ads"; }

protected:
  [[nodiscard]] Move Play(const MineState& state) const override;
};

// "idle", "greedy", "saver" or "ads"; null for any other name.
[[nodiscard]] std::unique_ptr<Strategy> MakeStrategy(std::string_view name);
inline constexpr std::array<std::string_view, 4> kStrategyNames{"idle", "greedy", "saver", "ads"};

} // namespace millstone::sim
