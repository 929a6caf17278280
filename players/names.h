// Names that come from outside the door (the BBS's drop files, the player
// files) as the door keeps them: a name steers no terminal and breaks no line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest name of a caller or an owner the door keeps.
constexpr size_t kNameWidth = 35;

// Every control byte (0 to 31 and 127) a blank.
std::string BlankControlBytes(std::string_view text);
// Control bytes blanked first, then the blanks around the name taken off,
// then the name cut to `width`. An empty result is no name at all.
std::string CleanName(std::string_view text, size_t width = kNameWidth);
