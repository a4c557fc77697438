/*
 * Picks the bot's next move from a snapshot of the mine. Next() goes through fixed rules in order
 * of urgency (what covers the screen, the tutorial, moving to the second map) and hands over to
 * the strategy's Play() when none of them applies. The Play() versions share helpers that look for
 * the cheapest affordable purchase, one for gold and one for diamonds. Nothing is remembered
 * between calls, so the same state gives the same move.
 */
#include "app/sim/Strategy.h"

#include <array>
#include <optional>
#include <utility>

namespace millstone::sim {

namespace {

using Kind = Move::Kind;

// `offer` points into the MineState it was made from, so a Candidate must not outlive that state.
struct Candidate {
  Kind kind;
  const Offer* offer;
};

// The gold purchases in the order ties are broken in.
std::array<Candidate, 7> GoldPurchases(const MineState& s) {
  return {{{Kind::Add, &s.add},
           {Kind::Merge, &s.merge},
           {Kind::Income, &s.income},
           {Kind::Porter, &s.porter},
           {Kind::Area, &s.area},
           {Kind::UnlockFloor, &s.floorUnlock},
           {Kind::UnlockSecondMap, &s.secondMap}}};
}

// The purchases SaverStrategy puts money aside for. A porter is not among them, so it can be
// bought while a target is far away.
bool IsSaving(Kind kind) { return kind == Kind::Area || kind == Kind::UnlockFloor || kind == Kind::UnlockSecondMap; }

// The cheapest possible purchase that `keep` accepts and the gold covers.
std::optional<Move> Cheapest(const MineState& s, bool (*keep)(Kind), double gold) {
  std::optional<Move> best;
  double bestCost = 0;
  for (const Candidate& c : GoldPurchases(s)) {
    // The strict `<` lets the earlier entry win a tie: with Add and Merge both at 50 gold, Add is
    // chosen.
    if (c.offer->possible && keep(c.kind) && c.offer->cost <= gold && (!best || c.offer->cost < bestCost)) {
      best = Move{c.kind};
      bestCost = c.offer->cost;
    }
  }
  return best;
}

// Floor upgrades are paid in diamonds, so they never compete with the gold purchases. Floors count
// from 1 and the array from 0; at equal cost the lower floor wins.
std::optional<Move> CheapestFloorUpgrade(const MineState& s) {
  std::optional<Move> best;
  double bestCost = 0;
  for (int k = 1; k <= MineState::kFloors; ++k) {
    const Offer& offer = s.floorUpgrade[static_cast<size_t>(k - 1)];
    if (offer.possible && offer.cost <= s.diamonds && (!best || offer.cost < bestCost)) {
      best = Move{Kind::UpgradeFloor, k};
      bestCost = offer.cost;
    }
  }
  return best;
}

bool Any(Kind) { return true; }
bool NotSaving(Kind kind) { return !IsSaving(kind); }

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when a Kind is added. "?" is left for a value outside the enum.
std::string_view MoveName(Move::Kind kind) {
  switch (kind) {
  case Kind::Wait: return "wait";
  case Kind::CloseNewWorker: return "close-new-worker";
  case Kind::CloseRate: return "close-rate";
  case Kind::CloseMapList: return "close-map-list";
  case Kind::TapPlayArea: return "tap-play-area";
  case Kind::LookDown: return "look-down";
  case Kind::Add: return "add";
  case Kind::Merge: return "merge";
  case Kind::Income: return "income";
  case Kind::AdvertAdd: return "advert-add";
  case Kind::AdvertMerge: return "advert-merge";
  case Kind::AdvertIncome: return "advert-income";
  case Kind::Porter: return "porter";
  case Kind::Area: return "area";
  case Kind::UnlockFloor: return "unlock-floor";
  case Kind::UpgradeFloor: return "upgrade-floor";
  case Kind::UnlockSecondMap: return "unlock-second-map";
  case Kind::ShowSecondMap: return "show-second-map";
  }
  return "?";
}

// The first rule that matches decides, so the order matters: a dialog is answered before the
// tutorial goes on, and Play() never has to think of either.
Move Strategy::Next(const MineState& s) const {
  // 1. What is on screen comes first.
  if (s.advertShowing || s.merging) {
    return {Kind::Wait};
  }
  if (s.newWorkerOpen) {
    return {Kind::CloseNewWorker};
  }
  if (s.rateOpen) {
    return {Kind::CloseRate};
  }
  if (s.mapListOpen) {
    // An open map list is used to change maps if the second one is bought but not on screen;
    // otherwise it is just closed.
    return {s.secondMapOpen && s.mapId != 2 ? Kind::ShowSecondMap : Kind::CloseMapList};
  }
  // 2. The tutorial, step by step (the camera cannot look down before the second area is open).
  switch (s.tutorial) {
  case 0: return {Kind::Add};
  case 1: return {Kind::Porter};
  case 2: return {Kind::TapPlayArea};
  case 3:
    // Until the second area is open, step 3 falls through to the strategy's own play, which has to
    // buy that area before the camera can look down.
    if (s.mapLevel >= 2) {
      return {Kind::LookDown};
    }
    break;
  default: break;
  }
  // 3. A bought second map is where the game goes on.
  if (s.secondMapOpen && s.mapId != 2) {
    return {Kind::ShowSecondMap};
  }
  return Play(s);
}

Move IdleStrategy::Play(const MineState& /*state*/) const { return {Kind::Wait}; }

// Diamonds are looked at only when no gold purchase is affordable, so a floor upgrade may wait
// through several gold moves.
Move GreedyStrategy::Play(const MineState& s) const {
  if (const std::optional<Move> move = Cheapest(s, &Any, s.gold)) {
    return *move;
  }
  return CheapestFloorUpgrade(s).value_or(Move{Kind::Wait});
}

Move SaverStrategy::Play(const MineState& s) const {
  if (const std::optional<Move> move = CheapestFloorUpgrade(s)) {
    return *move; // diamonds buy nothing else
  }
  // The target is the cheapest saving purchase that is possible, whether or not the gold covers it
  // yet.
  const Offer* target = nullptr;
  Kind targetKind = Kind::Wait;
  for (const Candidate& c : GoldPurchases(s)) {
    if (IsSaving(c.kind) && c.offer->possible && (target == nullptr || c.offer->cost < target->cost)) {
      target = c.offer;
      targetKind = c.kind;
    }
  }
  // With nothing left to save for, the saver spends its gold as the greedy strategy does.
  if (target == nullptr) {
    return Cheapest(s, &Any, s.gold).value_or(Move{Kind::Wait});
  }
  if (target->cost <= s.gold) {
    return {targetKind};
  }
  const double missing = target->cost - s.gold;
  // Testing the income first avoids dividing by zero and counts a target that no income approaches
  // as far away. With 3000 gold missing, 5 per second means 600 s, so something smaller is bought;
  // 20 per second means 150 s, so it waits. Exactly 300 s still waits.
  const bool farAway = s.incomePerSecond <= 0 || missing / s.incomePerSecond > kPatience;
  if (farAway) {
    return Cheapest(s, &NotSaving, s.gold).value_or(Move{Kind::Wait});
  }
  return {Kind::Wait};
}

// An advert offer is taken even when the gold would cover the same purchase; if several are shown,
// Add goes before Merge and Merge before Income.
Move AdsStrategy::Play(const MineState& s) const {
  for (const auto& [kind, offer] : {std::pair{Kind::AdvertAdd, &s.add}, std::pair{Kind::AdvertMerge, &s.merge},
                                    std::pair{Kind::AdvertIncome, &s.income}}) {
    if (offer->advert) {
      return {kind};
    }
  }
  return GreedyStrategy::Play(s);
}

std::unique_ptr<Strategy> MakeStrategy(std::string_view name) {
  if (name == "idle") {
    return std::make_unique<IdleStrategy>();
  }
  if (name == "greedy") {
    return std::make_unique<GreedyStrategy>();
  }
  if (name == "saver") {
    return std::make_unique<SaverStrategy>();
  }
  if (name == "ads") {
    return std::make_unique<AdsStrategy>();
  }
  return nullptr;
}

} // namespace millstone::sim
