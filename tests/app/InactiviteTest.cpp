/*
 * These tests cover shell::Inactivite. It counts idle minutes on a MinuterieManuelle ticked by
 * hand and calls a save hook once the delay is reached. activite() and repos() start the count,
 * indice() pauses it, and desarme() keeps the timer off until the next activity. Compteur wires
 * the three hooks to plain fields the tests change mid-run. Those fields are read again at every
 * tick.
 */
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

namespace {

struct Compteur {
    MinuterieManuelle minuterie;
    bool suspendue = false;
    int delai = 10;
    int sauvegardes = 0;
    // Declared last, so the timer and the fields its hooks capture exist before it binds to them.
    shell::Inactivite inactivite{
        minuterie, {[this] { return suspendue; }, [this] { return delai; }, [this] { ++sauvegardes; }}};
};

TEST(Inactivite, NothingCountsBeforeTheFirstKeyOrClick) {
    Compteur c;
    // Going idle with no key or click seen leaves the timer off.
    c.inactivite.repos();
    EXPECT_FALSE(c.minuterie.active());
    c.minuterie.tique(20);
    EXPECT_EQ(c.sauvegardes, 0);
}

TEST(Inactivite, TheBackupStartsAtTheTenthIdleMinute) {
    Compteur c;
    c.inactivite.activite();
    EXPECT_FALSE(c.minuterie.active()); // runs from the next idle moment
    c.inactivite.repos();
    c.minuterie.tique(9);
    EXPECT_EQ(c.sauvegardes, 0);
    EXPECT_EQ(c.inactivite.minutes(), 9);
    // The tenth tick reaches the ten-minute delay, so it saves once and resets the count to zero.
    c.minuterie.tique();
    EXPECT_EQ(c.sauvegardes, 1);
    EXPECT_EQ(c.inactivite.minutes(), 0);
}

TEST(Inactivite, AKeyStartsTheCountAgain) {
    Compteur c;
    c.inactivite.activite();
    c.inactivite.repos();
    c.minuterie.tique(9);
    // A key at minute 9 resets the count, so nine more ticks still stay under ten.
    c.inactivite.activite();
    c.inactivite.repos();
    c.minuterie.tique(9);
    EXPECT_EQ(c.sauvegardes, 0);
    c.minuterie.tique();
    EXPECT_EQ(c.sauvegardes, 1);
}

TEST(Inactivite, AHintStopsTheTimerButKeepsTheCount) {
    Compteur c;
    c.inactivite.activite();
    c.inactivite.repos();
    c.minuterie.tique(4);
    // With the timer off the count stays at 4. After repos(), six more ticks make 10 and the save
    // runs.
    c.inactivite.indice();
    EXPECT_FALSE(c.minuterie.active());
    c.minuterie.tique(10); // stopped: nothing counts
    EXPECT_EQ(c.inactivite.minutes(), 4);
    c.inactivite.repos();
    EXPECT_TRUE(c.minuterie.active());
    c.minuterie.tique(6);
    EXPECT_EQ(c.sauvegardes, 1);
}

TEST(Inactivite, HeldBackWhileSuspended) {
    Compteur c;
    c.suspendue = true;
    c.inactivite.activite();
    c.inactivite.repos();
    // While suspended, ticks add nothing, so the count stays at zero.
    c.minuterie.tique(30);
    EXPECT_EQ(c.sauvegardes, 0);
    EXPECT_EQ(c.inactivite.minutes(), 0);
    c.suspendue = false;
    c.minuterie.tique(10);
    EXPECT_EQ(c.sauvegardes, 1);
}

TEST(Inactivite, DisarmedUntilTheNextKeyOrClick) {
    Compteur c;
    c.inactivite.activite();
    c.inactivite.repos();
    c.inactivite.desarme();
    c.inactivite.repos();
    EXPECT_FALSE(c.minuterie.active());
    c.inactivite.activite();
    c.inactivite.repos();
    EXPECT_TRUE(c.minuterie.active());
}

TEST(Inactivite, AShorterDelayCountsAsReached) {
    Compteur c;
    c.inactivite.activite();
    c.inactivite.repos();
    c.minuterie.tique(7);
    // At minute 7 the delay drops to 5. The next tick makes 8, which is past 5, so it saves.
    c.delai = 5;
    c.minuterie.tique();
    EXPECT_EQ(c.sauvegardes, 1);
}

} // namespace
