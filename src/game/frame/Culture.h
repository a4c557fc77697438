// Culture: the process's culture is "en-US". SetProcessCulture makes en_US.UTF-8 the C++ global locale (and
// with it the C locale), once per process; on a system without that locale the classic "C" locale stays, with
// one warning. The game's start-up (Launch) and the bundle's play-time tracker (VornSDKTime) both set it.
//
// The game's own number and date texts never read the locale (NumberText, DateText, std::to_chars), so they
// come out the same under any of them; the culture is set for what does read it (a stream made afterwards
// takes the global locale: report streams imbue the classic one).
#pragma once

#include <string>

namespace game {

// Sets the culture (above); the name of the global locale in force.
std::string SetProcessCulture();

} // namespace game
