#pragma once
struct TZoduFont {};
struct TZoduTrailer {};
