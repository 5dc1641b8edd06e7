// A test's folder goes to the run's shared server on the server engine only, and the child
// programs it starts find it there.
#include "core/store/Serveur.h"
#include "tests/support/ServeurEssai.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// Placing a folder on the server is for the server engine only; on SQLite the folder keeps its files.
TEST(ServeurEssai, PlacingAFolderFollowsTheEngine) {
    TempDir d;
    const QString c = essai::placeSurServeur(d.path());
    EXPECT_EQ(store::Serveur::of(d.path()), c);
    EXPECT_EQ(c.isEmpty(), !essai::surServeur());
    // A child program started now puts the folder on the same server.
    store::Serveur::declare(d.path(), {});
    essai::reprendServeurs();
    EXPECT_EQ(store::Serveur::of(d.path()), c);
    essai::oublieServeur(d.path());
    essai::reprendServeurs();
    EXPECT_FALSE(store::Serveur::onServer(d.path()));
}
