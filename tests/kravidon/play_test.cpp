// Orders of a mission played on a laid-out quadrant: the engines' limits and the
// energy a flight costs, the guarded perimeter, docking, phasers, torpedoes and the
// shields; and the guarantees of every generated galaxy.
#include <gtest/gtest.h>

#include <functional>

#include "console/numfmt.h"
#include "game_fixture.h"

namespace gamepack::kravidon_test {
namespace {

using namespace kravidon;

// Looks only at the screen as it stands now, so a notice that a later redisplay wiped is not
// found. Rows are joined by line breaks, so the text must lie within one row.
bool shows(const Game& g, const std::string& text) {
    return g.screen().find(text) != std::string::npos;
}

// Power counts quadrants of ten sectors, course 3 runs right and course 5 down. Starting at row 1
// of quadrant row 1, a limited 7.5 gives 1 + 75 = 76, which is quadrant 8, sector 6. A limited 3
// gives column 1 + 30 = 31, quadrant 4, sector 1. A limited 2.25 gives 23.5 and is expected at
// column 23, quadrant 3, sector 3; the 2.6 asked for would have reached column 27.
TEST(KravidonEngines, PowerFactorLimits) {
    struct Case {
        const char* what;
        double warp_state, impulse_state;
        int qr, qc, sr, sc;
        double course, power;
        const char* message;
        double read_at_s;
        int want_qr, want_qc, want_sr, want_sc;
    } cases[] = {
        {"tuned engines take 9.5 as 7.5", 2, 0, 1, 4, 1, 5, 5, 9.5,
         "THE ENGINES WON'T TAKE WARP: 9.5 !", 3.5, 8, 4, 6, 5},
        {"a new ship takes 6 as 3", 0, 0, 4, 1, 5, 1, 3, 6, "WARP ENGINES NOT AT FULL CAPACITY!",
         3.5, 4, 4, 5, 1},
        {"damaged impulse engines take 2.6 as 2.25", 0, -1, 4, 1, 5, 1, 3, 2.6,
         "AT WARP FACTOR 2.25 SIR!", 14, 4, 3, 5, 3},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant(c.sr, c.sc);
        // empty_quadrant() has put the ship in quadrant (4, 4) and recorded that as the previous
        // position too, so both pairs must be moved together to the case's start.
        g.k.qr_ = static_cast<int16_t>(c.qr), g.k.qc_ = static_cast<int16_t>(c.qc);
        g.k.prev_qr_ = g.k.qr_, g.k.prev_qc_ = g.k.qc_;
        g.k.device_[kWarp] = Fixed::from_double(c.warp_state);
        g.k.device_[kImpulse] = Fixed::from_double(c.impulse_state);
        // Filled while navigate() lets machine time run, so the event has to be scheduled before
        // that call. If the flight ended before read_at_s, the string would stay empty and the
        // search for the message would fail.
        std::string seen;
        // The report is read when the flight through the galaxy begins.
        g.t.fe.schedule(g.t.us(c.read_at_s), [&](Machine&) { seen = g.screen(); });
        g.k.navigate(Fixed::from_double(c.course), c.power);
        EXPECT_NE(seen.find(c.message), std::string::npos) << c.what << "\n" << seen;
        EXPECT_EQ(g.k.qr_, c.want_qr) << c.what;
        EXPECT_EQ(g.k.qc_, c.want_qc) << c.what;
        EXPECT_EQ(g.k.sr_, c.want_sr) << c.what;
        EXPECT_EQ(g.k.sc_, c.want_sc) << c.what;
        // One order counts as one move, however many quadrants it crosses and whether or not its
        // power was cut.
        EXPECT_EQ(g.k.moves_, 1) << c.what;
    }
}

// The expected values follow from a cost of the distance plus 0.5, rounded half to even. Distance
// 7 leaves 3000 - 7.5 = 2992.5 and distance 8 leaves 2991.5, and both become 2992. When the result
// is negative, energy stops at 0 and the shields pay the shortfall plus 5: 5 - 8.5 = -3.5 becomes
// -4, so 100 - 4 - 5 = 91.
TEST(KravidonEngines, EnergyAccounting) {
    struct Case {
        int energy, shields, distance;
        int want_energy, want_shields;
    } cases[] = {
        {3000, 0, 7, 2992, 0},  // 2992.5 rounds to the even 2992
        {3000, 0, 8, 2992, 0},  // 2991.5 rounds to the even 2992
        {5, 100, 8, 0, 91},     // -3.5 rounds to -4; the shields pay 4 and 5 more
        {0, 300, 1, 0, 293},    // -1.5 rounds to -2
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant();
        g.k.energy_ = static_cast<int16_t>(c.energy);
        g.k.shields_ = static_cast<int16_t>(c.shields);
        // Set directly in place of a flight, so that only the accounting itself is measured.
        g.k.distance_ = Fixed(c.distance);
        g.k.energy_accounting();
        EXPECT_EQ(g.k.energy_, c.want_energy) << c.energy << " " << c.distance;
        EXPECT_EQ(g.k.shields_, c.want_shields) << c.energy << " " << c.distance;
        // The distance is used up by the accounting; if it stayed, the next call would charge the
        // same flight again.
        EXPECT_EQ(g.k.distance_, Fixed(0));
        // A lower bound in Fixed's raw units, which has to hold for the shortest distance here, 1,
        // as well as for 8.
        EXPECT_GE(g.k.repair_step_, Fixed::from_raw(2500));
    }
}

TEST(KravidonNavigation, AStepUsesOneCellAndABorderStarStopsTheShip) {
    Game g;
    g.empty_quadrant(5, 5);
    // The map is 12 cells wide and high, with the sectors at 1 to 10 and the border at 0 and 11.
    // Power 0.9 is nine sectors, from column 5 to 14, so the flight has to pass border column 11
    // and meets the star there.
    g.k.set_cell(5, 11, " * ");  // in the border, on the way out to the right
    g.k.navigate(Fixed(3), 0.9);
    EXPECT_EQ(g.k.qc_, 4);
    EXPECT_EQ(g.k.sc_, 10) << "stopped in front of the border star";
    EXPECT_EQ(g.k.score_, -50) << "bad navigation";
    // Both ends of the move are checked: the ship must be drawn where it stopped and its old cell
    // emptied, or the map would show it twice.
    EXPECT_EQ(g.k.cell(5, 10), kVindicatorCell);
    EXPECT_EQ(g.k.cell(5, 5), kEmptyCell);
}

TEST(KravidonNavigation, ThePerimeterTurnsTheShipBackAndKeepsTheQuadrant) {
    Game g;
    g.empty_quadrant(5, 10);
    // Quadrant column 8 is the last one, so a flight of power 1 to the right would leave the
    // galaxy.
    g.k.qc_ = 8, g.k.prev_qc_ = 8;
    g.k.set_cell(2, 2, kMerchantCell);
    g.k.merchant_ = 1;
    // Drawn on the map only; the quadrant's code stays 0, which means no stars. A quadrant laid
    // out afresh from its code would therefore lose this star, which makes it a marker that the
    // old map was kept.
    g.k.set_cell(8, 8, " * ");
    g.t.type("x", 30);  // the acknowledgement Spacewing asks for
    g.k.navigate(Fixed(3), 1);
    EXPECT_EQ(g.k.qc_, 8);
    EXPECT_EQ(g.k.sc_, 10);
    EXPECT_EQ(g.k.score_, -50);
    // The flight that was turned back still costs energy, more than 20 units; only a bound is
    // checked, not the exact loss.
    EXPECT_LT(g.k.energy_, 3000 - 20);
    EXPECT_EQ(g.k.merchant_, 1) << "the quadrant was not left";
    EXPECT_EQ(g.k.cell(2, 2), kMerchantCell);
    EXPECT_EQ(g.k.cell(8, 8), " * ");
    EXPECT_EQ(g.k.cell(5, 10), kVindicatorCell) << "the ship is drawn again";
}

TEST(KravidonDocking, ABesideStarbaseRefillsAndEveryRedisplayScoresAgain) {
    Game g;
    g.empty_quadrant(5, 5);
    // Diagonally next to the ship at (5, 5), which is enough to dock. No docking order is given:
    // redisplay() itself finds the starbase, refills energy and torpedoes and drops the shields.
    g.k.set_cell(6, 6, kStarbaseCell);
    g.k.energy_ = 100, g.k.torpedoes_ = 2, g.k.shields_ = 500;
    g.k.redisplay();
    EXPECT_EQ(g.k.docked_, 1);
    EXPECT_EQ(g.k.condition_, 0);
    EXPECT_EQ(g.k.energy_, 3000);
    EXPECT_EQ(g.k.torpedoes_, 10);
    EXPECT_EQ(g.k.shields_, 0);
    EXPECT_TRUE(shows(g, "SHIELDS DROPPED FOR DOCKING PURPOSES"));
    EXPECT_TRUE(shows(g, "DOCKED"));
    g.k.redisplay();
    // Read only after the second docked redisplay, so 300 is the sum of both.
    EXPECT_EQ(g.k.score_, 300);
    // The notice stays although the shields were already 0 when this second redisplay began.
    EXPECT_NE(g.row(13).find("SHIELDS DROPPED"), std::string::npos);
    // The base is taken off the map without a flight, so the next redisplay has to notice by
    // itself that the docking is over.
    g.k.set_cell(6, 6, kEmptyCell);
    g.k.redisplay();
    EXPECT_EQ(g.k.docked_, 0);
    // The panel fills its rows: the docking notices go with the starbase, on the panel
    // of that same redisplay.
    EXPECT_EQ(g.row(13).find("SHIELDS DROPPED"), std::string::npos) << g.screen();
    EXPECT_EQ(g.row(14).find("FOR DOCKING"), std::string::npos);
}

// The starbase lies to the left and the ship flies right. Power 1 is ten sectors, from column 5 to
// 15, which is quadrant column 5; power 0.3 is three sectors and stays in quadrant column 4, but
// no longer beside the base.
TEST(KravidonDocking, AFlightAwayFromAStarbaseShowsTheShipUndocked) {
    struct Case {
        const char* what;
        double power;
        int want_qc;
    } cases[] = {
        {"into a quadrant with a warship", 1, 5},
        {"inside the quadrant", 0.3, 4},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant(5, 5);
        g.k.set_cell(5, 4, kStarbaseCell);
        // A quadrant's code holds warships in the hundreds, bases in the tens and stars in the
        // ones.
        g.k.code_[4][5] = 100;  // one warship, nothing else
        g.k.redisplay();
        ASSERT_EQ(g.k.docked_, 1) << c.what;
        g.k.navigate(Fixed(3), c.power);
        ASSERT_EQ(g.k.qc_, c.want_qc) << c.what;
        // The screen as the flight left it, before the next order: the docking is over,
        // and the shields of 0 raise the alert.
        EXPECT_EQ(g.k.docked_, 0) << c.what;
        EXPECT_EQ(g.row(13).find("SHIELDS DROPPED"), std::string::npos) << c.what << g.screen();
        EXPECT_EQ(g.row(14).find("FOR DOCKING"), std::string::npos) << c.what;
        EXPECT_EQ(g.row(4).find("DOCKED"), std::string::npos) << c.what;
        EXPECT_NE(g.row(3).find("<SHIELDS DANGEROUSLY LOW>"), std::string::npos) << c.what;
    }
}

// Low energy is announced from 1 to 299 and ends at exactly 300. With both energy and torpedoes at
// 0, the torpedo notice wins the row.
TEST(KravidonPanel, TheReserveNoticeOnRowTwelve) {
    struct Case {
        int energy, torpedoes;
        const char* notice;  // empty: none
    } cases[] = {
        {0, 10, "   NO RESERVE ENERGY"},     {1, 10, " RESERVE ENERGY IS LOW"},
        {299, 10, " RESERVE ENERGY IS LOW"}, {300, 10, nullptr},
        {0, 0, "  TORPEDOES EXPENDED"},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant();
        g.k.energy_ = static_cast<int16_t>(c.energy);
        g.k.torpedoes_ = static_cast<int16_t>(c.torpedoes);
        g.k.status_panel();
        const std::string row = g.row(12);
        // Where no notice is due, only the absence of the word RESERVE is checked, not that the
        // row is blank.
        if (c.notice)
            EXPECT_NE(row.find(format_using(kNoticePicture, {c.notice})), std::string::npos)
                << c.energy << " " << c.torpedoes << ": " << row;
        else
            EXPECT_EQ(row.find("RESERVE"), std::string::npos) << row;
    }
}

TEST(KravidonPhasers, FireIsSplitAmongTheWarshipsLeftWhenEachIsReached) {
    Game g;
    g.empty_quadrant(5, 5);
    // Shields are up so that the survivor's return fire falls on them. The energy can then be
    // checked exactly: 3000 - 1000 fired = 2000.
    g.k.shields_ = 2000;
    // The weak warship must be in the lower slot. It is reached first, while the fire is still
    // split in two, and its loss leaves the full 1000 for slot 2.
    g.warship(1, 5, 6, 100);   // destroyed by the first share
    g.warship(2, 5, 4, 5000);  // then takes the whole fire alone
    g.type("1000", 1);
    g.k.order_phasers();
    EXPECT_EQ(g.k.slots_[1].energy, 0);
    EXPECT_EQ(g.k.q_grax_, 1);
    // The fixture's warship() raises the quadrant's count but not the galaxy's total, which starts
    // at 20 whatever is laid out; one loss makes 19.
    EXPECT_EQ(g.k.grax_total_, 19);
    // 1000 - 20 - R20 off, at most 90 back from the moves and the return fire; half the
    // units would leave at least 4520.
    EXPECT_LT(g.k.slots_[2].energy, 4200);
    EXPECT_GT(g.k.slots_[2].energy, 4000);
    EXPECT_EQ(g.k.energy_, 2000);
    EXPECT_GT(g.k.score_, 0) << "the energy shot away from the destroyed warship";
}

// Courses turn clockwise in eighths, with 3 to the right and 5 down. Course 1.5 climbs one row and
// moves half a column per step, so two steps from (5, 5) reach (3, 6). A full turn is 8, which
// makes 9.5 the same course as 1.5.
TEST(KravidonTorpedoes, CoursesAndWhatStopsTheFlight) {
    struct Case {
        const char* what;
        std::string typed;
        std::function<void(Game&)> lay_out;
        const char* shown;
        int graxians_left;
    } cases[] = {
        {"course 1.5 hits the warship at 3/6", "1.5", [](Game& g) { g.warship(1, 3, 6, 150); },
         "GRAXIAN DESTROYED", 19},
        {"course 9.5 is course 1.5", "9.5", [](Game& g) { g.warship(1, 3, 6, 150); },
         "GRAXIAN DESTROYED", 19},
        {"a Graxian shape no slot holds takes nothing", "1.5",
         [](Game& g) { g.k.set_cell(3, 6, kGraxianShape2); }, "", 20},
        {"a star in the border blocks it", "3", [](Game& g) { g.k.set_cell(5, 11, " * "); },
         "STAR BLOCKED TORPEDO", 20},
        {"out of the quadrant it missed", "3", [](Game&) {}, "<TORPEDO MISSED>", 20},
        {"course 0 is refused", "0", [](Game&) {}, "INCORRECT COURSE DATA, SIR!", 20},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant(5, 5);
        g.k.shields_ = 1000;
        // Has to follow empty_quadrant(), which would wipe the map and the slots again.
        c.lay_out(g);
        g.type(c.typed, 0.5);
        // The notices show until the order ends with a redisplay.
        g.watch(1, 40);
        g.k.order_torpedoes();
        const std::string seen = g.watched + g.screen();
        // An empty text marks a case that expects no particular notice.
        if (*c.shown) {
            EXPECT_NE(seen.find(c.shown), std::string::npos) << c.what;
        }
        EXPECT_EQ(g.k.grax_total_, c.graxians_left) << c.what;
        // A torpedo is spent on a hit, a miss or a blocked flight alike; only the refused course
        // leaves all 10. The case is recognised by its message, so the two texts must stay the
        // same.
        const bool fired = std::string(c.shown) != "INCORRECT COURSE DATA, SIR!";
        EXPECT_EQ(g.k.torpedoes_, fired ? 9 : 10) << c.what;
        // Chosen by the words "no slot" in the case's description; rewording it would silently
        // skip these checks. The torpedo neither misses nor removes the shape, because a warship
        // counts through its slot and not through its drawing.
        if (std::string(c.what).find("no slot") != std::string::npos) {
            EXPECT_EQ(seen.find("<TORPEDO MISSED>"), std::string::npos) << c.what;
            EXPECT_EQ(g.k.cell(3, 6), kGraxianShape2) << c.what;
        }
    }
}

TEST(KravidonTorpedoes, EscapeAtTheCoursePromptIsIncorrectCourseData) {
    Game g;
    g.empty_quadrant(5, 5);
    // Code 27 is Escape, sent alone: the prompt ends without Enter and no torpedo is spent.
    g.t.key(Key{27, 0, 0}, 0.5);
    g.k.order_torpedoes();
    EXPECT_TRUE(shows(g, "INCORRECT COURSE DATA, SIR!"));
    EXPECT_EQ(g.k.torpedoes_, 10);
}

// The number typed is the new shield level, not an amount to add, and energy and shields share one
// sum, here 3000. Asking for 400 leaves 3000 - 400 = 2600 energy. A request for all 3000 is
// refused, 2999 is granted and leaves 1, while 0, a negative number and the present level change
// nothing.
TEST(KravidonShields, Limits) {
    struct Case {
        const char* typed;
        int energy, shields;
        const char* shown;
    } cases[] = {
        {"3000", 2000, 1000, "This is not the CONCORDIUM TREASURY!"},
        {"2999", 1, 2999, "INSUFFICIENT ENERGY FOR WARP DRIVE!"},
        {"0", 2000, 1000, "SHIELDS UNCHANGED"},
        {"-5", 2000, 1000, "SHIELDS UNCHANGED"},
        {"1000", 2000, 1000, "SHIELDS UNCHANGED"},
        {"400", 2600, 400, "SHIELD NOW AT 400 UNITS"},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant(5, 5);
        g.k.energy_ = 2000, g.k.shields_ = 1000;
        std::string seen;
        // Ctrl+End clears the prefilled shields before the request is typed.
        g.t.key(Key{0, scan::kCtrlEnd, 0}, 0.5);
        g.type(c.typed, 0.7);
        g.t.fe.schedule(g.t.us(4.5), [&](Machine&) { seen = g.screen(); });
        g.k.order_shields();
        // If the order finished before 4.5 s of machine time, the event has not run, so the final
        // screen is taken instead.
        if (seen.empty()) seen = g.screen();
        EXPECT_EQ(g.k.energy_, c.energy) << c.typed;
        EXPECT_EQ(g.k.shields_, c.shields) << c.typed;
        EXPECT_TRUE((seen + g.screen()).find(c.shown) != std::string::npos) << c.typed << "\n"
                                                                            << seen;
    }
}

TEST(KravidonGalaxy, EveryGeneratedMissionKeepsItsGuarantees) {
    Game g;
    // Seeded once, before the loop: the missions differ from one another, yet each run of the test
    // repeats the same sequence.
    g.k.pc.random().seed(1);
    for (int mission = 0; mission < 10000; ++mission) {
        SCOPED_TRACE(mission);
        g.k.generate_galaxy();
        g.k.read_quadrant();
        int warships = 0, bases = 0;
        for (int r = 1; r <= 8; ++r) {
            for (int c = 1; c <= 8; ++c) {
                // For example, 213 reads as 2 warships, 1 base and 3 stars. The checks allow at
                // most 3 warships, at most 1 base and 1 to 8 stars.
                const int code = g.k.code_[r][c];
                ASSERT_LE(code / 100, 3);
                ASSERT_GE(code % 10, 1);
                ASSERT_LE(code % 10, 8);
                ASSERT_LE(code / 10 % 10, 1);
                warships += code / 100;
                bases += code / 10 % 10;
            }
        }
        ASSERT_GE(g.k.grax_total_, 16);
        // The totals are kept apart from the codes, so both must agree; otherwise the count of
        // warships left would not match those that can be found.
        ASSERT_EQ(warships, g.k.grax_total_);
        ASSERT_EQ(bases, g.k.base_total_);
        ASSERT_GE(g.k.base_total_, 1);
        ASSERT_LE(g.k.base_total_, 4);
        ASSERT_GE(g.k.days_, 16);
        ASSERT_LE(g.k.days_, 20);
        ASSERT_LE(g.k.day_ + Fixed(g.k.days_), Fixed(40)) << "the deadline's day never wraps";

        // The first quadrant shows its code's stars, base and warships.
        g.k.populate_quadrant();
        const int code = g.k.code_[g.k.qr_][g.k.qc_];
        int stars = 0, base = 0, graxians = 0, ships = 0;
        // Sectors 1 to 10 only: the border cells at 0 and 11 are left out, so anything drawn there
        // would not be counted.
        for (int r = 1; r <= 10; ++r) {
            for (int c = 1; c <= 10; ++c) {
                const int16_t cell = cell_code(g.k.cell(r, c));
                stars += cell == kStar;
                base += cell == kStarbase;
                ships += cell == kVindicator;
                // Warship shapes have the codes from kGraxian1 upwards. A new kind of cell with a
                // higher code would be counted as a warship here.
                graxians += cell >= kGraxian1;
            }
        }
        ASSERT_EQ(stars, code % 10);
        ASSERT_EQ(base, code / 10 % 10);
        ASSERT_EQ(graxians, code / 100);
        ASSERT_EQ(ships, 1);
        ASSERT_EQ(cell_code(g.k.cell(g.k.sr_, g.k.sc_)), kVindicator);
        // Slots are filled from 1 without gaps, and each must point at a cell that shows a
        // warship, since fire goes by the slot and the screen by the map.
        for (int i = 1; i <= code / 100; ++i) {
            ASSERT_GE(g.k.slots_[i].energy, 120);
            ASSERT_EQ(cell_code(g.k.cell(g.k.slots_[i].row, g.k.slots_[i].column)) >= kGraxian1,
                      true);
        }
    }
}

}  // namespace
}  // namespace gamepack::kravidon_test

namespace gamepack::kravidon_test {
namespace {

TEST(KravidonGraxianFire, BigHitsAreCutAndTheWarpEnginesStayAboveMinusThree) {
    Game g;
    g.empty_quadrant(5, 5);
    g.warship(1, 5, 6, 1000);
    g.k.shields_ = 30000;
    // The damage to the devices is not reset between attacks, so the floor of -3 for the warp
    // engines is tested against damage that adds up.
    for (int attack = 0; attack < 200; ++attack) {
        g.k.slots_[1].energy = 1000;  // 1000 - 20 - R20 is above 400 every time
        const int before = g.k.shields_;
        g.k.graxians_fire();
        const int hit = before - g.k.shields_;
        ASSERT_GE(hit, 200) << attack;
        ASSERT_LE(hit, 400) << attack;
        ASSERT_GE(g.k.device_[kravidon::kWarp], Fixed(-3)) << attack;
        // 200 attacks of up to 400 could take 80000 units, more than a 16-bit value holds, so the
        // shields are topped up on the way. This comes after the hit was measured and does not
        // distort it.
        if (g.k.shields_ < 5000) g.k.shields_ = 30000;
    }
    // Docked, the starbase's shields take the fire.
    g.k.docked_ = 1;
    // At least 5000 units are left here, so a hit on the ship's own shields would show. No
    // starbase is on the map: the docked flag alone decides.
    const int before = g.k.shields_;
    g.k.graxians_fire();
    EXPECT_EQ(g.k.shields_, before);
}

// Outcomes 2 and 3 lower the count of moves, the others leave it at 20. Outcome 3 has two
// verdicts, chosen by whether shield control is damaged, and each gives its own count.
TEST(KravidonEnd, EachOutcomesVerdictAndTheMovesItCounts) {
    struct Case {
        int outcome;
        const char* verdict;
        int moves_after;  // of 20
        bool shield_control_damaged = false;
    } cases[] = {
        {2, "You are hereby relieved of duty!", 12},
        {3, "You've just STRANDED your ship in space!", 16},
        {3, "cross-circuiting to the Engine Room!!", 13, true},
        {4, "The Vindicator has been DESTROYED!", 20},
        {5, "You were to complete the Mission by 03:18:10.", 20},
        {6, "TO 99 STARDATES AT HARD LABOR ON CYGNUS 12!!", 20},
        {7, "from falling into enemy hands, you HAVE LOST", 20},
    };
    for (const Case& c : cases) {
        Game g;
        g.empty_quadrant();
        g.k.name_ = "Kim";
        g.k.moves_ = 20;
        g.k.days_ = 16;
        g.k.grax_total_ = 9;
        g.k.base_total_ = 2, g.k.base_initial_ = 2;
        // Stamps read month:day:hour, and the numeric fields below repeat the current one. It lies
        // one day past the deadline, which the verdict of outcome 5 quotes.
        g.k.stardate_ = "03:19:10", g.k.deadline_ = "03:18:10";
        g.k.month_ = 3, g.k.day_ = Fixed(19), g.k.hour_ = 10;
        if (c.shield_control_damaged) g.k.device_[kShieldControl] = Fixed(-1);
        // The verdict by 40 s; then a key for it, one for the score box, and no volunteer.
        g.watch(38, 39.5, 0.5);
        g.t.type(" ", 40);
        g.t.type(" ", 41);
        g.type("no", 42);
        // The typed "no" declines another mission, which is what makes the result false.
        EXPECT_FALSE(g.k.end_of_mission(c.outcome)) << c.outcome;
        EXPECT_NE(g.watched.find(c.verdict), std::string::npos) << c.outcome << "\n" << g.watched;
        EXPECT_NE(g.watched.find("YOU HAVE FAILED AN IMPORTANT MISSION!!"), std::string::npos);
        EXPECT_NE(g.watched.find("THE CONCORDIUM MAY BE CONQUERED!!!"), std::string::npos);
        EXPECT_NE(g.watched.find("There were 9 Graxian Battle Cruisers left of 20"),
                  std::string::npos);
        EXPECT_NE(g.watched.find("YOUR EFFICIENCY RATING IS"), std::string::npos);
        EXPECT_EQ(g.k.moves_, c.moves_after) << c.outcome;
        EXPECT_EQ(g.k.name_, c.outcome == 6 ? "WALDO" : "Kim");
    }
}

}  // namespace
}  // namespace gamepack::kravidon_test
