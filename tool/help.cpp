#include "tool/help.h"

namespace {

struct TCommandHelp {
  const char* Name;
  const char* Summary;
  const char* Text;
};

const TCommandHelp Commands[] = {
    {"make", "write a gift: the player with a picture, a tune and texts",
     R"(usage: zodu-tool make --picture JPG [options] -o OUT

Writes the gift OUT, an executable that plays its own jigsaw. A picture stored
turned or mirrored (a phone photo's Exif orientation) is written upright, and
one larger than 1920 x 1200 pixels upright is scaled down to fit unless
--full-size; either is encoded again at JPEG quality 92. A progressive or
arithmetic-coded picture carried as it is becomes a baseline JPEG without loss:
the same pixels, quicker to decode. On success it prints what it wrote, with
the seed, and why the pieces differ from the count asked for when they do.

  --picture JPG            the jigsaw's picture
  --music MID              a standard MIDI file played while the jigsaw is solved
  -o OUT                   the gift to write (made executable)
  --portable               carry the player's libraries too: the gift plays on a
                           Linux desktop that has never installed them
  --bare                   no launcher: the player itself starts the gift, which
                           then cannot name the libraries it misses
  --full-size              keep a picture larger than a screen as it is
  --player FILE            the player program (default: zodu-gift-player beside
                           this tool, the player without its debug information)
  --launcher FILE          the gift's launcher (default: zodu-launcher beside this tool)
  --soundfont SF2          the General MIDI soundfont a portable gift with music
                           carries (default: /usr/share/sounds/sf2/TimGM6mb.sf2)
  --compression 1..19      zstd level of the player's bundle (default: 19 for a
                           lean gift, 9 for the larger portable one)
  --title TEXT, --creator TEXT
  --info-file FILE         the "About this jigsaw" text
  --start-text-file FILE, --close-text-file FILE   the welcome and farewell texts
  --pieces N               pieces asked for (1..32767): the nearest grid of square
                           pieces, 8 to 513 pixels a side, that the picture takes
  --style classic|blip|squares|stars|bubbles|mixture
  --oddness 0..10          how irregular the shapes are
  --seed N                 the seed the picture is cut and scattered with, any
                           32-bit number (default: a fresh one for every gift,
                           printed; the same seed gives the same cut again)
  --back-color COLOR       board colour: clBtnFace, clWhite, ..., decimal or $BBGGRR
  --outline none|paper|card|wood, --rotation on|off
  --start-color COLOR, --close-color COLOR         backgrounds of the two texts
  --start-align left|right|center, --close-align left|right|center
  --start-font-name NAME, --start-font-height N, --start-font-color COLOR,
  --start-font-pitch default|variable|fixed, --start-font-style STYLE
                           (and the same with --close-)
                           heights: 0 (default), 6..72 (cell) or -72..-6 (character) pixels
                           styles: regular, or bold, italic, underline and strikeout
                           joined by commas (bold,italic)
  --version TEXT           the authoring version shown in the welcome window (default v4.04)
  --created YYYY-MM-DD[THH:MM:SS]
An option's value may also follow an equals sign: --pieces=150.

example:
  zodu-tool make --picture holiday.jpg --music tune.mid --title "Our holiday" \
      --creator Anna --pieces 150 --portable -o holiday-jigsaw
)"},
    {"info", "print a gift's trailer and description, or a saved game, as JSON",
     R"(usage: zodu-tool info [--raw] GIFT|SAVE

Prints the gift's trailer and the jigsaw description the player's loader fills
from it as JSON, and for a gift made with a launcher its player bundle. A file
that is no gift and whose name ends in .sav is read as a saved game and printed
section by section.

  --raw                    also print reserved fields whose bytes are all zero

example:
  zodu-tool info holiday-jigsaw
)"},
    {"cut", "cut a gift's picture and write the cut's maps, masks and sheets",
     R"(usage: zodu-tool cut GIFT [--scale PCT] [--style 1..6] [--oddness 0..10] [--generator current|old] --out DIR

Cuts the gift's picture as the player does and writes the cut's products into
DIR (the picture, both piece maps, the masks, the image sheet) with cut.json,
which it also prints.

  --out DIR                where the products go
  --scale PCT              the picture scaled to PCT percent first (1..1000, default 100)
  --style 1..6             a cut style in place of the gift's
  --oddness 0..10          an irregularity in place of the gift's
  --generator current|old  the edge generator of current or of older gifts

example:
  zodu-tool cut holiday-jigsaw --scale 50 --out cut/
)"},
    {"new-game", "lay out a new game of a gift and print it as JSON",
     R"(usage: zodu-tool new-game GIFT --board WxH [--png FILE]

Loads and cuts the gift as the player does, lays out a new game on a board of
W x H pixels and prints the description, the random state and every piece's
layout as JSON.

  --board WxH              the board's size, sides 1..8192
  --png FILE               also write what the board shows

example:
  zodu-tool new-game holiday-jigsaw --board 800x600 --png board.png
)"},
    {"play", "run a scripted session against the real engine",
     R"(usage: zodu-tool play GIFT --board WxH [--resume] [--script FILE|-] [--out DIR]

Starts the gift as the main window does on a board of W x H pixels and runs
the script, one event a line; "state" lines print the play state as one JSON
line, and a last one follows the script. A line it does not know stops the run
with its number.

  --board WxH              the board's size, sides 1..8192
  --resume                 resume the gift's saved game when there is one
  --script FILE|-          the script, or - for standard input
  --out DIR                where screenshot lines write their pictures

script lines: down left|right|middle X Y [shift] [ctrl], move X Y [shift] [ctrl],
up X Y, key shift|ctrl down|up, cmd COMMAND, choose ITEM, answer ok|cancel|yes|no,
dialog ..., speed 1..10, tick [N], save, resize W H, state, screenshot FILE; # starts
a comment. COMMAND is an item's name or Hint, RightWayUp, AutoSolve for the Cheat
menu's; speed sets the solve window's speed bar for cmd AutoSolve. dialog NAME
FIELD [VALUE] acts inside the next NAME window, before its answer: PieceSizeDlg
Scale N, Oddness N, Style 1..6|Classic..Mixture or Apply; MouseDlg MouseAction
Default|Alternative; ColorDialog1 Color COLOR (clRed, $BBGGRR or decimal)

example:
  zodu-tool play holiday-jigsaw --board 800x600 --script session.txt --out shots/
)"},
    {"help", "print the help of zodu-tool or of one command",
     R"(usage: zodu-tool help [COMMAND]

Prints the help of COMMAND, or the list of commands. --help and -h after any
command print that command's help as well.

example:
  zodu-tool help make
)"},
};

} // namespace

const char* CommandHelp(const std::string& command) {
  for (const TCommandHelp& c : Commands)
    if (command == c.Name) return c.Text;
  return nullptr;
}

std::string ToolHelp() {
  std::string text = "usage: zodu-tool COMMAND [options]\n"
                     "       zodu-tool help [COMMAND] | --help | --version\n\n"
                     "The gift maker's and tester's companion of Pemberloft Zodu.\n\ncommands:\n";
  for (const TCommandHelp& c : Commands) {
    std::string name = c.Name;
    text += "  " + name + std::string(12 - name.size(), ' ') + c.Summary + "\n";
  }
  text += "\nexit status: 0 done, 1 failed (the reason on stderr), 2 no or an unknown command\n"
          "\nexample:\n  zodu-tool make --picture holiday.jpg -o holiday-jigsaw\n";
  return text;
}
