// MineState: what the balance simulator's bot sees of the game before it acts, the way a player reads the
// screen: the balances, the price and state of every button it could press, the open dialogs. It is a
// plain value, so a strategy's choice can be tested on hand-made states. ObserveMine reads it from the
// running game (read only: the bot acts through taps alone, Bot.h).
#pragma once

#include <array>

namespace millstone::sim {

// One thing the player can buy.
struct Offer {
  bool possible = false; // the button reacts (not at its last level, something to merge, ...)
  double cost = 0;       // in gold (floor upgrades: in diamonds)
  bool advert = false;   // the free-by-advert button beside it is shown
};

struct MineState {
  static constexpr int kFloors = 5;

  double time = 0; // game seconds
  double gold = 0;
  double diamonds = 0;
  int tutorial = 4;           // the tutorial's step, 4 once it is over
  int mapId = 1;              // the map on screen
  int mapLevel = 1;           // areas open on it, 1 ... 3
  double incomePerSecond = 0; // gold per second of the map on screen

  Offer add, merge, income; // the bottom panel: a worker, a merge, more income lines
  Offer porter, area;       // the surface buttons
  Offer floorUnlock;        // the next floor of the map on screen
  std::array<Offer, kFloors> floorUpgrade{};
  std::array<int, kFloors> floorLevel{};
  Offer secondMap; // the second map's unlock in the map list
  bool secondMapOpen = false;

  bool newWorkerOpen = false; // the dialog that shows a new worker level
  bool rateOpen = false;      // the rating dialog
  bool mapListOpen = false;
  bool advertShowing = false; // an advert covers the game
  bool merging = false;       // the mine is merging workers (the HUD is masked)
  bool underground = false;   // the camera looks under ground (the surface buttons are hidden)
};

// The running game's state (the game must be up: after the first frame).
MineState ObserveMine();

} // namespace millstone::sim
