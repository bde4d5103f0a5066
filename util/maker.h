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
inline constexpr const char* PostalAddress =
    "Pemberloft Games, 12 Orchard Lane, Little Hamble, HB4 2QT";
inline constexpr const char* StandardEdition = "Pemberloft Zodu Standard Edition";
inline constexpr const char* DeluxeEdition = "Pemberloft Zodu Deluxe Edition";

} // namespace maker
