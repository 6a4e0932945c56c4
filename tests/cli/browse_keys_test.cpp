// The keys of tessel browse: what each does, and the key line drawn from them.
#include <gtest/gtest.h>

#include "cli/browse/browse_keys.h"

namespace tessel {
namespace {

using cli::BrowseAction;
using cli::BrowseKey;

// The character takes part only for kCharacter; a named key such as Tab passes 0. D and O stand
// here in upper case because letters are matched with their case: q quits, while Q is tested below
// as unbound.
TEST(BrowseKeysTest, EachKeyFindsItsAction) {
    const struct {
        BrowseKey key;
        char character;
        BrowseAction action;
    } cases[] = {
        {BrowseKey::kCharacter, 'q', BrowseAction::kQuit},
        {BrowseKey::kTab, 0, BrowseAction::kOtherPane},
        {BrowseKey::kEnter, 0, BrowseAction::kSelect},
        {BrowseKey::kCharacter, 'c', BrowseAction::kToggleFilter},
        {BrowseKey::kCharacter, 'p', BrowseAction::kToggleFilter},
        {BrowseKey::kCharacter, 'D', BrowseAction::kToggleSession},
        {BrowseKey::kCharacter, 'k', BrowseAction::kDecide},
        {BrowseKey::kCharacter, 'O', BrowseAction::kDecide},
        {BrowseKey::kCharacter, 'v', BrowseAction::kToggleColours},
        {BrowseKey::kCharacter, 'y', BrowseAction::kCopy},
        {BrowseKey::kCharacter, '/', BrowseAction::kFind},
        {BrowseKey::kCharacter, 'n', BrowseAction::kFind},
        {BrowseKey::kCharacter, 'w', BrowseAction::kWrite},
        {BrowseKey::kCharacter, 'm', BrowseAction::kWrite},
    };
    for (const auto& c : cases) {
        const cli::BrowseBinding* binding = cli::FindBinding(c.key, c.character);
        // FindBinding returns null for a key without a binding, so this has to end the test before
        // the next line reads through the pointer.
        ASSERT_NE(binding, nullptr) << c.character;
        EXPECT_EQ(binding->action, c.action) << c.character;
    }
}

TEST(BrowseKeysTest, MovingKeysAreTheTreesVirtualKeys) {
    const struct {
        BrowseKey key;
        WPARAM virtualKey;
    } cases[] = {
        {BrowseKey::kUp, VK_UP},       {BrowseKey::kDown, VK_DOWN},     {BrowseKey::kLeft, VK_LEFT},
        {BrowseKey::kRight, VK_RIGHT}, {BrowseKey::kPageUp, VK_PRIOR}, {BrowseKey::kPageDown, VK_NEXT},
        {BrowseKey::kHome, VK_HOME},   {BrowseKey::kEnd, VK_END},
    };
    // Moving keys share one action, kTreeKey, and differ only in virtualKey, so a wrong pairing
    // such as kPageUp with VK_NEXT shows only in the second expectation.
    for (const auto& c : cases) {
        const cli::BrowseBinding* binding = cli::FindBinding(c.key, 0);
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->action, BrowseAction::kTreeKey);
        EXPECT_EQ(binding->virtualKey, c.virtualKey);
    }
}

TEST(BrowseKeysTest, OtherKeysDoNothing) {
    EXPECT_EQ(cli::FindBinding(BrowseKey::kCharacter, 'x'), nullptr);
    EXPECT_EQ(cli::FindBinding(BrowseKey::kCharacter, 'Q'), nullptr);
    // Escape and Backspace have no binding although the session takes them: they matter only while
    // a prompt is open.
    EXPECT_EQ(cli::FindBinding(BrowseKey::kEscape, 0), nullptr);
    EXPECT_EQ(cli::FindBinding(BrowseKey::kBackspace, 0), nullptr);
}

TEST(BrowseKeysTest, TheKeyLineNamesEveryKeyWithHelpInTableOrder) {
    // The comparison is exact, with two spaces between entries. Keys with one meaning share an
    // entry, as "k o K O decide" does, and the moving keys do not appear, so a new binding with
    // help changes this string.
    EXPECT_EQ(cli::KeyLine(),
              "q quit  Tab pane  Enter select  c a r e p filters  D session  k o K O decide  v colours  y copy  / n find  "
              "w m write");
}

}  // namespace
}  // namespace tessel
