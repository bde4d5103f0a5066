// Where a gift's saved game lies, and whose a saved game is. A gift keeps its
// game beside it, under a name that no other gift of the folder shares, or in
// the user's own saved-games folder when the gift's folder cannot be written.
// A file in one of those places is told apart by the description it starts
// with, so a save of another gift is never written over, resumed or called
// damaged. Also the sweep of temporary files a killed player left behind.
// Nothing here knows the game object or a window.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What tells one gift's saved game from another's: fields of the description
// a gift sets and a game never changes.
struct TGiftIdentity {
  double Created = 0;
  std::string Title;
  int32_t Seed = 0;
  uint16_t PictureWidth = 0, PictureHeight = 0;
};

// A name for the gift at path that is the same in every run on every machine:
// a 64-bit hash of its full path (links resolved), as 16 hex digits.
std::string GiftPathKey(const std::filesystem::path& gift);

// The save beside the gift: a gift's own extension (".exe", ".zodu", in any
// case) is replaced by ".sav"; any other name gains ".sav", so that
// "xmas.2025" and "xmas.2026" keep games of their own.
std::filesystem::path DesignedSaveName(const std::filesystem::path& gift);
// The gift's whole file name with ".sav" added: the save beside it when the
// designed name holds another gift's game.
std::filesystem::path WholeSaveName(const std::filesystem::path& gift);
// NAME-HASH.sav in the user's $XDG_DATA_HOME/pemberloft-zodu/saved-games
// (~/.local/share/.. by default), the hash of the gift's full path telling
// apart gifts of one name in different folders; empty when no home is known.
std::filesystem::path UserFolderSaveName(const std::filesystem::path& gift);

// The user's own folder for the files of one run (the extracted tune, the
// lock of a gift being played): $XDG_RUNTIME_DIR when it is a folder of the
// user's that no one else may enter, else TMP/pemberloft-zodu-UID made so;
// empty when neither can be had.
std::filesystem::path PrivateRunFolder();

// Whether folder is one of the $PATH's: a program's folder (an installed
// player carrying its sample jigsaw) is no place for a user's data.
bool IsProgramFolder(const std::filesystem::path& folder);

enum class SaveOwner { Missing, ThisGift, OtherGift, Unreadable };

// Whose the file at path is: missing, this gift's, another gift's (its
// description differs), or unreadable (too short, not a regular file, no access).
SaveOwner OwnerOfSave(const std::filesystem::path& path, const TGiftIdentity& gift);

// Removes the files of folder whose names nameMatches accepts that a killed
// player left behind: regular files (never a link) owned by the user and
// untouched for a minute, so that a file being written right now is never taken.
void RemoveStaleFiles(const std::filesystem::path& folder,
                      const std::function<bool(const std::string&)>& nameMatches);
// The temporary files a save of these names is written through ("NAME.XXXXXX"),
// left by a player killed while saving.
void RemoveStaleSaveTemporaries(const std::vector<std::filesystem::path>& saveNames);
