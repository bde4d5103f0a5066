// The ranges of the settings a gift or a saved game carries. A cut from a
// value outside them would overflow, loop or exhaust memory, so the gift
// reader, the saved-game reader and zodu-tool make refuse such values before
// anything is allocated.
#pragma once
#include <cstdint>

inline constexpr int MinOddness = 0, MaxOddness = 10;
inline constexpr int MinCutStyle = 1, MaxCutStyle = 6;
// The requested piece count is a signed 16-bit field.
inline constexpr int MinRequestedPieces = 1, MaxRequestedPieces = 32767;
// The piece scale in percent, as the piece size dialog offers it.
inline constexpr int MinScale = 10, MaxScale = 300;
// The welcome and farewell texts' font heights in pixels, of either sign (the
// sign tells character from cell height); 0 is the default height.
inline constexpr int MinFontHeight = 6, MaxFontHeight = 72;

// ---- What a saved game may hold ----

// The saved board is the paint box the game was last played in, and a resume
// asks the window for it again. Four full-HD screens each way is more than a
// display shows (the shell clamps the window to its screen as well) and keeps
// each of the board's buffers near 130 MB, where the 16-bit limit of 32767 a
// side asked for 4 GB of them.
inline constexpr int MinBoardSide = 1;
inline constexpr int MaxBoardWidth = 4 * 1920, MaxBoardHeight = 4 * 1080;

// A tray is never smaller than a drag of its border leaves it, nor larger
// than the largest board, and its corner lies within one largest board of the
// board's corner: every sum of a corner, a size and the frame then stays far
// inside 16 bits, and a place inside the tray stays a board coordinate.
inline constexpr int MinTrayWidth = 100, MinTrayHeight = 75;
inline constexpr int MaxTrayLeft = MaxBoardWidth, MaxTrayTop = MaxBoardHeight;

// The trays the board state counts, the board included. No command makes a
// tray; the start matches every piece with every saved tray, which at this
// count stays a moment even for the largest puzzle.
inline constexpr int MaxTrayCount = 255;

// Group numbers and the trays' stacking stamps grow by one at every lift or
// raise: 2^30 is far beyond any game and leaves as many steps again before a
// 32-bit counter would overflow.
inline constexpr int32_t MaxStackNumber = int32_t{1} << 30;

// The playing time and the clock's time limit, in seconds: the clock stops at
// the top of its 32-bit count, so every count from 0 up is one a game reaches.
inline constexpr int32_t MaxPlaySeconds = INT32_MAX;

// The description block's layouts: 1 and 2 carry no board state, 3 and 4 cut
// with the older edge generator, 5 is the gift loader's. A negative version
// is a block written without the pieces' heights and is read as the oldest
// layout. A newer version is a layout this player does not know.
inline constexpr int MinFormatVersion = 1, MaxFormatVersion = 5;

// A relative place is a board or tray coordinate in picture units. Mapped onto
// the largest board or its own tray, and multiplied by the picture's side as
// the board arithmetic does when it maps it back, it must stay inside 32 bits.
inline constexpr double MaxRelativePlace = 1'000'000;
inline constexpr double MaxPlaceOffset = double{int32_t{1} << 30};
