// The reminders: each is scheduled under its id with the game's icon colour and sound,
// a new one under the same id replaces the old, and cancelling all takes the game's five
// ids and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/services/LocalNotifications.h"
#include "game/services/LocalPushManager.h"

namespace Velqua::Test {
namespace {

class LocalPushManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalPushManager::NewInstance();
        Engine::LocalNotifications::SetCurrent(service);
    }
    void TearDown() override { Engine::LocalNotifications::SetCurrent(nullptr); }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& n : service->scheduled()) ids.push_back(n.id);
        return ids;
    }

    std::shared_ptr<Engine::RecordingLocalNotifications> service =
        std::make_shared<Engine::RecordingLocalNotifications>();
};

TEST_F(LocalPushManagerTest, AReminderIsScheduledUnderItsIdAndANewOneReplacesIt) {
    LocalPushManager& push = LocalPushManager::Instance();
    push.SendLocalPushNotification("Title", "Fed", LocalPushManager::AFTER_QUIT_NO_FOOD, 10800);
    push.SendLocalPushNotification("Title", "Fed again", LocalPushManager::AFTER_QUIT_NO_FOOD, 5400);
    ASSERT_EQ(service->scheduled().size(), 1u);
    const Engine::LocalNotification& n = service->scheduled()[0];
    EXPECT_EQ(n.id, 5);
    EXPECT_EQ(n.delaySeconds, 5400);
    EXPECT_EQ(n.title, "Title");
    EXPECT_EQ(n.text, "Fed again");
    EXPECT_FLOAT_EQ(n.red, 1.0f);
    EXPECT_FLOAT_EQ(n.green, 0.3f);
    EXPECT_FLOAT_EQ(n.blue, 0.15f);
    EXPECT_FLOAT_EQ(n.alpha, 1.0f);
    EXPECT_FALSE(n.silent);
}

TEST_F(LocalPushManagerTest, CancellingAllTakesTheGamesFiveIdsAndNothingElse) {
    LocalPushManager& push = LocalPushManager::Instance();
    for (int id : {1, 2, 3, 4, 5, 6}) push.SendLocalPushNotification("T", "L", id, 60 * id);
    push.CancelLocalPushNotification(3);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 4, 5, 6}));
    push.CancelAllLocalPushNotification();
    EXPECT_EQ(Ids(), std::vector<int>{6});
    // Without a service nothing fails.
    Engine::LocalNotifications::SetCurrent(nullptr);
    push.SendLocalPushNotification("T", "L", 5, 1);
    push.CancelAllLocalPushNotification();
}

// The leaving hook's come-back reminders: id, text and delay each (the last one waits 96
// hours although its text says 48), all under the game's title. Without the string table the
// texts are their string ids.
TEST_F(LocalPushManagerTest, LeavingSchedulesTheFourComeBackRemindersUnderTheirIds) {
    struct Case {
        int id;
        const char* text;
        int delaySeconds;
    };
    const Case cases[] = {
        {LocalPushManager::AFTER_QUIT_1, "Push_1h", 3600},
        {LocalPushManager::AFTER_QUIT_2, "Push_6h", 21600},
        {LocalPushManager::AFTER_QUIT_3, "Push_24h", 86400},
        {LocalPushManager::AFTER_QUIT_4, "Push_48h", 345600},
    };
    LocalPushManager& push = LocalPushManager::Instance();
    push.SendLocalPushNotification("Title", "Fed", LocalPushManager::AFTER_QUIT_NO_FOOD, 10800);
    push.SendAllLocalPush();
    // Leaving twice replaces the reminders rather than doubling them.
    push.SendAllLocalPush();
    ASSERT_EQ(service->scheduled().size(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto it = std::find_if(service->scheduled().begin(), service->scheduled().end(),
                               [&](const Engine::LocalNotification& n) { return n.id == c.id; });
        ASSERT_NE(it, service->scheduled().end());
        EXPECT_EQ(it->title, "Push_Title");
        EXPECT_EQ(it->text, c.text);
        EXPECT_EQ(it->delaySeconds, c.delaySeconds);
        EXPECT_FLOAT_EQ(it->green, 0.3f);
    }
    // The food reminder is left as it was.
    EXPECT_EQ(Ids().front(), 5);
    push.CancelAllLocalPushNotification();
    EXPECT_TRUE(service->scheduled().empty());
}

}  // namespace
}  // namespace Velqua::Test
