// The reminders: each is scheduled under its id with the game's icon colour and sound,
// a new one under the same id replaces the old, and cancelling all takes the game's five
// ids and nothing else.
#include <gtest/gtest.h>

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
    // The leaving hook schedules nothing; without a service nothing fails.
    push.SendAllLocalPush();
    EXPECT_EQ(Ids(), std::vector<int>{6});
    Engine::LocalNotifications::SetCurrent(nullptr);
    push.SendLocalPushNotification("T", "L", 5, 1);
    push.CancelAllLocalPushNotification();
}

}  // namespace
}  // namespace Velqua::Test
