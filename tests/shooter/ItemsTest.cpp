// The bomb and slow-time items: the starting stock, paying for one, its
// effect object and the camera tint for the time it lasts, one effect at a
// time, and what an empty stock does.
#include <gtest/gtest.h>

#include <string>

#include "platform/Settings.h"
#include "platform/Time.h"
#include "shooter/ActivateScript.h"
#include "ShooterFixture.h"

using namespace engine;
using namespace shooter_test;

namespace {

constexpr Color kSlowTint{0.5f, 0.8f, 1, 1};

// Tests that loop build a new set of items for every case. They destroy the old one and run a
// frame first, because the counters are looked up by name and must belong to the current set.
class Items : public ShooterTest {
protected:
    // The items' object with its two effect objects and counters, started.
    void MakeItems() {
        {
            BuildScope scope(h.engine());
            // Both effect objects start hidden, so finding one active later means that an item
            // switched it on.
            GameObject* blast = GameObject::Create("Bomb Blast");
            blast->SetActive(false);
            GameObject* slow = GameObject::Create("Slow Time Area");
            slow->SetTag("slowdown");
            slow->SetActive(false);
            GameObject* go = GameObject::Create("Items", canvas->transform());
            auto* bombCount = GameObject::Create("Bomb Count", go->transform())->AddComponent<Text>();
            auto* slowCount = GameObject::Create("Slow Time Count", go->transform())->AddComponent<Text>();
            items = go->AddComponent<ActivateScript>();
            items->Explosion = blast;
            items->SlowTime = slow;
            items->bombAmount = bombCount;
            items->slowtimeAmount = slowCount;
            // The tint is set to a known colour, so the tests can compare the background with it
            // exactly.
            items->slowDownColor = kSlowTint;
        }
        h.Frames(1);
        // The plain background is read before any item is used. A tint left over from an earlier
        // case would be taken for the normal colour here, so effects must have ended before the
        // next set is built.
        normal = Camera::main()->backgroundColor;
    }
    Color Background() const { return Camera::main()->backgroundColor; }

    Ref<ActivateScript> items;
    Color normal;
};

TEST_F(Items, AFreshPlayerOwnsTwoOfEachAndAStoredStockIsKept) {
    struct Case {
        int stored;  // -1: never stored
        int shown;
    };
    // The case with nothing stored has to come first, because starting the items writes the stock
    // and the later cases share the same store. The stored 0 shows that an empty stock is not
    // mistaken for a new player.
    for (const Case& k : {Case{-1, 2}, Case{0, 0}, Case{5, 5}}) {
        SCOPED_TRACE("stored " + std::to_string(k.stored));
        if (k.stored >= 0) {
            PlayerPrefs::SetInt("bombs", k.stored);
            PlayerPrefs::SetInt("slowtimes", k.stored);
        }
        MakeItems();
        EXPECT_EQ(h.LabelText("Bomb Count"), std::to_string(k.shown));
        EXPECT_EQ(h.LabelText("Slow Time Count"), std::to_string(k.shown));
        // The fallback of -1 tells a missing key from a stock of 0, so this also proves that the
        // starting two are saved and not just shown.
        EXPECT_EQ(h.store().GetInt("bombs", -1), k.shown);
        EXPECT_EQ(h.store().GetInt("slowtimes", -1), k.shown);
        Destroy(items->gameObject());
        h.Frames(1);
    }
}

TEST_F(Items, AnItemRunsItsEffectForItsTimeAndSpendsOne) {
    struct Case {
        const char* key;
        const char* counter;
        float seconds;
        bool tints;
        int explosions;
    };
    // The bomb lasts one second, bangs once and leaves the background alone. Slow time lasts five,
    // tints it and makes no bang.
    const Case cases[] = {{"bombs", "Bomb Count", 1, false, 1}, {"slowtimes", "Slow Time Count", 5, true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        PlayerPrefs::SetInt(k.key, 3);
        MakeItems();
        const bool bomb = std::string(k.key) == "bombs";
        GameObject* effect = bomb ? items->Explosion.get() : items->SlowTime.get();
        // The cue counts include earlier cases, so they are noted here and compared as
        // differences.
        const int clicks = Cues("clickS"), bangs = Cues("explosionS");

        bomb ? items->ActivateBombEffect() : items->ActivateSlowTimeEffect();
        // The item is paid for at the press: store and label both go from 3 to 2 before any frame
        // has run.
        EXPECT_EQ(h.store().GetInt(k.key, -1), 2);
        EXPECT_EQ(h.LabelText(k.counter), "2");
        EXPECT_EQ(Cues("clickS"), clicks + 1);
        EXPECT_EQ(Cues("explosionS"), bangs + k.explosions);
        EXPECT_TRUE(effect->activeSelf());
        EXPECT_EQ(Background(), k.tints ? kSlowTint : normal);

        // The end is pinned from both sides: the bomb is still on at 0.95 seconds and off at 1.05,
        // slow time on at 4.95 and off at 5.05.
        h.Seconds(k.seconds - 0.05f);
        EXPECT_TRUE(effect->activeSelf()) << "still running just before its end";
        EXPECT_EQ(Background(), k.tints ? kSlowTint : normal);
        h.Seconds(0.1f);
        EXPECT_FALSE(effect->activeSelf());
        EXPECT_EQ(Background(), normal);
        EXPECT_FALSE(items->ActiveEffect);

        // The effect object is used again, so its first end must leave it ready to be switched on
        // a second time.
        bomb ? items->ActivateBombEffect() : items->ActivateSlowTimeEffect();
        EXPECT_EQ(h.store().GetInt(k.key, -1), 1) << "the next one can go once the first is over";
        // The second effect runs out before the items are destroyed, so the next case starts with
        // the plain background.
        h.Seconds(k.seconds + 0.1f);
        Destroy(items->gameObject());
        h.Frames(1);
    }
}

TEST_F(Items, WhileOneEffectRunsBothButtonsAreIgnored) {
    for (bool bombFirst : {true, false}) {
        SCOPED_TRACE(bombFirst ? "bomb running" : "slow time running");
        PlayerPrefs::SetInt("bombs", 2);
        PlayerPrefs::SetInt("slowtimes", 2);
        MakeItems();
        bombFirst ? items->ActivateBombEffect() : items->ActivateSlowTimeEffect();
        // Counted after the first press, so that press's own sounds are not held against the
        // ignored ones.
        const int sounds = Cues();
        const Color bg = Background();
        // Half a second lies inside both the bomb's one second and slow time's five, so both
        // presses come while the first effect runs.
        h.Seconds(0.5f);
        items->ActivateBombEffect();
        items->ActivateSlowTimeEffect();
        EXPECT_EQ(Cues(), sounds) << "not even a click";
        // Only the first press was paid for, so its stock is 1 and the other still 2. The running
        // item's own button must not spend a second one either.
        EXPECT_EQ(h.store().GetInt(bombFirst ? "bombs" : "slowtimes", -1), 1);
        EXPECT_EQ(h.store().GetInt(bombFirst ? "slowtimes" : "bombs", -1), 2) << "nothing spent";
        EXPECT_EQ(h.LabelText(bombFirst ? "Slow Time Count" : "Bomb Count"), "2");
        EXPECT_EQ(items->SlowTime->activeSelf(), !bombFirst);
        EXPECT_EQ(items->Explosion->activeSelf(), bombFirst);
        EXPECT_EQ(Background(), bg);
        // With the half second before, 5.5 seconds have passed, enough for the longer effect. An
        // ignored press must not have been saved up to run afterwards.
        h.Seconds(5);
        EXPECT_FALSE(items->SlowTime->activeSelf());
        EXPECT_FALSE(items->Explosion->activeSelf());
        EXPECT_EQ(Background(), normal);
        Destroy(items->gameObject());
        h.Frames(1);
    }
}

TEST_F(Items, WithNoneLeftAPressOnlyClicks) {
    PlayerPrefs::SetInt("bombs", 1);
    PlayerPrefs::SetInt("slowtimes", 0);
    MakeItems();
    items->ActivateBombEffect();
    EXPECT_EQ(h.LabelText("Bomb Count"), "0");
    // The last bomb's second has to be over. Otherwise the presses below would be ignored for the
    // running effect and would not test the empty stock.
    h.Seconds(1.1f);
    const int sounds = Cues(), clicks = Cues("clickS");
    // Two rounds of two buttons make four clicks. This is the difference from a press during an
    // effect, which makes no sound at all.
    for (int i = 0; i < 2; ++i) {
        items->ActivateBombEffect();
        items->ActivateSlowTimeEffect();
    }
    EXPECT_EQ(Cues("clickS"), clicks + 4);
    EXPECT_EQ(Cues(), sounds + 4) << "the click and nothing else";
    // The stock stays at 0 after repeated presses and never goes negative.
    EXPECT_EQ(h.store().GetInt("bombs", -1), 0);
    EXPECT_EQ(h.store().GetInt("slowtimes", -1), 0);
    EXPECT_EQ(h.LabelText("Slow Time Count"), "0");
    EXPECT_FALSE(items->Explosion->activeSelf());
    EXPECT_FALSE(items->SlowTime->activeSelf());
    EXPECT_FALSE(items->ActiveEffect);
    EXPECT_EQ(Background(), normal);
}

TEST_F(Items, AFrozenGameHoldsTheRunningEffect) {
    PlayerPrefs::SetInt("slowtimes", 1);
    MakeItems();
    items->ActivateSlowTimeEffect();
    h.Seconds(2);
    Time::timeScale = 0;
    // Ten seconds is twice the effect's length, so an effect timed by anything but the game clock
    // would have ended here.
    h.Seconds(10);
    EXPECT_TRUE(items->SlowTime->activeSelf());
    EXPECT_EQ(Background(), kSlowTint);
    Time::timeScale = 1;
    // Game time is now 2 + 2.9 = 4.9 seconds, just short of five. The last 0.2 bring it to 5.1.
    h.Seconds(2.9f);
    EXPECT_TRUE(items->SlowTime->activeSelf()) << "five seconds of game time in all";
    h.Seconds(0.2f);
    EXPECT_FALSE(items->SlowTime->activeSelf());
    EXPECT_EQ(Background(), normal);
}

}  // namespace
