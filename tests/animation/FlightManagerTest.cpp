/*
 * Plays the result stage frame by frame and checks the positions, animator parameters, flags and
 * sound cues that FlightManager produces. A round goes through fighter one's flight, fighter two's
 * flight, a pause and the drop of the track until hitMat, then through an impact countdown to its
 * outcome and, for a decided match, the match end. Tests choose hands through the GameManager or
 * set the controller's flags directly, then step a number of frames or wait for a flag.
 * Table-driven tests call Start again for each case, so that no case inherits another's state.
 */
#include "StageFixture.hpp"

#include <cmath>
#include <tuple>

namespace rps::testing {
namespace {

using platform::Vec3;

// ---- Movement phases ------------------------------------------------------------------------

struct PhaseCase {
    const char* name;
    // Copied onto the controller after its first frame, so the frame that follows shows which
    // phase the combination selects.
    bool wrestler1Done, started, playAnim, dropStart, endMove;
    const char* moves; // "wrestler1", "wrestler2", "pause", "wrestlerTrack" or "" for nothing
};

// The flags have a fixed precedence: endMove stops everything, an unfinished fighter one comes
// next, then started, playAnim and dropStart. The first row sets both playAnim and dropStart, yet
// fighter one still flies.
TEST_F(StageTest, EachFlagCombinationRunsOnePhase) {
    const PhaseCase cases[] = {
        {"fighter one, whatever else is set", false, false, true, true, false, "wrestler1"},
        {"fighter one", false, true, false, false, false, "wrestler1"},
        {"fighter two, pause flag ignored", true, true, true, true, false, "wrestler2"},
        {"pause, drop flag ignored", true, false, true, true, false, "pause"},
        {"drop", true, false, false, true, false, "wrestlerTrack"},
        {"no movement", true, false, false, false, false, ""},
        {"ended", false, true, false, false, true, ""},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Frames(1);
        FlightManager& f = flight();
        f.wrestler1Done = c.wrestler1Done;
        f.started = c.started;
        f.playAnim = c.playAnim;
        f.dropStart = c.dropStart;
        f.endMove = c.endMove;
        const Vec3 before[] = {body("wrestler1").position, body("wrestler2").position,
                               body("wrestlerTrack").position};
        // The pause moves no body, so its running time is the sign that it ran.
        const float pause = f.timeForAnim;
        Frames(1);
        const std::string moves = c.moves;
        // Comparing two truth values checks both directions: the expected body must move, and the
        // others must stand still.
        EXPECT_EQ(body("wrestler1").position != before[0], moves == "wrestler1");
        EXPECT_EQ(body("wrestler2").position != before[1], moves == "wrestler2");
        EXPECT_EQ(body("wrestlerTrack").position != before[2], moves == "wrestlerTrack");
        EXPECT_EQ(f.timeForAnim != pause, moves == "pause");
    }
}

TEST_F(StageTest, ARoundRunsThroughFlightsPauseAndDropWithItsCues) {
    Start();
    SoloRound(3, 1);
    FramesUntil([&] { return flight().hitMat; });
    // A flight ends on coming within 0.2 of its destination, so the fighters may stop short of the
    // exact point.
    EXPECT_LE(platform::Distance(body("wrestler1").position, {-1, 0, 0}), 0.2f);
    EXPECT_LE(platform::Distance(body("wrestler2").position, {1, 0, 0}), 0.2f);
    EXPECT_EQ(body("wrestler1").EulerAngles(), Vec3{}) << "set upright on fighter two's arrival";
    // Compared as a whole list, so an extra, missing or reordered cue fails. The wait stopped at
    // hitMat, before the impact's own cues.
    EXPECT_EQ(cues(), (std::vector<std::string>{"HitHurt3", "HitHurt3", "sword01"}));
    EXPECT_TRUE(animator("wrestler1").GetBool("startAnim"));
    EXPECT_EQ(animator("wrestler1").GetInteger("choose"), 3);
    EXPECT_EQ(animator("wrestler2").GetInteger("choose"), 1);
}

TEST_F(StageTest, EachFighterShowsTheHandOfItsOwnSidesSlots) {
    // The sides' slots can stand at different rounds when a choice outside 1 to 3 left one of
    // player one's slots empty; fighter two still shows its own side's latest hand.
    struct Slots {
        // A slot of -1 is one not filled yet.
        std::int32_t first, second, third;
    };
    const struct {
        const char* name;
        bool duo;
        Slots playerOne, other;
        // The last filled slot of the fighter's own side: {3, 1, -1} gives 1 for fighter one while
        // {2, -1, -1} gives 2 for fighter two.
        int fighterOne, fighterTwo;
    } cases[] = {
        {"duo, player two a round ahead", true, {3, -1, -1}, {1, 2, -1}, 3, 2},
        {"solo, the computer two rounds ahead", false, {3, -1, -1}, {1, 2, 3}, 3, 3},
        {"duo, player two a round behind", true, {3, 1, -1}, {2, -1, -1}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        GameManager& g = match();
        g.isTwoPlayer = c.duo;
        // std::tie makes a tuple of references, so this assignment writes straight into the
        // manager's three slots.
        std::tie(g.player1Choose, g.player1Choose2, g.player1Choose3) =
            std::tuple(c.playerOne.first, c.playerOne.second, c.playerOne.third);
        // Both branches are tuples of references of the same type, so other stands for the slots
        // of whichever side plays, and assigning to it below fills them.
        auto other = c.duo ? std::tie(g.player2Choose, g.player2Choose2, g.player2Choose3)
                           : std::tie(g.botChoose, g.botChoose2, g.botChoose3);
        other = std::tuple(c.other.first, c.other.second, c.other.third);
        FramesUntil([&] { return flight().hitMat; });
        EXPECT_EQ(animator("wrestler1").GetInteger("choose"), c.fighterOne);
        EXPECT_EQ(animator("wrestler2").GetInteger("choose"), c.fighterTwo);
    }
}

// ---- Arrival test -----------------------------------------------------------------------------

TEST_F(StageTest, ArrivalNeedsADistanceAtMostTheDoublePointTwo) {
    // The limit is the double 0.2. As a float, 0.2f is slightly above it and must not count as
    // arrived; the next float down, about 0.19999999, is below it and must.
    const struct {
        float distance;
        bool arrives;
    } cases[] = {
        {0.2f, false}, // 0.20000000298... in single precision
        {std::nextafter(0.2f, 0.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        StageLayout layout;
        // An origin of zero keeps the subtraction from rounding, so the distance tested is the
        // case's own value.
        layout.wrestler1Origin = {0, 0, 0};
        layout.wrestler1Destination = {c.distance, 0, 0};
        Start(layout);
        flight().moveSpeed = 0; // fighter one stays at its origin
        Frames(2);
        EXPECT_EQ(flight().wrestler1Done, c.arrives);
    }
}

// ---- Camera ---------------------------------------------------------------------------------

TEST_F(StageTest, CameraHoldsAtEightAndAHalfOnlyFromEightPointSix) {
    // The hold begins later than the place it holds at: a fighter at 8.55 is followed past 8.5,
    // while one at 8.6 puts the camera back at 8.5. Both sides of the stage are tried.
    const struct {
        bool fighterTwo;
        float origin;
        float cameraX;
    } cases[] = {
        {false, -8.55f, -8.55f}, {false, -8.6f, -8.5f}, {false, -9.5f, -8.5f},
        {true, 8.55f, 8.55f},    {true, 8.6f, 8.5f},    {true, 9.5f, 8.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        StageLayout layout;
        if (c.fighterTwo) {
            // Fighter one arrives on the first frame, fighter two flies from the next.
            layout.wrestler1Origin = {0, 0, 0};
            // 0.1 lies inside the arrival distance, so fighter one is done without having to move.
            layout.wrestler1Destination = {0.1f, 0, 0};
            layout.wrestler2Origin = {c.origin, 0, 0};
        } else {
            layout.wrestler1Origin = {c.origin, 0, 0};
        }
        Start(layout);
        flight().moveSpeed = 0; // each fighter stays at its origin
        // Two frames are needed for fighter two's cases, as its flight begins in the second;
        // fighter one's cases just repeat the same position.
        Frames(2);
        EXPECT_EQ(camera().position, (Vec3{c.cameraX, 0, -3}));
    }
}

TEST_F(StageTest, CameraFollowsTheTrackOneUnitBelowIt) {
    Start();
    SoloRound(3, 1);
    // Waits for the drop to be under way, with the mat not reached yet.
    FramesUntil([&] { return flight().dropStart && !flight().hitMat; });
    Frames(5);
    const Vec3 track = body("wrestlerTrack").position;
    // Exact equality holds only when the camera is placed from the track's position of the same
    // frame; a camera one frame behind would differ, as the track is falling.
    EXPECT_EQ(camera().position, (Vec3{track.x, track.y - 1, track.z - 3}));
}

TEST_F(StageTest, WithoutCameraTrackOnlyFighterTwoIsFollowed) {
    StageLayout layout;
    // A place that following a fighter would not give, with z at -10 instead of -3, so an
    // untouched camera can be told from a moved one.
    layout.camera = {0, 5, -10};
    Start(layout);
    SoloRound(3, 1);
    flight().cameraTrack = false;
    FramesUntil([&] { return flight().wrestler1Done; });
    // Fighter one's whole flight has passed by now, its arrival frame included.
    EXPECT_EQ(camera().position, layout.camera);
    // The first frame of fighter two's flight already brings the camera to it.
    Frames(1);
    const Vec3 two = body("wrestler2").position;
    EXPECT_EQ(camera().position, (Vec3{two.x, two.y, -3}));
    // started goes false when fighter two arrives, which fixes the camera's last place.
    FramesUntil([&] { return !flight().started; });
    const Vec3 last = camera().position;
    FramesUntil([&] { return flight().hitMat; });
    EXPECT_EQ(camera().position, last) << "the pause and the drop leave the camera";
}

// ---- Long frames ----------------------------------------------------------------------------

TEST_F(StageTest, ALongFrameTurnsFighterOneFurtherUntilFighterTwoArrives) {
    Start();
    Frames(1);
    // Fighter one's path is 3 long: 0.375 s at 10 units a second carries t to 1.25, which
    // is three and a quarter turns backwards.
    Frames(1, 0.375f);
    EXPECT_TRUE(flight().wrestler1Done);
    // The position stops at the destination although t has gone past 1; the turn is not held back
    // in that way, which is why the fighter lands tilted.
    EXPECT_EQ(body("wrestler1").position, (Vec3{-1, 0, 0}));
    EXPECT_NEAR(body("wrestler1").EulerAngles().z, 90, 1e-3);
    // Fighter two is in flight during these frames, and fighter one is not straightened meanwhile.
    Frames(3);
    EXPECT_NEAR(body("wrestler1").EulerAngles().z, 90, 1e-3) << "still turned";
    // playAnim marks fighter two's arrival, the moment at which both fighters are set upright.
    FramesUntil([&] { return flight().playAnim; });
    EXPECT_EQ(body("wrestler1").EulerAngles(), Vec3{});
    EXPECT_EQ(body("wrestler2").EulerAngles(), Vec3{});
}

// A float clock's step is 1/16 s after a million seconds, longer than three frames: the
// movements must still see every frame, and take as many frames as early in a session.
TEST_F(StageTest, AfterAMillionSecondsEveryMovementStillAdvancesOnEveryFrame) {
    struct Timeline {
        // Frames spent in each flight, and all frames from the first one to the impact.
        int flightOne = 0, flightTwo = 0, toImpact = 0;
        // Frames in which a body should have moved but kept its position; one is enough to show
        // that the clock's step swallowed a frame.
        int stillOne = 0, stillTwo = 0, stillTrack = 0;
    };
    const auto run = [&](float firstFrame) {
        Timeline seen;
        Start();
        SoloRound(3, 1);
        // The opening frame alone differs between the two runs. A million seconds here puts all
        // later movement at a point where a float clock is coarse.
        Frames(1, firstFrame);
        // The limit of 600 frames ends the loop if a movement is stuck, so that the checks below
        // fail instead of the test hanging.
        for (int frame = 0; !flight().hitMat && frame < 600; ++frame) {
            const Vec3 before[] = {body("wrestler1").position, body("wrestler2").position,
                                   body("wrestlerTrack").position};
            // The phase is read before the frame runs, because the frame can end it. The arrival
            // frame thus still counts towards the flight it finishes.
            const bool oneFlies = !flight().wrestler1Done;
            const bool twoFlies = flight().wrestler1Done && flight().started;
            const bool drops = flight().dropStart;
            Frames(1);
            // A bool adds 0 or 1, so each line counts the frames for which its condition held.
            seen.flightOne += oneFlies;
            seen.flightTwo += twoFlies;
            seen.toImpact += 1;
            seen.stillOne += oneFlies && body("wrestler1").position == before[0];
            seen.stillTwo += twoFlies && body("wrestler2").position == before[1];
            seen.stillTrack += drops && body("wrestlerTrack").position == before[2];
        }
        return seen;
    };
    const Timeline early = run(kFrame);
    const Timeline late = run(1'000'000.0f);
    EXPECT_EQ(late.stillOne, 0) << "of " << late.flightOne << " frames";
    EXPECT_EQ(late.stillTwo, 0) << "of " << late.flightTwo << " frames";
    EXPECT_EQ(late.stillTrack, 0);
    EXPECT_EQ(early.stillOne + early.stillTwo + early.stillTrack, 0);
    // Guards the zero counts above: without a flight of some length they would hold with nothing
    // tested.
    EXPECT_GT(early.flightOne, 5);
    // Moving on every frame is not enough; the late run must also take the same number of frames,
    // or its speed would have changed.
    EXPECT_EQ(late.flightOne, early.flightOne);
    EXPECT_EQ(late.flightTwo, early.flightTwo);
    EXPECT_EQ(late.toImpact, early.toImpact);
    // Were the scene built after the long frame, its times would be measured from a late start and
    // the run would prove less.
    EXPECT_EQ(engine_->sceneLoadedAt(), 0.0) << "the scene was built before the long frame";
}

TEST_F(StageTest, PauseSurplusDelaysTheDrop) {
    Start();
    FramesUntil([&] { return flight().playAnim; });
    // 0.3 s frames: the pause ends at 1.2 s, and the 0.2 s surplus is taken off the drop.
    FramesUntil([&] { return flight().dropStart; }, 0.3f);
    // Four frames of 0.3 s. The time is kept as it is, not cut back to the 1.0 s at which the
    // pause was due to end.
    EXPECT_NEAR(flight().timeForAnim, 1.2f, 1e-5);
    // If the drop were timed from 1.0 s, this frame would find it 0.5 s old and 3 units down,
    // already at the mat.
    Frames(1, 0.3f);
    // 1.5 s after the arrival, less 1.2 s of pause, at 6 units a second: 1.8 of the 3 units.
    EXPECT_NEAR(body("wrestlerTrack").position.y, 3 - 1.8f, 1e-4);
}

// ---- Round judge ----------------------------------------------------------------------------

struct JudgeCase {
    const char* name;
    bool duo;
    // The slots of player one, player two and the computer for rounds one to three, with -1 for an
    // empty one.
    int p[3], q[3], b[3];
    enum { Draw, Win, Lose, None } outcome;
};

// The round judged is the latest one player one has filled. 3 beats 1, 1 beats 2 and 2 beats 3.
// The mixed rows show that both opponents' slots are compared whatever the mode: a draw with
// either comes first, then player two's hand, then the computer's.
TEST_F(StageTest, RoundJudgeSetsTheOutcomeParameters) {
    const JudgeCase cases[] = {
        {"solo draw", false, {3, -1, -1}, {-1, -1, -1}, {3, -1, -1}, JudgeCase::Draw},
        {"solo win", false, {3, -1, -1}, {-1, -1, -1}, {1, -1, -1}, JudgeCase::Win},
        {"solo loss", false, {3, -1, -1}, {-1, -1, -1}, {2, -1, -1}, JudgeCase::Lose},
        {"duo draw", true, {2, -1, -1}, {2, -1, -1}, {-1, -1, -1}, JudgeCase::Draw},
        {"duo win", true, {2, -1, -1}, {3, -1, -1}, {-1, -1, -1}, JudgeCase::Win},
        {"duo loss", true, {2, -1, -1}, {1, -1, -1}, {-1, -1, -1}, JudgeCase::Lose},
        {"P beats Q before B beats P",
         false,
         {3, -1, -1},
         {1, -1, -1},
         {2, -1, -1},
         JudgeCase::Win},
        {"Q beats P before P beats B",
         false,
         {3, -1, -1},
         {2, -1, -1},
         {1, -1, -1},
         JudgeCase::Lose},
        {"a draw with B comes first", true, {3, -1, -1}, {1, -1, -1}, {3, -1, -1}, JudgeCase::Draw},
        {"round two", false, {1, 3, -1}, {-1, -1, -1}, {3, 1, -1}, JudgeCase::Win},
        {"round three", false, {1, 3, 2}, {-1, -1, -1}, {3, 1, 1}, JudgeCase::Lose},
        {"nobody beats anybody", false, {3, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, JudgeCase::None},
        {"no round", false, {-1, -1, -1}, {-1, -1, -1}, {3, -1, -1}, JudgeCase::None},
    };
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        GameManager& g = match();
        g.isTwoPlayer = c.duo;
        std::tie(g.player1Choose, g.player1Choose2, g.player1Choose3) =
            std::tie(c.p[0], c.p[1], c.p[2]);
        std::tie(g.player2Choose, g.player2Choose2, g.player2Choose3) =
            std::tie(c.q[0], c.q[1], c.q[2]);
        std::tie(g.botChoose, g.botChoose2, g.botChoose3) = std::tie(c.b[0], c.b[1], c.b[2]);
        // Set beforehand, so that a "didWin" left alone shows as true.
        animator("wrestler1").SetBool("didWin", true);
        animator("wrestler2").SetBool("didWin", true);
        Frames(1);
        const bool draw = c.outcome == JudgeCase::Draw;
        const bool decided = c.outcome == JudgeCase::Win || c.outcome == JudgeCase::Lose;
        EXPECT_EQ(animator("wrestler1").GetBool("isDraw"), draw);
        EXPECT_EQ(animator("wrestler2").GetBool("isDraw"), draw);
        // A draw or an unjudged round leaves the true set above on both fighters; a decided one
        // must turn the loser's to false.
        EXPECT_EQ(animator("wrestler1").GetBool("didWin"), !decided || c.outcome == JudgeCase::Win);
        EXPECT_EQ(animator("wrestler2").GetBool("didWin"),
                  !decided || c.outcome == JudgeCase::Lose);
    }
}

// ---- Impact ---------------------------------------------------------------------------------

TEST_F(StageTest, ADrawnRoundStopsMovingOnTheFirstImpactFrameBeforeItsCue) {
    Start();
    SoloRound(2, 2);
    FramesUntil([&] { return flight().hitMat; });
    // The frame that reaches the mat does not yet judge the impact; the next one does.
    ASSERT_FALSE(flight().endMove);
    const Vec3 track = body("wrestlerTrack").position;
    Frames(1);
    EXPECT_TRUE(flight().endMove);
    // The stop comes first, while the countdown to the cue is still running.
    EXPECT_EQ(CountOf("RPSDrawBit"), 0);
    Frames(60);
    EXPECT_EQ(body("wrestlerTrack").position, track) << "up to 0.2 short of the mat";
    // Unlike a won round, which clears hitMat when the loser is knocked off, a draw leaves it set.
    EXPECT_TRUE(flight().hitMat);
    EXPECT_EQ(CountOf("RPSDrawBit"), 1);
}

TEST_F(StageTest, AWonRoundKnocksTheLoserOff) {
    const struct {
        int playerOne, computer;
        const char* loser;
        const char* cue;
    } cases[] = {
        {3, 1, "wrestler2", "RPSPlayerOneWinsBit"},
        {3, 2, "wrestler1", "RPSComputerWinsBit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cue);
        Start();
        SoloRound(c.playerOne, c.computer);
        // In a won round endMove comes with the knock-off and not on the first impact frame, so
        // the outcome cue and the explosions have sounded by then.
        FramesUntil([&] { return flight().endMove; });
        EXPECT_FALSE(object(c.loser).activeSelf());
        EXPECT_FALSE(flight().hitMat);
        EXPECT_EQ(CountOf(c.cue), 1);
        EXPECT_EQ(CountOf("explosion1"), 2);
    }
}

TEST_F(StageTest, OutcomeCueWaitsUntilTheCountdownIsStrictlyBelowItsThreshold) {
    // A first frame of 0.5 s takes the countdown from 1 to exactly 0.5; a second one lands it
    // on exactly 0.4f (0.4000000059...).
    const struct {
        int playerOne, computer;
        // Lengths of the frames that bring the countdown exactly onto the threshold: 0.4 when
        // player one wins, 0.5 for the computer's win and the draw.
        std::vector<float> toThreshold;
        const char* cue;
    } cases[] = {
        {3, 1, {0.5f, 0.5f - 0.4f}, "RPSPlayerOneWinsBit"},
        {3, 2, {0.5f}, "RPSComputerWinsBit"},
        {3, 3, {0.5f}, "RPSDrawBit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cue);
        Start();
        SoloRound(c.playerOne, c.computer);
        FramesUntil([&] { return flight().hitMat; });
        for (float dt : c.toThreshold) {
            Frames(1, dt);
        }
        // Sitting on the threshold is not enough, so the cue has not sounded.
        EXPECT_EQ(CountOf(c.cue), 0);
        // One ordinary frame takes the countdown below it.
        Frames(1);
        EXPECT_EQ(CountOf(c.cue), 1);
    }
}

TEST_F(StageTest, ExplosionPlaysOnEveryFrameStrictlyBetweenPoint93And96) {
    // Frames of 1/60 s take the countdown from 1 through 0.983, 0.967, 0.95, 0.933 and 0.917, and
    // two of these lie in the window. A frame of 0.1 s goes from 1 to 0.9 and steps over it.
    const struct {
        float dt;
        int plays;
    } cases[] = {{1.0f / 60.0f, 2}, {0.1f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        Start();
        SoloRound(1, 1);
        FramesUntil([&] { return flight().hitMat; });
        // About one second of frames, enough for the whole countdown.
        Frames(static_cast<int>(1 / c.dt), c.dt);
        EXPECT_EQ(CountOf("explosion1"), c.plays);
    }
}

// ---- Match end ------------------------------------------------------------------------------

struct MatchCase {
    const char* name;
    bool duo;
    int p[3], other[3]; // player two's slots in duo mode, the computer's in solo mode
    // Written into the manager as they stand, not worked out from the slots, so each row has to
    // keep them in line with its hands.
    int p1Rounds, otherRounds, totalRounds;
    // True for a drawn match as well: it says that the match is over, not that somebody won it.
    bool hasWon;
    // Expected after the match end has run for a while.
    int requests;
    bool gameEnd;
    const char* winner; // "wrestler1", "wrestler2", "draw" or "" for no match end
};

TEST_F(StageTest, MatchEndStagesTheOutcome) {
    const MatchCase cases[] = {
        {"drawn solo match", false, {1, 2, 3}, {2, 1, 3}, 1, 1, 3, true, 1, true, "draw"},
        {"drawn duo match", true, {1, 2, 3}, {2, 1, 3}, 1, 1, 3, true, 1, true, "draw"},
        {"won by player one", false, {3, 3, -1}, {3, 1, -1}, 2, 0, 2, true, 0, false, "wrestler1"},
        {"won by the computer", false, {3, 3, -1}, {3, 2, -1}, 0, 2, 2, true, 1, true, "wrestler2"},
        {"won by player two", true, {3, 3, -1}, {3, 2, -1}, 0, 2, 2, true, 1, true, "wrestler2"},
        {"undecided", false, {3, -1, -1}, {3, -1, -1}, 0, 0, 1, false, 0, false, ""},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        GameManager& g = match();
        g.isTwoPlayer = c.duo;
        std::tie(g.player1Choose, g.player1Choose2, g.player1Choose3) =
            std::tie(c.p[0], c.p[1], c.p[2]);
        // References to the slots of the side that plays against player one, as in the hands test.
        auto other = c.duo ? std::tie(g.player2Choose, g.player2Choose2, g.player2Choose3)
                           : std::tie(g.botChoose, g.botChoose2, g.botChoose3);
        other = std::tie(c.other[0], c.other[1], c.other[2]);
        (c.duo ? g.player2Rounds : g.botRounds) = c.otherRounds;
        g.player1Rounds = c.p1Rounds;
        g.totalRounds = c.totalRounds;
        g.hasWon = c.hasWon;
        // 720 frames, long enough for the delay, the exit and the ad request to have happened
        // where they are due.
        Frames(60 * 12);

        const std::string winner = c.winner;
        const bool draw = winner == "draw";
        // A match won by player one makes no ad request and leaves gameEnd false; a draw or a loss
        // makes one and sets it.
        EXPECT_EQ(engine_->ads().requests(), c.requests);
        EXPECT_EQ(flight().gameEnd, c.gameEnd);
        for (const char* fighter : {"wrestler1", "wrestler2"}) {
            SCOPED_TRACE(fighter);
            const bool won = winner == fighter;
            // Both fighters count as not lost in a draw and in an undecided match.
            const bool lost = !winner.empty() && !draw && !won;
            // Set on both fighters at any match end; gameWon and gameLost then tell them apart,
            // and a draw sets neither.
            EXPECT_EQ(animator(fighter).GetBool("hasWon"), !winner.empty());
            EXPECT_EQ(animator(fighter).GetBool("gameWon"), won);
            EXPECT_EQ(animator(fighter).GetBool("gameLost"), lost);
            EXPECT_EQ(object(fighter).activeSelf(), !lost) << "the match loser has left";
        }
        if (draw) {
            // A draw brings the fighters to half a unit on either side of the centre.
            EXPECT_EQ(body("wrestler1").position, (Vec3{-0.5f, 0, 0}));
            EXPECT_EQ(body("wrestler2").position, (Vec3{0.5f, 0, 0}));
        }
        if (winner.empty()) {
            // The delay has kept its starting value, so it does not run while the match is
            // undecided.
            EXPECT_EQ(flight().timeDelay, 2.9f);
        }
    }
}

TEST_F(StageTest, AfterADrawnDecidingRoundTheMatchLoserExitsLate) {
    Start();
    GameManager& g = match();
    // The computer takes round one, as 1 beats 2. The two rounds filled in below are draws, which
    // makes it the match winner by one round to none.
    SoloRound(2, 1);
    g.player1Choose2 = g.player1Choose3 = 2;
    g.botChoose2 = g.botChoose3 = 2;
    g.botRounds = 1;
    g.totalRounds = 3;
    g.hasWon = true;
    // The last round was drawn, so its impact knocked nobody off, and player one's fighter is
    // still standing when the delay runs out.
    FramesUntil([&] { return flight().timeDelay < 0; });
    EXPECT_TRUE(object("wrestler1").activeSelf());
    const Vec3 standing = body("wrestler1").position;
    FramesUntil([&] { return !object("wrestler1").activeSelf(); });
    // It travelled before it was switched off, so the exit is a movement and not a sudden
    // disappearance.
    EXPECT_NE(body("wrestler1").position, standing);
    EXPECT_EQ(engine_->ads().requests(), 1);
}

// ---- Registration ---------------------------------------------------------------------------

TEST_F(StageTest, ASecondControllerDestroysItsOwnObjectAndLeavesTheScene) {
    StageLayout layout;
    layout.secondController = true;
    Start(layout);
    Frames(2);
    EXPECT_EQ(engine_->Find("FlightManager2"), nullptr);
    // The first controller stays registered, and the second gives way to it.
    EXPECT_EQ(engine_->Service<FlightManager>().get(), &flight());
    // Two controllers running side by side would each have sounded the first flight's cue.
    EXPECT_EQ(CountOf("HitHurt3"), 1);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log_->lines.empty()) << log_->lines.front();
}

TEST_F(StageTest, EveryVisitStartsFromTheConstructionValues) {
    Start();
    SoloRound(3, 2);
    // Runs the first visit far enough to change its flags and timers, so that values carried over
    // would show.
    FramesUntil([&] { return flight().endMove; });
    // A copy of the reference taken before the load, to tell the old controller from the new one.
    const platform::Ref<FlightManager> first = flight_;
    engine_->LoadScene("ResultScene");
    Frames(2); // the load is carried out after the first, the new scene starts in the second
    ASSERT_FALSE(first) << "the previous visit's controller went with its scene";
    EXPECT_EQ(engine_->Service<FlightManager>().get(), &flight());
    EXPECT_EQ(flight().timeDelay, 2.9f);
    EXPECT_FALSE(flight().hitMat);
    // True by the end of the first visit, so false here means a fresh controller.
    EXPECT_FALSE(flight().wrestler1Done);
}

} // namespace
} // namespace rps::testing
