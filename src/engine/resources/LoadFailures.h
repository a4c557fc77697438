// LoadFailures: the run's record of resources it needed and could not use. Two kinds are noted: a file that
// is there and cannot be read (ResourceFileSystem::ReadFile notes it), and data the game cannot be played
// without that is missing or empty (the game's loaders note it). A note is one line naming the file.
//
// The runtime looks at the record once, when the start is over (the start scene built and its first frame
// run): a start that left a note ends at once with status 2 and its first line, without the quit's save, so
// a run that could not read its data never writes the player's progress. A note after the start changes
// nothing: whoever met the trouble has logged it and the game goes on without that resource.
// Per run (the engine context); the run's thread only.
#pragma once

#include <string>
#include <vector>

namespace engine::LoadFailures {

void Note(std::string line);
// Every note of the run, oldest first.
[[nodiscard]] const std::vector<std::string>& Notes();

} // namespace engine::LoadFailures
