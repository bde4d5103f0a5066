// The session's own rules beyond what a script shows quickly: New Tray stops
// at the trays a saved game can hold, and says so.
#include "game/limits.h"
#include "game/saved_game.h"
#include "game/session.h"
#include "generate_fixture.h"

namespace {

TEST_F(GameTest, NewTrayStopsAtTheTraysASaveCanHoldAndSaysSo) {
  const std::filesystem::path gift = MakeGift({});
  TSession session(Host, gift.string());
  session.OpenGift();
  session.Start(false);
  ASSERT_TRUE(session.IsPlaying());
  // Every tray but the last the saved game's reader takes, as a save brings them.
  const int trays = MaxTrayCount - 2;
  std::vector<uint8_t> records(trays * SavedTrayRecordSize, 0);
  for (int k = 0; k < trays; ++k) {
    std::span<uint8_t> r(records.data() + k * SavedTrayRecordSize, SavedTrayRecordSize);
    record::PutU16(r, 0, static_cast<uint16_t>(k + 1));
    record::PutU16(r, 6, 120);
    record::PutU16(r, 8, 90);
  }
  session.Game().LoadTrays(records);
  ASSERT_EQ(session.Game().TrayCount(), MaxTrayCount - 1);

  Host.Messages.clear();
  EXPECT_TRUE(session.Run("NewTray"));
  EXPECT_EQ(session.Game().TrayCount(), MaxTrayCount) << "the last one a save holds";
  EXPECT_TRUE(Host.Messages.empty());
  EXPECT_TRUE(session.Run("NewTray"));
  EXPECT_EQ(session.Game().TrayCount(), MaxTrayCount);
  EXPECT_EQ(Host.Messages,
            std::vector<std::string>{"No more trays can be made: a jigsaw keeps at most 254 trays "
                                     "beside the board."});
}

} // namespace
