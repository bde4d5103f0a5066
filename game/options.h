// The player options between the menus and TJigConfig: the main window's check
// marks are the visible truth, copied into the options the engine consults;
// a saved game's options section goes into both, and a save writes the options
// with the menus' music mark. It owns nothing and draws nothing.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host/controls.h"
#include "pieces/config.h"

// The radio items under Options > Outlines, by outline style.
inline constexpr const char* OutlineItems[] = {"OutlinesNone", "OutlinesPaper", "OutlinesCard",
                                               "OutlinesWood"};
// The menus show an outline style: "Outlines".Tag holds it and exactly its radio item is checked.
void ShowOutlineStyle(Controls& menus, int style);

// The menus' options copied into config; SnapDivisor and GhostIntensity stay.
void ReadOptionsFromMenus(const Controls& menus, TJigConfig& config);
// The options section at the start of bytes, when TJigConfig::LoadFromFile
// takes it, into config and shown in the menus with its music mark: true. Any
// other section is not taken, and config reads the menus again: false.
bool LoadOptions(std::span<const uint8_t> bytes, TJigConfig& config, Controls& menus);
// The options section of config, with the menus' Music check mark, appended to file.
void SaveOptions(const TJigConfig& config, const Controls& menus, std::vector<uint8_t>& file);
