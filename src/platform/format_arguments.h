#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orvel {

// What a conversion of the program's own formats reads: an int (d i u x X; c apart, since it shows a
// character), a long (with l), a C string (s) or a double (f).
enum class FormatArgument { Int, Long, Char, Text, Double };

// The arguments printf reads for a format, in argument order, when the format keeps to the small
// grammar of the program's own formats; nothing when it does not. The grammar:
//   %%                                   a percent sign
//   %[N$][flags][width][.precision][l]conversion
//     N$         the argument's position, 1..99
//     flags      any of "-0+ #"
//     width      1 or 2 digits
//     precision  1 or 2 digits after the point
//     l          only before d i u x X
//     conversion one of d i u x X c s f
// Positions are on every conversion or on none; with positions, each number 1..n is used exactly once,
// so that every argument is read once, as without them. Anything else (a star, another length modifier
// or conversion, a longer width, an argument read twice) does not parse: each of those lets printf read
// or write what the program never passed, or build a line of any length.
//
// A text without a conversion gives an empty list: no % at all, only %%, or a % as its last character
// ("Verbr.%"). Such a text is shown as it stands and never formatted; a % at the end of a text that has
// conversions does not parse.
std::optional<std::vector<FormatArgument>> FormatArguments(std::string_view format);

}  // namespace orvel
