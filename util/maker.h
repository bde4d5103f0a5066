// The maker's texts, kept in one place: the notice on the splash window and
// the about box, the web site address of the web button, label and browser
// message, and the postal address and edition names of the order form.
#pragma once

namespace maker {

inline constexpr const char* ProductName = "Pemberloft Zodu";
inline constexpr const char* ProductVersion = "v2.21";
inline constexpr const char* Notice = "Copyright (c) 2026 Pemberloft Games";
// The about box shows the notice in two lines.
inline constexpr const char* NoticeFirstLine = "Copyright (c) 2026";
inline constexpr const char* NoticeSecondLine = "Pemberloft Games.  All rights reserved.";
inline constexpr const char* WebSiteAddress = "www.pemberloft.example";
// Five lines, under "Mail to:" on the order form.
inline constexpr const char* PostalAddress =
    "Pemberloft Games\n12 Orchard Lane\nLittle Hamble\nHampshire HB4 2QT\nUnited Kingdom";
// The order form's editions with their prices in dollars and what each holds
// (several lines, a tool tip); the first two are not offered at present.
inline constexpr const char* EditionNames[3] = {"Standard Edition", "Deluxe Edition",
                                                "Gift Maker Edition"};
inline constexpr int EditionPrices[3] = {25, 29, 39};
inline constexpr const char* EditionContents[3] = {
    "The jigsaw player\nwith 25 picture jigsaws",
    "The jigsaw player\nwith 60 picture jigsaws\nand 20 tunes",
    "The jigsaw player,\nthe gift maker for your own\npictures and tunes, 60 jigsaws"};
// The offered edition's name in two lines, as the order form features it.
inline constexpr const char* FeaturedEdition = "Pemberloft Zodu\nGift Maker Edition";

} // namespace maker
