// One player per gift: a start takes the gift's lock for as long as the
// player runs, and a second start of the same gift finds it taken, so that
// two windows never write over each other's saved game. The lock is the
// kernel's (flock on a file of the user's own run folder), so a player that
// was killed holds nothing and never blocks the next start. No window here.
#pragma once
#include <string>

class TGiftLock {
public:
  // Takes the lock of the gift at path (its full path, links resolved). A
  // lock that cannot be had for want of a folder is given all the same: the
  // player must not refuse a gift for that.
  explicit TGiftLock(const std::string& gift);
  ~TGiftLock();
  TGiftLock(const TGiftLock&) = delete;
  TGiftLock& operator=(const TGiftLock&) = delete;

  // False when another player of this gift holds the lock.
  bool Held() const { return FHeld; }

private:
  int FFile = -1;
  bool FHeld = true;
};

// What a second start of a gift says before it ends.
inline constexpr const char* GiftInUseMessage =
    "This jigsaw is already being played in another window.";
