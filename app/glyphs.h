// The glyphs drawn for this program: the toolbar's seven (painted with
// QPainter) and the piece size dialog's six piece styles (the engine's own
// preview piece). Every icon holds pixmaps drawn anew for 1x and 2x screens,
// never scaled from one another, so each stays sharp.
#pragma once
#include <QIcon>

enum class TGlyph { Picture, PieceSize, ArrangeAtEdge, ArrangeInGrid, Sound, Music, Help };

// The side of a toolbar glyph and of a style glyph, in logical pixels.
inline constexpr int ToolbarGlyphSize = 20;
inline constexpr int StyleGlyphSize = 22;

QIcon ToolbarGlyph(TGlyph glyph);
// style: CutStyle 1 .. 6.
QIcon StyleGlyph(int style);
