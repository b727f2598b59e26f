// Removes what the programs' own atomic writes left behind in the data folder and its
// pack library (atomic_write_names.h says which names those are). The engine runs it
// once at its start.
#pragma once

#include <string>

namespace orvel {

// Best effort and quick: a temporary that a running writer still holds, a folder or a
// link of such a name, and whatever cannot be removed stay where they are; nothing is
// reported. An empty data folder does nothing.
void remove_leftover_temporaries(const std::wstring& dataFolder);

}  // namespace orvel
