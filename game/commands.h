// The board's command table, without a toolkit: menu, speed button and popup
// item names (arranging, sorting, the piece popup, the cheats, Shadows,
// Outlines, Rotation) with the game operation a click runs, for the Qt shell and
// zodu-tool play alike. It sets check marks in the host's registry and refuses
// an item whose control is disabled; the windows it shows are the game's own.
#pragma once
#include <string>
#include <vector>

class TJigsaw;

// Whether the item has a command here.
bool HasBoardCommand(const std::string& item);
// Runs the item's command as a click on it would; false when the item has
// no command here or its control is disabled.
bool RunBoardCommand(TJigsaw& jigsaw, const std::string& item);
// Every item name of the table.
std::vector<std::string> BoardCommandNames();
