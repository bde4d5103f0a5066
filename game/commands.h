// The board's command table, without a toolkit: the item names of the menu
// items, speed buttons and popup entries that arrange, sort, turn, unlock and
// send pieces to the back, and of the Shadows, Outlines and Rotation options,
// each with the game object's operation a click runs. Both the Qt shell and
// zodu-tool play run these clicks through it. It reads and sets check marks
// in the host's control registry and refuses an item whose control is
// disabled, as no click can reach one; it never opens a window itself.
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
