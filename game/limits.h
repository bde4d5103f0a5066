// The ranges of the settings a gift or a saved game carries. A cut from a
// value outside them would overflow, loop or exhaust memory, so the gift
// reader, the saved-game reader and zodu-tool make refuse such values before
// anything is allocated.
#pragma once

inline constexpr int MinOddness = 0, MaxOddness = 10;
inline constexpr int MinCutStyle = 1, MaxCutStyle = 6;
// The requested piece count is a signed 16-bit field.
inline constexpr int MinRequestedPieces = 1, MaxRequestedPieces = 32767;
// The piece scale in percent, as the piece size dialog offers it.
inline constexpr int MinScale = 10, MaxScale = 300;
// The board's sides are 16-bit sizes.
inline constexpr int MinBoardSide = 1, MaxBoardSide = 32767;
// The welcome and farewell texts' font heights in pixels, of either sign (the
// sign tells character from cell height); 0 is the default height.
inline constexpr int MinFontHeight = 6, MaxFontHeight = 72;
